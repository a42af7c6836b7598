/*
 * Keeps on the person a record of what the book and Google held when they were last in step, so
 * that a later sync can tell which side changed each part. Each printed part is hashed on both
 * sides with PartFeed into a six-byte print. Each element of the list parts is hashed with
 * ElementFeed into a 32-bit print and a 16-bit kind, and storedLists pairs each book value with
 * the Google element its write produced. store packs Google's update time, the prints and the
 * lists into one link property; writeConfirmed and writeDownloaded call it, and readConfirmed
 * parses the property back, dropping the lists when they are not whole.
 */
#include "google/upload/fieldprints.h"

#include "addressbook/google/linkproperties.h"
#include "addressbook/records/recordlookup.h"
#include "google/download/downloadkeys.h"
#include "google/download/multivaluemapping.h"
#include "google/entries/lineends.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/defaults/userdefaults.h"

#include <QVariantMap>

namespace fieldprints {

namespace {

// Six bytes of a print are kept: a chance change of a part going unseen is one in 2^48.
constexpr int kPrintBytes = 6;
// Keeps the low 48 bits of the hash: (1 << 48) - 1.
constexpr quint64 kPrintMask = (quint64(1) << (8 * kPrintBytes)) - 1;
// Stored as "<Google's update time, ms>:<the prints>:<the lists>", in base64. The prints six bytes
// each, the book's and Google's of each part in turn. The lists (none for a person confirmed
// before they were kept) in the order of kListParts, each as: Google's count, each element's
// print and kind, the index of its primary; the book's count, each value's print, kind and the
// index of Google's element it stands for, the index of its primary. Counts and indexes are one
// byte each, kNone for none; a list longer than kLongestList is kept as its count kNone alone.
constexpr qsizetype kStoredBytes = qsizetype(2 * std::size(kPrintedParts) * kPrintBytes);
// URL-safe alphabet without trailing '=' signs; readConfirmed decodes with the same options.
constexpr auto kBase64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
// Counts and indexes take one byte each, so 0xFF is free to mean none, and the longest list that
// can be kept has 0xFE entries.
constexpr quint8 kNone = 0xFF;
constexpr std::size_t kLongestList = 0xFE;

// The values fed to a print, each closed by a mark no value holds, so that no two different lists
// of values give the same stream. The hash (FNV-1a, 64 bits) is fixed: prints stored by one run
// are compared by the next. A part's print takes each UTF-16 code unit byte by byte; an element's,
// which a download takes of every value, takes each unit whole.
template <bool ByUnit> class Feed
{
public:
    // Each code unit, then the end mark, so the values "ab","c" and "a","bc" feed different
    // streams.
    void text(QStringView text)
    {
        for (const QChar c : text)
            add(c.unicode());
        add(kEndOfValue);
    }
    void text(const QString &text) { this->text(QStringView(text)); }
    // The presence mark comes first; an absent value then feeds an empty text after it.
    void text(const std::optional<QString> &text)
    {
        // An absent value differs from an empty one.
        add(text ? kPresent : kAbsent);
        this->text(text ? QStringView(*text) : QStringView());
    }
    void flag(bool on) { add(on ? kOn : kOff); }
    void value(const QVariant &value)
    {
        // A map, such as an address, is fed key by key in QMap's sorted key order, each value in
        // turn, so equal maps always give the same print.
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
            // The flag marks the value whose identifier is the primary one.
            flag(values.identifierAt(index) == values.primaryIdentifier());
        }
        add(kEndOfList);
    }
    quint64 print() const { return m_hash & kPrintMask; }
    // The high bits: FNV's low bits hear only the low bits of what was fed.
    quint32 elementPrint() const { return quint32(m_hash >> 32); }
    // bookValuePrint and googleElementPrint read this from a feed that holds only the kind fields,
    // so values of the same kind share a kind.
    quint16 kind() const { return quint16(m_hash >> 48); }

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

    // With ByUnit, each unit is folded in one step; otherwise the low byte is folded, then the
    // high byte.
    void add(char16_t unit)
    {
        if constexpr (ByUnit) {
            m_hash = (m_hash ^ unit) * kPrime;
        } else {
            m_hash = (m_hash ^ (unit & 0xFFu)) * kPrime;
            m_hash = (m_hash ^ (unit >> 8)) * kPrime;
        }
    }

    quint64 m_hash = 0xcbf29ce484222325ULL;
};

using PartFeed = Feed<false>;
using ElementFeed = Feed<true>;

void nameParts(PartFeed &feed, const PersonPtr &person)
{
    for (const QString &property :
         {kABFirstNameProperty, kABLastNameProperty, kABMiddleNameProperty, kABTitleProperty,
          kABSuffixProperty, kABNicknameProperty, kABOrganizationProperty})
        feed.text(person->valueForProperty(property).toString());
    // The company flag closes the names, so the same names print differently for a person and for
    // a company.
    feed.flag(AddressBookTool::personIsCompany(person));
}

quint64 personPrint(GDataContactPart part, const PersonPtr &person)
{
    PartFeed feed;
    const auto multi = [&](const QString &property) {
        feed.multiValue(person->multiValueForProperty(property));
    };
    // Parts with no case body give the hash of an empty feed, the same on both sides.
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
        // On the book side, Content is the note and the URLs together; Google's side hashes its
        // content alone.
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

template <typename Element> void relAndLabel(PartFeed &feed, const Element &element)
{
    feed.text(element.rel);
    feed.text(element.label);
    feed.flag(element.primary);
}

quint64 contactPrint(GDataContactPart part, const GDataEntryContact &contact)
{
    PartFeed feed;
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
        // Absent content stays apart from empty content, because the optional is passed on as it
        // is.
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

ElementPrint bookValuePrint(const QString &property, const QString &label, const QVariant &value)
{
    // kind hashes the property and label; print goes on from a copy of that state with the value,
    // so equal values under different labels get different prints.
    ElementFeed kind;
    kind.text(property);
    kind.text(label);
    ElementFeed print = kind;
    print.value(value);
    return {print.elementPrint(), kind.kind()};
}

template <typename Element> void kindOf(ElementFeed &feed, const Element &element)
{
    feed.text(element.rel);
    feed.text(element.label);
}

void kindOf(ElementFeed &feed, const GDataIM &im)
{
    feed.text(im.protocol);
    feed.text(im.rel);
    feed.text(im.label);
}

QStringView valueOf(const GDataEmail &email)
{
    return email.address;
}
QStringView valueOf(const GDataPhoneNumber &phone)
{
    return phone.stringValue;
}
QStringView valueOf(const GDataPostalAddress &address)
{
    return address.stringValue;
}
QStringView valueOf(const GDataIM &im)
{
    return im.address;
}

// The same scheme as bookValuePrint on Google's side: the kind comes from rel and label, with the
// protocol first for a handle, and the print extends it with the element's text.
template <typename Element> ElementPrint googleElementPrint(const Element &element)
{
    ElementFeed kind;
    kindOf(kind, element);
    ElementFeed print = kind;
    print.text(valueOf(element));
    return {print.elementPrint(), kind.kind()};
}

template <typename Element> ListPrints listOfElements(const std::vector<Element> &elements)
{
    ListPrints list;
    list.elements.reserve(elements.size());
    for (const Element &element : elements) {
        // Only the first element marked primary counts; when none is marked, primary keeps its
        // initial value.
        if (element.primary && list.primary < 0)
            list.primary = int(list.elements.size());
        list.elements.push_back(googleElementPrint(element));
    }
    return list;
}

// A download writes each element of a list into the book in Google's order, one value each (a
// handle among those of its service): the value at the element's place that holds the element's
// text was read from it.
template <typename Element>
void readInOrder(const MultiValue &values, const std::vector<const Element *> &elements,
                 std::optional<quint32> *prints)
{
    // Only positions that both sides have are compared. Example: book values {a, x} against Google
    // {a, b} give prints {print of a, none}.
    const std::size_t count = std::min(elements.size(), std::size_t(values.count()));
    for (std::size_t index = 0; index < count; ++index) {
        if (values.valueAt(int(index)).toString() == valueOf(*elements[index]))
            prints[index] = elementPrint(*elements[index]);
    }
}

template <typename Element>
std::vector<std::optional<quint32>> readInOrder(const MultiValue &values,
                                                const std::vector<Element> &elements)
{
    std::vector<const Element *> all;
    all.reserve(elements.size());
    for (const Element &element : elements)
        all.push_back(&element);
    std::vector<std::optional<quint32>> prints(std::size_t(values.count()));
    readInOrder(values, all, prints.data());
    return prints;
}

// The handles of each service in the order of their properties.
std::vector<std::optional<quint32>> handlesReadFrom(const PersonPtr &person,
                                                    const GDataEntryContact &contact)
{
    std::vector<MultiValue> values;
    std::size_t count = 0;
    // The offsets follow listProperties(IMs), the order in which bookValues lays out the handles,
    // so prints[i] lines up with the i-th book handle.
    for (const QString &property : listProperties(GDataContactPart::IMs)) {
        values.push_back(person->multiValueForProperty(property));
        count += std::size_t(values.back().count());
    }
    std::vector<std::optional<quint32>> prints(count);
    std::size_t offset = 0;
    for (std::size_t index = 0; index < values.size(); ++index) {
        const QString &property = listProperties(GDataContactPart::IMs)[index];
        std::vector<const GDataIM *> ofService;
        for (const GDataIM &im : contact.IMAddresses()) {
            if (tolvane::abIMPropertyOf(im) == property)
                ofService.push_back(&im);
        }
        readInOrder(values[index], ofService, prints.data() + offset);
        offset += std::size_t(values[index].count());
    }
    return prints;
}

// A download writes the addresses of a label in Google's order, one for each: the book's
// addresses are those, as long as the download wrote addresses and the counts agree.
std::vector<std::optional<quint32>> addressesReadFrom(const ListPrints &values,
                                                      const GDataEntryContact &contact)
{
    std::vector<std::optional<quint32>> prints(values.elements.size());
    // When that user default is off, no address counts as written from Google.
    if (!UserDefaults::standard().boolForKey(googlekeys::abUpdatePostal))
        return prints;
    std::vector<quint32> labelled;
    for (const GDataPostalAddress &address : contact.postalAddresses()) {
        if (tolvane::abAddressLabelOf(address))
            labelled.push_back(elementPrint(address));
    }
    // Pairing rests on the count alone: two labelled Google addresses and two book addresses pair
    // in order, while three against two give no pairing at all.
    if (labelled.size() == prints.size())
        std::copy(labelled.begin(), labelled.end(), prints.begin());
    return prints;
}

char indexByte(int index)
{
    return char(index < 0 ? kNone : quint8(index));
}

void appendList(QByteArray &bytes, const ListPrints &list, const std::vector<int> *googleOf)
{
    // Four bytes of print and two of kind, plus one byte with the Google index for a book list.
    char entry[7];
    // The size fits in a byte because storedLists writes kNone in place of any list longer than
    // kLongestList.
    bytes += char(quint8(list.elements.size()));
    for (std::size_t index = 0; index < list.elements.size(); ++index) {
        const ElementPrint &element = list.elements[index];
        for (int byte = 0; byte < 4; ++byte)
            entry[byte] = char((element.print >> (8 * (3 - byte))) & 0xFF);
        entry[4] = char(element.kind >> 8);
        entry[5] = char(element.kind & 0xFF);
        if (googleOf)
            entry[6] = indexByte((*googleOf)[index]);
        bytes.append(entry, googleOf ? 7 : 6);
    }
    bytes += indexByte(list.primary);
}

// The lists of both sides as they stand in step: each book value stands for the first element of
// Google's not taken yet that its write made.
QByteArray storedLists(const BookLists &book, const GDataEntryContact &contact)
{
    QByteArray bytes;
    bytes.reserve(64);
    for (std::size_t part = 0; part < std::size(kListParts); ++part) {
        const ListPrints google = googleElements(contact, kListParts[part]);
        const ListPrints &values = book.values[part];
        // An overlong list on either side is kept as a single kNone byte, which ListReader skips,
        // leaving that list unknown.
        if (google.elements.size() > kLongestList || values.elements.size() > kLongestList) {
            bytes += char(kNone);
            continue;
        }
        std::vector<int> googleOf(values.elements.size(), -1);
        std::vector<bool> taken(google.elements.size(), false);
        const std::vector<std::optional<quint32>> &written = book.writtenAs[part];
        // Each written print claims the first unclaimed Google element with the same print, so
        // duplicate values pair with different elements; a none print or no match leaves -1.
        for (std::size_t value = 0; value < values.elements.size() && value < written.size();
             ++value) {
            for (std::size_t index = 0; written[value] && index < google.elements.size(); ++index) {
                if (!taken[index] && google.elements[index].print == *written[value]) {
                    taken[index] = true;
                    googleOf[value] = int(index);
                    break;
                }
            }
        }
        // Google's list is written without indexes and the book's with them; ListReader expects
        // the same order.
        appendList(bytes, google, nullptr);
        appendList(bytes, values, &googleOf);
    }
    return bytes;
}

// Reads the stored lists; false when they are not whole.
class ListReader
{
public:
    explicit ListReader(const QByteArray &bytes)
        : m_bytes(bytes)
    {}

    bool read(Confirmed &confirmed)
    {
        // One entry per list part, in the order of kListParts; a kNone byte leaves that entry
        // empty.
        for (std::optional<ConfirmedList> &list : confirmed.lists) {
            if (!has(1))
                return false;
            if (quint8(m_bytes[m_at]) == kNone) {
                ++m_at;
                continue;
            }
            ConfirmedList read;
            if (!readList(read.google, nullptr) || !readList(read.book, &read.googleOf))
                return false;
            // An index past the end of Google's list becomes -1.
            for (int &of : read.googleOf) {
                if (of >= int(read.google.elements.size()))
                    of = -1;
            }
            list = std::move(read);
        }
        // Leftover bytes mean the stored lists are not whole.
        return m_at == m_bytes.size();
    }

private:
    bool has(qsizetype count) const { return m_at + count <= m_bytes.size(); }
    quint8 next() { return quint8(m_bytes[m_at++]); }
    int index(std::size_t count)
    {
        const quint8 byte = next();
        // A primary byte that is out of range reads as none.
        return byte == kNone || byte >= count ? -1 : int(byte);
    }

    bool readList(ListPrints &list, std::vector<int> *googleOf)
    {
        const std::size_t count = next();
        const qsizetype entryBytes = googleOf ? 7 : 6;
        // Checks that all entries and the primary byte are there before reading them.
        if (count > kLongestList || !has(qsizetype(count) * entryBytes + 1))
            return false;
        for (std::size_t n = 0; n < count; ++n) {
            ElementPrint element;
            for (int byte = 0; byte < 4; ++byte)
                element.print = (element.print << 8) | next();
            element.kind = quint16((next() << 8) | next());
            list.elements.push_back(element);
            if (googleOf) {
                const quint8 of = next();
                googleOf->push_back(of == kNone ? -1 : int(of));
            }
        }
        list.primary = index(count);
        return true;
    }

    const QByteArray &m_bytes;
    qsizetype m_at = 0;
};

void store(const PersonPtr &person, const Prints &bookPrints, const BookLists &bookLists,
           const GDataEntryContact &contact, const QString &property)
{
    // Nothing is stored without a person, a property name and a valid Google update time, since
    // that time leads the stored text.
    if (!person || property.isEmpty() || !contact.updatedDate().isValid())
        return;
    const Prints googlePrints = ofContact(contact);
    QByteArray prints;
    prints.reserve(kStoredBytes);
    for (std::size_t index = 0; index < std::size(kPrintedParts); ++index) {
        // For each part, the book's print then Google's, each written high byte first in six
        // bytes.
        for (const quint64 print : {bookPrints.all()[index], googlePrints.all()[index]}) {
            for (int byte = kPrintBytes - 1; byte >= 0; --byte)
                prints += char((print >> (8 * byte)) & 0xFF);
        }
    }
    AddressBook *book = person->addressBook() ? person->addressBook() : AddressBook::shared();
    // A property the book does not know yet is first added as a string property, so that the link
    // value can be set.
    if (book->typeOfProperty(RecordClass::Person, property) == PropertyType::Error)
        book->addPropertiesAndTypes(RecordClass::Person, {{property, PropertyType::String}});
    AddressBookTool::setLinkProperty(
        *person, property,
        QString::number(contact.updatedDate().toMSecsSinceEpoch()) + u':' +
            QString::fromLatin1(prints.toBase64(kBase64)) + u':' +
            QString::fromLatin1(storedLists(bookLists, contact).toBase64(kBase64)));
}

} // namespace

// The vectors are static, so the returned reference stays valid; a part that is not a list gets
// the empty vector.
const std::vector<QString> &listProperties(GDataContactPart part)
{
    static const std::vector<QString> emails{kABEmailProperty};
    static const std::vector<QString> phones{kABPhoneProperty};
    static const std::vector<QString> addresses{kABAddressProperty};
    static const std::vector<QString> ims{kABAIMInstantProperty,   kABJabberInstantProperty,
                                          kABMSNInstantProperty,   kABICQInstantProperty,
                                          kABYahooInstantProperty, kABOtherInstantProperty};
    static const std::vector<QString> none;
    switch (part) {
    case GDataContactPart::Emails:
        return emails;
    case GDataContactPart::Phones:
        return phones;
    case GDataContactPart::PostalAddresses:
        return addresses;
    case GDataContactPart::IMs:
        return ims;
    default:
        return none;
    }
}

int listIndexOf(GDataContactPart part)
{
    for (std::size_t index = 0; index < std::size(kListParts); ++index) {
        if (kListParts[index] == part)
            return int(index);
    }
    // -1 for a part that is not in kListParts.
    return -1;
}

ListPrints bookValues(const PersonPtr &person, GDataContactPart part)
{
    ListPrints list;
    for (const QString &property : listProperties(part)) {
        const MultiValue values = person->multiValueForProperty(property);
        // A handle's primary mark is its service's alone: no one handle of the person is marked.
        const int primary = values.indexForIdentifier(values.primaryIdentifier());
        // The other list parts have one property each, so their primary index is the value's own
        // index.
        if (part != GDataContactPart::IMs && primary >= 0)
            list.primary = int(list.elements.size()) + primary;
        for (int index = 0; index < values.count(); ++index)
            list.elements.push_back(
                bookValuePrint(property, values.labelAt(index), values.valueAt(index)));
    }
    return list;
}

ListPrints googleElements(const GDataEntryContact &contact, GDataContactPart part)
{
    switch (part) {
    case GDataContactPart::Emails:
        return listOf(contact.emailAddresses());
    case GDataContactPart::Phones:
        return listOf(contact.phoneNumbers());
    case GDataContactPart::PostalAddresses:
        return listOf(contact.postalAddresses());
    case GDataContactPart::IMs:
        return listOf(contact.IMAddresses());
    default:
        return {};
    }
}

ListPrints listOf(const std::vector<GDataEmail> &elements)
{
    return listOfElements(elements);
}

ListPrints listOf(const std::vector<GDataPhoneNumber> &elements)
{
    return listOfElements(elements);
}

ListPrints listOf(const std::vector<GDataPostalAddress> &elements)
{
    return listOfElements(elements);
}

ListPrints listOf(const std::vector<GDataIM> &elements)
{
    return listOfElements(elements);
}

quint32 elementPrint(const GDataEmail &email)
{
    return googleElementPrint(email).print;
}

quint32 elementPrint(const GDataPhoneNumber &phone)
{
    return googleElementPrint(phone).print;
}

quint32 elementPrint(const GDataPostalAddress &address)
{
    return googleElementPrint(address).print;
}

quint32 elementPrint(const GDataIM &im)
{
    return googleElementPrint(im).print;
}

void noteBookValues(BookLists &lists, const PersonPtr &person)
{
    for (std::size_t part = 0; part < std::size(kListParts); ++part)
        lists.values[part] = bookValues(person, kListParts[part]);
}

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
    // An empty as-of property gives an empty name, which makes store and readConfirmed do nothing.
    return asOfProperty.isEmpty() ? QString() : asOfProperty + QStringLiteral(".fieldPrints");
}

void writeConfirmed(const PersonPtr &person, const Prints &bookPrints, const BookLists &bookLists,
                    const GDataEntryContact &contact)
{
    store(person, bookPrints, bookLists, contact, propertyName());
}

void writeDownloaded(const PersonPtr &person, const GDataEntryContact &contact,
                     const QString &property)
{
    if (!person || property.isEmpty())
        return;
    BookLists lists;
    noteBookValues(lists, person);
    // The fixed indexes 0 to 3 here take kListParts to hold emails, phones, postal addresses and
    // IMs, in that order.
    lists.writtenAs[0] =
        readInOrder(person->multiValueForProperty(kABEmailProperty), contact.emailAddresses());
    lists.writtenAs[1] =
        readInOrder(person->multiValueForProperty(kABPhoneProperty), contact.phoneNumbers());
    lists.writtenAs[2] = addressesReadFrom(lists.values[2], contact);
    lists.writtenAs[3] = handlesReadFrom(person, contact);
    // The book prints are taken now, from the person as the download left it.
    store(person, ofPerson(person), lists, contact, property);
}

std::optional<Confirmed> readConfirmed(const PersonPtr &person)
{
    const QString property = propertyName();
    if (!person || property.isEmpty())
        return std::nullopt;
    const QString text = person->valueForProperty(property).toString();
    const qsizetype colon = text.indexOf(u':');
    // No colon, or a colon in first place with no time before it, means nothing usable is stored.
    if (colon <= 0)
        return std::nullopt;
    // Kept before the lists were: they are not known.
    const qsizetype listsColon = text.indexOf(u':', colon + 1);
    // Text stored without lists has a single colon, and the prints then run to the end.
    const qsizetype printsEnd = listsColon < 0 ? text.size() : listsColon;
    bool ok = false;
    const qint64 updated = QStringView(text).left(colon).toLongLong(&ok);
    const QByteArray::FromBase64Result prints = QByteArray::fromBase64Encoding(
        QStringView(text).mid(colon + 1, printsEnd - colon - 1).toLatin1(), kBase64);
    // A bad time, bad base64 or a prints field of the wrong length rejects the whole record.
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
    if (listsColon >= 0) {
        const QByteArray::FromBase64Result lists = QByteArray::fromBase64Encoding(
            QStringView(text).mid(listsColon + 1).toLatin1(), kBase64);
        // The lists are read into a copy, so a failed read still returns the prints, with the
        // lists unknown.
        Confirmed withLists = confirmed;
        if (lists && ListReader(lists.decoded).read(withLists))
            return withLists;
    }
    return confirmed;
}

} // namespace fieldprints
