#include "platform/gdata/atom/atomreader.h"

#include "platform/gdata/atom/standalonexml.h"
#include "platform/gdata/atom/xmlnamespaces.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/gdataconstants.h"

#include <pugixml.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace atomreader {

namespace {

using xmlnamespaces::Element;

constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_ws_pcdata_single;

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The wire values the service repeats in entry after entry, as texts over storage that is never
// freed: a copy of one counts no references, so neither reading nor freeing an entry touches a
// counter shared by every entry.
class WireTexts
{
public:
    static const WireTexts &instance()
    {
        // Never destroyed: entries may outlive every other static.
        static const WireTexts *texts = new WireTexts;
        return *texts;
    }

    const QString *find(std::string_view bytes) const
    {
        for (const Text &text : m_texts) {
            if (text.bytes == bytes)
                return &text.view;
        }
        return nullptr;
    }

private:
    static constexpr const char *kValues[] = {
        kGDataContactWork,          kGDataContactHome,        kGDataContactOther,
        kGDataPhoneNumberMobile,    kGDataPhoneNumberWorkFax, kGDataPhoneNumberHomeFax,
        kGDataPhoneNumberPager,     kGDataIMProtocolAIM,      kGDataIMProtocolMSN,
        kGDataIMProtocolYahoo,      kGDataIMProtocolSkype,    kGDataIMProtocolQQ,
        kGDataIMProtocolGoogleTalk, kGDataIMProtocolICQ,      kGDataIMProtocolJabber,
        kGDataLinkRelSelf,          kGDataLinkRelEdit,        kGDataLinkRelNext,
        kGDataLinkRelBatch,         kGDataLinkRelPost,        kGDataLinkRelFeed,
        kGDataLinkRelPhoto,         kGDataAtomType,
    };

    WireTexts()
    {
        for (size_t i = 0; i < std::size(kValues); ++i) {
            Text &text = m_texts[i];
            text.bytes = kValues[i];
            text.owner = QString::fromLatin1(kValues[i]);
            text.view = QString::fromRawData(text.owner.constData(), text.owner.size());
        }
    }

    struct Text
    {
        std::string_view bytes;
        QString owner; // holds the characters the view points at
        QString view;
    };
    std::array<Text, std::size(kValues)> m_texts;
};

// Values that come back in entry after entry (relations, types, labels, protocols, property
// names) are made once per feed and shared by every entry that holds them.
class SharedTexts
{
public:
    QString text(const char *utf8)
    {
        const std::string_view bytes(utf8 ? utf8 : "");
        Known &known = m_known[slotOf(bytes)];
        if (!known.made || known.bytes != bytes) {
            const QString *wire = WireTexts::instance().find(bytes);
            known = {bytes, wire ? *wire : QString::fromUtf8(bytes.data(), qsizetype(bytes.size())),
                     true};
        }
        return known.text;
    }

    std::optional<QString> optional(const char *utf8)
    {
        return utf8 ? std::optional<QString>(text(utf8)) : std::nullopt;
    }

private:
    static constexpr size_t kSlots = 64; // the six bits slotOf gives

    // Values of one kind differ at their ends ("...#home", "...#work"); a value that meets
    // another in its slot replaces it.
    // The last eight bytes are read as one word and mixed by one multiplication; the slot is
    // taken from the top bits, where every byte of the word has reached.
    static size_t slotOf(std::string_view bytes)
    {
        std::uint64_t tail = bytes.size();
        if (bytes.size() >= 8) {
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + bytes.size() - 8, 8);
            tail ^= word;
        } else {
            for (const char c : bytes)
                tail = tail << 8 | static_cast<unsigned char>(c);
        }
        return size_t((tail * 0x9E3779B97F4A7C15ull) >> 58);
    }

    struct Known
    {
        std::string_view bytes; // in the document being read
        QString text;
        bool made = false;
    };
    std::array<Known, kSlots> m_known;
};

// The last value of one attribute, handed out again when the next is the same: an entry's self and
// edit links point at the same address.
class LastText
{
public:
    QString text(const char *utf8)
    {
        const std::string_view bytes(utf8 ? utf8 : "");
        if (!m_made || bytes != m_bytes) {
            m_bytes = bytes;
            m_text = atomreader::text(bytes.data());
            m_made = true;
        }
        return m_text;
    }

private:
    std::string_view m_bytes; // in the document being read
    QString m_text;
    bool m_made = false;
};

// The elements the reader models.
enum class Field {
    Unknown,
    Entry,
    Id,
    Title,
    Content,
    Updated,
    Link,
    Category,
    ExtendedProperty,
    Deleted,
    Email,
    PhoneNumber,
    PostalAddress,
    IM,
    Organization,
    OrgName,
    OrgTitle,
    GroupMembershipInfo,
    SystemGroup,
    BatchId,
    BatchOperation,
    BatchStatus,
    BatchInterrupted,
    TotalResults,
    StartIndex,
    ItemsPerPage,
};

constexpr size_t kFieldCount = size_t(Field::ItemsPerPage) + 1;

enum class Namespace { Other, Atom, GData, Contact, Batch, OpenSearch };

constexpr struct
{
    std::string_view uri;
    Namespace ns;
} kNamespaces[] = {
    {kGDataNamespaceAtom, Namespace::Atom},
    {kGDataNamespaceGData, Namespace::GData},
    {kGDataNamespaceContact, Namespace::Contact},
    {kGDataNamespaceBatch, Namespace::Batch},
    {kGDataNamespaceOpenSearch, Namespace::OpenSearch},
};

constexpr struct
{
    Namespace ns;
    std::string_view local;
    Field field;
} kFields[] = {
    {Namespace::Atom, "entry", Field::Entry},
    {Namespace::Atom, "id", Field::Id},
    {Namespace::Atom, "title", Field::Title},
    {Namespace::Atom, "content", Field::Content},
    {Namespace::Atom, "updated", Field::Updated},
    {Namespace::Atom, "link", Field::Link},
    {Namespace::Atom, "category", Field::Category},
    {Namespace::GData, "extendedProperty", Field::ExtendedProperty},
    {Namespace::GData, "deleted", Field::Deleted},
    {Namespace::GData, "email", Field::Email},
    {Namespace::GData, "phoneNumber", Field::PhoneNumber},
    {Namespace::GData, "postalAddress", Field::PostalAddress},
    {Namespace::GData, "im", Field::IM},
    {Namespace::GData, "organization", Field::Organization},
    {Namespace::GData, "orgName", Field::OrgName},
    {Namespace::GData, "orgTitle", Field::OrgTitle},
    {Namespace::Contact, "groupMembershipInfo", Field::GroupMembershipInfo},
    {Namespace::Contact, "systemGroup", Field::SystemGroup},
    {Namespace::Batch, "id", Field::BatchId},
    {Namespace::Batch, "operation", Field::BatchOperation},
    {Namespace::Batch, "status", Field::BatchStatus},
    {Namespace::Batch, "interrupted", Field::BatchInterrupted},
    {Namespace::OpenSearch, "totalResults", Field::TotalResults},
    {Namespace::OpenSearch, "startIndex", Field::StartIndex},
    {Namespace::OpenSearch, "itemsPerPage", Field::ItemsPerPage},
};

constexpr size_t kLongestLocalName = [] {
    size_t longest = 0;
    for (const auto &known : kFields)
        longest = std::max(longest, known.local.size());
    return longest;
}();

// The rows of kFields ordered by the length of their local names, and where the rows of each length
// begin: an element is compared with the few names of its own length only.
constexpr auto kFieldsByLength = [] {
    std::array<size_t, std::size(kFields)> rows{};
    std::array<size_t, kLongestLocalName + 2> firstOfLength{};
    size_t next = 0;
    for (size_t length = 0; length <= kLongestLocalName; ++length) {
        firstOfLength[length] = next;
        for (size_t row = 0; row < std::size(kFields); ++row) {
            if (kFields[row].local.size() == length)
                rows[next++] = row;
        }
    }
    firstOfLength[kLongestLocalName + 1] = next;
    return std::pair(rows, firstOfLength);
}();

// Which modelled element an element is. The children of an entry take their namespace URIs from
// the same few declarations, so a URI is first known by where it stands in the document.
class Fields
{
public:
    Field of(const Element &element)
    {
        const std::string_view local = element.localName();
        if (local.size() > kLongestLocalName)
            return Field::Unknown;
        const Namespace ns = namespaceOf(element.namespaceURI());
        if (ns == Namespace::Other)
            return Field::Unknown;
        const auto &[rows, firstOfLength] = kFieldsByLength;
        for (size_t i = firstOfLength[local.size()]; i < firstOfLength[local.size() + 1]; ++i) {
            const auto &known = kFields[rows[i]];
            if (known.ns == ns && std::memcmp(known.local.data(), local.data(), local.size()) == 0)
                return known.field;
        }
        return Field::Unknown;
    }

private:
    Namespace namespaceOf(std::string_view uri)
    {
        for (const Seen &seen : m_seen) {
            if (seen.uri.data() == uri.data() && seen.uri.size() == uri.size())
                return seen.ns;
        }
        Namespace ns = Namespace::Other;
        for (const auto &known : kNamespaces) {
            if (known.uri == uri)
                ns = known.ns;
        }
        m_seen[m_next] = {uri, ns};
        m_next = (m_next + 1) % m_seen.size();
        return ns;
    }

    struct Seen
    {
        std::string_view uri; // in the document being read
        Namespace ns = Namespace::Other;
    };
    std::array<Seen, 8> m_seen{};
    size_t m_next = 0;
};

// Whether an entry of that kind models the field; the elements it does not are kept as XML.
bool isModelled(Field field, bool isContact)
{
    switch (field) {
    case Field::Id:
    case Field::Title:
    case Field::Content:
    case Field::Updated:
    case Field::Link:
    case Field::Category:
    case Field::ExtendedProperty:
    case Field::Deleted:
    case Field::BatchId:
    case Field::BatchOperation:
    case Field::BatchStatus:
    case Field::BatchInterrupted:
        return true;
    case Field::Email:
    case Field::PhoneNumber:
    case Field::PostalAddress:
    case Field::IM:
    case Field::Organization:
    case Field::GroupMembershipInfo:
        return isContact;
    case Field::SystemGroup:
        return !isContact;
    default:
        return false;
    }
}

// The element children of an entry with the field each one is, read before the entry is made:
// its kind and the exact size of each of its lists are then known.
class EntryChildren
{
public:
    void read(const Element &entry, Fields &fields)
    {
        while (!tryRead(entry, fields))
            grow();
    }

    size_t size() const { return m_size; }
    const Element &element(size_t i) const { return *m_elements[i]; }
    Field field(size_t i) const { return m_fields[i]; }
    size_t count(Field field) const { return m_counts[size_t(field)]; }

private:
    // False when the entry has more children than there is room for: an element, which its
    // children point at, is never moved.
    bool tryRead(const Element &entry, Fields &fields)
    {
        clear();
        for (pugi::xml_node node = entry.node().first_child(); node; node = node.next_sibling()) {
            if (node.type() != pugi::node_element)
                continue;
            if (m_size == m_capacity)
                return false;
            const Element &child = m_elements[m_size].emplace(node, &entry);
            m_fields[m_size] = fields.of(child);
            ++m_counts[size_t(m_fields[m_size])];
            ++m_size;
        }
        return true;
    }

    void clear()
    {
        for (size_t i = 0; i < m_size; ++i)
            m_elements[i].reset();
        m_size = 0;
        m_counts.fill(0);
    }

    void grow()
    {
        clear();
        m_capacity = std::max<size_t>(32, m_capacity * 2);
        m_elements = std::make_unique<std::optional<Element>[]>(m_capacity);
        m_fields = std::make_unique<Field[]>(m_capacity);
    }

    std::unique_ptr<std::optional<Element>[]> m_elements;
    std::unique_ptr<Field[]> m_fields;
    size_t m_capacity = 0;
    size_t m_size = 0;
    std::array<size_t, kFieldCount> m_counts{};
};

// The lists of an entry, made at their exact sizes from its children and handed over at the end.
struct EntryLists
{
    std::vector<GDataLink> links;
    std::vector<GDataExtendedProperty> properties;
    std::vector<QByteArray> unknownElements;
    std::vector<GDataEmail> emails;
    std::vector<GDataPhoneNumber> phones;
    std::vector<GDataPostalAddress> addresses;
    std::vector<GDataIM> ims;
    std::vector<GDataOrganization> organizations;
    std::vector<GDataGroupMembershipInfo> memberships;

    void reserve(const EntryChildren &children, bool isContact)
    {
        links.reserve(children.count(Field::Link));
        properties.reserve(children.count(Field::ExtendedProperty));
        size_t unknown = 0;
        for (size_t field = 0; field < kFieldCount; ++field) {
            if (!isModelled(Field(field), isContact))
                unknown += children.count(Field(field));
        }
        unknownElements.reserve(unknown);
        if (!isContact)
            return;
        emails.reserve(children.count(Field::Email));
        phones.reserve(children.count(Field::PhoneNumber));
        addresses.reserve(children.count(Field::PostalAddress));
        ims.reserve(children.count(Field::IM));
        organizations.reserve(children.count(Field::Organization));
        memberships.reserve(children.count(Field::GroupMembershipInfo));
    }

    void moveInto(GDataEntryBase &entry, GDataEntryContact *contact)
    {
        entry.setLinks(std::move(links));
        entry.setExtendedProperties(std::move(properties));
        entry.setUnknownElements(std::move(unknownElements));
        if (!contact)
            return;
        contact->setEmailAddresses(std::move(emails));
        contact->setPhoneNumbers(std::move(phones));
        contact->setPostalAddresses(std::move(addresses));
        contact->setIMAddresses(std::move(ims));
        contact->setOrganizations(std::move(organizations));
        contact->setGroupMembershipInfos(std::move(memberships));
    }
};

// What one parse carries from element to element.
struct Reading
{
    explicit Reading(const StandaloneXmlWriter &writer)
        : kept(writer)
    {}

    SharedTexts shared;
    LastText href;
    Fields fields;
    EntryChildren children;
    EntryLists lists;
    StandaloneXmlWriter kept;
};

bool isTrue(const char *value)
{
    return value && std::strcmp(value, "true") == 0;
}

const char *orEmpty(const char *value)
{
    return value ? value : "";
}

std::optional<QString> gdETag(const Element &element)
{
    const char *value = element.attribute(kGDataNamespaceGData, "etag");
    if (!value)
        return std::nullopt;
    return text(value);
}

const char *elementText(const Element &element)
{
    return element.node().text().get();
}

// The service writes "yyyy-MM-ddTHH:mm:ss.zzzZ"; that form is read here directly (Qt's general
// reader costs more than the rest of an entry), any other through Qt.
std::optional<QDateTime> fixedFormDate(std::string_view value)
{
    constexpr std::string_view shape = "0000-00-00T00:00:00.000Z";
    if (value.size() != shape.size())
        return std::nullopt;
    for (size_t i = 0; i < shape.size(); ++i) {
        if (shape[i] == '0' ? (value[i] < '0' || value[i] > '9') : value[i] != shape[i])
            return std::nullopt;
    }
    const auto number = [&](size_t at, size_t length) {
        int result = 0;
        for (size_t i = at; i < at + length; ++i)
            result = result * 10 + (value[i] - '0');
        return result;
    };
    const QDate date(number(0, 4), number(5, 2), number(8, 2));
    const QTime time(number(11, 2), number(14, 2), number(17, 2), number(20, 3));
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}

QDateTime dateValue(const char *value)
{
    if (const auto date = fixedFormDate(value))
        return *date;
    QDateTime date = QDateTime::fromString(text(value).trimmed(), Qt::ISODateWithMs);
    return date.isValid() ? date.toUTC() : QDateTime();
}

std::optional<int> intValue(const char *value)
{
    bool ok = false;
    const int number = text(orEmpty(value)).trimmed().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

// Unprefixed attributes read together, in one pass over the element's attributes.
template <size_t N> struct PlainAttributes
{
    PlainAttributes(const Element &element, const std::array<std::string_view, N> &names)
    {
        element.plainAttributes(names.data(), values.data(), N);
    }
    const char *operator[](size_t i) const { return values[i]; }
    std::array<const char *, N> values;
};

GDataLink linkValue(const Element &element, Reading &reading)
{
    const PlainAttributes<3> attrs(element, {"rel", "type", "href"});
    return {reading.shared.text(attrs[0]), reading.shared.text(attrs[1]),
            reading.href.text(attrs[2]), gdETag(element)};
}

// Whether an extended property's XML holds more than its name, value, text and plain child
// elements, which the writer makes again from the property itself: anything else (another
// attribute, a declaration, a prefixed or attributed child, nested or mixed content, CDATA) is only
// written back as it came when its XML is kept.
bool isAsciiName(const char *name)
{
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    };
    if (!letter(*name) && *name != '_')
        return false;
    for (; *name; ++name) {
        const char c = *name;
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '-' && c != '.')
            return false;
    }
    return true;
}

bool isPlainValueChild(const Element &parent, pugi::xml_node child)
{
    if (child.first_attribute() || !isAsciiName(child.name()))
        return false;
    const pugi::xml_node text = child.first_child();
    if (text && (text.type() != pugi::node_pcdata || text.next_sibling()))
        return false;
    // The writer puts an unprefixed child in the Atom namespace of the entry it writes.
    return std::string_view(parent.uri({})) == kGDataNamespaceAtom;
}

bool needsSourceXML(const Element &element)
{
    bool hasName = false, hasValue = false;
    for (pugi::xml_attribute attr = element.node().first_attribute(); attr;
         attr = attr.next_attribute()) {
        const std::string_view name = attr.name();
        if (name == "name" && !hasName)
            hasName = true;
        else if (name == "value" && !hasValue)
            hasValue = true;
        else
            return true;
    }
    if (!hasName)
        return true;
    const pugi::xml_node first = element.node().first_child();
    if (!first)
        return false;
    if (first.type() == pugi::node_pcdata && !first.next_sibling()) {
        // Text becomes the value only when nothing else is; white space alone is not.
        const std::string_view text = first.value();
        return hasValue || text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    }
    for (pugi::xml_node child = first; child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element || !isPlainValueChild(element, child))
            return true;
    }
    return false;
}

GDataExtendedProperty extendedProperty(const Element &element, Reading &reading)
{
    const char *value = element.attribute({}, "value");
    GDataExtendedProperty property = GDataExtendedProperty::propertyWithName(
        reading.shared.text(element.attribute({}, "name")),
        value ? std::optional<QString>(text(value)) : std::nullopt);
    std::vector<GDataExtendedProperty::XMLValue> values;
    QString ownText;
    for (pugi::xml_node child = element.node().first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            const char *name = child.name();
            const char *colon = std::strchr(name, ':');
            values.emplace_back(reading.shared.text(colon ? colon + 1 : name),
                                text(child.text().get()));
        } else if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            ownText += text(child.value());
        }
    }
    property.setXMLValues(std::move(values));
    // <gd:extendedProperty name="CALURI">http://example.com/</gd:extendedProperty>: the text is
    // the value when there is no value attribute (white space between child elements is none).
    if (!property.value() && property.XMLValues().empty() && !ownText.trimmed().isEmpty()) {
        property.setValue(ownText);
        property.setValueIsText(true);
    }
    if (needsSourceXML(element))
        property.setSourceXML(reading.kept.write(element));
    return property;
}

GDataBatchStatus batchStatus(const Element &element)
{
    return {static_cast<unsigned>(intValue(element.attribute({}, "code")).value_or(0)),
            text(orEmpty(element.attribute({}, "reason"))), text(elementText(element))};
}

GDataBatchInterrupted batchInterrupted(const Element &element)
{
    return {text(orEmpty(element.attribute({}, "reason"))),
            intValue(element.attribute({}, "success")).value_or(0),
            intValue(element.attribute({}, "failures")).value_or(0),
            intValue(element.attribute({}, "parsed")).value_or(0)};
}

GDataOrganization organization(const Element &element, Reading &reading)
{
    const PlainAttributes<3> attrs(element, {"rel", "label", "primary"});
    GDataOrganization org{std::nullopt, std::nullopt, reading.shared.optional(attrs[0]),
                          reading.shared.optional(attrs[1]), isTrue(attrs[2])};
    for (pugi::xml_node node = element.node().first_child(); node; node = node.next_sibling()) {
        if (node.type() != pugi::node_element)
            continue;
        const Element part(node, &element);
        const Field partField = reading.fields.of(part);
        const bool isName = partField == Field::OrgName;
        const bool isTitle = partField == Field::OrgTitle;
        std::optional<QString> &field = isName ? org.orgName : org.orgTitle;
        if (!isName && !isTitle)
            org.otherElements.push_back(reading.kept.write(part));
        else if (!field) // the first of each counts
            field = text(elementText(part));
    }
    return org;
}

// A contact's value element: rel, label and primary, then the value's own attributes where it
// has them.
void readContactValue(const Element &child, Field field, Reading &reading)
{
    const PlainAttributes<5> attrs(child, {"rel", "label", "primary", "address", "protocol"});
    std::optional<QString> rel = reading.shared.optional(attrs[0]);
    std::optional<QString> label = reading.shared.optional(attrs[1]);
    const bool primary = isTrue(attrs[2]);
    switch (field) {
    case Field::Email:
        reading.lists.emails.push_back(
            {text(orEmpty(attrs[3])), std::move(rel), std::move(label), primary});
        break;
    case Field::PhoneNumber:
        reading.lists.phones.push_back(
            {text(elementText(child)), std::move(rel), std::move(label), primary});
        break;
    case Field::PostalAddress:
        reading.lists.addresses.push_back(
            {text(elementText(child)), std::move(rel), std::move(label), primary});
        break;
    default: // Field::IM
        reading.lists.ims.push_back({text(orEmpty(attrs[3])), reading.shared.optional(attrs[4]),
                                     std::move(rel), std::move(label), primary});
        break;
    }
}

// Reads one child of an entry that its kind models (isModelled).
void readEntryElement(const Element &child, Field field, GDataEntryBase &entry, Reading &reading)
{
    switch (field) {
    case Field::Id:
        entry.setIdentifier(text(elementText(child)).trimmed());
        break;
    case Field::Title:
        entry.setTitle(text(elementText(child)));
        break;
    case Field::Content:
        entry.setContentWithString(text(elementText(child)));
        break;
    case Field::Updated:
        entry.setUpdatedDate(dateValue(elementText(child)));
        break;
    case Field::Link:
        reading.lists.links.push_back(linkValue(child, reading));
        break;
    case Field::ExtendedProperty:
        reading.lists.properties.push_back(extendedProperty(child, reading));
        break;
    case Field::Deleted:
        entry.setIsDeleted(true);
        break;
    case Field::BatchId:
        entry.setBatchID(text(elementText(child)));
        break;
    case Field::BatchOperation:
        entry.setBatchOperation(text(orEmpty(child.attribute({}, "type"))));
        break;
    case Field::BatchStatus:
        entry.setBatchStatus(batchStatus(child));
        break;
    case Field::BatchInterrupted:
        entry.setBatchInterrupted(batchInterrupted(child));
        break;
    case Field::Email:
    case Field::PhoneNumber:
    case Field::PostalAddress:
    case Field::IM:
        readContactValue(child, field, reading);
        break;
    case Field::Organization:
        reading.lists.organizations.push_back(organization(child, reading));
        break;
    case Field::GroupMembershipInfo:
        reading.lists.memberships.push_back({reading.shared.text(child.attribute({}, "href")),
                                             isTrue(child.attribute({}, "deleted"))});
        break;
    case Field::SystemGroup:
        static_cast<GDataEntryContactGroup &>(entry).setSystemGroup(
            text(orEmpty(child.attribute({}, "id"))));
        break;
    default: // the category: the kind is read before, and written back from it
        break;
    }
}

GDataEntryBase::Kind kindOf(const EntryChildren &children, GDataEntryBase::Kind defaultKind)
{
    for (size_t i = 0; i < children.size(); ++i) {
        if (children.field(i) != Field::Category)
            continue;
        const Element &child = children.element(i);
        if (std::string_view(orEmpty(child.attribute({}, "scheme"))) != kGDataCategoryScheme)
            continue;
        const std::string_view term = orEmpty(child.attribute({}, "term"));
        if (term == kGDataCategoryContact)
            return GDataEntryBase::Kind::Contact;
        if (term == kGDataCategoryContactGroup)
            return GDataEntryBase::Kind::ContactGroup;
    }
    return defaultKind;
}

GDataEntryPtr readEntry(const Element &element, GDataEntryBase::Kind defaultKind, Reading &reading)
{
    EntryChildren &children = reading.children;
    children.read(element, reading.fields);
    GDataEntryPtr entry;
    std::shared_ptr<GDataEntryContact> contact;
    if (kindOf(children, defaultKind) == GDataEntryBase::Kind::Contact)
        entry = contact = std::make_shared<GDataEntryContact>();
    else
        entry = std::make_shared<GDataEntryContactGroup>();
    const bool isContact = contact != nullptr;
    entry->setETag(gdETag(element));
    reading.lists.reserve(children, isContact);
    for (size_t i = 0; i < children.size(); ++i) {
        const Element &child = children.element(i);
        const Field field = children.field(i);
        if (isModelled(field, isContact))
            readEntryElement(child, field, *entry, reading);
        else
            reading.lists.unknownElements.push_back(reading.kept.write(child));
    }
    reading.lists.moveInto(*entry, contact.get());
    return entry;
}

void readFeedElement(const Element &child, GDataFeed &feed, std::vector<GDataLink> &links,
                     Reading &reading)
{
    switch (reading.fields.of(child)) {
    case Field::Entry:
        feed.addEntry(readEntry(child, feed.entryKind(), reading));
        break;
    case Field::Link:
        links.push_back(linkValue(child, reading));
        break;
    case Field::Id:
        feed.setIdentifier(text(elementText(child)).trimmed());
        break;
    case Field::Title:
        feed.setTitle(text(elementText(child)));
        break;
    case Field::Updated:
        feed.setUpdatedDate(dateValue(elementText(child)));
        break;
    case Field::TotalResults:
        feed.setTotalResults(intValue(elementText(child)));
        break;
    case Field::StartIndex:
        feed.setStartIndex(intValue(elementText(child)));
        break;
    case Field::ItemsPerPage:
        feed.setItemsPerPage(intValue(elementText(child)));
        break;
    case Field::BatchOperation:
        feed.setBatchOperation(text(orEmpty(child.attribute({}, "type"))));
        break;
    default:
        break;
    }
}

// The input parsed in place over a copy of its bytes: names and values then stand in the copy at
// the offsets they have in the input, so that kept elements can be copied from the input.
class Document
{
public:
    // The root element when it is the expected atom element.
    pugi::xml_node load(const QByteArray &xml, const char *rootName, ParseError *error)
    {
        m_source = std::string_view(xml.constData(), size_t(xml.size()));
        // Ended by a zero, as pugixml ends the copy it makes for itself: the same bytes give the
        // same errors at the same offsets.
        m_buffer = std::make_unique_for_overwrite<char[]>(m_source.size() + 1);
        std::memcpy(m_buffer.get(), m_source.data(), m_source.size());
        m_buffer[m_source.size()] = '\0';
        const pugi::xml_parse_result result = m_doc.load_buffer_inplace(
            m_buffer.get(), m_source.size() + 1, kParseOptions, pugi::encoding_utf8);
        if (!result) {
            if (error)
                error->message = QStringLiteral("malformed XML at offset %1: %2")
                                     .arg(result.offset)
                                     .arg(text(result.description()));
            return {};
        }
        const pugi::xml_node root = m_doc.document_element();
        if (!xmlnamespaces::isElement(root, kGDataNamespaceAtom, rootName)) {
            if (error)
                error->message = QStringLiteral("not an Atom %1 (root element \"%2\")")
                                     .arg(text(rootName), text(root.name()));
            return {};
        }
        return root;
    }

    StandaloneXmlWriter keptWriter() const { return {m_source, m_buffer.get()}; }

private:
    std::string_view m_source;
    std::unique_ptr<char[]> m_buffer; // outlives the document, which points into it
    pugi::xml_document m_doc;
};

} // namespace

std::optional<GDataFeedPtr> parseFeed(const QByteArray &xml, GDataEntryBase::Kind defaultKind,
                                      ParseError *error)
{
    Document doc;
    const pugi::xml_node rootNode = doc.load(xml, "feed", error);
    if (!rootNode)
        return std::nullopt;
    const Element root(rootNode, nullptr);
    Reading reading(doc.keptWriter());
    auto feed = std::make_shared<GDataFeed>(defaultKind);
    feed->setETag(gdETag(root));
    std::vector<GDataLink> links;
    for (pugi::xml_node node = rootNode.first_child(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element)
            readFeedElement(Element(node, &root), *feed, links, reading);
    }
    feed->setLinks(std::move(links));
    return feed;
}

std::optional<GDataEntryPtr> parseEntry(const QByteArray &xml, GDataEntryBase::Kind defaultKind,
                                        ParseError *error)
{
    Document doc;
    const pugi::xml_node rootNode = doc.load(xml, "entry", error);
    if (!rootNode)
        return std::nullopt;
    const Element root(rootNode, nullptr);
    Reading reading(doc.keptWriter());
    return readEntry(root, defaultKind, reading);
}

} // namespace atomreader
