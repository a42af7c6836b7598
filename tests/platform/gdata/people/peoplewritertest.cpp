// Entry objects back to People JSON: keys this layer does not model survive an update, rebuilt
// lists inherit them by value, hidden memberships and clientData come back, and the modelled
// fields are written in Google's types.

#include "platform/gdata/people/peoplewriter.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/people/peoplereader.h"
#include "tests/platform/gdata/people/peopletestjson.h"
#include "tests/support/logcapture.h"

namespace {

// Parses one People person through contactFromPerson, with the full projection unless another is
// given. On a failed read EXPECT_TRUE records the failure, and an empty contact is returned so
// that callers that dereference the result still run to their own checks.
GDataEntryContactPtr readPerson(const QJsonObject &person,
                                const PeopleProjection &projection = PeopleProjection::full())
{
    auto entry = peoplereader::contactFromPerson(person, kTestAPI, projection);
    EXPECT_TRUE(entry.has_value());
    return entry.value_or(std::make_shared<GDataEntryContact>());
}

// Every check in this file goes through this one call, so each compares the JSON that the update
// path would send.
QJsonObject written(const GDataEntryContact &entry)
{
    return peoplewriter::personFromContact(entry, kTestAPI);
}

// Holds keys this layer does not model: the email displayName, poBox, department, symbol and the
// biography metadata. It also holds keys Google fills in on reads, five group memberships,
// clientData from two clients, and birthdays and photos. Of the memberships, starred, family and
// x/y are the ones the memberships check expects back when the entry's own list leaves them out.
const char kRichPerson[] = R"({
    "resourceName": "people/c9", "etag": "e1",
    "names": [{"unstructuredName": "Anna Berg", "givenName": "Anna", "familyName": "Berg",
               "metadata": {"source": {"type": "CONTACT", "id": "9"}}}],
    "biographies": [{"value": "Note", "contentType": "TEXT_PLAIN", "metadata": {"x": 1}}],
    "emailAddresses": [{"value": "a@x.example", "type": "home", "displayName": "Anna B",
                        "metadata": {"primary": true, "sourcePrimary": true}},
                       {"value": "b@x.example", "type": "work"}],
    "phoneNumbers": [{"value": "555-0100", "type": "mobile", "canonicalForm": "+15550100"}],
    "addresses": [{"formattedValue": "1 Main St\nSpringfield", "type": "home",
                   "streetAddress": "1 Main St", "city": "Springfield", "poBox": "12"}],
    "imClients": [{"username": "anna", "protocol": "skype", "formattedProtocol": "Skype"}],
    "organizations": [{"name": "Acme", "title": "Boss", "type": "work",
                       "department": "Sales", "symbol": "ACME"}],
    "memberships": [
        {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/myContacts"}},
        {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/starred"}},
        {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/family"}},
        {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/u1"}},
        {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/x/y"}}],
    "clientData": [{"key": "gdx:tolvane", "value": "{\"c\":[[\"aID\",\"A:ABPerson\"]]}"},
                   {"key": "other.app", "value": "keep me", "metadata": {"source": {}}}],
    "birthdays": [{"date": {"month": 1, "day": 2}}],
    "photos": [{"url": "https://lh3.example/p", "metadata": {"source": {"type": "CONTACT"}}}],
    "metadata": {"sources": [{"type": "CONTACT", "updateTime": "2024-01-01T00:00:00Z"}]}
})";

// The person as read without the keys Google fills in on reads alone.
QJsonObject withoutOutputOnly(QJsonObject person)
{
    // In kRichPerson only the first element of each list carries read-only keys, so only index 0
    // is edited. Qt JSON containers are values, so each edited object and array must be put back
    // into its parent.
    QJsonArray emails = person.value("emailAddresses").toArray();
    QJsonObject first = emails[0].toObject();
    // Of the read metadata, only sourcePrimary is kept, which is how the writer marks a primary
    // value; the read primary mark is dropped.
    first.insert("metadata", QJsonObject{{"sourcePrimary", true}});
    emails[0] = first;
    person.insert("emailAddresses", emails);
    QJsonArray phones = person.value("phoneNumbers").toArray();
    QJsonObject phone = phones[0].toObject();
    phone.remove("canonicalForm");
    phones[0] = phone;
    person.insert("phoneNumbers", phones);
    QJsonArray ims = person.value("imClients").toArray();
    QJsonObject im = ims[0].toObject();
    im.remove("formattedProtocol");
    ims[0] = im;
    person.insert("imClients", ims);
    return person;
}

TEST(PeopleWriterTest, UnchangedEntry_WritesEveryMaskFieldAsReadButItsOutputOnlyKeys)
{
    const QJsonObject person = withoutOutputOnly(jsonObject(kRichPerson));
    const QJsonObject out = written(*readPerson(jsonObject(kRichPerson)));
    // Each listed field is compared whole, so a lost unmodelled key fails here; for example the
    // second email, with no metadata, must come back just as it was read.
    for (const char *field : {"names", "biographies", "emailAddresses", "phoneNumbers", "addresses",
                              "imClients", "organizations", "clientData"})
        EXPECT_JSON_EQ(out.value(QLatin1String(field)), person.value(QLatin1String(field)))
            << field;
    // Memberships are a set: the hidden ones come back after the shown ones.
    const auto sortedTexts = [](const QJsonValue &list) {
        // Serialising each element and sorting the texts makes the comparison ignore order while
        // still catching a changed, missing or repeated membership.
        QStringList texts;
        for (const QJsonValue &item : list.toArray())
            texts.append(jsonText(item));
        texts.sort();
        return texts;
    };
    EXPECT_EQ(sortedTexts(out.value("memberships")), sortedTexts(person.value("memberships")));
    // The resource name and etag read are passed through unchanged, so the update names the same
    // person and carries the etag it was read with.
    EXPECT_EQ(out.value("resourceName").toString(), QStringLiteral("people/c9"));
    EXPECT_EQ(out.value("etag").toString(), QStringLiteral("e1"));
    // Outside the update mask: never sent, so Google keeps them.
    for (const char *field : {"birthdays", "photos"})
        EXPECT_FALSE(out.contains(QLatin1String(field))) << field;
    // Of the metadata, the contact source alone, as it was read.
    EXPECT_JSON_EQ(out.value("metadata"),
                   (QJsonObject{{"sources", QJsonArray{QJsonObject{{"type", "CONTACT"}}}}}));
}

// Google takes an update's etag from the contact source as well as from the person; a name's
// display forms, formatted types, canonical forms and the primary mark are Google's to fill in.
TEST(PeopleWriterTest, Update_NamesTheContactSourceAsReadAndNoOutputOnlyKey)
{
    const QJsonObject out = written(*readPerson(jsonObject(R"({
        "resourceName": "people/c9", "etag": "%person",
        "names": [{"unstructuredName": "Anna Berg", "displayName": "Anna Berg",
                   "displayNameLastFirst": "Berg, Anna"}],
        "emailAddresses": [{"value": "a@x.example", "type": "home", "formattedType": "Home",
                            "displayName": "Anna at home",
                            "metadata": {"primary": true, "verified": true}}],
        "metadata": {"sources": [
            {"type": "PROFILE", "id": "p1", "etag": "%profile"},
            {"type": "CONTACT", "id": "9", "etag": "%source", "updateTime": "2024-01-01T00:00:00Z"}]}
    })")));
    // The top-level etag is the person's own, not that of either source.
    EXPECT_EQ(out.value("etag").toString(), "%person");
    // Only the CONTACT source goes up, keeping its id and etag; the PROFILE source with its own
    // etag, and the updateTime, are left out.
    EXPECT_JSON_EQ(
        out.value("metadata"),
        (QJsonObject{{"sources", QJsonArray{QJsonObject{
                                     {"type", "CONTACT"}, {"id", "9"}, {"etag", "%source"}}}}}));
    EXPECT_JSON_EQ(out.value("names"),
                   (QJsonArray{QJsonObject{{"unstructuredName", "Anna Berg"}}}));
    // formattedType, primary and verified are dropped, while displayName, which this layer does
    // not model, is kept.
    EXPECT_JSON_EQ(out.value("emailAddresses"),
                   (QJsonArray{QJsonObject{{"value", "a@x.example"},
                                           {"type", "home"},
                                           {"displayName", "Anna at home"},
                                           {"metadata", QJsonObject{{"sourcePrimary", true}}}}}));
}

// A list page's entries keep their read JSON as slices of the page's text: whatever way the
// text is written, an entry read from a page writes back as the same person read on its own.
TEST(PeopleWriterTest, EntryOfAPage_WritesBackAsThePersonReadOnItsOwn)
{
    const QByteArray rich(kRichPerson);
    // The same person with no whitespace, so each slice has to be found without relying on the
    // fixture's indentation.
    const QByteArray compact =
        QJsonDocument(jsonObject(kRichPerson)).toJson(QJsonDocument::Compact);
    struct Case
    {
        const char *label;
        QByteArray person;
    };
    // Each case is text that a scan for list bounds could cut wrongly: brackets and quotes inside
    // strings, a list key given twice, a key spelled with a JSON escape that reads as
    // emailAddresses, and empty lists or a list written as an object.
    const Case cases[] = {
        {"indented", rich},
        {"compact", compact},
        {"brackets and quotes inside strings",
         R"({"resourceName": "people/c1", "names": [{"unstructuredName": "A \"]}\" [{ \\"}],
             "emailAddresses": [{"value": "x]@y.example", "displayName": "}\"\\", "type": "home"},
                                {"value": "\u00e9@y.example", "note": [1, {"a": "]"}]}]})"},
        {"a list key written twice",
         R"({"resourceName": "people/c2",
             "emailAddresses": [{"value": "first@y.example", "extra": 1}],
             "emailAddresses": [{"value": "second@y.example", "extra": 2}]})"},
        {"a list key written with an escape",
         R"({"resourceName": "people/c3",
             "email\u0041ddresses": [{"value": "a@y.example", "extra": true}],
             "phoneNumbers": [ {"value": "1", "extra": null} , {"value": "2", "extra": -1.5e3} ]})"},
        {"empty and odd lists",
         R"({"resourceName": "people/c4", "emailAddresses": [], "phoneNumbers": {},
             "clientData": [{"key": "k", "value": "v", "more": [[], {}]}]})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The case person sits second, after a comma and a newline, and is followed by another
        // key. Its slice therefore starts part way into the page, and the entry before it has to
        // end in the right place.
        const QByteArray page = "{\n  \"connections\" : [ " + compact + " ,\n" + c.person +
                                " ],\n  \"totalItems\": 2 }";
        const auto read =
            peoplereader::readConnectionsPage(page, kTestAPI, PeopleProjection::full());
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->entries.size(), 2u);
        const QJsonObject alone = jsonObject(c.person.constData());
        // The reference is the same text read as a single person, so any difference can only come
        // from how the page was cut.
        EXPECT_JSON_EQ(written(*read->entries[1]), written(*readPerson(alone)));
        // The first entry is checked in every case as well, so odd text after it must not change
        // where its own slice ends.
        EXPECT_JSON_EQ(written(*read->entries[0]), written(*readPerson(jsonObject(kRichPerson))));
    }
}

// A value's read JSON is a slice of its entry's text, which the two share: a value taken into
// another entry still writes back the keys it read once the page and its entry are gone.
TEST(PeopleWriterTest, ValueTakenIntoAnotherEntry_KeepsItsReadKeysOnceItsEntryIsGone)
{
    // Declared outside the block so that it outlives the page, the read result and the entry it
    // was copied from.
    GDataEmail email;
    {
        const QByteArray page = "{\"connections\":[" + QByteArray(kRichPerson) + "]}";
        const auto read =
            peoplereader::readConnectionsPage(page, kTestAPI, PeopleProjection::full());
        ASSERT_TRUE(read.has_value());
        ASSERT_EQ(read->entries.size(), 1u);
        email = read->entries[0]->emailAddresses().at(0);
    }
    GDataEntryContact other;
    // The new entry was never read, so the displayName in the output can only come from the read
    // JSON that the email value carries.
    other.setEmailAddresses({email});
    EXPECT_JSON_EQ(written(other).value("emailAddresses"),
                   (QJsonArray{QJsonObject{{"value", "a@x.example"},
                                           {"type", "home"},
                                           {"displayName", "Anna B"},
                                           {"metadata", QJsonObject{{"sourcePrimary", true}}}}}));
}

TEST(PeopleWriterTest, ChangedTitle_GoesUpAloneWhileUnchangedOneKeepsItsParts)
{
    // Setting a different title replaces the name with the text alone: givenName, familyName and
    // the source metadata are not sent.
    auto entry = readPerson(jsonObject(kRichPerson));
    entry->setTitle(QStringLiteral("Anna Lind"));
    EXPECT_JSON_EQ(written(*entry).value("names"),
                   (QJsonArray{QJsonObject{{"unstructuredName", "Anna Lind"}}}));
    // An empty title and a title with no value both write an empty names list, which clears the
    // name rather than leaving it out.
    entry->setTitle(QStringLiteral(""));
    EXPECT_JSON_EQ(written(*entry).value("names"), QJsonArray());
    entry->setTitle(std::nullopt);
    EXPECT_JSON_EQ(written(*entry).value("names"), QJsonArray());
}

TEST(PeopleWriterTest, ChangedAddressText_DropsTheStructuredParts)
{
    // Once formattedValue differs from the text as read, streetAddress, city and poBox are no
    // longer sent, because they described the old text; the type is kept.
    auto entry = readPerson(jsonObject(kRichPerson));
    auto addresses = entry->postalAddresses();
    addresses[0].stringValue = QStringLiteral("2 Elm St\nShelbyville");
    entry->setPostalAddresses(addresses);
    EXPECT_JSON_EQ(
        written(*entry).value("addresses"),
        (QJsonArray{QJsonObject{{"formattedValue", "2 Elm St\nShelbyville"}, {"type", "home"}}}));
}

// One address case: read is the address JSON as read, or an empty string for a new address; parts,
// when it has no value, leaves the parts as they are; expected is the single address JSON that
// should be written.
struct AddressWriteCase
{
    const char *name;
    const char *read; // the address as read, or none for a new one
    const char *text;
    std::optional<GDataAddressParts> parts;
    const char *expected;
};

class PeopleWriterAddressTest : public ::testing::TestWithParam<AddressWriteCase>
{
};

// The parts the layers above give go up with the text, so Google has nothing to guess; parts as
// read belong to the text as read, and keys this layer does not know stay with it alone.
TEST_P(PeopleWriterAddressTest, Address_SendsTheGivenPartsWithTheTextAndReadOnesWithTheirText)
{
    const AddressWriteCase &c = GetParam();
    GDataEntryContactPtr entry = std::make_shared<GDataEntryContact>();
    // Starts from an address with empty text, which the new cases keep; the read cases replace it
    // with the parsed one.
    GDataPostalAddress address = GDataPostalAddress::postalAddressWithString({});
    // A non-empty read string means the address is first parsed as part of a person.
    if (*c.read) {
        entry = readPerson(jsonObject(
            (QByteArray(R"({"resourceName": "people/c9", "addresses": [)") + c.read + "]}")
                .constData()));
        ASSERT_EQ(entry->postalAddresses().size(), 1u);
        address = entry->postalAddresses()[0];
    }
    address.stringValue = QString::fromUtf8(c.text);
    // Only parts that are given replace the ones as read, so std::nullopt shows what happens when
    // the text alone changes.
    if (c.parts)
        address.parts = c.parts;
    entry->setPostalAddresses({address});
    EXPECT_JSON_EQ(written(*entry).value("addresses"), QJsonArray{jsonObject(c.expected)});
}

// The read address carries structured parts, an unknown key laterKey, formattedType and a primary
// mark; the last two never come back in the expected outputs.
const char kReadWithParts[] =
    R"({"formattedValue": "1600 Amphitheatre Pkwy\nMountain View, CA 94043",
    "type": "work", "formattedType": "Work", "streetAddress": "1600 Amphitheatre Pkwy",
    "city": "Mountain View", "region": "CA", "postalCode": "94043", "countryCode": "US",
    "laterKey": "kept with its text", "metadata": {"primary": true, "sourcePrimary": true}})";

// Going by the expected outputs, positions 1, 2, 4, 5, 6, 7 and 8 become streetAddress,
// extendedAddress, city, region, postalCode, country and countryCode; position 3 stays empty in
// every case here.
const GDataAddressParts kMovedParts{"1 Market St", "Suite 300", {}, "San Francisco",
                                    "CA",          "94105",     {}, "US"};

// laterKey survives only while the text is the one read (unchanged, and parts changed under the
// same text). A changed text drops it, even when new parts are given. Parts with every field empty
// behave like no parts. primary is always dropped, and sourcePrimary is kept when it was read.
INSTANTIATE_TEST_SUITE_P(
    Addresses, PeopleWriterAddressTest,
    ::testing::Values(
        AddressWriteCase{"unchanged", kReadWithParts,
                         "1600 Amphitheatre Pkwy\nMountain View, CA 94043", std::nullopt,
                         R"({"formattedValue": "1600 Amphitheatre Pkwy\nMountain View, CA 94043",
                             "type": "work", "streetAddress": "1600 Amphitheatre Pkwy",
                             "city": "Mountain View", "region": "CA", "postalCode": "94043",
                             "countryCode": "US", "laterKey": "kept with its text",
                             "metadata": {"sourcePrimary": true}})"},
        AddressWriteCase{"the text changed under the parts as read", kReadWithParts,
                         "1 Market St\nSan Francisco, CA 94105", std::nullopt,
                         R"({"formattedValue": "1 Market St\nSan Francisco, CA 94105",
                             "type": "work", "metadata": {"sourcePrimary": true}})"},
        AddressWriteCase{"the text and its parts changed", kReadWithParts,
                         "1 Market St\nSuite 300\nSan Francisco, CA 94105", kMovedParts,
                         R"({"formattedValue": "1 Market St\nSuite 300\nSan Francisco, CA 94105",
                             "type": "work", "streetAddress": "1 Market St",
                             "extendedAddress": "Suite 300", "city": "San Francisco",
                             "region": "CA", "postalCode": "94105", "countryCode": "US",
                             "metadata": {"sourcePrimary": true}})"},
        AddressWriteCase{"the parts changed under the same text", kReadWithParts,
                         "1600 Amphitheatre Pkwy\nMountain View, CA 94043",
                         GDataAddressParts{"1600 Amphitheatre Pkwy",
                                           {},
                                           {},
                                           "Mountain View",
                                           "CA",
                                           "94043",
                                           "United States",
                                           {}},
                         R"({"formattedValue": "1600 Amphitheatre Pkwy\nMountain View, CA 94043",
                             "type": "work", "streetAddress": "1600 Amphitheatre Pkwy",
                             "city": "Mountain View", "region": "CA", "postalCode": "94043",
                             "country": "United States", "laterKey": "kept with its text",
                             "metadata": {"sourcePrimary": true}})"},
        AddressWriteCase{"parts of which none is given", kReadWithParts,
                         "1 Market St\nSan Francisco, CA 94105", GDataAddressParts{},
                         R"({"formattedValue": "1 Market St\nSan Francisco, CA 94105",
                             "type": "work", "metadata": {"sourcePrimary": true}})"},
        AddressWriteCase{"read without parts", R"({"formattedValue": "Old text", "type": "home"})",
                         "1 Market St\nSuite 300\nSan Francisco, CA 94105", kMovedParts,
                         R"({"formattedValue": "1 Market St\nSuite 300\nSan Francisco, CA 94105",
                             "type": "home", "streetAddress": "1 Market St",
                             "extendedAddress": "Suite 300", "city": "San Francisco",
                             "region": "CA", "postalCode": "94105", "countryCode": "US"})"},
        AddressWriteCase{"new", "", "1 Market St\nSuite 300\nSan Francisco, CA 94105", kMovedParts,
                         R"({"formattedValue": "1 Market St\nSuite 300\nSan Francisco, CA 94105",
                             "streetAddress": "1 Market St", "extendedAddress": "Suite 300",
                             "city": "San Francisco", "region": "CA", "postalCode": "94105",
                             "countryCode": "US"})"},
        AddressWriteCase{"new without parts", "", "PO Box 12\nSpringfield", std::nullopt,
                         R"({"formattedValue": "PO Box 12\nSpringfield"})"}),
    [](const ::testing::TestParamInfo<AddressWriteCase> &info) {
        // Test names may hold only letters, digits and underscores, so every other character
        // becomes '_'; for example "read without parts" becomes read_without_parts.
        QString name = QString::fromLatin1(info.param.name);
        for (QChar &c : name) {
            if (!c.isLetterOrNumber())
                c = u'_';
        }
        return name.toStdString();
    });

TEST(PeopleWriterTest, RebuiltEmailList_OldElementOfSameValueGivesItsExtraKeys)
{
    // Each old element may give its unmodelled keys to at most one new element with the same
    // value, and the new element's own rel, label and primary decide type and metadata.
    auto entry = readPerson(jsonObject(kRichPerson));
    // The layers above replace the list with values made anew.
    entry->setEmailAddresses(
        {GDataEmail{QStringLiteral("new@x.example"), QString(kGDataContactOther), std::nullopt,
                    false},
         GDataEmail{QStringLiteral("a@x.example"), QString(kGDataContactWork), std::nullopt, true},
         GDataEmail{QStringLiteral("a@x.example"), std::nullopt, QStringLiteral("Second"), false}});
    const QJsonArray emails = written(*entry).value("emailAddresses").toArray();
    ASSERT_EQ(emails.size(), 3);
    EXPECT_JSON_EQ(emails[0].toObject(),
                   (QJsonObject{{"value", "new@x.example"}, {"type", "other"}}));
    // This element takes displayName from the old home element with the same value, but its type,
    // work, comes from its own rel.
    EXPECT_JSON_EQ(emails[1].toObject(),
                   (QJsonObject{{"value", "a@x.example"},
                                {"type", "work"},
                                {"displayName", "Anna B"},
                                {"metadata", QJsonObject{{"sourcePrimary", true}}}}));
    // Each old element gives its keys once.
    EXPECT_JSON_EQ(emails[2].toObject(),
                   (QJsonObject{{"value", "a@x.example"}, {"type", "Second"}}));
}

TEST(PeopleWriterTest, RebuiltEmailBeforeTheReadOne_DoesNotTakeItsKeysToo)
{
    // The read element keeps its own read JSON. A new element put ahead of it with the same value
    // takes nothing from it, and the read element's displayName stays on the read element at index
    // 1.
    auto entry = readPerson(jsonObject(kRichPerson));
    std::vector<GDataEmail> emails = entry->emailAddresses();
    emails.insert(emails.begin(), GDataEmail{QStringLiteral("a@x.example"), std::nullopt,
                                             QStringLiteral("Copy"), false});
    entry->setEmailAddresses(emails);
    const QJsonArray out = written(*entry).value("emailAddresses").toArray();
    ASSERT_EQ(out.size(), 3);
    EXPECT_JSON_EQ(out[0], (QJsonObject{{"value", "a@x.example"}, {"type", "Copy"}}));
    EXPECT_EQ(out[1].toObject().value("displayName").toString(), QStringLiteral("Anna B"));
}

TEST(PeopleWriterTest, CopiedEntry_CarriesTheReadJSONWithIt)
{
    const QJsonObject person = jsonObject(kRichPerson);
    GDataEntryPtr copy;
    {
        // Read with the thin projection and copied inside the block, so the original entry is gone
        // before the copy is written.
        const auto entry = readPerson(person, PeopleProjection::thin());
        copy = entry->copy();
    }
    const QJsonObject out = written(static_cast<const GDataEntryContact &>(*copy));
    // The phone numbers still keep their unmodelled keys, and the clientData comes back whole,
    // even though the entry was read thin.
    EXPECT_JSON_EQ(out.value("phoneNumbers"), withoutOutputOnly(person).value("phoneNumbers"));
    EXPECT_JSON_EQ(out.value("clientData"), person.value("clientData"));
}

TEST(PeopleWriterTest, Primary_WritesSourcePrimaryAndKeepsTheRestOfTheMetadata)
{
    // The primary flag moves from the first email to the second one.
    auto entry = readPerson(jsonObject(kRichPerson));
    auto emails = entry->emailAddresses();
    emails[0].primary = false;
    emails[1].primary = true;
    entry->setEmailAddresses(emails);
    const QJsonArray out = written(*entry).value("emailAddresses").toArray();
    // The read primary mark is Google's own and is not sent back.
    EXPECT_FALSE(out[0].toObject().contains("metadata"));
    EXPECT_JSON_EQ(out[1].toObject().value("metadata").toObject(),
                   (QJsonObject{{"sourcePrimary", true}}));
}

// The given memberships come first, in the given order. myContacts and u2 are written, u3, given
// with true, is not, and u1, which was read and is no longer given, is gone. The hidden starred,
// family and x/y then follow in their read order.
TEST(PeopleWriterTest, Memberships_HiddenGroupsKeptRemovedOnesGoneNewOnesAdded)
{
    auto entry = readPerson(jsonObject(kRichPerson));
    entry->setGroupMembershipInfos(
        {GDataGroupMembershipInfo{identifierOf("contactGroups/myContacts"), false},
         GDataGroupMembershipInfo{identifierOf("contactGroups/u2"), false},
         GDataGroupMembershipInfo{identifierOf("contactGroups/u3"), true}});
    QStringList groups;
    for (const QJsonValue &item : written(*entry).value("memberships").toArray())
        groups.append(item.toObject()
                          .value("contactGroupMembership")
                          .toObject()
                          .value("contactGroupResourceName")
                          .toString());
    EXPECT_EQ(groups,
              (QStringList{"contactGroups/myContacts", "contactGroups/u2", "contactGroups/starred",
                           "contactGroups/family", "contactGroups/x/y"}));
}

// One projection case: the projection used to read the person, and the clientData keys expected in
// the written list, in order.
struct ProjectionWriteCase
{
    PeopleProjection projection;
    QStringList keys;
};

class PeopleWriterProjectionTest : public ::testing::TestWithParam<ProjectionWriteCase>
{
};

TEST_P(PeopleWriterProjectionTest, ClientData_WriteMergesWhatTheProjectionHid)
{
    // Properties are named without the gdx: prefix in memory; going by the expected keys, tolvane
    // is written as gdx:tolvane and added as gdx:added.
    auto entry = readPerson(jsonObject(kRichPerson), GetParam().projection);
    // The layers above replace the program's property, and add one, through what they see.
    std::vector<GDataExtendedProperty> properties;
    for (GDataExtendedProperty property : entry->extendedProperties()) {
        if (property.name() == QStringLiteral("tolvane"))
            property.setXMLValue(QStringLiteral("B:ABPerson"), QStringLiteral("aID"));
        properties.push_back(property);
    }
    properties.push_back(GDataExtendedProperty::propertyWithName(QStringLiteral("added"), "1"));
    entry->setExtendedProperties(properties);
    QStringList keys;
    QJsonObject other;
    for (const QJsonValue &item : written(*entry).value("clientData").toArray()) {
        keys.append(item.toObject().value("key").toString());
        if (keys.last() == QStringLiteral("other.app"))
            other = item.toObject();
    }
    EXPECT_EQ(keys, GetParam().keys);
    // Another client's item goes back exactly as it was read, whoever could see it.
    EXPECT_JSON_EQ(other, jsonObject(kRichPerson).value("clientData").toArray()[1].toObject());
}

// With full and thin, every item is seen and written back in read order. With property("tolvane"),
// other.app is hidden, so it is written first and the visible properties follow it.
INSTANTIATE_TEST_SUITE_P(
    Projections, PeopleWriterProjectionTest,
    ::testing::Values(
        ProjectionWriteCase{PeopleProjection::full(), {"gdx:tolvane", "other.app", "gdx:added"}},
        ProjectionWriteCase{PeopleProjection::thin(), {"gdx:tolvane", "other.app", "gdx:added"}},
        ProjectionWriteCase{PeopleProjection::property("tolvane"),
                            {"other.app", "gdx:tolvane", "gdx:added"}}));

TEST(PeopleWriterTest, ClientData_RemovedVisiblePropertyIsGoneHiddenOnesStay)
{
    // Only tolvane is visible under this projection, so an empty property list removes
    // gdx:tolvane, while other.app, which could not be seen, goes back exactly as it was read.
    auto entry = readPerson(jsonObject(kRichPerson), PeopleProjection::property("tolvane"));
    entry->setExtendedProperties({});
    EXPECT_JSON_EQ(written(*entry).value("clientData"),
                   (QJsonArray{jsonObject(kRichPerson).value("clientData").toArray()[1]}));
}

// One encoding case: a property, and the clientData item it should become.
struct EncodingCase
{
    GDataExtendedProperty property;
    QJsonObject item;
};

// Builds a property named p, written under the key gdx:p, with an optional value and child pairs;
// each child is written as a [name, value] pair in the c array.
GDataExtendedProperty propertyWith(const std::optional<QString> &value,
                                   std::vector<GDataExtendedProperty::XMLValue> children)
{
    auto property = GDataExtendedProperty::propertyWithName(QStringLiteral("p"), value);
    property.setXMLValues(std::move(children));
    return property;
}

class PeopleWriterEncodingTest : public ::testing::TestWithParam<EncodingCase>
{
};

TEST_P(PeopleWriterEncodingTest, OwnProperty_EncodedAsValueAndChildrenInOrder)
{
    GDataEntryContact entry;
    entry.setExtendedProperties({GetParam().property});
    // A fresh entry has no clientData as read, so the single item is the property's own encoding.
    const QJsonArray items = written(entry).value("clientData").toArray();
    ASSERT_EQ(items.size(), 1);
    const QJsonObject item = items[0].toObject();
    EXPECT_JSON_EQ(item.value("key"), GetParam().item.value("key"));
    // The value is JSON text; compare what it holds, not its key order.
    EXPECT_JSON_EQ(
        QJsonDocument::fromJson(item.value("value").toString().toUtf8()).object(),
        QJsonDocument::fromJson(GetParam().item.value("value").toString().toUtf8()).object());
    // Read back, it is the same property.
    const auto again = peoplereader::contactFromPerson(
        QJsonObject{{"resourceName", "people/c1"}, {"clientData", items}}, kTestAPI,
        PeopleProjection::full());
    ASSERT_TRUE(again.has_value());
    // Reading the item back must give a property equal to the one written, so the encoding loses
    // nothing.
    EXPECT_EQ((*again)->extendedProperties()[0], GetParam().property);
}

TEST_P(PeopleWriterEncodingTest, OwnProperty_ValueTextIsWhatTheJSONWriterMakes)
{
    // The text sent is compared as it is: a quicker way of writing it must not change a byte.
    GDataEntryContact entry;
    entry.setExtendedProperties({GetParam().property});
    const QJsonArray items = written(entry).value("clientData").toArray();
    ASSERT_EQ(items.size(), 1);
    // The expected value is parsed and written again by QJsonDocument, so the bytes wanted are
    // Qt's own: for example keys in Qt's order, c before v, as in the group check below.
    const QJsonObject expected =
        QJsonDocument::fromJson(GetParam().item.value("value").toString().toUtf8()).object();
    // An empty result means the expected text did not parse, which would make the byte comparison
    // pass on nothing.
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_EQ(items[0].toObject().value("value").toString(),
              QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)));
}

// Cases cover a value with no text, text with no children, an empty text with text that is already
// escaped and kept as it is, quotes, backslashes and control characters, and characters beyond
// ASCII including one outside the Basic Multilingual Plane.
INSTANTIATE_TEST_SUITE_P(
    Properties, PeopleWriterEncodingTest,
    ::testing::Values(
        EncodingCase{propertyWith(std::nullopt, {{"aID", "X:ABPerson"}, {"d", "2024"}}),
                     QJsonObject{{"key", "gdx:p"},
                                 {"value", R"({"c":[["aID","X:ABPerson"],["d","2024"]]})"}}},
        EncodingCase{propertyWith(QStringLiteral("v1"), {}),
                     QJsonObject{{"key", "gdx:p"}, {"value", R"({"v":"v1","c":[]})"}}},
        // Texts pre-escaped in memory keep their form.
        EncodingCase{propertyWith(QStringLiteral(""), {{"n", "a &amp; b"}, {"n", "\r\n"}}),
                     QJsonObject{{"key", "gdx:p"},
                                 {"value", R"({"v":"","c":[["n","a &amp; b"],["n","\r\n"]]})"}}},
        // Quotes, backslashes, controls and text beyond ASCII, in value and children alike.
        EncodingCase{
            propertyWith(QStringLiteral("say \"hi\" \\ there"),
                         {{"q\"", "back\\slash"}, {"t", "tab\there\x7f"}}),
            QJsonObject{{"key", "gdx:p"},
                        {"value", R"({"v":"say \"hi\" \\ there",)"
                                  R"("c":[["q\"","back\\slash"],["t","tab\there\u007f"]]})"}}},
        EncodingCase{
            propertyWith(QString::fromUtf8("caf\u00e9 \u20ac"),
                         {{"n", QString::fromUtf8("\U0001F600 \u00fc")}}),
            QJsonObject{{"key", "gdx:p"},
                        {"value", QString::fromUtf8("{\"v\":\"caf\u00e9 \u20ac\","
                                                    "\"c\":[[\"n\",\"\U0001F600 \u00fc\"]]}")}}}));

// One phone type case: a rel, a label, and the type written, where std::nullopt means no type key.
struct TypeWriteCase
{
    std::optional<QString> rel;
    std::optional<QString> label;
    std::optional<QString> type;
};

class PeopleWriterPhoneTypeTest : public ::testing::TestWithParam<TypeWriteCase>
{
};

TEST_P(PeopleWriterPhoneTypeTest, PhoneType_RelsLabelsAndMain)
{
    GDataEntryContact entry;
    entry.setPhoneNumbers(
        {GDataPhoneNumber{QStringLiteral("1"), GetParam().rel, GetParam().label, false}});
    const QJsonObject phone = written(entry).value("phoneNumbers").toArray()[0].toObject();
    // Both the presence and the value of type are compared, so a type written where none is
    // expected fails.
    EXPECT_EQ(phone.contains("type") ? std::optional(phone.value("type").toString()) : std::nullopt,
              GetParam().type);
}

// Each rel gives its People type name. The label Main becomes main, googleVoice is kept, and any
// other label such as Boat passes through as it is. With neither a rel nor a label, no type key is
// written.
INSTANTIATE_TEST_SUITE_P(
    Types, PeopleWriterPhoneTypeTest,
    ::testing::Values(TypeWriteCase{QString(kGDataPhoneNumberMobile), std::nullopt, "mobile"},
                      TypeWriteCase{QString(kGDataPhoneNumberWorkFax), std::nullopt, "workFax"},
                      TypeWriteCase{QString(kGDataPhoneNumberHomeFax), std::nullopt, "homeFax"},
                      TypeWriteCase{QString(kGDataPhoneNumberPager), std::nullopt, "pager"},
                      TypeWriteCase{QString(kGDataPhoneNumberOther), std::nullopt, "other"},
                      TypeWriteCase{std::nullopt, QStringLiteral("Main"), "main"},
                      TypeWriteCase{std::nullopt, QStringLiteral("googleVoice"), "googleVoice"},
                      TypeWriteCase{std::nullopt, QStringLiteral("Boat"), "Boat"},
                      TypeWriteCase{std::nullopt, std::nullopt, std::nullopt}));

TEST(PeopleWriterTest, OtherElements_WrittenInGooglesTypesAndProtocols)
{
    // This entry was never read, so everything written comes from the modelled fields alone.
    GDataEntryContact entry;
    // The skype protocol constant and the home rel give skype and home; an unknown protocol such
    // as matrix passes through; a label becomes the type; and primary adds sourcePrimary metadata.
    entry.setIMAddresses({GDataIM{QStringLiteral("u1"), QString(kGDataIMProtocolSkype),
                                  QString(kGDataContactHome), std::nullopt, false},
                          GDataIM{QStringLiteral("u2"), QStringLiteral("matrix"), std::nullopt,
                                  QStringLiteral("Chat"), true}});
    entry.setOrganizations({GDataOrganization{QStringLiteral("Acme"), QStringLiteral("Boss"),
                                              QString(kGDataContactWork), std::nullopt, false},
                            GDataOrganization{QStringLiteral("Uni"), std::nullopt, std::nullopt,
                                              QStringLiteral("school"), false}});
    // The content text is written as a plain-text biography.
    entry.setContentWithString(QStringLiteral("A note"));
    const QJsonObject out = written(entry);
    EXPECT_JSON_EQ(
        out.value("imClients"),
        (QJsonArray{QJsonObject{{"username", "u1"}, {"protocol", "skype"}, {"type", "home"}},
                    QJsonObject{{"username", "u2"},
                                {"protocol", "matrix"},
                                {"type", "Chat"},
                                {"metadata", QJsonObject{{"sourcePrimary", true}}}}}));
    EXPECT_JSON_EQ(out.value("organizations"),
                   (QJsonArray{QJsonObject{{"name", "Acme"}, {"title", "Boss"}, {"type", "work"}},
                               QJsonObject{{"name", "Uni"}, {"type", "school"}}}));
    EXPECT_JSON_EQ(out.value("biographies"),
                   (QJsonArray{QJsonObject{{"value", "A note"}, {"contentType", "TEXT_PLAIN"}}}));
    // An entry never read has no resource name or etag to send.
    EXPECT_FALSE(out.contains("resourceName"));
    EXPECT_FALSE(out.contains("etag"));
}

// What the reference marks output only, each where Google puts it on a read: sent back, Google's
// own reading of the person would go up as if the client had written it.
TEST(PeopleWriterTest, Update_SendsNoKeyTheReferenceMarksOutputOnly)
{
    const QJsonObject out = written(*readPerson(jsonObject(R"({
        "resourceName": "people/c9", "etag": "%person",
        "names": [{"unstructuredName": "Anna Berg", "displayName": "Anna Berg",
                   "displayNameLastFirst": "Berg, Anna",
                   "metadata": {"primary": true, "source": {"type": "CONTACT", "id": "9",
                                "updateTime": "2024-01-01T00:00:00Z"}}}],
        "emailAddresses": [{"value": "a@x.example", "type": "home", "formattedType": "Home",
                            "metadata": {"verified": true}}],
        "phoneNumbers": [{"value": "555-0100", "type": "mobile", "formattedType": "Mobile",
                          "canonicalForm": "+15550100",
                          "metadata": {"source": {"updateTime": "2024-01-01T00:00:00Z"}}}],
        "addresses": [{"formattedValue": "1 Main St", "type": "home", "formattedType": "Home"}],
        "imClients": [{"username": "anna", "protocol": "skype", "formattedProtocol": "Skype",
                       "type": "work", "formattedType": "Work"}],
        "organizations": [{"name": "Acme", "type": "work", "formattedType": "Work"}],
        "memberships": [
            {"contactGroupMembership": {"contactGroupId": "myContacts",
                                        "contactGroupResourceName": "contactGroups/myContacts"}},
            {"contactGroupMembership": {"contactGroupId": "family",
                                        "contactGroupResourceName": "contactGroups/family"}},
            {"domainMembership": {"inViewerDomain": true},
             "metadata": {"source": {"type": "DOMAIN_CONTACT", "id": "d1"}}}],
        "metadata": {"sources": [{"type": "CONTACT", "id": "9", "etag": "%source",
                                  "updateTime": "2024-01-01T00:00:00Z",
                                  "profileMetadata": {"objectType": "PERSON"}}]}
    })")));
    // Names keep their CONTACT source without updateTime. Fields in the mask that were not read,
    // biographies and clientData, go up as empty lists. Memberships keep only the group resource
    // name, so domainMembership and contactGroupId are dropped, and the source keeps its type, id
    // and etag.
    const QJsonObject expected = jsonObject(R"({
        "resourceName": "people/c9", "etag": "%person",
        "names": [{"unstructuredName": "Anna Berg",
                   "metadata": {"source": {"type": "CONTACT", "id": "9"}}}],
        "biographies": [],
        "emailAddresses": [{"value": "a@x.example", "type": "home"}],
        "phoneNumbers": [{"value": "555-0100", "type": "mobile"}],
        "addresses": [{"formattedValue": "1 Main St", "type": "home"}],
        "imClients": [{"username": "anna", "protocol": "skype", "type": "work"}],
        "organizations": [{"name": "Acme", "type": "work"}],
        "memberships": [
            {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/myContacts"}},
            {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/family"}}],
        "clientData": [],
        "metadata": {"sources": [{"type": "CONTACT", "id": "9", "etag": "%source"}]}
    })");
    EXPECT_JSON_EQ(out, expected);
}

TEST(PeopleWriterTest, ChangedIMProtocol_DropsTheStaleFormattedProtocol)
{
    // Once the protocol differs from the one read, the stale formattedProtocol is not sent; the
    // icq constant is written as icq.
    auto entry = readPerson(jsonObject(kRichPerson));
    auto ims = entry->IMAddresses();
    ims[0].protocol = QString(kGDataIMProtocolICQ);
    entry->setIMAddresses(ims);
    EXPECT_JSON_EQ(written(*entry).value("imClients"),
                   (QJsonArray{QJsonObject{{"username", "anna"}, {"protocol", "icq"}}}));
}

TEST(PeopleWriterGroupTest, Group_NameClientDataAndIdentityContentDroppedWithALogLine)
{
    // Captures log output so the line about the dropped content can be checked.
    LogCapture log;
    const auto group = peoplereader::groupFromContactGroup(
        jsonObject(R"({"resourceName": "contactGroups/u1", "etag": "g", "name": "Old",
            "groupType": "USER_CONTACT_GROUP", "memberCount": 4,
            "clientData": [{"key": "other.app", "value": "x"}]})"),
        kTestAPI, PeopleProjection::thin());
    ASSERT_TRUE(group.has_value());
    (*group)->setTitle(QStringLiteral("Friends"));
    (*group)->setContentWithString(QStringLiteral("a note"));
    (*group)->setExtendedProperties({GDataExtendedProperty::propertyWithName("tolvane", "1")});
    // Only resourceName, etag, name and clientData go up, and memberCount and groupType are
    // dropped. The other client's item is kept, and the new property is added as gdx:tolvane with
    // its value encoded as JSON text.
    EXPECT_JSON_EQ(
        peoplewriter::contactGroupFromGroup(**group, kTestAPI),
        (QJsonObject{{"resourceName", "contactGroups/u1"},
                     {"etag", "g"},
                     {"name", "Friends"},
                     {"clientData", QJsonArray{QJsonObject{{"key", "other.app"}, {"value", "x"}},
                                               QJsonObject{{"key", "gdx:tolvane"},
                                                           {"value", R"({"c":[],"v":"1"})"}}}}}));
    // The log line names the group by its new title, Friends, so the dropped content is reported
    // against the name being written.
    EXPECT_TRUE(log.lines().join('\n').contains(QStringLiteral("content of group Friends")));
}

} // namespace
