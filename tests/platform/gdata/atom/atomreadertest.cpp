// Atom text to entry objects and back: namespaces by declaration, absent versus empty values,
// elements this layer does not model, and input that is not Atom at all.

#include "platform/gdata/atom/atomreader.h"
#include "platform/gdata/atom/atomwriter.h"
#include "platform/gdata/atom/xmlnamespaces.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/gdataconstants.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using Kind = GDataEntryBase::Kind;

// Overwrites every extended property whose name matches the given one and stores the whole list
// back in its old order. A name that matches nothing leaves the entry as it was, and several
// properties sharing the name all become the new one.
void replaceProperty(GDataEntryBase &entry, const GDataExtendedProperty &property)
{
    // The list is edited in a local vector, so nothing changes on the entry until
    // setExtendedProperties below receives it.
    std::vector<GDataExtendedProperty> properties = entry.extendedProperties();
    for (GDataExtendedProperty &old : properties) {
        if (old.name() == property.name())
            old = property;
    }
    entry.setExtendedProperties(properties);
}

// Parses the text as a single entry of the contact kind. A failed parse records a non-fatal test
// failure and returns nullptr. An entry that parses as some other class also yields nullptr,
// because the dynamic cast fails.
GDataEntryContactPtr contactFrom(const QByteArray &xml)
{
    const auto entry = atomreader::parseEntry(xml, Kind::Contact);
    EXPECT_TRUE(entry.has_value());
    return entry ? std::dynamic_pointer_cast<GDataEntryContact>(*entry) : nullptr;
}

// Which elements count as Atom or gd ones is decided by the namespace URI each prefix is bound to,
// never by the prefix letters themselves.
TEST(AtomReaderTest, Prefixes_AreMappedThroughTheirDeclarations)
{
    // Other letters for the same namespaces, a default namespace that is not Atom's, and a
    // prefix that means Atom: only the declarations count.
    const QByteArray xml =
        R"(<a:entry xmlns:a="http://www.w3.org/2005/Atom" xmlns="urn:other"
                    xmlns:x="http://schemas.google.com/g/2005" x:etag="&quot;E1.&quot;">
             <a:id>http://h/m8/feeds/contacts/u%40e/base/1</a:id>
             <a:title>Anna</a:title>
             <x:email address="anna@example.org" rel="http://schemas.google.com/g/2005#home"/>
             <email address="not-gd@example.org"/>
             <g:phoneNumber xmlns:g="http://schemas.google.com/g/2005" label="Main">+1 555</g:phoneNumber>
           </a:entry>)";
    // The x:email counts as a contact email because x is bound to the gd URI. The bare email sits
    // in urn:other, so it is not read as an email. The g:phoneNumber is read through a declaration
    // made on that element itself.
    const auto contact = contactFrom(xml);
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->identifier(), QStringLiteral("http://h/m8/feeds/contacts/u%40e/base/1"));
    EXPECT_EQ(contact->title(), QStringLiteral("Anna"));
    // The quote entities in the x:etag attribute come back as real quote characters in the ETag.
    EXPECT_EQ(contact->ETag(), QStringLiteral("\"E1.\""));
    ASSERT_EQ(contact->emailAddresses().size(), 1u);
    EXPECT_EQ(contact->emailAddresses()[0].address, QStringLiteral("anna@example.org"));
    ASSERT_EQ(contact->phoneNumbers().size(), 1u);
    EXPECT_EQ(contact->phoneNumbers()[0].label, QStringLiteral("Main"));
    // No rel attribute was given, so rel stays absent rather than becoming an empty string.
    EXPECT_FALSE(contact->phoneNumbers()[0].rel.has_value());
    // Only the urn:other email is left over. The modeled email and phone number do not appear
    // among the unknown elements.
    EXPECT_EQ(contact->unknownElements().size(), 1u); // the urn:other email
}

// An element that is missing reads as no value, and an element that is present but empty reads as
// an empty string.
TEST(AtomReaderTest, AbsentAndEmptyValues_StayApart)
{
    const auto untitled = contactFrom(R"(<entry xmlns="http://www.w3.org/2005/Atom"/>)");
    // An entry with no title or content element leaves both optionals without a value.
    EXPECT_FALSE(untitled->title().has_value());
    EXPECT_FALSE(untitled->content().has_value());
    const auto empty = contactFrom(
        R"(<entry xmlns="http://www.w3.org/2005/Atom"><title></title><content type="text"/></entry>)");
    // An empty title element and a self-closed content element both give a present, empty QString.
    EXPECT_EQ(empty->title(), QString());
    EXPECT_EQ(empty->content(), QString());

    // The writer keeps the difference: an empty title is written out and reads back as empty,
    // while a missing title is not written and reads back as missing.
    const auto reread = contactFrom(atomwriter::entryXML(*empty));
    EXPECT_EQ(reread->title(), QString());
    EXPECT_FALSE(contactFrom(atomwriter::entryXML(*untitled))->title().has_value());
}

// Elements the contact kind does not model are kept as fragments and written back unchanged,
// alongside edits to the modeled fields.
TEST(AtomReaderTest, UnknownElements_AreWrittenBackWithTheirNamespaces)
{
    const QByteArray xml =
        R"(<entry xmlns="http://www.w3.org/2005/Atom" xmlns:gContact="http://schemas.google.com/contact/2008"
                  xmlns:gd="http://schemas.google.com/g/2005">
             <title>Anna</title>
             <gContact:birthday when="1970-03-14"/>
             <gContact:website href="http://example.org/" rel="home-page"/>
             <gd:structuredPostalAddress><gd:city>Springfield</gd:city></gd:structuredPostalAddress>
             <gd:organization><gd:orgName>Acme</gd:orgName><gd:orgDepartment>R&amp;D</gd:orgDepartment></gd:organization>
           </entry>)";
    const auto contact = contactFrom(xml);
    // Birthday, website and structuredPostalAddress are the three unknowns. The organization is
    // modeled, as the organizations() check below shows.
    ASSERT_EQ(contact->unknownElements().size(), 3u);
    contact->setTitle(QStringLiteral("Anna Smith"));
    const auto reread = contactFrom(atomwriter::entryXML(*contact));
    EXPECT_EQ(reread->title(), QStringLiteral("Anna Smith"));
    // The fragments match byte for byte after a write and reread, even though the title was edited
    // in between.
    EXPECT_EQ(reread->unknownElements(), contact->unknownElements());
    EXPECT_TRUE(atomwriter::entryXML(*reread).contains("Springfield"));
    ASSERT_EQ(reread->organizations().size(), 1u);
    EXPECT_EQ(reread->organizations()[0].orgName, QStringLiteral("Acme"));
    // The department text is written escaped once, as R&amp;D, and sits just before the
    // organization's closing tag.
    EXPECT_TRUE(
        atomwriter::entryXML(*reread).contains(">R&amp;D</gd:orgDepartment></gd:organization>"));
}

// An unknown fragment must stay well-formed XML with the same values once it is cut out of its
// entry and written back.
TEST(AtomReaderTest, UnknownElements_KeepEscapedTextAndBorrowedNamespacesThroughAWriteBack)
{
    // Markup characters, a tab and a line break in values, a CDATA section that holds "]]>", and
    // a prefix that only an ancestor declares.
    const QByteArray xml =
        R"(<entry xmlns="http://www.w3.org/2005/Atom" xmlns:x="urn:x&amp;y">
             <x:note a="1 &amp; 2 &lt; 3 &gt; 0 &quot;q&quot; &#9;tab&#10;line">a &amp; b &lt; c &gt; d<![CDATA[raw ]]]]><![CDATA[> <end>]]></x:note>
           </entry>)";
    // The single x:note element is the only unknown element.
    const auto contact = contactFrom(xml);
    ASSERT_TRUE(contact);
    ASSERT_EQ(contact->unknownElements().size(), 1u);
    const auto reread = contactFrom(atomwriter::entryXML(*contact));
    ASSERT_TRUE(reread);
    EXPECT_EQ(reread->unknownElements(), contact->unknownElements());

    // Each kept fragment must parse as a standalone document, so it must carry any namespace
    // declaration it borrows from an ancestor.
    pugi::xml_document kept;
    const QByteArray &fragment = contact->unknownElements()[0];
    ASSERT_TRUE(kept.load_buffer(fragment.constData(), size_t(fragment.size())))
        << fragment.constData();
    const pugi::xml_node note = kept.document_element();
    // The entry's x declaration is copied onto the fragment, and its value decodes back to the
    // literal & it held.
    EXPECT_STREQ(note.attribute("xmlns:x").value(), "urn:x&y");
    // Character references for tab and line feed survive as real characters. Compare the raw tab
    // and newline in an attribute in the next test, which become spaces.
    EXPECT_STREQ(note.attribute("a").value(), "1 & 2 < 3 > 0 \"q\" \ttab\nline");
    // The text is joined from every child node, both pcdata and CDATA. The "d" of the plain text
    // and the "raw" of the first CDATA section therefore run together, and the two CDATA sections
    // together hold "]]>".
    std::string text;
    for (const pugi::xml_node &part : note.children())
        text += part.value();
    EXPECT_EQ(text, "a & b < c > draw ]]> <end>");
}

// Whatever spelling an element arrives in, one normalized fragment is stored for it.
TEST(AtomReaderTest, UnknownElements_AreKeptInOneWrittenFormWhateverFormTheyCameIn)
{
    // Each element as it may come, and the fragment kept of it: the form written from the parsed
    // element, with the declarations it borrows after its own attributes. The form the service
    // sends comes back byte for byte.
    const struct
    {
        // The element placed inside an entry that declares x as urn:x, y as urn:y and Atom as the
        // default namespace.
        const char *source;
        // The exact bytes expected in unknownElements() for that source.
        const char *kept;
    } cases[] = {
        {R"(<x:a b="1" c="d e"/>)", R"(<x:a b="1" c="d e" xmlns:x="urn:x"/>)"},
        {R"(<x:a b='1'/>)", R"(<x:a b="1" xmlns:x="urn:x"/>)"},
        {R"(<x:a  b="1" />)", R"(<x:a b="1" xmlns:x="urn:x"/>)"},
        {R"(<x:a b = "1"></x:a >)", R"(<x:a b="1" xmlns:x="urn:x"/>)"},
        {R"(<x:a b="&#65;&amp;&gt;"/>)", R"(<x:a b="A&amp;>" xmlns:x="urn:x"/>)"},
        {"<x:a b=\"1\t2\n3\"/>", R"(<x:a b="1 2 3" xmlns:x="urn:x"/>)"},
        {R"(<x:a>1 > 0 "q"</x:a>)", R"(<x:a xmlns:x="urn:x">1 &gt; 0 "q"</x:a>)"},
        {"<x:a>one\r\ntwo\tthree</x:a>", "<x:a xmlns:x=\"urn:x\">one\ntwo\tthree</x:a>"},
        {"<x:a>\n  <x:b>t</x:b>\n  <y:c/>\n</x:a>",
         R"(<x:a xmlns:x="urn:x" xmlns:y="urn:y"><x:b>t</x:b><y:c/></x:a>)"},
        {R"(<x:a><!-- note --><x:b>t<!-- more -->u</x:b></x:a>)",
         R"(<x:a xmlns:x="urn:x"><x:b>tu</x:b></x:a>)"},
        {R"(<x:a><x:b>t</x:b><x:b/></x:a>)", R"(<x:a xmlns:x="urn:x"><x:b>t</x:b><x:b/></x:a>)"},
        {R"(<x:a><![CDATA[<raw>]]></x:a>)", R"(<x:a xmlns:x="urn:x"><![CDATA[<raw>]]></x:a>)"},
        {R"(<x:a xmlns:x="urn:own" y:b="1"/>)",
         R"(<x:a xmlns:x="urn:own" y:b="1" xmlns:y="urn:y"/>)"},
        {R"(<x:a> </x:a>)", R"(<x:a xmlns:x="urn:x"> </x:a>)"},
        {R"(<z/>)", R"(<z xmlns="http://www.w3.org/2005/Atom"/>)"},
    };
    // Each source is wrapped in an entry that declares x, y and Atom, then parsed as a contact.
    for (const auto &c : cases) {
        const auto contact = contactFrom(
            QByteArray(
                R"(<entry xmlns="http://www.w3.org/2005/Atom" xmlns:x="urn:x" xmlns:y="urn:y">)") +
            c.source + "</entry>");
        ASSERT_TRUE(contact) << c.source;
        ASSERT_EQ(contact->unknownElements().size(), 1u) << c.source;
        // The comparison is on exact bytes, so a difference in attribute order, quoting or
        // declaration placement fails the case.
        EXPECT_EQ(contact->unknownElements()[0], QByteArray(c.kept)) << c.source;
    }
}

// Values set through the API are literal text, so the writer escapes them exactly once and the
// reader restores them unchanged.
TEST(AtomReaderTest, ExtendedPropertyText_IsEscapedOnceByTheWriter)
{
    auto contact = GDataEntryContact::contactEntryWithTitle(QStringLiteral("A & B"));
    auto property = GDataExtendedProperty::propertyWithName(QStringLiteral("PROPNAME"));
    // XML values are key and value pairs. The note value already looks like an entity and a tag,
    // but it is just characters.
    property.setXMLValues({{QStringLiteral("aID"), QStringLiteral("x:ABPerson")},
                           {QStringLiteral("note"), QStringLiteral("&amp; <b>")}});
    contact->addExtendedProperty(property);
    const QByteArray xml = atomwriter::entryXML(*contact);
    // The & of "&amp;" is escaped again to give "&amp;amp;", and < and > become &lt; and &gt;.
    EXPECT_TRUE(xml.contains("&amp;amp; &lt;b&gt;"));
    const auto reread = contactFrom(xml);
    const auto readProperty = reread->extendedPropertyForName(QStringLiteral("PROPNAME"));
    ASSERT_TRUE(readProperty.has_value());
    // Reading decodes that single level of escaping, giving back the literal "&amp; <b>".
    EXPECT_EQ(readProperty->XMLValueForKey(QStringLiteral("note")), QStringLiteral("&amp; <b>"));
    EXPECT_EQ(readProperty->XMLValues(), property.XMLValues());
    // The title's & also survives the round trip as one character.
    EXPECT_EQ(reread->title(), QStringLiteral("A & B"));
}

// A property whose content is only text exposes it as value(). Properties that are not edited are
// written back in the form they arrived in, and one that was edited is rebuilt from its fields.
TEST(AtomReaderTest, ExtendedPropertyText_IsTheValueAndUnchangedPropertiesGoBackAsTheyCame)
{
    const QByteArray xml =
        R"(<entry xmlns="http://www.w3.org/2005/Atom" xmlns:gd="http://schemas.google.com/g/2005">
             <title>Anna</title>
             <gd:extendedProperty name="CALURI">http://example.com/</gd:extendedProperty>
             <gd:extendedProperty name="DEEP"><a x="1"><b>inner</b></a></gd:extendedProperty>
             <gd:extendedProperty name="MINE"><n>1</n></gd:extendedProperty>
           </entry>)";
    const auto contact = contactFrom(xml);
    ASSERT_TRUE(contact);
    const auto calUri = contact->extendedPropertyForName(QStringLiteral("CALURI"));
    ASSERT_TRUE(calUri.has_value());
    // CALURI holds only text, so that text becomes its value.
    EXPECT_EQ(calUri->value(), QStringLiteral("http://example.com/"));

    // setXMLValue takes the value first and the key second, so this sets key n to "2".
    auto mine = *contact->extendedPropertyForName(QStringLiteral("MINE"));
    mine.setXMLValue(QStringLiteral("2"), QStringLiteral("n"));
    // The property obtained above is a local copy, so it must be stored back for the change to
    // reach the writer.
    replaceProperty(*contact, mine);
    const QByteArray written = atomwriter::entryXML(*contact);
    // CALURI and DEEP were not touched, so they come out exactly as read, including DEEP's nested
    // a and b elements with the attribute.
    EXPECT_TRUE(written.contains(R"(name="CALURI">http://example.com/</gd:extendedProperty>)"))
        << written.constData();
    EXPECT_TRUE(written.contains(R"(name="DEEP"><a x="1"><b>inner</b></a></gd:extendedProperty>)"))
        << written.constData();
    // MINE was changed, so it is written from its XML values, giving the new n element.
    EXPECT_TRUE(written.contains("<n>2</n>")) << written.constData();

    // A text value that the system changes stays a text value.
    auto changed = *calUri;
    // The copy is taken from the earlier lookup, so it still holds the original text before
    // setValue replaces it.
    changed.setValue(QStringLiteral("http://example.org/new"));
    replaceProperty(*contact, changed);
    const auto reread = contactFrom(atomwriter::entryXML(*contact));
    EXPECT_EQ(reread->extendedPropertyForName(QStringLiteral("CALURI"))->value(),
              QStringLiteral("http://example.org/new"));
    // The new value is written as element text, not as a value attribute.
    EXPECT_TRUE(atomwriter::entryXML(*contact).contains(">http://example.org/new</"));
}

// An element as a namespace-aware reader sees it: namespace and local name, attributes other
// than declarations (sorted), text, then the children in order.
std::string described(const pugi::xml_node &node)
{
    // Every node that is not an element is labelled text, except CDATA, so text and CDATA stay
    // distinguishable.
    if (node.type() != pugi::node_element)
        return std::string(node.type() == pugi::node_cdata ? "cdata:" : "text:") + node.value();
    const std::string_view name = node.name();
    // Only the first colon splits the prefix from the local name. A name with no colon is entirely
    // local.
    const size_t colon = name.find(':');
    // Built by appending: a literal put in front of a string ("{" + ...) makes g++ 12 at -O3
    // report an overlapping copy that cannot happen (-Wrestrict).
    std::string out = "{";
    // The namespace is resolved from the declarations in scope, so the same element under
    // different prefixes describes the same way.
    out += xmlnamespaces::namespaceOfElement(node);
    out += '}';
    out += colon == std::string_view::npos ? name : name.substr(colon + 1);
    // Declarations are skipped and the remaining attributes are sorted, so where a namespace is
    // declared and the order of attributes do not change the description.
    std::vector<std::string> attributes;
    for (const pugi::xml_attribute &attr : node.attributes()) {
        const std::string_view attrName = attr.name();
        if (attrName != "xmlns" && attrName.substr(0, 6) != "xmlns:")
            attributes.push_back(std::string(attrName) + "=" + attr.value());
    }
    std::sort(attributes.begin(), attributes.end());
    for (const std::string &attribute : attributes)
        out += " " + attribute;
    out += "[";
    // Each child is described recursively and followed by a comma. An empty element gives "[]", so
    // an element with no children still differs from one with an empty text child.
    for (const pugi::xml_node &child : node.children())
        out += described(child) + ",";
    return out + "]";
}

// Describes the first gd extendedProperty that is a direct child of the entry, or returns an empty
// string if there is none. A parse failure records a non-fatal failure and also ends up as an
// empty string.
std::string describedProperty(const QByteArray &entryXML)
{
    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps whitespace-only text when it is an element's only child, as in
    // the " " cases, while whitespace between elements is still dropped.
    EXPECT_TRUE(doc.load_buffer(entryXML.constData(), size_t(entryXML.size()),
                                pugi::parse_default | pugi::parse_ws_pcdata_single));
    for (const pugi::xml_node &child : doc.document_element().children()) {
        if (xmlnamespaces::isElement(child, kGDataNamespaceGData, "extendedProperty"))
            return described(child);
    }
    return {};
}

// Whether a property is written from its fields or from the XML it came in, an unchanged one goes
// back to the server meaning exactly what it meant.
TEST(AtomReaderTest, UnchangedExtendedProperties_GoBackMeaningWhatTheyCameAs)
{
    // atomEntry makes Atom the default namespace, while prefixedEntry binds it to a: and declares
    // no default.
    const QByteArray atomEntry = R"(<entry xmlns="http://www.w3.org/2005/Atom" )"
                                 R"(xmlns:gd="http://schemas.google.com/g/2005">)";
    const QByteArray prefixedEntry = R"(<a:entry xmlns:a="http://www.w3.org/2005/Atom" )"
                                     R"(xmlns:gd="http://schemas.google.com/g/2005">)";
    const struct
    {
        // The opening entry tag, carrying the namespace declarations for the case.
        QByteArray open;
        // The extendedProperty element to be parsed and written back.
        const char *property;
        // The closing tag that matches open.
        const char *close;
    } cases[] = {
        {atomEntry, R"(<gd:extendedProperty name="p" value="v"/>)", "</entry>"},
        {atomEntry,
         R"(<gd:extendedProperty name="p"><uid>x:ABPerson</uid><note>a &amp; b</note><e/></gd:extendedProperty>)",
         "</entry>"},
        {atomEntry,
         R"(<gd:extendedProperty name="CALURI"> http://example.com/ </gd:extendedProperty>)",
         "</entry>"},
        {atomEntry, R"(<gd:extendedProperty name="p" realm="other" value="v"/>)", "</entry>"},
        {atomEntry, R"(<gd:extendedProperty value="v"/>)", "</entry>"},
        {atomEntry, R"(<gd:extendedProperty name="p" value="v">text</gd:extendedProperty>)",
         "</entry>"},
        {atomEntry, R"(<gd:extendedProperty name="p"> </gd:extendedProperty>)", "</entry>"},
        {atomEntry, R"(<gd:extendedProperty name="p"><![CDATA[a<b]]></gd:extendedProperty>)",
         "</entry>"},
        {atomEntry,
         R"(<gd:extendedProperty name="p"><x:uid xmlns:x="urn:x">1</x:uid></gd:extendedProperty>)",
         "</entry>"},
        {atomEntry, R"(<gd:extendedProperty name="p"><uid kind="a">1</uid></gd:extendedProperty>)",
         "</entry>"},
        {atomEntry,
         R"(<gd:extendedProperty name="p"><info>1<deep>2</deep></info></gd:extendedProperty>)",
         "</entry>"},
        {atomEntry,
         R"(<gd:extendedProperty name="p" xmlns="urn:y"><uid>1</uid></gd:extendedProperty>)",
         "</entry>"},
        // Without a default namespace an unprefixed child is in none, not Atom's.
        {prefixedEntry, R"(<gd:extendedProperty name="p"><uid>1</uid></gd:extendedProperty>)",
         "</a:entry>"},
    };
    // Each case checks meaning twice: the written XML describes the same as the source, and a
    // second parse gives an equal property object.
    for (const auto &c : cases) {
        // Tags every failure in the loop with the property text of the case.
        SCOPED_TRACE(c.property);
        const QByteArray source = c.open + c.property + c.close;
        const auto contact = contactFrom(source);
        ASSERT_TRUE(contact);
        ASSERT_EQ(contact->extendedProperties().size(), 1u);
        const QByteArray written = atomwriter::entryXML(*contact);
        // Bytes may differ, but namespaces, local names, attributes other than declarations, text
        // and CDATA must all match.
        EXPECT_EQ(describedProperty(written), describedProperty(source)) << written.constData();
        const auto reread = contactFrom(written);
        ASSERT_EQ(reread->extendedProperties().size(), 1u);
        // Equality after the reread shows the written form parses back to the same property.
        EXPECT_EQ(reread->extendedProperties()[0], contact->extendedProperties()[0]);
    }
}

// Contact fields set through the API survive a write and reread, including optional fields left
// unset and labels set to empty strings.
TEST(AtomReaderTest, ContactElements_RoundTrip)
{
    auto contact = GDataEntryContact::contactEntryWithTitle(QStringLiteral("Anna"));
    contact->setContentWithString(QStringLiteral("first line\nsecond line"));
    contact->setEmailAddresses({{"a@example.org", QString(kGDataContactHome), std::nullopt, true}});
    contact->setPostalAddresses(
        {{"1 Main St\nSpringfield", std::nullopt, QStringLiteral(""), false}});
    contact->setIMAddresses({{"anna@jabber.org",
                              QString(kGDataIMProtocolJabber),
                              QString(kGDataContactOther),
                              {},
                              false}});
    contact->setOrganizations(
        {{QStringLiteral("Acme"), std::nullopt, QString(kGDataContactWork), {}, true}});
    contact->setGroupMembershipInfos(
        {{QStringLiteral("http://h/m8/feeds/groups/u/base/6"), false}});
    contact->setBatchID(QStringLiteral("id-1"));
    contact->setBatchOperation(QString(kGDataBatchOperationUpdate));
    // Multi-line content and the multi-line postal address must both come back with their line
    // breaks.
    const auto reread = contactFrom(atomwriter::entryXML(*contact));
    EXPECT_EQ(reread->content(), contact->content());
    EXPECT_EQ(reread->emailAddresses()[0].primary, true);
    EXPECT_EQ(reread->postalAddresses()[0].stringValue, QStringLiteral("1 Main St\nSpringfield"));
    EXPECT_EQ(reread->postalAddresses()[0].label, QStringLiteral(""));
    EXPECT_EQ(reread->IMAddresses()[0].protocol, QString(kGDataIMProtocolJabber));
    EXPECT_EQ(reread->organizations()[0].orgName, QStringLiteral("Acme"));
    // No title was given for the organization, so orgTitle stays absent after the round trip.
    EXPECT_FALSE(reread->organizations()[0].orgTitle.has_value());
    EXPECT_EQ(reread->groupMembershipInfos(), contact->groupMembershipInfos());
    // The batch ID and batch operation are written and read as well.
    EXPECT_EQ(reread->batchID(), QStringLiteral("id-1"));
    EXPECT_EQ(reread->batchOperation(), QString(kGDataBatchOperationUpdate));
}

// Each feed entry's class comes from its kind category. The kind passed to parseFeed is used only
// for entries that have no such category.
TEST(AtomReaderTest, FeedEntries_TakeTheirKindFromTheCategory)
{
    const QByteArray xml =
        R"(<feed xmlns="http://www.w3.org/2005/Atom" xmlns:gContact="http://schemas.google.com/contact/2008"
                 xmlns:openSearch="http://a9.com/-/spec/opensearch/1.1/">
             <openSearch:totalResults>2</openSearch:totalResults>
             <link rel="next" href="http://h/next"/>
             <entry><category scheme="http://schemas.google.com/g/2005#kind"
                              term="http://schemas.google.com/contact/2008#group"/>
                    <title>System Group: My Contacts</title><gContact:systemGroup id="Contacts"/></entry>
             <entry><title>Anna</title></entry>
           </feed>)";
    const auto feed = atomreader::parseFeed(xml, Kind::Contact);
    ASSERT_TRUE(feed.has_value());
    // The count comes from the openSearch totalResults element, and the next link from the link
    // element whose rel is next.
    EXPECT_EQ((*feed)->totalResults(), 2);
    EXPECT_EQ((*feed)->nextLink()->href, QStringLiteral("http://h/next"));
    ASSERT_EQ((*feed)->entries().size(), 2u);
    // The category makes the first entry a contact group, even though Contact was the requested
    // kind.
    const auto group = std::dynamic_pointer_cast<GDataEntryContactGroup>((*feed)->entries()[0]);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->systemGroup(), QStringLiteral("Contacts"));
    // The second entry has no category, so it takes the requested Contact kind.
    EXPECT_EQ((*feed)->entries()[1]->kind(), Kind::Contact);
}

// An entry with more children than any before it, between smaller ones, and a group that holds a
// contact's elements: every value lands in its own list in document order, and what the kind does
// not model is kept.
TEST(AtomReaderTest, FeedEntries_OfEverySizeKeepEveryValueInOrder)
{
    // Seventy children cycle by i % 3 through email, phone and hobby. That gives 24 emails (0, 3,
    // ..., 69), 23 phones (1, ..., 67) and 23 hobbies (2, ..., 68).
    QByteArray many;
    for (int i = 0; i < 70; ++i) {
        many += QByteArray(i % 3 == 0   ? R"(<gd:email address="e%1@example.org"/>)"
                           : i % 3 == 1 ? R"(<gd:phoneNumber>%1</gd:phoneNumber>)"
                                        : R"(<gContact:hobby>%1</gContact:hobby>)")
                    .replace("%1", QByteArray::number(i));
    }
    // The group puts a gd email before its title, and the last entry puts a phone before its
    // title, so values must be gathered wherever they appear in the entry.
    const QByteArray xml =
        R"(<feed xmlns="http://www.w3.org/2005/Atom" xmlns:gd="http://schemas.google.com/g/2005"
                 xmlns:gContact="http://schemas.google.com/contact/2008">
             <entry><title>Small</title><gd:email address="s@example.org"/></entry>
             <entry><title>Large</title>)" +
        many + R"(</entry>
             <entry><category scheme="http://schemas.google.com/g/2005#kind"
                              term="http://schemas.google.com/contact/2008#group"/>
                    <gd:email address="g@example.org"/><title>Group</title></entry>
             <entry><gd:phoneNumber>after</gd:phoneNumber><title>After</title></entry>
           </feed>)";
    const auto feed = atomreader::parseFeed(xml, Kind::Contact);
    ASSERT_TRUE(feed.has_value());
    const auto &entries = (*feed)->entries();
    ASSERT_EQ(entries.size(), 4u);

    const auto small = std::dynamic_pointer_cast<GDataEntryContact>(entries[0]);
    ASSERT_TRUE(small);
    ASSERT_EQ(small->emailAddresses().size(), 1u);
    EXPECT_EQ(small->emailAddresses()[0].address, QStringLiteral("s@example.org"));

    const auto large = std::dynamic_pointer_cast<GDataEntryContact>(entries[1]);
    ASSERT_TRUE(large);
    EXPECT_EQ(large->title(), QStringLiteral("Large"));
    QStringList emails, phones, hobbies;
    for (const GDataEmail &email : large->emailAddresses())
        emails << email.address;
    for (const GDataPhoneNumber &phone : large->phoneNumbers())
        phones << phone.stringValue;
    // Hobbies are not modeled, so each one is kept as a fragment carrying the gContact declaration
    // it borrowed.
    for (const QByteArray &kept : large->unknownElements())
        hobbies << QString::fromUtf8(kept);
    QStringList expectedEmails, expectedPhones, expectedHobbies;
    // The expected lists are rebuilt with the same i % 3 rule, so order as well as count is
    // checked.
    for (int i = 0; i < 70; ++i) {
        if (i % 3 == 0)
            expectedEmails << QStringLiteral("e%1@example.org").arg(i);
        else if (i % 3 == 1)
            expectedPhones << QString::number(i);
        else
            expectedHobbies << QStringLiteral(
                                   "<gContact:hobby xmlns:gContact=\"http://"
                                   "schemas.google.com/contact/2008\">%1</gContact:hobby>")
                                   .arg(i);
    }
    EXPECT_EQ(emails, expectedEmails);
    EXPECT_EQ(phones, expectedPhones);
    EXPECT_EQ(hobbies, expectedHobbies);

    const auto group = std::dynamic_pointer_cast<GDataEntryContactGroup>(entries[2]);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->title(), QStringLiteral("Group"));
    // A group does not model email, so the gd email is kept as an unknown element instead of being
    // read.
    ASSERT_EQ(group->unknownElements().size(), 1u);
    EXPECT_EQ(group->unknownElements()[0],
              R"(<gd:email address="g@example.org" xmlns:gd="http://schemas.google.com/g/2005"/>)");

    const auto after = std::dynamic_pointer_cast<GDataEntryContact>(entries[3]);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->title(), QStringLiteral("After"));
    ASSERT_EQ(after->phoneNumbers().size(), 1u);
    EXPECT_EQ(after->phoneNumbers()[0].stringValue, QStringLiteral("after"));
    // The last entry holds only its own phone number, and nothing from the large entry carries
    // over into it.
    EXPECT_TRUE(after->unknownElements().empty());
}

// Updated timestamps with or without fractional seconds, and with Z or a numeric offset, all
// become UTC dates. Text that is not a valid date gives an invalid QDateTime.
TEST(AtomReaderTest, UpdatedDates_ReadInEveryISOFormAsUTC)
{
    const struct
    {
        const char *text;
        // Milliseconds since the epoch expected for the text.
        qint64 msecs; // -1: no date
    } cases[] = {
        {"2009-03-14T22:09:26.123Z", 1237068566123},
        {"2009-03-14T22:09:26Z", 1237068566000},
        {"2009-03-14T23:09:26.123+01:00", 1237068566123},
        {"2009-13-45T22:09:26.123Z", -1},
        {"yesterday", -1},
    };
    for (const auto &c : cases) {
        const auto contact =
            contactFrom(QByteArray(R"(<entry xmlns="http://www.w3.org/2005/Atom"><updated>)") +
                        c.text + "</updated></entry>");
        const QDateTime date = contact->updatedDate();
        if (c.msecs < 0) {
            EXPECT_FALSE(date.isValid()) << c.text;
        } else {
            EXPECT_EQ(date.toMSecsSinceEpoch(), c.msecs) << c.text;
            // The result is marked UTC even when the text carried an offset.
            EXPECT_EQ(date.timeSpec(), Qt::UTC) << c.text;
        }
    }
}

// Text that is not a well-formed Atom feed makes parseFeed fail with a message, rather than return
// a feed with no entries.
TEST(AtomReaderTest, NotAtom_IsAnErrorNeverAnEmptyFeed)
{
    // Covers empty input, an HTML page, a truncated document, a feed outside the Atom namespace,
    // key=value text and a lone entry.
    const QByteArray cases[] = {
        "",
        "<html><body>502 Bad Gateway</body></html>",
        "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>cut off",
        "<feed><entry/></feed>", // no Atom namespace
        "Error=BadAuthentication",
        "<entry xmlns=\"http://www.w3.org/2005/Atom\"/>", // an entry where a feed is expected
    };
    for (const QByteArray &text : cases) {
        // The error is passed by pointer and, for each of these inputs, must be filled with a
        // non-empty message.
        atomreader::ParseError error;
        EXPECT_FALSE(atomreader::parseFeed(text, Kind::Contact, &error).has_value())
            << text.constData();
        EXPECT_FALSE(error.message.isEmpty());
    }
}

} // namespace
