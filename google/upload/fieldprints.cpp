#include "google/upload/fieldprints.h"

#include "addressbook/google/linkproperties.h"
#include "addressbook/records/recordlookup.h"
#include "google/entries/lineends.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"

#include <QVariantMap>

namespace fieldprints {

namespace {

// Six bytes of a print are kept: a chance change of a part going unseen is one in 2^48.
constexpr int kPrintBytes = 6;
constexpr quint64 kPrintMask = (quint64(1) << (8 * kPrintBytes)) - 1;
// Stored as "<Google's update time, ms>:<the prints>", the prints six bytes each, the book's and
// Google's of each part in turn, in base64.
constexpr qsizetype kStoredBytes = qsizetype(2 * std::size(kPrintedParts) * kPrintBytes);
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// The values fed to a print, each closed by a mark no value holds, so that no two different lists
// of values give the same stream. The hash (FNV-1a, 64 bits, over UTF-16 code units) is fixed:
// prints stored by one run are compared by the next.
class Feed
{
public:
    void text(QStringView text)
    {
        for (const QChar c : text)
            add(c.unicode());
        add(kEndOfValue);
    }
    void text(const QString &text) { this->text(QStringView(text)); }
    void text(const std::optional<QString> &text)
    {
        // An absent value differs from an empty one.
        add(text ? kPresent : kAbsent);
        this->text(text ? QStringView(*text) : QStringView());
    }
    void flag(bool on) { add(on ? kOn : kOff); }
    void value(const QVariant &value)
    {
        if (value.typeId() == QMetaType::QVariantMap) {
            const QVariantMap map = value.toMap();
            for (auto it = map.begin(); it != map.end(); ++it) {
                text(it.key());
                this->value(it.value());
            }
        } else {
            text(value.toString());
        }
        add(kEndOfMap);
    }
    void multiValue(const MultiValue &values)
    {
        for (int index = 0; index < values.count(); ++index) {
            text(values.labelAt(index));
            value(values.valueAt(index));
            flag(values.identifierAt(index) == values.primaryIdentifier());
        }
        add(kEndOfList);
    }
    quint64 print() const { return m_hash & kPrintMask; }

private:
    // Noncharacters, which no text of a contact holds: they close values, maps and lists.
    static constexpr char16_t kEndOfValue = 0xFFFF;
    static constexpr char16_t kEndOfMap = 0xFFFE;
    static constexpr char16_t kEndOfList = 0xFDD0;
    static constexpr char16_t kPresent = 0xFDD1;
    static constexpr char16_t kAbsent = 0xFDD2;
    static constexpr char16_t kOn = 0xFDD3;
    static constexpr char16_t kOff = 0xFDD4;
    static constexpr quint64 kPrime = 0x100000001b3ULL;

    void add(char16_t unit)
    {
        m_hash = (m_hash ^ (unit & 0xFFu)) * kPrime;
        m_hash = (m_hash ^ (unit >> 8)) * kPrime;
    }

    quint64 m_hash = 0xcbf29ce484222325ULL;
};

void nameParts(Feed &feed, const PersonPtr &person)
{
    for (const QString &property :
         {kABFirstNameProperty, kABLastNameProperty, kABMiddleNameProperty, kABTitleProperty,
          kABSuffixProperty, kABNicknameProperty, kABOrganizationProperty})
        feed.text(person->valueForProperty(property).toString());
    feed.flag(AddressBookTool::personIsCompany(person));
}

quint64 personPrint(GDataContactPart part, const PersonPtr &person)
{
    Feed feed;
    const auto multi = [&](const QString &property) {
        feed.multiValue(person->multiValueForProperty(property));
    };
    switch (part) {
    case GDataContactPart::Title:
        nameParts(feed, person);
        break;
    case GDataContactPart::Organizations:
        // A company's organisation carries its title, made of the names too; a person's only
        // the organisation's name.
        if (AddressBookTool::personIsCompany(person))
            nameParts(feed, person);
        else
            feed.text(person->valueForProperty(kABOrganizationProperty).toString());
        feed.flag(AddressBookTool::personIsCompany(person));
        feed.text(person->valueForProperty(kABJobTitleProperty).toString());
        break;
    case GDataContactPart::Content:
        feed.text(person->valueForProperty(kABNoteProperty).toString());
        multi(kABURLsProperty);
        break;
    case GDataContactPart::Emails:
        multi(kABEmailProperty);
        break;
    case GDataContactPart::Phones:
        multi(kABPhoneProperty);
        break;
    case GDataContactPart::PostalAddresses:
        multi(kABAddressProperty);
        break;
    case GDataContactPart::IMs:
        for (const QString &property :
             {kABAIMInstantProperty, kABJabberInstantProperty, kABMSNInstantProperty,
              kABICQInstantProperty, kABYahooInstantProperty, kABOtherInstantProperty})
            multi(property);
        break;
    case GDataContactPart::GroupMemberships:
    case GDataContactPart::ExtendedProperties:
        break;
    }
    return feed.print();
}

template <typename Element> void relAndLabel(Feed &feed, const Element &element)
{
    feed.text(element.rel);
    feed.text(element.label);
    feed.flag(element.primary);
}

quint64 contactPrint(GDataContactPart part, const GDataEntryContact &contact)
{
    Feed feed;
    switch (part) {
    case GDataContactPart::Title:
        feed.text(contact.title());
        break;
    case GDataContactPart::Organizations:
        for (const GDataOrganization &organization : contact.organizations()) {
            feed.text(organization.orgName);
            feed.text(organization.orgTitle);
            relAndLabel(feed, organization);
        }
        break;
    case GDataContactPart::Content: {
        // Google hands back carriage returns as line feeds.
        const std::optional<QString> content = contact.content();
        feed.text(content ? std::optional(lineends::lineFeedsOnly(*content)) : std::nullopt);
        break;
    }
    case GDataContactPart::Emails:
        for (const GDataEmail &email : contact.emailAddresses()) {
            feed.text(email.address);
            relAndLabel(feed, email);
        }
        break;
    case GDataContactPart::Phones:
        for (const GDataPhoneNumber &phone : contact.phoneNumbers()) {
            feed.text(phone.stringValue);
            relAndLabel(feed, phone);
        }
        break;
    case GDataContactPart::PostalAddresses:
        for (const GDataPostalAddress &address : contact.postalAddresses()) {
            feed.text(address.stringValue);
            relAndLabel(feed, address);
        }
        break;
    case GDataContactPart::IMs:
        for (const GDataIM &im : contact.IMAddresses()) {
            feed.text(im.address);
            feed.text(im.protocol);
            relAndLabel(feed, im);
        }
        break;
    case GDataContactPart::GroupMemberships:
    case GDataContactPart::ExtendedProperties:
        break;
    }
    return feed.print();
}

} // namespace

Prints ofPerson(const PersonPtr &person)
{
    Prints prints;
    for (const GDataContactPart part : kPrintedParts)
        prints.set(part, personPrint(part, person));
    return prints;
}

Prints ofContact(const GDataEntryContact &contact)
{
    Prints prints;
    for (const GDataContactPart part : kPrintedParts)
        prints.set(part, contactPrint(part, contact));
    return prints;
}

QString propertyName()
{
    return propertyName(AddressBookTool::contactLinkPropertyNames().asOfDate);
}

QString propertyName(const QString &asOfProperty)
{
    return asOfProperty.isEmpty() ? QString() : asOfProperty + QStringLiteral(".fieldPrints");
}

void writeConfirmed(const PersonPtr &person, const Prints &bookPrints,
                    const GDataEntryContact &contact, const QString &property)
{
    if (!person || property.isEmpty() || !contact.updatedDate().isValid())
        return;
    const Prints googlePrints = ofContact(contact);
    QByteArray prints;
    prints.reserve(kStoredBytes);
    for (std::size_t index = 0; index < std::size(kPrintedParts); ++index) {
        for (const quint64 print : {bookPrints.all()[index], googlePrints.all()[index]}) {
            for (int byte = kPrintBytes - 1; byte >= 0; --byte)
                prints += char((print >> (8 * byte)) & 0xFF);
        }
    }
    AddressBook *book = person->addressBook() ? person->addressBook() : AddressBook::shared();
    if (book->typeOfProperty(RecordClass::Person, property) == PropertyType::Error)
        book->addPropertiesAndTypes(RecordClass::Person, {{property, PropertyType::String}});
    AddressBookTool::setLinkProperty(*person, property,
                                     QString::number(contact.updatedDate().toMSecsSinceEpoch()) +
                                         u':' + QString::fromLatin1(prints.toBase64(kBase64)));
}

std::optional<Confirmed> readConfirmed(const PersonPtr &person)
{
    const QString property = propertyName();
    if (!person || property.isEmpty())
        return std::nullopt;
    const QString text = person->valueForProperty(property).toString();
    const qsizetype colon = text.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    bool ok = false;
    const qint64 updated = QStringView(text).left(colon).toLongLong(&ok);
    const QByteArray::FromBase64Result prints =
        QByteArray::fromBase64Encoding(QStringView(text).mid(colon + 1).toLatin1(), kBase64);
    if (!ok || !prints || prints.decoded.size() != kStoredBytes)
        return std::nullopt;
    Confirmed confirmed;
    confirmed.googleUpdated = QDateTime::fromMSecsSinceEpoch(updated);
    qsizetype at = 0;
    const auto next = [&] {
        quint64 print = 0;
        for (int byte = 0; byte < kPrintBytes; ++byte)
            print = (print << 8) | quint8(prints.decoded[at++]);
        return print;
    };
    for (const GDataContactPart part : kPrintedParts) {
        confirmed.book.set(part, next());
        confirmed.google.set(part, next());
    }
    return confirmed;
}

} // namespace fieldprints
