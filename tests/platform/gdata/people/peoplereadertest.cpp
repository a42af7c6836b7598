// People JSON to entry objects: titles, field types, primary flags, memberships of hidden groups,
// dates, photo links, projections, system groups, and replies that are not what was asked for.

#include "platform/gdata/people/peoplereader.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/people/peoplejson.h"
#include "platform/gdata/people/peoplesourceaccess.h"
#include "tests/platform/gdata/people/peopletestjson.h"
#include "tests/support/logcapture.h"

#include <QTimeZone>

namespace {

using peoplereader::contactFromPerson;

// Reads one person with the given projection, the full one by default. A failed read is logged as
// a test failure with the JSON text attached. An empty contact is then returned, so the caller's
// later expectations still run against a blank entry instead of dereferencing an empty optional.
GDataEntryContactPtr readPerson(const char *json,
                                const PeopleProjection &projection = PeopleProjection::full())
{
    auto entry = contactFromPerson(jsonObject(json), kTestAPI, projection);
    // Streaming the JSON into the failure message shows which parameterised input failed, because
    // the same helper serves every case in the file.
    EXPECT_TRUE(entry.has_value()) << json;
    // The default-constructed contact only stands in after the EXPECT above has already failed; no
    // test in this file relies on its contents.
    return entry.value_or(std::make_shared<GDataEntryContact>());
}

// One title case: the raw JSON spliced in as the value of "names", and the title the reader should
// produce.
struct TitleCase
{
    // Raw JSON text, not a parsed value, so the cases can also pass something that is not an
    // array, such as a bare string.
    const char *names;
    // std::nullopt means the entry must have no title at all, which is different from an empty
    // string.
    std::optional<QString> title;
};

class PeopleReaderTitleTest : public ::testing::TestWithParam<TitleCase>
{
};

// The cases show the order: unstructuredName wins, then displayName. An empty unstructuredName
// falls through to displayName. Two empty names, an empty list or a non-array "names" all give no
// title instead of failing the read.
TEST_P(PeopleReaderTitleTest, Title_UnstructuredNameElseDisplayNameAndEmptyIsAbsent)
{
    // For the fifth case this builds {"resourceName": "people/c1", "names": []}. The closing brace
    // is appended after the spliced value.
    const QByteArray json =
        QByteArray(R"({"resourceName": "people/c1", "names": )") + GetParam().names + "}";
    EXPECT_EQ(readPerson(json.constData())->title(), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(
    Names, PeopleReaderTitleTest,
    ::testing::Values(
        TitleCase{R"([{"unstructuredName": "Anna Berg", "displayName": "Berg, Anna"}])",
                  QStringLiteral("Anna Berg")},
        TitleCase{R"([{"displayName": "Anna Berg", "givenName": "Anna"}])",
                  QStringLiteral("Anna Berg")},
        TitleCase{R"([{"unstructuredName": "", "displayName": "Shown"}])", QStringLiteral("Shown")},
        TitleCase{R"([{"unstructuredName": "", "displayName": ""}])", std::nullopt},
        TitleCase{R"([])", std::nullopt}, TitleCase{R"("not a list")", std::nullopt}));

// One phone case. A null type omits the "type" key entirely. The seven mapped types expect a rel
// and no label, and every other type expects a label and no rel.
struct PhoneCase
{
    // A plain C string or nullptr. The JSON builder below tests it for null before splicing it in.
    const char *type;
    std::optional<QString> rel;
    std::optional<QString> label;
};

class PeopleReaderPhoneTypeTest : public ::testing::TestWithParam<PhoneCase>
{
};

// Besides the type mapping, this checks that the number text itself passes through untouched as
// stringValue.
TEST_P(PeopleReaderPhoneTypeTest, PhoneType_SevenRelsMainAndOtherTypesAsLabels)
{
    // With "mobile" the object becomes {"value": "555-0100", "type": "mobile"}. With nullptr the
    // ternary adds an empty QByteArray, leaving {"value": "555-0100"}.
    const QByteArray json =
        QByteArray(R"({"resourceName": "people/c1", "phoneNumbers": [)") +
        R"({"value": "555-0100")" +
        (GetParam().type ? QByteArray(R"(, "type": ")") + GetParam().type + "\"" : QByteArray()) +
        "}]}";
    const auto phones = readPerson(json.constData())->phoneNumbers();
    // ASSERT rather than EXPECT, so a wrong count stops the test before phones[0] is indexed.
    ASSERT_EQ(phones.size(), 1u);
    EXPECT_EQ(phones[0].stringValue, QStringLiteral("555-0100"));
    EXPECT_EQ(phones[0].rel, GetParam().rel);
    EXPECT_EQ(phones[0].label, GetParam().label);
}

// "main" is not passed through verbatim: it becomes the label "Main". "workMobile", "googleVoice"
// and the unknown "Boat" keep their exact spelling as labels. A missing type yields neither rel
// nor label.
INSTANTIATE_TEST_SUITE_P(
    Types, PeopleReaderPhoneTypeTest,
    ::testing::Values(PhoneCase{"mobile", QString(kGDataPhoneNumberMobile), std::nullopt},
                      PhoneCase{"home", QString(kGDataPhoneNumberHome), std::nullopt},
                      PhoneCase{"work", QString(kGDataPhoneNumberWork), std::nullopt},
                      PhoneCase{"workFax", QString(kGDataPhoneNumberWorkFax), std::nullopt},
                      PhoneCase{"homeFax", QString(kGDataPhoneNumberHomeFax), std::nullopt},
                      PhoneCase{"pager", QString(kGDataPhoneNumberPager), std::nullopt},
                      PhoneCase{"other", QString(kGDataPhoneNumberOther), std::nullopt},
                      PhoneCase{"main", std::nullopt, QStringLiteral("Main")},
                      PhoneCase{"workMobile", std::nullopt, QStringLiteral("workMobile")},
                      PhoneCase{"googleVoice", std::nullopt, QStringLiteral("googleVoice")},
                      PhoneCase{"Boat", std::nullopt, QStringLiteral("Boat")},
                      PhoneCase{nullptr, std::nullopt, std::nullopt}));

// One person carrying most modelled fields at once. This checks that each JSON field lands in its
// entry property and that the order inside each list is kept.
TEST(PeopleReaderTest, Person_MapsEveryModelledField)
{
    // Two sources carry update times, and the expected updatedDate is the CONTACT one from 2024,
    // not the PROFILE one. The ".5" fraction reads as 500 ms.
    const auto entry = readPerson(R"({
        "resourceName": "people/c42", "etag": "%EgUBAi43PRo",
        "metadata": {"sources": [{"type": "PROFILE", "updateTime": "2001-01-01T00:00:00Z"},
                                 {"type": "CONTACT", "updateTime": "2024-03-05T06:07:08.5Z"}]},
        "biographies": [{"value": "Met in Oslo", "contentType": "TEXT_PLAIN"}],
        "emailAddresses": [{"value": "a@work.example", "type": "work"},
                           {"value": "a@x.example", "type": "school",
                            "metadata": {"primary": true}}],
        "addresses": [{"formattedValue": "1 Main St\nSpringfield", "type": "home",
                       "streetAddress": "1 Main St", "metadata": {"sourcePrimary": true}}],
        "imClients": [{"username": "anna", "protocol": "googleTalk", "type": "work"},
                      {"username": "anna2", "protocol": "matrix", "type": "gaming"}],
        "organizations": [{"name": "Acme", "title": "Boss", "type": "work",
                           "department": "Sales"},
                          {"name": "Uni", "type": "school"}]
    })");
    // The identifier is derived from resourceName. The edit and self links below reuse the same
    // value as their href.
    EXPECT_EQ(entry->identifier(), identifierOf("people/c42"));
    // The etag text is compared as an opaque string; the reader does not interpret it.
    EXPECT_EQ(entry->ETag(), QStringLiteral("%EgUBAi43PRo"));
    EXPECT_EQ(entry->updatedDate(),
              QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8, 500), QTimeZone::utc()));
    // The biography's value becomes the entry's content.
    EXPECT_EQ(entry->content(), QStringLiteral("Met in Oslo"));
    EXPECT_EQ(entry->editLink()->href, identifierOf("people/c42"));
    EXPECT_EQ(entry->selfLink()->href, identifierOf("people/c42"));

    // Emails keep their JSON order: index 0 is the "work" address and index 1 the "school" one.
    ASSERT_EQ(entry->emailAddresses().size(), 2u);
    // A known type becomes a rel. Without a metadata.primary flag, primary reads false.
    EXPECT_EQ(entry->emailAddresses()[0].rel, QString(kGDataContactWork));
    EXPECT_FALSE(entry->emailAddresses()[0].primary);
    // "school" is not a known contact rel, so it becomes a label and rel stays empty.
    // metadata.primary true sets the primary flag.
    EXPECT_EQ(entry->emailAddresses()[1].label, QStringLiteral("school"));
    EXPECT_FALSE(entry->emailAddresses()[1].rel.has_value());
    EXPECT_TRUE(entry->emailAddresses()[1].primary);

    // The address text comes from formattedValue, not streetAddress. "sourcePrimary" counts as
    // primary just as "primary" does for the email above.
    ASSERT_EQ(entry->postalAddresses().size(), 1u);
    EXPECT_EQ(entry->postalAddresses()[0].stringValue, QStringLiteral("1 Main St\nSpringfield"));
    EXPECT_EQ(entry->postalAddresses()[0].rel, QString(kGDataContactHome));
    EXPECT_TRUE(entry->postalAddresses()[0].primary);

    // A known protocol maps to its GData constant. An unknown one ("matrix") passes through as
    // text, and an unknown type ("gaming") becomes a label.
    ASSERT_EQ(entry->IMAddresses().size(), 2u);
    EXPECT_EQ(entry->IMAddresses()[0].protocol, QString(kGDataIMProtocolGoogleTalk));
    EXPECT_EQ(entry->IMAddresses()[0].rel, QString(kGDataContactWork));
    EXPECT_EQ(entry->IMAddresses()[1].protocol, QStringLiteral("matrix"));
    EXPECT_EQ(entry->IMAddresses()[1].label, QStringLiteral("gaming"));

    // name and title map to orgName and orgTitle. The second organization has no title, so
    // orgTitle stays absent rather than empty.
    ASSERT_EQ(entry->organizations().size(), 2u);
    EXPECT_EQ(entry->organizations()[0].orgName, QStringLiteral("Acme"));
    EXPECT_EQ(entry->organizations()[0].orgTitle, QStringLiteral("Boss"));
    EXPECT_EQ(entry->organizations()[0].rel, QString(kGDataContactWork));
    EXPECT_EQ(entry->organizations()[1].label, QStringLiteral("school"));
    EXPECT_FALSE(entry->organizations()[1].orgTitle.has_value());
}

// Each of the eight People protocol names must map to its GData constant. One single-IM person is
// read per protocol.
TEST(PeopleReaderTest, Protocols_EightKnownOnesMapToTheirGDataValues)
{
    const std::pair<const char *, const char *> protocols[] = {
        {"aim", kGDataIMProtocolAIM},     {"msn", kGDataIMProtocolMSN},
        {"yahoo", kGDataIMProtocolYahoo}, {"skype", kGDataIMProtocolSkype},
        {"qq", kGDataIMProtocolQQ},       {"googleTalk", kGDataIMProtocolGoogleTalk},
        {"icq", kGDataIMProtocolICQ},     {"jabber", kGDataIMProtocolJabber},
    };
    // The structured binding walks the pairs. Streaming the protocol into the failure message
    // names which mapping broke.
    for (const auto &[protocol, value] : protocols) {
        // For "aim" this builds {"resourceName": "people/c1", "imClients": [{"username": "u",
        // "protocol": "aim"}]}.
        const QByteArray json = QByteArray(R"({"resourceName": "people/c1", "imClients": [)") +
                                R"({"username": "u", "protocol": ")" + protocol + "\"}]}";
        const auto ims = readPerson(json.constData())->IMAddresses();
        ASSERT_EQ(ims.size(), 1u);
        EXPECT_EQ(ims[0].protocol, QString(value)) << protocol;
    }
}

// A person with only a resourceName must still read successfully, with every optional property
// absent or empty.
TEST(PeopleReaderTest, MissingOptionalFields_ReadAsAbsentValues)
{
    // Captures log lines written while the person is read, so the test can check the
    // missing-update-time warning below.
    LogCapture log;
    const auto entry = readPerson(R"({"resourceName": "people/c7"})");
    EXPECT_FALSE(entry->title().has_value());
    EXPECT_FALSE(entry->content().has_value());
    EXPECT_FALSE(entry->ETag().has_value());
    EXPECT_FALSE(entry->isDeleted());
    EXPECT_TRUE(entry->emailAddresses().empty());
    EXPECT_TRUE(entry->groupMembershipInfos().empty());
    EXPECT_TRUE(entry->extendedProperties().empty());
    // A photo link is present even with no photos. It has no ETag, and that missing ETag is what
    // marks "no photo".
    ASSERT_TRUE(entry->photoLink());
    EXPECT_FALSE(entry->photoLink()->etag) << "no photo";
    // With no source update time, updatedDate falls back to the Unix epoch in UTC, and the reader
    // logs the resource name with "has no update time".
    EXPECT_EQ(entry->updatedDate(), QDateTime::fromSecsSinceEpoch(0, QTimeZone::utc()));
    EXPECT_TRUE(log.lines().join('\n').contains(QStringLiteral("people/c7 has no update time")));
}

// One update-time case: the text put in the CONTACT source's updateTime and the UTC QDateTime it
// must read as.
struct TimeCase
{
    const char *text;
    QDateTime time;
};

class PeopleReaderTimeTest : public ::testing::TestWithParam<TimeCase>
{
};

// A single CONTACT source carries the time, so whatever is read comes from the parsed text alone.
TEST_P(PeopleReaderTimeTest, UpdateTime_ReadInUTCWhateverItsFraction)
{
    // For the first case the metadata becomes {"sources": [{"type": "CONTACT", "updateTime":
    // "2024-03-05T06:07:08Z"}]}.
    const QByteArray json =
        QByteArray(R"({"resourceName": "people/c1", "metadata": {"sources": [)") +
        R"({"type": "CONTACT", "updateTime": ")" + GetParam().text + R"("}]}})";
    EXPECT_EQ(readPerson(json.constData())->updatedDate(), GetParam().time);
}

// Whole seconds, milliseconds and microseconds all read. ".123456" comes out as 123 ms, so
// precision beyond milliseconds is dropped. An offset is converted: 08:07:08+02:00 becomes
// 06:07:08 UTC.
INSTANTIATE_TEST_SUITE_P(
    Times, PeopleReaderTimeTest,
    ::testing::Values(TimeCase{"2024-03-05T06:07:08Z",
                               QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8), QTimeZone::utc())},
                      TimeCase{"2024-03-05T06:07:08.123Z",
                               QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8, 123), QTimeZone::utc())},
                      TimeCase{"2024-03-05T06:07:08.123456Z",
                               QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8, 123), QTimeZone::utc())},
                      TimeCase{"2024-03-05T08:07:08+02:00",
                               QDateTime(QDate(2024, 3, 5), QTime(6, 7, 8), QTimeZone::utc())}));

// metadata.deleted true makes the entry a tombstone. The update time is supplied so no
// missing-time warning is involved.
TEST(PeopleReaderTest, DeletedPerson_ReadsAsTombstone)
{
    const auto entry = readPerson(R"({"resourceName": "people/c7", "metadata": {"deleted": true,
        "sources": [{"type": "CONTACT", "updateTime": "2024-01-01T00:00:00Z"}]}})");
    EXPECT_TRUE(entry->isDeleted());
}

// Of six memberships, only myContacts and the user group 3f1a survive. starred and friends are
// dropped as hidden system groups, "contactGroups/a/b" because of its extra path segment, and
// domainMembership because it is another kind of membership.
TEST(PeopleReaderTest, Memberships_HiddenSystemGroupsAndOtherKindsLeftOut)
{
    const auto entry = readPerson(R"({"resourceName": "people/c1", "memberships": [
        {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/myContacts"}},
        {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/starred"}},
        {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/friends"}},
        {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/3f1a"}},
        {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/a/b"}},
        {"domainMembership": {"inViewerDomain": true}}]})");
    // The hrefs are collected in order, so the comparison checks both which memberships are kept
    // and that their JSON order is preserved.
    std::vector<QString> hrefs;
    for (const auto &membership : entry->groupMembershipInfos())
        hrefs.push_back(membership.href);
    EXPECT_EQ(hrefs, (std::vector<QString>{identifierOf("contactGroups/myContacts"),
                                           identifierOf("contactGroups/3f1a")}));
}

// One photo case: the raw "photos" array, the expected link target without its fragment, and
// whether an ETag is expected.
struct PhotoCase
{
    // Raw JSON text for the value of "photos".
    const char *photos;
    const char *href; // without the fragment; empty: the person's own identifier
    // True only when a CONTACT photo that is not marked default was chosen.
    bool hasETag;
};

class PeopleReaderPhotoTest : public ::testing::TestWithParam<PhotoCase>
{
};

// The contact's own photo, asked for at the size kept rather than the thumbnail Google's URLs
// name; a person without one still has a link, with no ETag, for a new picture to go up by.
TEST_P(PeopleReaderPhotoTest, PhotoLink_FirstContactPhotoWithETagOnlyWhenNotDefault)
{
    // For the last case this builds {"resourceName": "people/c5", "photos": []}.
    const QByteArray json =
        QByteArray(R"({"resourceName": "people/c5", "photos": )") + GetParam().photos + "}";
    const auto link = readPerson(json.constData())->photoLink();
    // The link must exist in every case, including an empty photo list.
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->etag.has_value(), GetParam().hasETag);
    // Whatever URL is chosen, the fragment names the person, so the link can always be traced back
    // to its contact.
    EXPECT_EQ(QUrl(link->href).fragment(), QStringLiteral("person=people/c5"));
    // Dereferencing the C string tests its first character, so an empty href string selects the
    // person's own identifier as the expectation.
    const QString expected =
        *GetParam().href ? QString::fromLatin1(GetParam().href) : identifierOf("people/c5");
    EXPECT_EQ(QUrl(link->href).adjusted(QUrl::RemoveFragment).toString(), expected);
}

// The PROFILE photo is skipped and the CONTACT one is used, with ?sz=720 appended while "=s100"
// stays in the path. An existing sz=50 is replaced by 720, and "default": true drops the ETag.
// Only PROFILE photos, or none, fall back to the identifier.
INSTANTIATE_TEST_SUITE_P(
    Photos, PeopleReaderPhotoTest,
    ::testing::Values(PhotoCase{R"([{"url": "https://lh3.example/profile", "metadata": {"source":
                    {"type": "PROFILE"}}}, {"url": "https://lh3.example/own=s100", "metadata":
                    {"source": {"type": "CONTACT"}}}])",
                                "https://lh3.example/own=s100?sz=720", true},
                      PhotoCase{R"([{"url": "https://lh3.example/own?sz=50", "default": true,
                    "metadata": {"source": {"type": "CONTACT"}}}])",
                                "https://lh3.example/own?sz=720", false},
                      PhotoCase{R"([{"url": "https://lh3.example/profile", "metadata": {"source":
                    {"type": "PROFILE"}}}])",
                                "", false},
                      PhotoCase{R"([])", "", false}));

// The same person with two different CONTACT photo URLs must get different ETags, so the ETag
// depends on the URL.
TEST(PeopleReaderTest, PhotoETag_ChangesWithTheURL)
{
    const auto first = readPerson(R"({"resourceName": "people/c5", "photos": [{"url": "https://a/1",
        "metadata": {"source": {"type": "CONTACT"}}}]})");
    const auto second = readPerson(R"({"resourceName": "people/c5", "photos": [{"url":
        "https://a/2", "metadata": {"source": {"type": "CONTACT"}}}]})");
    EXPECT_NE(first->photoLink()->etag, second->photoLink()->etag);
}

// One projection case: the projection to read with, and the extended-property names it must show,
// in order.
struct ProjectionCase
{
    PeopleProjection projection;
    std::vector<QString> names;
};

class PeopleReaderProjectionTest : public ::testing::TestWithParam<ProjectionCase>
{
};

// Both clientData items are always in the JSON. The projection decides which of them appear as
// extended properties.
TEST_P(PeopleReaderProjectionTest, ClientData_ProjectionShowsOnlyItsProperties)
{
    // "gdx:tolvane" reads as the property "tolvane", with the prefix stripped. "other.app" has no
    // such prefix and keeps its full key as its name.
    const auto entry = readPerson(R"({"resourceName": "people/c1", "clientData": [
        {"key": "gdx:tolvane", "value": "{\"c\":[[\"aID\",\"X:ABPerson\"]]}"},
        {"key": "other.app", "value": "7"}]})",
                                  GetParam().projection);
    // Names are collected in order, so the expected vectors also pin the JSON order.
    std::vector<QString> names;
    for (const auto &property : entry->extendedProperties())
        names.push_back(property.name());
    EXPECT_EQ(names, GetParam().names);
}

// The full projection shows both items and the thin one shows neither. A property projection
// matches by the name as read: "tolvane" without its prefix, and "other.app" as is.
INSTANTIATE_TEST_SUITE_P(
    Projections, PeopleReaderProjectionTest,
    ::testing::Values(
        ProjectionCase{PeopleProjection::full(), {"tolvane", "other.app"}},
        ProjectionCase{PeopleProjection::thin(), {}},
        ProjectionCase{PeopleProjection::property(QStringLiteral("tolvane")), {"tolvane"}},
        ProjectionCase{PeopleProjection::property(QStringLiteral("other.app")), {"other.app"}}));

// One clientData case: the raw JSON of the single item, and the name, value and XML children it
// must read as.
struct ClientDataCase
{
    // Raw JSON of one clientData object, spliced into the array.
    const char *item;
    QString name;
    // std::nullopt where the item carries no value: either the encoded object has no "v", or the
    // item has no "value" key.
    std::optional<QString> value;
    // Name/text pairs decoded from the "c" array of a "gdx:" item. Items read as plain properties
    // have none.
    std::vector<GDataExtendedProperty::XMLValue> children;
};

class PeopleReaderClientDataTest : public ::testing::TestWithParam<ClientDataCase>
{
};

// Exactly one property must come out of every item, whether it decodes or is kept whole.
TEST_P(PeopleReaderClientDataTest, ClientData_OwnItemsDecodeOthersReadAsPlainProperties)
{
    const QByteArray json =
        QByteArray(R"({"resourceName": "people/c1", "clientData": [)") + GetParam().item + "]}";
    const auto properties = readPerson(json.constData())->extendedProperties();
    ASSERT_EQ(properties.size(), 1u);
    EXPECT_EQ(properties[0].name(), GetParam().name);
    EXPECT_EQ(properties[0].value(), GetParam().value);
    EXPECT_EQ(properties[0].XMLValues(), GetParam().children);
}

// A "gdx:" item whose value is an object with an optional string "v" and a "c" array of two-string
// pairs decodes. The prefix is dropped and the "c" pairs become children, so "&amp;" stays
// literal. Items of any other shape, like "not json", keep their full key and raw value.
INSTANTIATE_TEST_SUITE_P(
    Items, PeopleReaderClientDataTest,
    ::testing::Values(
        ClientDataCase{
            R"({"key": "gdx:p", "value": "{\"v\":\"1\",\"c\":[[\"aID\",\"A\"],[\"x\",\"&amp;\"]]}"})",
            "p",
            "1",
            {{"aID", "A"}, {"x", "&amp;"}}},
        ClientDataCase{R"({"key": "gdx:p", "value": "{\"c\":[]}"})", "p", std::nullopt, {}},
        ClientDataCase{R"({"key": "someone.else", "value": "v"})", "someone.else", "v", {}},
        ClientDataCase{R"({"key": "someone.else"})", "someone.else", std::nullopt, {}},
        // Not of this layer's form: kept whole as another client's item.
        ClientDataCase{R"({"key": "gdx:p", "value": "not json"})", "gdx:p", "not json", {}},
        ClientDataCase{
            R"({"key": "gdx:p", "value": "{\"c\":[[\"a\"]]}"})", "gdx:p", "{\"c\":[[\"a\"]]}", {}},
        ClientDataCase{R"({"key": "gdx:p", "value": "{\"v\":3,\"c\":[]}"})",
                       "gdx:p",
                       "{\"v\":3,\"c\":[]}",
                       {}},
        ClientDataCase{
            R"({"key": "gdx:p", "value": "[[\"a\",\"b\"]]"})", "gdx:p", "[[\"a\",\"b\"]]", {}},
        ClientDataCase{R"({"key": "gdx:p", "value": "{\"c\":{\"a\":\"b\"}}"})",
                       "gdx:p",
                       "{\"c\":{\"a\":\"b\"}}",
                       {}},
        // Read alike whether the text or the parser reads it: spaces, escapes, a key written
        // with an escape, and a number only the parser reads.
        ClientDataCase{R"({"key": "gdx:p", "value": " { \"c\" : [ [ \"aID\" , \"A\" ] ] } "})",
                       "p",
                       std::nullopt,
                       {{"aID", "A"}}},
        ClientDataCase{R"({"key": "gdx:p", "value": "{\"v\":\"\\\"\\u00e9\",\"c\":[]}"})",
                       "p",
                       QStringLiteral("\"\u00e9"),
                       {}},
        ClientDataCase{
            R"({"key": "gdx:p", "value": "{\"\\u0076\":\"1\",\"c\":[]}"})", "p", "1", {}},
        ClientDataCase{R"({"key": "gdx:p", "value": "{\"n\":1e0,\"c\":[[\"aID\",\"A\"]]}"})",
                       "p",
                       std::nullopt,
                       {{"aID", "A"}}}));

// Of four system groups and one user group, only myContacts and the user group become entries.
// friends, starred and all are hidden. The page's totalItems and nextSyncToken are still taken as
// sent.
TEST(PeopleReaderGroupTest, Groups_MyContactsUserGroupsShownOtherSystemGroupsHidden)
{
    // "Meine Kontakte" in formattedName is not used for the title. The expectations below show a
    // fixed English system-group title instead.
    const auto page = peoplereader::readContactGroupsPage(R"({"contactGroups": [
        {"resourceName": "contactGroups/myContacts", "groupType": "SYSTEM_CONTACT_GROUP",
         "name": "myContacts", "formattedName": "Meine Kontakte",
         "metadata": {"updateTime": "2024-01-01T00:00:00Z"}},
        {"resourceName": "contactGroups/friends", "groupType": "SYSTEM_CONTACT_GROUP",
         "name": "friends"},
        {"resourceName": "contactGroups/starred", "groupType": "SYSTEM_CONTACT_GROUP"},
        {"resourceName": "contactGroups/all", "groupType": "SYSTEM_CONTACT_GROUP"},
        {"resourceName": "contactGroups/1ab", "groupType": "USER_CONTACT_GROUP",
         "name": "Friends", "etag": "g1",
         "clientData": [{"key": "gdx:tolvane", "value": "{\"c\":[[\"aID\",\"G:ABGroup\"]]}"}],
         "metadata": {"updateTime": "2024-02-02T02:02:02Z"}}],
        "totalItems": 5, "nextSyncToken": "sync1"})",
                                                          kTestAPI, PeopleProjection::full());
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->entries.size(), 2u);
    // Entries keep JSON order, so index 0 is myContacts and index 1 the user group.
    const auto &myContacts = *page->entries[0];
    EXPECT_EQ(myContacts.identifier(), identifierOf("contactGroups/myContacts"));
    // The system group's title and systemGroup are fixed strings, so they do not depend on the
    // name the server sends.
    EXPECT_EQ(myContacts.title(), QStringLiteral("System Group: My Contacts"));
    EXPECT_EQ(myContacts.systemGroup(), QStringLiteral("Contacts"));
    // A system group has no edit link, only a self link, while the user group below gets an edit
    // link to its own identifier.
    EXPECT_FALSE(myContacts.editLink().has_value());
    EXPECT_EQ(myContacts.selfLink()->href, identifierOf("contactGroups/myContacts"));
    const auto &user = *page->entries[1];
    EXPECT_EQ(user.title(), QStringLiteral("Friends"));
    EXPECT_FALSE(user.systemGroup().has_value());
    EXPECT_EQ(user.editLink()->href, identifierOf("contactGroups/1ab"));
    EXPECT_EQ(user.ETag(), QStringLiteral("g1"));
    // The user group's update time comes straight from metadata.updateTime, since a group has no
    // sources list.
    EXPECT_EQ(user.updatedDate(), QDateTime(QDate(2024, 2, 2), QTime(2, 2, 2), QTimeZone::utc()));
    // The group's "gdx:" clientData decodes as on a person, so the aID child can be looked up by
    // key.
    ASSERT_EQ(user.extendedProperties().size(), 1u);
    EXPECT_EQ(user.extendedProperties()[0].XMLValueForKey(QStringLiteral("aID")),
              QStringLiteral("G:ABGroup"));
    // totalItems is the server's count of 5, not the 2 entries kept after the hidden groups are
    // dropped.
    EXPECT_EQ(page->totalItems, 5);
    EXPECT_EQ(page->nextSyncToken, QStringLiteral("sync1"));
}

// Reads a two-person page with its token and total, then checks that an empty object is still a
// valid last page.
TEST(PeopleReaderPageTest, ConnectionsPage_ReadsEntriesTokensAndTotal)
{
    const auto page = peoplereader::readConnectionsPage(
        R"({"connections": [{"resourceName": "people/c1"}, {"resourceName": "people/c2"}],
            "nextPageToken": "p2", "totalItems": 3})",
        kTestAPI, PeopleProjection::full());
    ASSERT_TRUE(page.has_value());
    ASSERT_EQ(page->entries.size(), 2u);
    EXPECT_EQ(page->entries[1]->identifier(), identifierOf("people/c2"));
    EXPECT_EQ(page->nextPageToken, QStringLiteral("p2"));
    EXPECT_EQ(page->totalItems, 3);
    // "{}" has no connections, token or total, and still reads as success: no entries and an empty
    // nextPageToken.
    const auto last = peoplereader::readConnectionsPage("{}", kTestAPI, PeopleProjection::full());
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(last->entries.empty());
    EXPECT_TRUE(last->nextPageToken.isEmpty());
}

// However a page is written, it reads as the JSON parser sees the whole of it.
TEST(PeopleReaderPageTest, ConnectionsPage_ReadsAsTheWholePageParses)
{
    // Fields in another order, "connections" given twice, a key spelled with an escape, and spaces
    // plus escaped quotes in the token. Expectations are computed from Qt's parse of the whole
    // page, so the reader must agree with it on which duplicate key wins.
    const char *pages[] = {
        R"({"totalItems": 2, "connections": [{"resourceName": "people/c1"},
            {"resourceName": "people/c2"}], "nextPageToken": "p2"})",
        R"({"connections": [{"resourceName": "people/c1"}],
            "connections": [{"resourceName": "people/c2"}, {"resourceName": "people/c3"}]})",
        R"({"connection\u0073": [{"resourceName": "people/c4"}], "totalItems": 1})",
        R"( { "connections" : [ ] , "nextPageToken" : "p\"2\"" } )",
    };
    for (const char *text : pages) {
        SCOPED_TRACE(text);
        // The reference parse. Expected identifiers and the token are taken from it, not written
        // out by hand.
        const QJsonObject whole = jsonObject(text);
        const auto page =
            peoplereader::readConnectionsPage(text, kTestAPI, PeopleProjection::full());
        ASSERT_TRUE(page.has_value());
        QStringList identifiers;
        for (const auto &entry : page->entries)
            identifiers.append(entry->identifier());
        QStringList expected;
        // Identifiers are the API base, then "/v1/", then the resource name.
        for (const QJsonValue &person : whole.value("connections").toArray())
            expected.append(kTestAPI + "/v1/" + person.toObject().value("resourceName").toString());
        EXPECT_EQ(identifiers, expected);
        EXPECT_EQ(page->nextPageToken, whole.value("nextPageToken").toString());
    }
}

class PeopleReaderBadPageTest : public ::testing::TestWithParam<const char *>
{
};

// Each reply must fail both the connections reader and the groups reader. The connections reader
// must also fill in an error message.
TEST_P(PeopleReaderBadPageTest, BadReply_FailsTheWholePage)
{
    // A fresh ParseError per case, so a message left over from another reply cannot satisfy the
    // check below.
    peoplereader::ParseError error;
    EXPECT_FALSE(
        peoplereader::readConnectionsPage(GetParam(), kTestAPI, PeopleProjection::full(), &error)
            .has_value());
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_FALSE(peoplereader::readContactGroupsPage(GetParam(), kTestAPI, PeopleProjection::full())
                     .has_value());
}

// Empty text, HTML, cut-off JSON, a top-level array, wrong types, entries without or with
// malformed resource names, non-object entries, bad numbers, trailing commas, trailing text and a
// bad literal. One bad entry fails the whole page; it is not skipped.
INSTANTIATE_TEST_SUITE_P(
    Replies, PeopleReaderBadPageTest,
    ::testing::Values(
        "", "<html><body>Service unavailable</body></html>",
        R"({"connections": [{"resourceName": "people/c1"}, {"resourceNa)",
        R"([{"resourceName": "people/c1"}])",
        R"({"connections": {"resourceName": "people/c1"}, "contactGroups": 5})",
        R"({"connections": [{"resourceName": "people/c1"}, {"etag": "x"}],
            "contactGroups": [{"resourceName": "contactGroups/a"}, {"etag": "x"}]})",
        R"({"connections": [{"resourceName": "people/"}], "contactGroups": [{"resourceName": "people/c1"}]})",
        R"({"connections": [{"resourceName": "people//2"}], "contactGroups": [{"resourceName": "contactGroups/a/b"}]})",
        R"({"connections": [7], "contactGroups": ["x"]})",
        R"({"connections": [{"resourceName": "people/c1"}], "totalItems": 3x})",
        R"({"connections": [{"resourceName": "people/c1"},], "contactGroups": []})",
        R"({"connections": [{"resourceName": "people/c1"}]} and more)",
        R"({"connections": [{"resourceName": "people/c1", "names": [{"x": tru}]}]})"));

// One identifier case: the full identifier, and the resource name it must map back to, or
// std::nullopt.
struct IdentifierCase
{
    QString identifier;
    std::optional<QString> resourceName;
};

class PeopleIdentifierTest : public ::testing::TestWithParam<IdentifierCase>
{
};

// Only identifiers under this API's base, with people/ or contactGroups/ and one non-empty
// segment, map back. An empty id, an extra segment, another collection, or any other URL shape or
// host give std::nullopt.
TEST_P(PeopleIdentifierTest, ResourceNameForIdentifier_OnlyThisApisPeopleAndGroups)
{
    EXPECT_EQ(peoplereader::resourceNameForIdentifier(kTestAPI, GetParam().identifier),
              GetParam().resourceName);
}

INSTANTIATE_TEST_SUITE_P(
    Identifiers, PeopleIdentifierTest,
    ::testing::Values(
        IdentifierCase{identifierOf("people/c12"), QStringLiteral("people/c12")},
        IdentifierCase{identifierOf("contactGroups/myContacts"),
                       QStringLiteral("contactGroups/myContacts")},
        IdentifierCase{identifierOf("people/"), std::nullopt},
        IdentifierCase{identifierOf("people/c1/extra"), std::nullopt},
        IdentifierCase{identifierOf("otherThings/c1"), std::nullopt},
        IdentifierCase{QStringLiteral("http://127.0.0.1:9/m8/feeds/contacts/a/base/c12"),
                       std::nullopt},
        IdentifierCase{QStringLiteral("https://elsewhere/v1/people/c12"), std::nullopt}));

} // namespace

namespace {

// Only entries marked deleted become tombstones, and each is dated at the listing time passed in
// rather than any time of its own. Passing the kind selects the "connections" or the
// "contactGroups" array.
TEST(PeopleReaderPageTest, TombstonesPage_OnlyDeletionsDatedAtTheListsTime)
{
    // A fixed time, so updatedDate can be compared exactly; the JSON carries no update times at
    // all.
    const QDateTime listTime(QDate(2026, 3, 1), QTime(12, 0), QTimeZone::utc());
    const auto page = peoplereader::readTombstonesPage(
        R"({"connections":[{"resourceName":"people/c1","metadata":{"deleted":true}},
                           {"resourceName":"people/c2","etag":"e2","metadata":{}}],
            "nextPageToken":"p2"})",
        GDataEntryBase::Kind::Contact, kTestAPI, listTime);
    // The page is an optional, so ASSERT_TRUE checks that the read succeeded.
    ASSERT_TRUE(page);
    // c2 has metadata without "deleted", so it is left out, not failed. Only c1 remains.
    ASSERT_EQ(page->entries.size(), 1u);
    EXPECT_EQ(page->entries[0]->identifier(), identifierOf("people/c1"));
    EXPECT_TRUE(page->entries[0]->isDeleted());
    EXPECT_EQ(page->entries[0]->updatedDate(), listTime);
    EXPECT_EQ(page->nextPageToken, QStringLiteral("p2"));

    const auto groups = peoplereader::readTombstonesPage(
        R"({"contactGroups":[{"resourceName":"contactGroups/u7","metadata":{"deleted":true}}]})",
        GDataEntryBase::Kind::ContactGroup, kTestAPI, listTime);
    ASSERT_TRUE(groups);
    ASSERT_EQ(groups->entries.size(), 1u);
    // Read with Kind::ContactGroup, the entry comes out as a group tombstone.
    EXPECT_EQ(groups->entries[0]->kind(), GDataEntryBase::Kind::ContactGroup);
}

// Tombstone reads fail the whole page on HTML, a non-array list, an entry without a resource name,
// or a group resource name while reading contacts. Each failure must come with an error message.
TEST(PeopleReaderPageTest, TombstonesPage_UnreadableRepliesFailTheWholePage)
{
    const char *const replies[] = {
        "<html>Sign in</html>",
        R"({"connections":{"resourceName":"people/c1"}})",
        R"({"connections":[{"metadata":{"deleted":true}}]})",
        R"({"connections":[{"resourceName":"contactGroups/u1","metadata":{"deleted":true}}]})",
    };
    for (const char *reply : replies) {
        SCOPED_TRACE(reply);
        peoplereader::ParseError error;
        // The current time is passed only to satisfy the signature; no entry is expected to be
        // read.
        EXPECT_FALSE(peoplereader::readTombstonesPage(reply, GDataEntryBase::Kind::Contact,
                                                      kTestAPI, QDateTime::currentDateTimeUtc(),
                                                      &error));
        EXPECT_FALSE(error.message.isEmpty());
    }
}

} // namespace

namespace {

// Tells apart a missing optional, a null QString and text, so two entry descriptions differ when
// only absent, null and empty differ. Text is quoted, so an empty but non-null string shows as "".
QString described(const std::optional<QString> &text)
{
    if (!text)
        return QStringLiteral("<none>");
    // isNull, not isEmpty: QString() and an empty literal describe differently.
    return text->isNull() ? QStringLiteral("<null>") : u'"' + *text + u'"';
}

// Describes a read copy as the JSON text of the stored source, followed by its hidden client data.
QString described(const GDataPeopleSource &source)
{
    return jsonText(PeopleSourceAccess::read(source)) + QStringLiteral(" hidden ") +
           jsonText(PeopleSourceAccess::hiddenClientData(source));
}

// Describes any typed value with rel, label, primary and peopleSource. The text is passed
// separately because the field holding it differs by type.
template <typename Value> QString describedTyped(const Value &value, const QString &text)
{
    // The three strings fill %1 to %3 in one call. Each later arg call fills the lowest remaining
    // placeholder: primary takes %4 and the read copy %5.
    return QStringLiteral("[%1 rel %2 label %3 primary %4 read %5]")
        .arg(described(text), described(value.rel), described(value.label))
        .arg(value.primary)
        .arg(described(value.peopleSource));
}

// All eight parts are joined with '|' in a fixed order, including empty ones, so each value keeps
// its position and a value in the wrong field shows up.
QString describedParts(const GDataAddressParts &parts)
{
    return QStringList{parts.streetAddress, parts.extendedAddress, parts.poBox,   parts.city,
                       parts.region,        parts.postalCode,      parts.country, parts.countryCode}
        .join(u'|');
}

// Everything a read gives of a person, read copies included.
QString describedEntry(const GDataEntryContact &entry)
{
    // The scalar fields come first. Each list then follows in order, so any difference in count,
    // order or content changes the text.
    QString out = described(entry.identifier()) + described(entry.title()) +
                  described(entry.content()) + entry.updatedDate().toString(Qt::ISODateWithMs) +
                  described(entry.ETag()) + QString::number(entry.isDeleted());
    for (const GDataEmail &email : entry.emailAddresses())
        out += describedTyped(email, email.address);
    for (const GDataPhoneNumber &phone : entry.phoneNumbers())
        out += describedTyped(phone, phone.stringValue);
    for (const GDataPostalAddress &address : entry.postalAddresses()) {
        out += describedTyped(address, address.stringValue);
        // Parts are added only when present. An address with parts and one without them describe
        // differently, even when every part is empty.
        if (address.parts)
            out += describedParts(*address.parts);
    }
    for (const GDataIM &im : entry.IMAddresses())
        out += describedTyped(im, im.address) + described(im.protocol);
    // Organizations have no text of their own, so a null QString fills the text slot.
    for (const GDataOrganization &organization : entry.organizations())
        out += describedTyped(organization, QString()) + described(organization.orgName) +
               described(organization.orgTitle);
    for (const GDataGroupMembershipInfo &membership : entry.groupMembershipInfos())
        out += described(membership.href) + described(membership.peopleSource);
    for (const GDataExtendedProperty &property : entry.extendedProperties()) {
        out += described(property.name()) + described(property.value());
        for (const auto &[name, text] : property.XMLValues())
            out += described(name) + described(text);
        out += described(property.peopleSource());
    }
    // Every link is included, with its ETag, which covers the photo link and its photo-dependent
    // ETag.
    for (const GDataLink &link : entry.links())
        out += described(link.rel) + described(link.type) + described(link.href) +
               described(link.etag);
    // The entry's own read copy comes last, so a difference in the stored JSON shows up as well.
    return out + described(entry.peopleSource());
}

// One person-text case: a label used for the test name, the person's JSON text, and whether it
// counts as plain JSON.
struct PersonTextCase
{
    const char *name;
    const char *person;
    // Whether isPlainJSON must accept the text. When false, reading the page has to go through
    // Qt's parser instead.
    bool plain;
};

class PeopleReaderPersonTextTest : public ::testing::TestWithParam<PersonTextCase>
{
};

// A person in a page is read from its text where it is plain JSON, else through Qt's parser; each
// way must give the entry the parsed object gives, through every projection.
TEST_P(PeopleReaderPersonTextTest, PersonInAPage_ReadsAsItsParsedObject)
{
    const QByteArray person(GetParam().person);
    // Pins the classifier for each case, so the comparison below is known to exercise the intended
    // reading path.
    EXPECT_EQ(peoplejson::isPlainJSON(person), GetParam().plain);
    // The person is wrapped in a one-entry page, so it is read the way a page read finds it.
    const QByteArray page = "{\"connections\": [" + person + "]}";
    for (const PeopleProjection &projection :
         {PeopleProjection::full(), PeopleProjection::thin(),
          PeopleProjection::property(QStringLiteral("tolvane"))}) {
        // The reference entry is built from Qt's parse of the person plus its raw text, under the
        // same projection.
        const auto expected = peoplereader::contactFromPersonText(jsonObject(person.constData()),
                                                                  person, kTestAPI, projection);
        const auto read = peoplereader::readConnectionsPage(page, kTestAPI, projection);
        // Both reads must succeed or fail together; the cases with no resource name or another
        // kind are expected to fail both ways.
        ASSERT_EQ(read.has_value(), expected.has_value());
        // When both fail there is nothing to compare, but the other projections are still checked.
        if (!expected)
            continue;
        ASSERT_EQ(read->entries.size(), 1u);
        // Comparing full descriptions makes any difference, down to a null string or a read copy,
        // fail the case.
        EXPECT_EQ(describedEntry(*read->entries[0]), describedEntry(**expected));
    }
}

// The plain cases cover escapes, raw UTF-8, empty and odd-typed values, unmodelled nested fields
// and duplicate keys. The last four contain a control character, a byte order mark, half a
// surrogate pair or an exponent, so they are not plain.
INSTANTIATE_TEST_SUITE_P(
    Persons, PeopleReaderPersonTextTest,
    ::testing::Values(
        PersonTextCase{"every modelled field", R"({"resourceName": "people/c1", "etag": "%E1",
            "metadata": {"sources": [{"type": "PROFILE", "updateTime": "2020-01-01T00:00:00Z"},
                {"type": "CONTACT", "id": "c1", "updateTime": "2024-03-05T10:11:12.345Z"}],
                "objectType": "PERSON"},
            "names": [{"unstructuredName": "Ann Lee", "displayName": "Lee, Ann",
                "metadata": {"primary": true}}],
            "emailAddresses": [{"value": "ann@example.com", "type": "home",
                "metadata": {"primary": true, "source": {"type": "CONTACT"}}},
                {"value": "lee@example.com", "type": "Pager mail",
                "metadata": {"sourcePrimary": true}}, {"value": "x@example.com"}],
            "phoneNumbers": [{"value": "+1 555", "type": "mobile"}, {"value": "7", "type": "main"}],
            "addresses": [{"formattedValue": "1 Road\nTown", "type": "work", "city": "Town"},
                {"formattedValue": "Flat 2\n1 Road", "streetAddress": "1 Road",
                "extendedAddress": "Flat 2", "poBox": "PO Box 9", "region": "Kent",
                "postalCode": "CT1 1AA", "country": "United Kingdom", "countryCode": "GB"}],
            "imClients": [{"username": "ann", "protocol": "jabber", "type": "home"},
                {"username": "lee", "protocol": "Ham radio"}],
            "organizations": [{"name": "Acme", "title": "CEO", "type": "work"}, {"type": "other"}],
            "biographies": [{"value": "Met at the fair", "contentType": "TEXT_PLAIN"}],
            "memberships": [{"contactGroupMembership": {"contactGroupResourceName":
                "contactGroups/myContacts"}}, {"contactGroupMembership":
                {"contactGroupResourceName": "contactGroups/starred"}},
                {"contactGroupMembership": {"contactGroupResourceName": "contactGroups/abc"}},
                {"domainMembership": {"inViewerDomain": true}}],
            "clientData": [{"key": "gdx:tolvane", "value": "{\"c\":[[\"aID\",\"X:ABPerson\"]]}"},
                {"key": "other.app", "value": "7", "metadata": {"source": {"type": "CONTACT"}}},
                {"key": "gdx:bad", "value": "{\"c\":[[1]]}"}],
            "photos": [{"url": "https://p.example/a", "metadata": {"source": {"type": "PROFILE"}}},
                {"url": "https://p.example/b#x", "default": false,
                "metadata": {"source": {"type": "CONTACT"}}}]})",
                       true},
        PersonTextCase{"escapes and unicode", R"({"resourceName": "people/c\u0032",
            "names": [{"unstructuredName": "\"Zo\u00eb\" \\ \/ O\u2019Neil\t\ud83d\ude00"}],
            "emailAddresses": [{"value": "z\u00f6@example.com", "type": "h\u006fme"}],
            "biographies": [{"value": "line\nline\r\n\u0000end"}]})",
                       true},
        PersonTextCase{"raw unicode",
                       "{\"resourceName\": \"people/c3\", \"names\": "
                       "[{\"displayName\": \"\xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98"
                       "\x80\"}], \"phoneNumbers\": [{\"value\": \"\xd9\xa1\"}]}",
                       true},
        PersonTextCase{"resource name only", R"({"resourceName": "people/c4"})", true},
        PersonTextCase{"empty values", R"({"resourceName": "people/c5", "etag": "",
            "names": [{"unstructuredName": "", "displayName": "Shown"}], "biographies": [{}],
            "emailAddresses": [{"value": ""}, {}], "organizations": [{"name": "", "title": null}],
            "photos": [{"url": "", "metadata": {"source": {"type": "CONTACT"}}}],
            "clientData": [{"key": ""}, {}], "names2": []})",
                       true},
        PersonTextCase{"odd types", R"({"resourceName": "people/c6", "etag": 5, "names": "x",
            "emailAddresses": {"value": "a@b"}, "phoneNumbers": [7, "a", null, {"value": 5},
                [{"value": "in a list"}], {"value": "+1", "type": 3, "metadata": []}],
            "addresses": [{"formattedValue": ["x"], "metadata": {"primary": "true"}}],
            "imClients": [{"username": true, "protocol": {}}], "organizations": [{"name": 1}],
            "biographies": [{"value": false}], "memberships": [{"contactGroupMembership": "x"}],
            "metadata": {"sources": {"type": "CONTACT"}, "deleted": 1},
            "clientData": [{"key": 5, "value": 6}, 8], "photos": [{"url": 9}, "x"]})",
                       true},
        PersonTextCase{"nested extras", R"({"birthdays": [{"date": {"year": 1980, "month": 2,
                "day": 29}, "metadata": {"primary": true}}], "resourceName": "people/c7",
            "urls": [{"value": "https://a.example/{]}", "extra": [[[{"x": [-0.25, 0, 12]}]]]}],
            "names": [{"displayName": "Deep", "metadata": {"source": {"type": "CONTACT",
                "id": "{\"names\": [1]}"}}}], "metadata": {"deleted": true,
                "sources": [{"type": "CONTACT", "updateTime": "2024-01-01T00:00:00+02:00"}]}})",
                       true},
        PersonTextCase{"a key written with escapes", R"({"resourceName": "people/c8",
            "names": [{"displayName": "Plain"}], "n\u0061mes": [{"displayName": "Escaped"}],
            "emailAddresses": [{"value": "plain@example.com", "v\u0061lue": "escaped"}]})",
                       true},
        PersonTextCase{"a modelled key twice", R"({"resourceName": "people/c9",
            "emailAddresses": [{"value": "first@example.com"}],
            "emailAddresses": [{"value": "second@example.com"}, {"value": "third@example.com"}],
            "metadata": {"deleted": true, "deleted": false}})",
                       true},
        PersonTextCase{"a nested key twice", R"({"resourceName": "people/c10",
            "phoneNumbers": [{"value": "1", "value": "2", "metadata": {"primary": false,
                "primary": true}}]})",
                       true},
        PersonTextCase{"no resource name", R"({"names": [{"displayName": "Nobody"}]})", true},
        PersonTextCase{"a resource name of another kind",
                       R"({"resourceName": "contactGroups/c11"})", true},
        PersonTextCase{"a control character",
                       "{\"resourceName\": \"people/c12\", \"names\": "
                       "[{\"displayName\": \"tab\x09here\"}]}",
                       false},
        PersonTextCase{"a byte order mark",
                       "{\"resourceName\": \"people/c13\", \"names\": "
                       "[{\"displayName\": \"\xef\xbb\xbf"
                       "Bom\"}]}",
                       false},
        PersonTextCase{"half a surrogate pair", R"({"resourceName": "people/c14",
            "names": [{"displayName": "\ud800 alone"}]})",
                       false},
        PersonTextCase{"an exponent", R"({"resourceName": "people/c15", "x": 1e3,
            "names": [{"displayName": "Exp"}]})",
                       false}),
    [](const ::testing::TestParamInfo<PersonTextCase> &info) {
        // gtest accepts only letters, digits and underscores in parameter names. Every other
        // character becomes '_', so "a key written with escapes" becomes
        // "a_key_written_with_escapes".
        QString name = QString::fromLatin1(info.param.name);
        for (QChar &c : name) {
            if (!c.isLetterOrNumber())
                c = u'_';
        }
        // Each label must stay unique after the replacement, because gtest rejects duplicate
        // parameter names.
        return name.toStdString();
    });

// One address case: a label for the test name, the raw JSON of one address, and the parts
// expected, or none.
struct AddressPartsCase
{
    const char *name;
    const char *address;
    // std::nullopt when the reader must keep no parts at all, beside the text.
    std::optional<GDataAddressParts> parts;
};

class PeopleReaderAddressPartsTest : public ::testing::TestWithParam<AddressPartsCase>
{
};

// Google's structured parts are what it knows of an address; the text stays as Google wrote it
// beside them, read from a page as from the person alone.
TEST_P(PeopleReaderAddressPartsTest, Address_KeepsThePartsGoogleSendsBesideItsText)
{
    // Every case shares the same formattedValue, so the text check below is the same for all
    // cases.
    const QByteArray person =
        QByteArray(R"({"resourceName": "people/c1", "addresses": [)") + GetParam().address + "]}";
    // The same person is read alone and inside a page, and both reads must give the same address.
    const auto alone = readPerson(person.constData());
    const auto page = peoplereader::readConnectionsPage("{\"connections\": [" + person + "]}",
                                                        kTestAPI, PeopleProjection::full());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->entries.size(), 1u);
    // Both entries go through identical checks, so a difference between the two reading paths
    // fails here.
    for (const GDataEntryContactPtr &entry : {alone, page->entries[0]}) {
        ASSERT_EQ(entry->postalAddresses().size(), 1u);
        const GDataPostalAddress &address = entry->postalAddresses()[0];
        EXPECT_EQ(address.stringValue, QStringLiteral("1600 Amphitheatre Pkwy\nMountain View"));
        EXPECT_EQ(address.parts.has_value(), GetParam().parts.has_value());
        // Parts are compared only when both sides have them; a presence mismatch is already
        // reported above.
        if (address.parts && GetParam().parts) {
            EXPECT_EQ(describedParts(*address.parts), describedParts(*GetParam().parts));
        }
    }
}

// The text alone gives no parts. A country code alone gives parts with the other seven fields
// empty, and "type" does not create parts. Empty strings, a number and null count as no parts, so
// no parts object is created.
INSTANTIATE_TEST_SUITE_P(
    Addresses, PeopleReaderAddressPartsTest,
    ::testing::Values(
        AddressPartsCase{"text alone",
                         R"({"formattedValue": "1600 Amphitheatre Pkwy\nMountain View"})",
                         std::nullopt},
        AddressPartsCase{"every part",
                         R"({"formattedValue": "1600 Amphitheatre Pkwy\nMountain View",
                             "streetAddress": "1600 Amphitheatre Pkwy",
                             "extendedAddress": "Building 40", "poBox": "PO Box 7",
                             "city": "Mountain View", "region": "CA", "postalCode": "94043",
                             "country": "United States", "countryCode": "US"})",
                         GDataAddressParts{"1600 Amphitheatre Pkwy", "Building 40", "PO Box 7",
                                           "Mountain View", "CA", "94043", "United States", "US"}},
        AddressPartsCase{"a country code alone",
                         R"({"formattedValue": "1600 Amphitheatre Pkwy\nMountain View",
                             "countryCode": "US", "type": "work"})",
                         GDataAddressParts{{}, {}, {}, {}, {}, {}, {}, "US"}},
        AddressPartsCase{"empty parts and parts that are no text",
                         R"({"formattedValue": "1600 Amphitheatre Pkwy\nMountain View",
                             "city": "", "postalCode": 94043, "region": null})",
                         std::nullopt}),
    [](const ::testing::TestParamInfo<AddressPartsCase> &info) {
        // The same name sanitiser as the person-text suite: "text alone" becomes "text_alone".
        QString name = QString::fromLatin1(info.param.name);
        for (QChar &c : name) {
            if (!c.isLetterOrNumber())
                c = u'_';
        }
        return name.toStdString();
    });

} // namespace
