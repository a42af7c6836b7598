#include "google/upload/fieldprints.h"

#include "addressbook/google/linkproperties.h"
#include "addressbook/records/recordlookup.h"
#include "google/entries/lineends.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"

#include <QCryptographicHash>
#include <QHash>
#include <QStringList>
#include <QVariantMap>

namespace fieldprints {

namespace {

// Twelve hex digits: a chance change of a part going unseen is one in 2^48.
constexpr qsizetype kPrintLength = 12;
const QString kUpdatedKey = QStringLiteral("at");

QString keyOf(GDataContactPart part)
{
    switch (part) {
    case GDataContactPart::Title:
        return QStringLiteral("title");
    case GDataContactPart::Organizations:
        return QStringLiteral("organizations");
    case GDataContactPart::Content:
        return QStringLiteral("content");
    case GDataContactPart::Emails:
        return QStringLiteral("emails");
    case GDataContactPart::Phones:
        return QStringLiteral("phones");
    case GDataContactPart::PostalAddresses:
        return QStringLiteral("postalAddresses");
    case GDataContactPart::IMs:
        return QStringLiteral("ims");
    case GDataContactPart::GroupMemberships:
    case GDataContactPart::ExtendedProperties:
        break;
    }
    return {};
}

// The values fed to a print, each closed by a separator no value holds, so that no two different
// lists of values give the same bytes.
class Feed
{
public:
    void text(const QString &text)
    {
        m_bytes += text.toUtf8();
        m_bytes += '\x1f';
    }
    void text(const std::optional<QString> &text)
    {
        // An absent value differs from an empty one.
        m_bytes += text ? '+' : '-';
        this->text(text.value_or(QString()));
    }
    void flag(bool on) { m_bytes += on ? "1\x1f" : "0\x1f"; }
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
        m_bytes += '\x1e';
    }
    void multiValue(const MultiValue &values)
    {
        for (int index = 0; index < values.count(); ++index) {
            text(values.labelAt(index));
            value(values.valueAt(index));
            flag(values.identifierAt(index) == values.primaryIdentifier());
        }
        m_bytes += '\x1d';
    }
    QByteArray print() const
    {
        return QCryptographicHash::hash(m_bytes, QCryptographicHash::Sha1)
            .toHex()
            .left(kPrintLength);
    }

private:
    QByteArray m_bytes;
};

void nameParts(Feed &feed, const PersonPtr &person)
{
    for (const QString &property :
         {kABFirstNameProperty, kABLastNameProperty, kABMiddleNameProperty, kABTitleProperty,
          kABSuffixProperty, kABNicknameProperty, kABOrganizationProperty})
        feed.text(person->valueForProperty(property).toString());
    feed.flag(AddressBookTool::personIsCompany(person));
}

QByteArray personPrint(GDataContactPart part, const PersonPtr &person)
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

QByteArray contactPrint(GDataContactPart part, const GDataEntryContact &contact)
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
        prints[part] = personPrint(part, person);
    return prints;
}

Prints ofContact(const GDataEntryContact &contact)
{
    Prints prints;
    for (const GDataContactPart part : kPrintedParts)
        prints[part] = contactPrint(part, contact);
    return prints;
}

QString propertyName()
{
    const QString asOf = AddressBookTool::contactLinkPropertyNames().asOfDate;
    return asOf.isEmpty() ? QString() : asOf + QStringLiteral(".fieldPrints");
}

// "at=<ms>;title=<book>/<google>;organizations=...": one entry per printed part.
void writeConfirmed(const PersonPtr &person, const Prints &bookPrints,
                    const GDataEntryContact &contact)
{
    const QString property = propertyName();
    if (!person || property.isEmpty() || !contact.updatedDate().isValid())
        return;
    const Prints googlePrints = ofContact(contact);
    QStringList entries{kUpdatedKey + u'=' +
                        QString::number(contact.updatedDate().toMSecsSinceEpoch())};
    for (const GDataContactPart part : kPrintedParts) {
        const auto book = bookPrints.find(part);
        if (book == bookPrints.end())
            return;
        entries << keyOf(part) + u'=' + QString::fromLatin1(book->second) + u'/' +
                       QString::fromLatin1(googlePrints.at(part));
    }
    AddressBook *book = person->addressBook() ? person->addressBook() : AddressBook::shared();
    if (book->typeOfProperty(RecordClass::Person, property) == PropertyType::Error)
        book->addPropertiesAndTypes(RecordClass::Person, {{property, PropertyType::String}});
    AddressBookTool::setLinkProperty(*person, property, entries.join(u';'));
}

std::optional<Confirmed> readConfirmed(const PersonPtr &person)
{
    const QString property = propertyName();
    if (!person || property.isEmpty())
        return std::nullopt;
    const QString text = person->valueForProperty(property).toString();
    if (text.isEmpty())
        return std::nullopt;
    QHash<QString, QString> values;
    for (const QString &entry : text.split(u';')) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals > 0)
            values.insert(entry.left(equals), entry.mid(equals + 1));
    }
    Confirmed confirmed;
    bool ok = false;
    const qint64 updated = values.value(kUpdatedKey).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    confirmed.googleUpdated = QDateTime::fromMSecsSinceEpoch(updated);
    for (const GDataContactPart part : kPrintedParts) {
        const QStringList pair = values.value(keyOf(part)).split(u'/');
        if (pair.size() != 2)
            return std::nullopt;
        confirmed.book[part] = pair[0].toLatin1();
        confirmed.google[part] = pair[1].toLatin1();
    }
    return confirmed;
}

} // namespace fieldprints
