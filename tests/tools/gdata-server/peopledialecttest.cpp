// The People face reads requests as Google's front end does: no parameter a method does not take,
// masks with encoded commas, tokens in standard base64 bound to the call that made them, the
// etag of an update from the person or its contact source, lists in their sort order, and no
// key a Person does not have.

#include "tests/tools/gdata-server/peopleserverfixture.h"

#include <QThread>

namespace {

// Tests check that the fake server's People face reads requests by Google's rules, each driven
// through the fixture's call(), createPerson() and getPerson() helpers. Most tests build a table
// of cases, each a request with the status or answer it must get, and loop over it under
// SCOPED_TRACE so a failure names its case. The helpers at the top percent-encode a value for a
// query and pull the error message, the first field violation's description, and the listed
// unstructured names out of a reply; missing keys give empty strings rather than failures.
QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString firstDescription(const JsonReply &reply)
{
    // The description sits in the first field violation of the first detail; a reply without one
    // gives an empty string.
    const QJsonArray details = reply.body.value("error").toObject().value("details").toArray();
    return details.at(0)
        .toObject()
        .value("fieldViolations")
        .toArray()
        .at(0)
        .toObject()
        .value("description")
        .toString();
}

QString messageOf(const JsonReply &reply)
{
    return reply.body.value("error").toObject().value("message").toString();
}

QStringList namesOf(const JsonReply &reply)
{
    QStringList names;
    // A reply without a connections array gives an empty list.
    for (const QJsonValue &item : reply.body.value("connections").toArray())
        names.append(item.toObject()
                         .value("names")
                         .toArray()
                         .at(0)
                         .toObject()
                         .value("unstructuredName")
                         .toString());
    return names;
}

using PeopleDialectTest = PeopleServerTest;

TEST_F(PeopleDialectTest, QueryParameters_AMethodDoesNotTakeAreRefusedInGooglesWords)
{
    const QString anna = createPerson(named("Anna"));
    struct Case
    {
        QByteArray method;
        QString pathAndQuery;
        QString unknown; // empty: the call is taken
    };
    // Each query parameter is checked against the method it is sent to: pageSize is taken by the
    // contact group list but not by a single person's read, while prettyPrint and fields, used on
    // calls that are taken, pass.
    const Case cases[] = {
        {"GET", "/v1/contactGroups?requestSyncToken=true", "requestSyncToken"},
        {"GET", "/v1/contactGroups?groupFields=name&pageSize=5", {}},
        {"GET", "/v1/people/me/connections?personFields=names&maxResults=5", "maxResults"},
        {"GET",
         "/v1/people/me/connections?personFields=names&requestSyncToken=true&prettyPrint=false",
         {}},
        {"GET", "/v1/" + anna + "?personFields=names&pageSize=5", "pageSize"},
        {"GET", "/v1/" + anna + "?personFields=names&sources=READ_SOURCE_TYPE_CONTACT", {}},
        {"DELETE", "/v1/" + anna + ":deleteContactPhoto?personFields=photos&force=true", "force"},
        {"GET", "/v1/contactGroups/myContacts?maxMembers=3&fields=name", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pathAndQuery.toStdString());
        const JsonReply reply = call(c.method, c.pathAndQuery);
        // A taken call need only avoid 400; any other status is left unchecked.
        if (c.unknown.isEmpty()) {
            EXPECT_NE(reply.status, 400) << messageOf(reply).toStdString();
            continue;
        }
        // Both %1 take the same name, so for instance maxResults appears twice in the message.
        const QString expected =
            QStringLiteral("Invalid JSON payload received. Unknown name \"%1\": Cannot bind query "
                           "parameter. Field '%1' could not be found in request message.")
                .arg(c.unknown);
        EXPECT_EQ(reply.status, 400);
        EXPECT_EQ(reply.errorStatus(), "INVALID_ARGUMENT");
        EXPECT_EQ(messageOf(reply), expected);
        // The same text must appear both as the message and as the first field violation's
        // description.
        EXPECT_EQ(firstDescription(reply), expected);
    }
    // A batch write takes its parameters in the body alone.
    const JsonReply batch = call("POST", "/v1/people:batchDeleteContacts?sources=x",
                                 {{"resourceNames", QJsonArray{anna}}});
    EXPECT_EQ(batch.status, 400);
    EXPECT_TRUE(firstDescription(batch).contains("\"sources\""));
}

TEST_F(PeopleDialectTest, FieldMasks_WithEncodedCommasReadAsCommas)
{
    QJsonObject anna = named("Anna");
    anna.insert("emailAddresses", QJsonArray{QJsonObject{{"value", "anna@example.com"}}});
    createPerson(anna);
    // %2C is a percent-encoded comma; the server must split the mask on it as on a plain one, so
    // both fields come back.
    const JsonReply list =
        call("GET", "/v1/people/me/connections?personFields=names%2CemailAddresses");
    ASSERT_EQ(list.status, 200) << messageOf(list).toStdString();
    const QJsonObject person = list.body.value("connections").toArray().at(0).toObject();
    EXPECT_TRUE(person.contains("names"));
    EXPECT_TRUE(person.contains("emailAddresses"));
}

TEST_F(PeopleDialectTest, Tokens_AreStandardBase64AndBoundToTheParametersOfTheirFirstCall)
{
    for (const char *name : {"Anna", "Ben", "Carl"})
        createPerson(named(QLatin1String(name)));
    const QString first = "/v1/people/me/connections?personFields=names&pageSize=2";
    const JsonReply page = call("GET", first + "&requestSyncToken=true");
    ASSERT_EQ(page.status, 200);
    const QString pageToken = page.body.value("nextPageToken").toString();
    // The page token must use the standard base64 alphabet and padding, shown by its holding '+',
    // '/' and '='; with three people and pageSize 2 a next page exists.
    for (const QChar c : {u'+', u'/', u'='})
        EXPECT_TRUE(pageToken.contains(c)) << pageToken.toStdString();

    struct Case
    {
        const char *label;
        QString pathAndQuery;
        int expected;
    };
    // Only repeating the first call with the token encoded reads the second page: a raw '+'
    // decodes as a space, and another mask or a missing requestSyncToken no longer matches the
    // call that issued the token.
    const Case pages[] = {
        {"encoded, as the first call",
         first + "&requestSyncToken=true&pageToken=" + encoded(pageToken), 200},
        {"a '+' left as it is reads as a space",
         first + "&requestSyncToken=true&pageToken=" + pageToken, 400},
        {"another mask",
         "/v1/people/me/"
         "connections?personFields=names,urls&pageSize=2&requestSyncToken=true&pageToken=" +
             encoded(pageToken),
         400},
        {"without requestSyncToken", first + "&pageToken=" + encoded(pageToken), 400},
    };
    QString syncToken;
    for (const Case &c : pages) {
        SCOPED_TRACE(c.label);
        const JsonReply reply = call("GET", c.pathAndQuery);
        EXPECT_EQ(reply.status, c.expected) << messageOf(reply).toStdString();
        // The second page holds only Carl; its nextSyncToken is kept for the sync cases below.
        if (reply.status == 200) {
            EXPECT_EQ(namesOf(reply), QStringList({"Carl"}));
            syncToken = reply.body.value("nextSyncToken").toString();
        } else {
            EXPECT_EQ(reply.errorStatus(), "INVALID_ARGUMENT");
        }
    }
    ASSERT_FALSE(syncToken.isEmpty());

    // The pause keeps Dora's creation apart in time from the issuing of the sync token.
    QThread::msleep(5);
    createPerson(named("Dora"));
    // A sync token is bound like a page token: another pageSize or a missing requestSyncToken
    // gives 400, while the first call's parameters return only the change since, Dora.
    const Case syncs[] = {
        {"another page size",
         "/v1/people/me/"
         "connections?personFields=names&pageSize=3&requestSyncToken=true&syncToken=" +
             encoded(syncToken),
         400},
        {"without requestSyncToken", first + "&syncToken=" + encoded(syncToken), 400},
        {"as the first call", first + "&requestSyncToken=true&syncToken=" + encoded(syncToken),
         200},
    };
    for (const Case &c : syncs) {
        SCOPED_TRACE(c.label);
        const JsonReply reply = call("GET", c.pathAndQuery);
        EXPECT_EQ(reply.status, c.expected) << messageOf(reply).toStdString();
        if (reply.status == 200) {
            EXPECT_EQ(namesOf(reply), QStringList({"Dora"}));
            EXPECT_FALSE(reply.body.value("nextSyncToken").toString().isEmpty());
        }
    }
}

TEST_F(PeopleDialectTest, SyncTokens_ComeWithConnectionsWhenAskedAndWithGroupsAlways)
{
    createPerson(named("Anna"));
    struct Case
    {
        QString pathAndQuery;
        bool hasSyncToken;
    };
    // Connections answer with nextSyncToken only when requestSyncToken=true is sent; contact
    // groups answer with one without being asked.
    const Case cases[] = {
        {"/v1/people/me/connections?personFields=names", false},
        {"/v1/people/me/connections?personFields=names&requestSyncToken=true", true},
        {"/v1/contactGroups?groupFields=name", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pathAndQuery.toStdString());
        const JsonReply reply = call("GET", c.pathAndQuery);
        ASSERT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body.contains("nextSyncToken"), c.hasSyncToken);
    }
}

TEST_F(PeopleDialectTest, UpdateContact_TakesTheEtagOfThePersonOrOfItsContactSource)
{
    const QString anna = createPerson(named("Anna"));
    // The id of the person's first metadata source, reused below to address that source.
    const QString id = getPerson(anna)
                           .body.value("metadata")
                           .toObject()
                           .value("sources")
                           .toArray()
                           .at(0)
                           .toObject()
                           .value("id")
                           .toString();
    struct Case
    {
        const char *label;
        bool topLevel;
        QString sourceType; // empty: no metadata
        bool stale;
        int expected;
    };
    // The etag may sit on the person or on a CONTACT source; a PROFILE source alone or no etag at
    // all gets the fixed message, and a stale one FAILED_PRECONDITION.
    const Case cases[] = {
        {"the person's", true, {}, false, 200},
        {"the contact source's", false, "CONTACT", false, 200},
        {"a stale one of the source", false, "CONTACT", true, 400},
        {"another source's alone", false, "PROFILE", false, 400},
        {"none", false, {}, false, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The etag is read again for each case because each accepted update changes it.
        const QString current = getPerson(anna).body.value("etag").toString();
        const QString etag = c.stale ? QStringLiteral("%stale") : current;
        // Each case renames Anna to "Anna " plus its label, so an accepted change shows in the
        // answer.
        QJsonObject change = named(QStringLiteral("Anna ") + c.label);
        if (c.topLevel)
            change.insert("etag", etag);
        if (!c.sourceType.isEmpty())
            change.insert(
                "metadata",
                QJsonObject{{"sources", QJsonArray{QJsonObject{
                                            {"type", c.sourceType}, {"id", id}, {"etag", etag}}}}});
        const JsonReply reply =
            call("PATCH", "/v1/" + anna + ":updateContact?updatePersonFields=names", change);
        EXPECT_EQ(reply.status, c.expected) << messageOf(reply).toStdString();
        if (c.expected == 200)
            EXPECT_EQ(
                reply.body.value("names").toArray().at(0).toObject().value("unstructuredName"),
                QStringLiteral("Anna ") + c.label);
        else if (c.stale)
            EXPECT_EQ(reply.errorStatus(), "FAILED_PRECONDITION");
        else
            EXPECT_EQ(messageOf(reply), "Request must set person.etag or "
                                        "person.metadata.sources.etag for the source that is "
                                        "being updated.");
    }
}

TEST_F(PeopleDialectTest, Writes_OfKeysNoPersonHasOrOfSecondSingletonsAreRefused)
{
    const QJsonArray twoDates{QJsonObject{{"text", "1 May"}}, QJsonObject{{"text", "2 May"}}};
    struct Case
    {
        const char *label;
        QJsonObject person;
        int expected;
    };
    // nickName is not a key of Person, and birthdays and genders may hold only one item; a single
    // birthday is taken.
    const Case cases[] = {
        {"an unknown key", {{"names", named("A").value("names")}, {"nickName", "A"}}, 400},
        {"two birthdays", {{"names", named("B").value("names")}, {"birthdays", twoDates}}, 400},
        {"two genders",
         {{"genders",
           QJsonArray{QJsonObject{{"value", "female"}}, QJsonObject{{"value", "male"}}}}},
         400},
        {"one birthday",
         {{"names", named("C").value("names")}, {"birthdays", QJsonArray{twoDates.at(0)}}},
         200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const JsonReply reply = call("POST", "/v1/people:createContact", c.person);
        EXPECT_EQ(reply.status, c.expected) << messageOf(reply).toStdString();
    }
}

TEST_F(PeopleDialectTest, Connections_AreListedLastModifiedFirstUnlessSortedOtherwise)
{
    QJsonObject zed = named("Zed Adams");
    zed.insert("names", QJsonArray{QJsonObject{{"unstructuredName", "Zed Adams"},
                                               {"givenName", "Zed"},
                                               {"familyName", "Adams"}}});
    QJsonObject amy = named("Amy Young");
    amy.insert("names", QJsonArray{QJsonObject{{"unstructuredName", "Amy Young"},
                                               {"givenName", "Amy"},
                                               {"familyName", "Young"}}});
    // Zed is created first and Amy second; after the pause Zed is updated, making Zed the most
    // recently changed.
    const QString first = createPerson(zed);
    createPerson(amy);
    // The pause puts Zed's update at a later time than Amy's creation.
    QThread::msleep(5);
    QJsonObject change = zed;
    change.insert("etag", getPerson(first).body.value("etag"));
    ASSERT_EQ(
        call("PATCH", "/v1/" + first + ":updateContact?updatePersonFields=names", change).status,
        200);
    struct Case
    {
        QString sortOrder;
        QStringList expected;
    };
    // Without sortOrder the order matches LAST_MODIFIED_ASCENDING, least recently changed first;
    // by given name Amy leads, and by family name Adams puts Zed first.
    const Case cases[] = {
        {{}, {"Amy Young", "Zed Adams"}},
        {"LAST_MODIFIED_ASCENDING", {"Amy Young", "Zed Adams"}},
        {"LAST_MODIFIED_DESCENDING", {"Zed Adams", "Amy Young"}},
        {"FIRST_NAME_ASCENDING", {"Amy Young", "Zed Adams"}},
        {"LAST_NAME_ASCENDING", {"Zed Adams", "Amy Young"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sortOrder.toStdString());
        const QString query = c.sortOrder.isEmpty() ? QString() : "&sortOrder=" + c.sortOrder;
        const JsonReply list = call("GET", "/v1/people/me/connections?personFields=names" + query);
        ASSERT_EQ(list.status, 200);
        EXPECT_EQ(namesOf(list), c.expected);
    }
    // A sortOrder outside the accepted values is refused with 400.
    EXPECT_EQ(call("GET", "/v1/people/me/connections?personFields=names&sortOrder=NEWEST").status,
              400);
}

// Google reads the person back after a photo call only when the call names the fields to answer
// with; without them (or with none) the answer holds no person.
TEST_F(PeopleDialectTest, PhotoCalls_AnswerThePersonOnlyWhenItsFieldsAreAsked)
{
    const QString anna = createPerson(named("Anna"));
    const QString png = QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAAAAAA6fptVAAAACklEQVR4nG"
                                       "NgAAAAAgABSK+kcQAAAABJRU5ErkJggg==");
    struct Case
    {
        const char *label;
        QJsonValue fields; // undefined: left out
        bool answersPerson;
    };
    // An absent field list and an empty one both leave the person out of each answer; only a named
    // mask brings it back.
    const Case cases[] = {
        {"fields left out", QJsonValue::Undefined, false},
        {"an empty mask", "", false},
        {"fields named", "names,photos", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QJsonObject body{{"photoBytes", png}};
        QString query;
        // personFields goes in the body of the PATCH and in the query of the DELETE, so both calls
        // name the same fields.
        if (!c.fields.isUndefined()) {
            body.insert("personFields", c.fields);
            // For the empty mask this sends "?personFields=" with no value.
            query = "?personFields=" + c.fields.toString();
        }
        const JsonReply set = call("PATCH", "/v1/" + anna + ":updateContactPhoto", body);
        ASSERT_EQ(set.status, 200) << messageOf(set).toStdString();
        EXPECT_EQ(set.body.contains("person"), c.answersPerson);
        const JsonReply removed = call("DELETE", "/v1/" + anna + ":deleteContactPhoto" + query);
        ASSERT_EQ(removed.status, 200) << messageOf(removed).toStdString();
        EXPECT_EQ(removed.body.contains("person"), c.answersPerson);
        // The answered person is Anna, with a non-default photo after the upload and no photos key
        // after the removal.
        if (c.answersPerson) {
            const QJsonObject person = set.body.value("person").toObject();
            EXPECT_EQ(person.value("resourceName").toString(), anna);
            EXPECT_FALSE(
                person.value("photos").toArray().at(0).toObject().value("default").toBool());
            EXPECT_FALSE(removed.body.value("person").toObject().contains("photos"));
        }
    }
}

} // namespace
