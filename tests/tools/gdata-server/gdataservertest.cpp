// The loopback server's own rules, spoken to over plain HTTP as any client would.

#include "tests/support/gdatatestserver.h"
#include "tests/support/httptestclient.h"

#include "platform/gdata/atom/atomreader.h"
#include "platform/gdata/atom/atomwriter.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/gdataconstants.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The one account every fixture test signs into: SetUp registers it with kPassword, and later
// tests find their contacts under it.
const QString kUser = QStringLiteral("u@example.com");
const QString kPassword = QStringLiteral("secret");
// One extended-property name used two ways: as a property stored on contacts, and inside the
// "property-PROPNAME" projection path that shows only that property.
constexpr char kProperty[] = "PROPNAME";

// Builds an unsaved contact with the given title and one extended property per name in properties,
// each with an XML value built from its name. With the default empty list the contact has no
// extended properties.
GDataEntryPtr contactNamed(const QString &name, const std::vector<QString> &properties = {})
{
    auto contact = GDataEntryContact::contactEntryWithTitle(name);
    for (const QString &property : properties) {
        auto extended = GDataExtendedProperty::propertyWithName(property);
        extended.setXMLValue(QStringLiteral("value of ") + property, QStringLiteral("v"));
        contact->addExtendedProperty(extended);
    }
    return contact;
}

// Gives the names in the entry's own order, so comparing with a QStringList also checks the order
// the server returned them in.
QStringList propertyNames(const GDataEntryBase &entry)
{
    QStringList names;
    for (const auto &property : entry.extendedProperties())
        names.append(property.name());
    return names;
}

// Each test gets a freshly started server that already holds kUser, and a token signed in as that
// user. Tests that need a second server, or one started with options, use plain TEST and build
// their own.
class GDataServerTest : public ::testing::Test
{
protected:
    // The ClientLogin reply body carries a line "Auth=<token>". mid skips the five characters of
    // "Auth=", and trimmed drops the trailing line break. For example "SID=x\nAuth=abc\n" gives
    // "abc".
    void SetUp() override
    {
        ASSERT_TRUE(server.start());
        server.addAccount(kUser, kPassword);
        token = signIn(kUser, kPassword).body;
        token = token.mid(token.indexOf("Auth=") + 5).trimmed();
    }

    // Returns the raw reply rather than a token, so tests can check the status and error text of a
    // failed sign-in as well as use a good one.
    HttpTestReply signIn(const QString &email, const QString &password)
    {
        QUrlQuery form;
        form.addQueryItem(QStringLiteral("accountType"), QStringLiteral("HOSTED_OR_GOOGLE"));
        form.addQueryItem(QStringLiteral("Email"), email);
        form.addQueryItem(QStringLiteral("Passwd"), password);
        form.addQueryItem(QStringLiteral("service"), QStringLiteral("cp"));
        form.addQueryItem(QStringLiteral("source"), QStringLiteral("test"));
        return httptest::send("POST", url(QStringLiteral("/accounts/ClientLogin")),
                              form.toString(QUrl::FullyEncoded).toLatin1(),
                              {{"Content-Type", "application/x-www-form-urlencoded"}});
    }

    // Joins strings instead of resolving a relative URL, so a query such as "?showdeleted=true" in
    // pathAndQuery reaches the server unchanged. pathAndQuery must begin with '/'.
    QUrl url(const QString &pathAndQuery) const
    {
        return QUrl(server.baseUrl().toString() + pathAndQuery);
    }

    // Every request carries the current token and GData-Version 2.0. These are inserted last, so
    // they replace any Authorization the caller passes. headers is taken by value, so the caller's
    // hash is not changed. Content-Type defaults to Atom only when there is a body and the caller
    // named no type of its own.
    HttpTestReply call(const QByteArray &method, const QString &pathOrUrl,
                       const QByteArray &body = {}, QHash<QByteArray, QByteArray> headers = {})
    {
        headers.insert("Authorization", "GoogleLogin auth=" + token);
        headers.insert("GData-Version", "2.0");
        if (!body.isEmpty() && !headers.contains("Content-Type"))
            headers.insert("Content-Type", "application/atom+xml");
        // Absolute URLs taken from the server's answers, such as edit links, photo links and
        // identifiers, go out as they are. Anything else is treated as a path on this server.
        const QUrl target =
            pathOrUrl.startsWith(QLatin1String("http")) ? QUrl(pathOrUrl) : url(pathOrUrl);
        return httptest::send(method, target, body, headers);
    }

    // When the GET fails or the body does not parse, the test is marked failed but an empty feed
    // of the asked kind comes back, so the caller can go on without checking for null.
    GDataFeedPtr feed(const QString &path,
                      GDataEntryBase::Kind kind = GDataEntryBase::Kind::Contact)
    {
        const HttpTestReply reply = call("GET", path);
        EXPECT_EQ(reply.status, 200) << reply.body.constData();
        const auto parsed = atomreader::parseFeed(reply.body, kind);
        EXPECT_TRUE(parsed.has_value());
        return parsed ? *parsed : std::make_shared<GDataFeed>(kind);
    }

    // Parses the reply body as one contact entry. If it does not parse, it records a failure and
    // returns an empty contact, so chained calls still have an object to act on.
    GDataEntryPtr entry(const HttpTestReply &reply)
    {
        const auto parsed = atomreader::parseEntry(reply.body, GDataEntryBase::Kind::Contact);
        EXPECT_TRUE(parsed.has_value()) << reply.body.constData();
        return parsed ? *parsed : std::make_shared<GDataEntryContact>();
    }

    // Accepts either a full identifier URL or a bare local id: the text after the last '/' is the
    // local id. For example ".../base/abc" with projection "thin" is fetched from
    // "/m8/feeds/contacts/default/thin/abc".
    GDataEntryPtr fetchContact(const QString &identifier, const QString &projection = "full")
    {
        const QString localId = identifier.mid(identifier.lastIndexOf(u'/') + 1);
        const HttpTestReply reply = call(
            "GET", QStringLiteral("/m8/feeds/contacts/default/%1/%2").arg(projection, localId));
        EXPECT_EQ(reply.status, 200);
        return entry(reply);
    }

    // expectedStatus lets a test expect the whole batch to be refused, for example 400. A body
    // that does not parse as a feed, such as an error text, yields an empty contact feed rather
    // than null.
    GDataFeedPtr postBatch(const GDataFeed &request, int expectedStatus = 200,
                           const QString &projection = "full")
    {
        const HttpTestReply reply =
            call("POST", QStringLiteral("/m8/feeds/contacts/default/%1/batch").arg(projection),
                 atomwriter::feedXML(request));
        EXPECT_EQ(reply.status, expectedStatus) << reply.body.constData();
        const auto parsed = atomreader::parseFeed(reply.body, GDataEntryBase::Kind::Contact);
        return parsed ? *parsed : std::make_shared<GDataFeed>(GDataEntryBase::Kind::Contact);
    }

    GDataTestServer server;
    // Tests may overwrite this to send a bad token; call() always reads it afresh.
    QByteArray token;
};

// A wrong password gets 403 with the BadAuthentication error in the body. A token the server never
// issued gets 401 on a feed request.
TEST_F(GDataServerTest, ClientLogin_GoodAndBadPasswordsAndMissingToken)
{
    EXPECT_FALSE(token.isEmpty());
    const HttpTestReply bad = signIn(kUser, QStringLiteral("wrong"));
    EXPECT_EQ(bad.status, 403);
    EXPECT_TRUE(bad.body.contains("Error=BadAuthentication"));
    token = "not-a-token";
    EXPECT_EQ(call("GET", QStringLiteral("/m8/feeds/contacts/default/full")).status, 401);
}

// The log holds at least the sign-in from SetUp and this GET. The password and token appear
// nowhere in it, and the form field that held the password is kept with its value replaced.
TEST_F(GDataServerTest, RequestLog_KeepsNoPasswordOrToken)
{
    call("GET", QStringLiteral("/m8/feeds/contacts/default/full"));
    const QJsonArray log = server.requestLog();
    ASSERT_GE(log.size(), 2);
    const QString text = QString::fromUtf8(QJsonDocument(log).toJson());
    EXPECT_FALSE(text.contains(kPassword));
    EXPECT_FALSE(text.contains(QString::fromLatin1(token)));
    EXPECT_TRUE(text.contains(QStringLiteral("Passwd=<redacted>")));
}

// The log is read by tests and scripts: a secret in a form body is replaced wherever it stands in
// the form, and a body that is no form goes in as it was sent.
TEST_F(GDataServerTest, RequestLog_RedactsFormSecretsOnly)
{
    // Each case pairs a body sent with the text the log must hold. The form cases show which field
    // names are redacted and that other fields keep their values. The last two are not forms. In
    // the last one the "token" field name follows an escaped "&amp;", and it must not be taken as
    // a field of its own.
    const struct
    {
        QByteArray body;
        QString logged;
    } cases[] = {
        {"refresh_token=R1&client_id=c", "refresh_token=<redacted>&client_id=c"},
        {"grant_type=x&code=C2&code_verifier=V3",
         "grant_type=x&code=<redacted>&code_verifier=<redacted>"},
        {"a=1&client_secret=S4&access_token=A5&token=T6",
         "a=1&client_secret=<redacted>&access_token=<redacted>&token=<redacted>"},
        {"<entry a=\"&amp;\">token=T7 code=C8</entry>",
         "<entry a=\"&amp;\">token=T7 code=C8</entry>"},
        {"x&amp;token=T9", "x&amp;token=T9"},
    };
    // Sent as text/plain to a contacts path. The reply status does not matter here, only that each
    // body reaches the log.
    for (const auto &c : cases)
        call("POST", QStringLiteral("/m8/feeds/contacts/default/full"), c.body,
             {{"Content-Type", "text/plain"}});
    QStringList bodies;
    // Gathers the "body" field of every logged request. contains() then needs an exact
    // whole-string match, so a partly redacted body fails the check.
    for (const QJsonValue &request : server.requestLog())
        bodies.append(request.toObject().value("body").toString());
    for (const auto &c : cases)
        EXPECT_TRUE(bodies.contains(c.logged)) << c.logged.toStdString();
}

// A batch answers with each entry it wrote as a fetch then serves it, with the batch elements; an
// entry changed since is answered in its new form.
TEST_F(GDataServerTest, Batch_AnswersWithTheEntryAsServed)
{
    // Works on a copy so the answer itself keeps its batch elements for the checks below. Clearing
    // the three batch fields lets the answer's XML be compared with an entry served outside a
    // batch.
    const auto withoutBatch = [](const GDataEntryPtr &answer) {
        GDataEntryPtr entry = answer->copy();
        entry->setBatchID(std::nullopt);
        entry->setBatchOperation(std::nullopt);
        entry->setBatchStatus(std::nullopt);
        return atomwriter::entryXML(*entry);
    };
    GDataFeed batch(GDataEntryBase::Kind::Contact);
    GDataEntryPtr insert = contactNamed("Anna", {kProperty});
    // The quote, angle brackets, ampersand and apostrophe check that the batch id is escaped on
    // the way out and comes back unchanged.
    insert->setBatchID(QStringLiteral("a\"<&>'b"));
    batch.addEntry(insert);
    // The entry names no batch operation. The expected answer shows it handled as an insert, with
    // 201 Created.
    const GDataFeedPtr inserted = postBatch(batch);
    ASSERT_EQ(inserted->entries().size(), 1u);
    const GDataEntryPtr answer = inserted->entries()[0];
    EXPECT_EQ(answer->batchID(), QStringLiteral("a\"<&>'b"));
    EXPECT_EQ(answer->batchOperation(), QString::fromLatin1(kGDataBatchOperationInsert));
    EXPECT_EQ(answer->batchStatus()->code, 201u);
    EXPECT_EQ(answer->batchStatus()->reason, QStringLiteral("Created"));
    const GDataFeedPtr served = feed(QStringLiteral("/m8/feeds/contacts/default/full"));
    ASSERT_EQ(served->entries().size(), 1u);
    // The insert answer must match the stored entry byte for byte, both as listed in the feed and
    // as fetched alone.
    EXPECT_EQ(withoutBatch(answer), atomwriter::entryXML(*served->entries()[0]));
    EXPECT_EQ(withoutBatch(answer), atomwriter::entryXML(*fetchContact(answer->identifier())));

    GDataEntryPtr renamed = fetchContact(answer->identifier());
    renamed->setTitle(QStringLiteral("Anne"));
    // If-Match "*" skips the ETag check, so the rename is taken whatever the stored version is.
    ASSERT_EQ(
        call("PUT", renamed->editLink()->href, atomwriter::entryXML(*renamed), {{"If-Match", "*"}})
            .status,
        200);
    // A query built from the old insert answer still carrying its old title. The answer must show
    // the stored title "Anne", not what was sent.
    GDataFeed query(GDataEntryBase::Kind::Contact);
    GDataEntryPtr asked = answer->copy();
    asked->setBatchID(QStringLiteral("q"));
    asked->setBatchOperation(QString::fromLatin1(kGDataBatchOperationQuery));
    query.addEntry(asked);
    const GDataFeedPtr queried = postBatch(query);
    ASSERT_EQ(queried->entries().size(), 1u);
    EXPECT_EQ(queried->entries()[0]->title(), QStringLiteral("Anne"));
    EXPECT_EQ(withoutBatch(queried->entries()[0]),
              atomwriter::entryXML(*fetchContact(answer->identifier())));
}

TEST_F(GDataServerTest, Projections_ShowOnlyTheirExtendedProperties)
{
    // value(0) gives an empty string if seeding returned no ids, and the fetches below would then
    // fail.
    const QString id =
        server.seedContacts(kUser, {contactNamed("Anna", {kProperty, "OTHER"})}).value(0);
    EXPECT_EQ(propertyNames(*fetchContact(id, "full")), QStringList({kProperty, "OTHER"}));
    // thin shows no extended properties, and property-KEY shows only KEY, even though the stored
    // contact has both.
    EXPECT_EQ(propertyNames(*fetchContact(id, "thin")), QStringList());
    EXPECT_EQ(propertyNames(*fetchContact(id, QStringLiteral("property-") + kProperty)),
              QStringList({kProperty}));
}

TEST_F(GDataServerTest, Projections_WritesKeepThePropertiesTheyDoNotShow)
{
    const QString id =
        server.seedContacts(kUser, {contactNamed("Anna", {kProperty, "OTHER"})}).value(0);
    const QString localId = id.mid(id.lastIndexOf(u'/') + 1);

    // Through thin: the properties sent are ignored and the stored ones stay.
    GDataEntryPtr thin = fetchContact(id, "thin");
    // This PUT sends no If-Match header. The fetched entry's ETag travels inside the XML and
    // serves as the precondition.
    thin->setExtendedProperties({GDataExtendedProperty::propertyWithName("NEW")});
    EXPECT_EQ(call("PUT", "/m8/feeds/contacts/default/thin/" + localId, atomwriter::entryXML(*thin))
                  .status,
              200);
    EXPECT_EQ(propertyNames(*fetchContact(id)), QStringList({kProperty, "OTHER"}));

    // Through property-KEY without KEY: KEY goes, the foreign property stays.
    const QString projection = QStringLiteral("property-") + kProperty;
    GDataEntryPtr own = fetchContact(id, projection);
    // The property-KEY view sends back no properties. That removes KEY, and OTHER, which this view
    // never showed, is kept.
    own->setExtendedProperties({});
    EXPECT_EQ(call("PUT", "/m8/feeds/contacts/default/" + projection + "/" + localId,
                   atomwriter::entryXML(*own))
                  .status,
              200);
    EXPECT_EQ(propertyNames(*fetchContact(id)), QStringList({"OTHER"}));

    // Through full: all replaced.
    GDataEntryPtr full = fetchContact(id);
    // A PUT through full replaces the stored properties with exactly the ones it sends.
    full->setExtendedProperties({GDataExtendedProperty::propertyWithName("ONLY")});
    EXPECT_EQ(call("PUT", "/m8/feeds/contacts/default/full/" + localId, atomwriter::entryXML(*full))
                  .status,
              200);
    EXPECT_EQ(propertyNames(*fetchContact(id)), QStringList({"ONLY"}));
}

// Feed pages are made from entries written once and kept: every change since the last page, and
// each projection's view, must show all the same.
TEST_F(GDataServerTest, FeedPages_ShowEveryChangeSinceTheLastPage)
{
    // Anna holds both properties and Ben none. Ben still appears in the property-KEY feed, so that
    // projection filters properties, not entries.
    const QStringList ids = server.seedContacts(
        kUser, {contactNamed("Anna", {kProperty, "OTHER"}), contactNamed("Ben")});
    ASSERT_EQ(ids.size(), 2);
    const QString full = QStringLiteral("/m8/feeds/contacts/default/full?showdeleted=true");
    const QString own = QStringLiteral("/m8/feeds/contacts/default/property-") + kProperty;
    ASSERT_EQ(feed(full)->entries().size(), 2u);
    ASSERT_EQ(feed(own)->entries().size(), 2u);

    GDataEntryPtr anna = fetchContact(ids[0]);
    anna->setTitle(QStringLiteral("Anna Smith"));
    const QString annaPath = QStringLiteral("/m8/feeds/contacts/default/full/") +
                             ids[0].mid(ids[0].lastIndexOf(u'/') + 1);
    // Three kinds of change follow: a title edit, a photo upload and a delete. The feeds read
    // after them must show all three.
    ASSERT_EQ(call("PUT", annaPath, atomwriter::entryXML(*anna), {{"If-Match", "*"}}).status, 200);
    // The photo link comes from the contact as fetched before the upload. It holds no photo ETag
    // yet.
    const QString photoUrl = std::static_pointer_cast<GDataEntryContact>(anna)->photoLink()->href;
    ASSERT_EQ(
        call("PUT", photoUrl, "JPEGBYTES", {{"Content-Type", "image/jpeg"}, {"If-Match", "*"}})
            .status,
        200);
    const QString benPath = QStringLiteral("/m8/feeds/contacts/default/full/") +
                            ids[1].mid(ids[1].lastIndexOf(u'/') + 1);
    ASSERT_EQ(call("DELETE", benPath, {}, {{"If-Match", "*"}}).status, 200);

    // showdeleted keeps Ben in the full feed as a tombstone, in his seeded place after Anna.
    const GDataFeedPtr after = feed(full);
    ASSERT_EQ(after->entries().size(), 2u);
    const auto annaAfter = std::static_pointer_cast<GDataEntryContact>(after->entries()[0]);
    EXPECT_EQ(annaAfter->title(), QStringLiteral("Anna Smith"));
    // The feed's copy must carry the same ETag as a single fetch, so the feed reflects the latest
    // write and not an older cached form.
    EXPECT_EQ(annaAfter->ETag(), fetchContact(ids[0])->ETag());
    ASSERT_TRUE(annaAfter->photoLink().has_value());
    EXPECT_TRUE(annaAfter->photoLink()->etag.has_value());
    EXPECT_EQ(propertyNames(*annaAfter), QStringList({kProperty, "OTHER"}));
    EXPECT_TRUE(after->entries()[1]->isDeleted());

    // Without showdeleted the property-KEY feed drops Ben's tombstone and keeps only Anna,
    // renamed, with only KEY.
    const GDataFeedPtr ownAfter = feed(own);
    ASSERT_EQ(ownAfter->entries().size(), 1u);
    EXPECT_EQ(ownAfter->entries()[0]->title(), QStringLiteral("Anna Smith"));
    EXPECT_EQ(propertyNames(*ownAfter->entries()[0]), QStringList({kProperty}));
}

TEST_F(GDataServerTest, SystemGroups_ExistWithoutEditLinkAndCannotChange)
{
    const GDataFeedPtr groups =
        feed(QStringLiteral("/m8/feeds/groups/default/full"), GDataEntryBase::Kind::ContactGroup);
    // Exactly four system groups are expected, in the order checked below.
    ASSERT_EQ(groups->entries().size(), 4u);
    QStringList ids;
    for (const GDataEntryPtr &group : groups->entries()) {
        const auto &typed = static_cast<const GDataEntryContactGroup &>(*group);
        ids.append(typed.systemGroup().value_or(QString()));
        EXPECT_TRUE(group->title()->startsWith(QLatin1String("System Group: ")));
        EXPECT_FALSE(group->editLink().has_value());
        EXPECT_TRUE(group->identifier().contains(QLatin1String("/base/")));
        // System groups carry an updated time of the epoch, 0 ms.
        EXPECT_EQ(group->updatedDate().toMSecsSinceEpoch(), 0);
    }
    EXPECT_EQ(ids, QStringList({"Contacts", "Friends", "Family", "Coworkers"}));

    GDataEntryPtr myContacts = groups->entries().front()->copy();
    myContacts->setTitle(QStringLiteral("Renamed"));
    // Group 6 refuses both a PUT and a DELETE with 403, even with If-Match "*".
    EXPECT_EQ(call("PUT", QStringLiteral("/m8/feeds/groups/default/full/6"),
                   atomwriter::entryXML(*myContacts), {{"If-Match", "*"}})
                  .status,
              403);
    EXPECT_EQ(
        call("DELETE", QStringLiteral("/m8/feeds/groups/default/full/6"), {}, {{"If-Match", "*"}})
            .status,
        403);

    // Here the operation is set on the feed, not on the entry. The entry inherits delete, and the
    // refusal shows as 403 in that entry's batch status.
    GDataFeed batch(GDataEntryBase::Kind::ContactGroup);
    batch.setBatchOperation(QString::fromLatin1(kGDataBatchOperationDelete));
    batch.addEntry(myContacts);
    const HttpTestReply reply = call("POST", QStringLiteral("/m8/feeds/groups/default/full/batch"),
                                     atomwriter::feedXML(batch));
    const auto result = atomreader::parseFeed(reply.body, GDataEntryBase::Kind::ContactGroup);
    ASSERT_TRUE(result && (*result)->entries().size() == 1);
    EXPECT_EQ((*result)->entries()[0]->batchStatus()->code, 403u);
}

TEST_F(GDataServerTest, NewContacts_AreNotAddedToMyContacts)
{
    const QString id = server.seedContacts(kUser, {contactNamed("Anna")}).value(0);
    const auto contact = std::static_pointer_cast<GDataEntryContact>(fetchContact(id));
    // A contact seeded with no memberships is served with none: the server adds no group on its
    // own.
    EXPECT_TRUE(contact->groupMembershipInfos().empty());
}

TEST_F(GDataServerTest, ExtendedProperties_EleventhIsRefused)
{
    std::vector<QString> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(QStringLiteral("P%1").arg(i));
    std::vector<QString> eleven = ten;
    eleven.push_back(QStringLiteral("P10"));
    // Ten extended properties are accepted with 201, and an eleventh makes the single POST fail
    // with 400.
    EXPECT_EQ(call("POST", "/m8/feeds/contacts/default/full",
                   atomwriter::entryXML(*contactNamed("Ten", ten)))
                  .status,
              201);
    EXPECT_EQ(call("POST", "/m8/feeds/contacts/default/full",
                   atomwriter::entryXML(*contactNamed("Eleven", eleven)))
                  .status,
              400);

    // In a batch the same refusal becomes the entry's own 400 status, while the batch request
    // itself gets the 200 that postBatch expects by default.
    GDataFeed batch(GDataEntryBase::Kind::Contact);
    GDataEntryPtr over = contactNamed("Eleven", eleven);
    over->setBatchID(QStringLiteral("b1"));
    batch.addEntry(over);
    const GDataFeedPtr result = postBatch(batch);
    ASSERT_EQ(result->entries().size(), 1u);
    EXPECT_EQ(result->entries()[0]->batchStatus()->code, 400u);
}

TEST_F(GDataServerTest, Batch_OverAHundredEntriesIsRefusedOrInterrupted)
{
    GDataFeed batch(GDataEntryBase::Kind::Contact);
    for (int i = 0; i < 101; ++i)
        batch.addEntry(contactNamed(QStringLiteral("C%1").arg(i)));
    // 101 entries is over the limit: the whole batch is refused with 400 and nothing is stored.
    postBatch(batch, 400);
    EXPECT_EQ(server.entries(kUser, GDataEntryBase::Kind::Contact)->entries().size(), 0u);

    // With this option the same 101 entries are answered one by one instead. The last answer
    // carries the interruption, counting 100 done out of 101 parsed.
    server.setOptions({{"interruptOversizedBatch", true}});
    const GDataFeedPtr result = postBatch(batch);
    ASSERT_EQ(result->entries().size(), 101u);
    const auto interrupted = result->entries().back()->batchInterrupted();
    ASSERT_TRUE(interrupted.has_value());
    EXPECT_EQ(interrupted->success, 100);
    EXPECT_EQ(interrupted->parsed, 101);
}

TEST_F(GDataServerTest, Batch_ResultsCarryTheirBatchIdsAndStatuses)
{
    const QStringList ids = server.seedContacts(kUser, {contactNamed("Old"), contactNamed("Gone")});
    GDataFeed batch(GDataEntryBase::Kind::Contact);
    GDataEntryPtr insert = contactNamed("New");
    insert->setBatchID(QStringLiteral("ins"));
    insert->setBatchOperation(QString::fromLatin1(kGDataBatchOperationInsert));
    // Fetched before "stale" so both hold the same ETag. Once "upd" is applied, that ETag no
    // longer matches.
    GDataEntryPtr update = fetchContact(ids[0]);
    update->setBatchID(QStringLiteral("upd"));
    update->setBatchOperation(QString::fromLatin1(kGDataBatchOperationUpdate));
    GDataEntryPtr stale = fetchContact(ids[0]); // its ETag is outdated once "upd" is applied
    stale->setBatchID(QStringLiteral("stale"));
    stale->setBatchOperation(QString::fromLatin1(kGDataBatchOperationUpdate));
    GDataEntryPtr missing = contactNamed("Missing");
    // A suffix on a real id names a contact that does not exist, so the delete gets 404.
    missing->setIdentifier(ids[0] + "ffff");
    missing->setBatchID(QStringLiteral("missing"));
    missing->setBatchOperation(QString::fromLatin1(kGDataBatchOperationDelete));
    GDataEntryPtr badGroup = contactNamed("Bad group");
    // A membership with an empty group href is refused with 400. The entry names no operation, so
    // it is taken as an insert.
    std::static_pointer_cast<GDataEntryContact>(badGroup)->addGroupMembershipInfo(
        {QString(), false});
    badGroup->setBatchID(QStringLiteral("bad"));
    for (const auto &e : {insert, update, stale, missing, badGroup})
        batch.addEntry(e);
    // Reverses the order of answers, so the results are keyed by batch id below and order is
    // checked only for the first answer, "bad", the last one sent.
    server.setOptions({{"reverseBatchResults", true}});

    const GDataFeedPtr result = postBatch(batch);
    QHash<QString, unsigned> codes;
    for (const GDataEntryPtr &answer : result->entries())
        codes.insert(answer->batchID().value_or(QString()), answer->batchStatus()->code);
    EXPECT_EQ(codes,
              (QHash<QString, unsigned>{
                  {"ins", 201}, {"upd", 200}, {"stale", 412}, {"missing", 404}, {"bad", 400}}));
    EXPECT_EQ(result->entries().front()->batchID(), QStringLiteral("bad"));
}

// Fifty inserts made in one request still get strictly increasing updated times, one after the
// next in the order sent.
TEST_F(GDataServerTest, Updated_IsStrictlyIncreasingAcrossWrites)
{
    GDataFeed batch(GDataEntryBase::Kind::Contact);
    for (int i = 0; i < 50; ++i)
        batch.addEntry(contactNamed(QStringLiteral("C%1").arg(i)));
    const GDataFeedPtr result = postBatch(batch);
    ASSERT_EQ(result->entries().size(), 50u);
    for (size_t i = 1; i < result->entries().size(); ++i)
        EXPECT_LT(result->entries()[i - 1]->updatedDate(), result->entries()[i]->updatedDate());
}

// A client compares these times with its own clock, so a long burst of writes must not carry them
// far ahead of it.
TEST_F(GDataServerTest, Updated_StaysNearTheClockThroughABurstOfWrites)
{
    // 30 batches of 100 inserts. Within a batch times rise, as the test above shows. Across
    // batches they may tie but never fall. The last one may lead the test's own clock by at most
    // 1000 ms.
    QDateTime newest;
    for (int feed = 0; feed < 30; ++feed) {
        GDataFeed batch(GDataEntryBase::Kind::Contact);
        for (int i = 0; i < 100; ++i)
            batch.addEntry(contactNamed(QStringLiteral("C%1-%2").arg(feed).arg(i)));
        const GDataFeedPtr result = postBatch(batch);
        ASSERT_EQ(result->entries().size(), 100u);
        for (const GDataEntryPtr &entry : result->entries()) {
            EXPECT_GE(entry->updatedDate(), newest);
            newest = entry->updatedDate();
        }
    }
    EXPECT_LE(newest, QDateTime::currentDateTimeUtc().addMSecs(1000));
}

// One If-Match case: the header value to send, the status the server is told to use for a
// conflict, and the status expected.
struct PreconditionCase
{
    const char *name;
    QByteArray ifMatch; // "current": the entry's ETag
    // Passed to the server as its "conflictStatus" option.
    int conflictStatus;
    int expected;
};

// Lets gtest name a failing case by its name instead of dumping the struct's bytes.
void PrintTo(const PreconditionCase &c, std::ostream *out)
{
    *out << c.name;
}

// Reuses the full fixture setup, with the server and the signed-in token, for each parameter.
class GDataServerPreconditionTest : public GDataServerTest,
                                    public ::testing::WithParamInterface<PreconditionCase>
{
};

TEST_P(GDataServerPreconditionTest, Update_ChecksIfMatch)
{
    const PreconditionCase &c = GetParam();
    server.setOptions({{"conflictStatus", c.conflictStatus}});
    const QString id = server.seedContacts(kUser, {contactNamed("Anna")}).value(0);
    GDataEntryPtr contact = fetchContact(id);
    const QByteArray current = contact->ETag()->toUtf8();
    contact->setETag(std::nullopt); // the header alone decides
    QHash<QByteArray, QByteArray> headers;
    // An empty ifMatch sends no header at all. "current" is swapped for the ETag just fetched, and
    // any other value is sent as written.
    if (!c.ifMatch.isEmpty())
        headers.insert("If-Match", c.ifMatch == "current" ? current : c.ifMatch);
    const HttpTestReply reply =
        call("PUT", contact->editLink()->href, atomwriter::entryXML(*contact), headers);
    EXPECT_EQ(reply.status, c.expected) << reply.body.constData();
    // With no header and no entry ETag, the server must explain in the body what it requires.
    if (c.ifMatch.isEmpty()) {
        EXPECT_TRUE(reply.body.contains(
            "If-Match or If-None-Match header or entry etag attribute required."));
    }
}

// The current ETag and "*" pass. A stale ETag fails with whichever status conflictStatus names,
// 412 or 409. No header at all gets 412. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(Cases, GDataServerPreconditionTest,
                         ::testing::Values(PreconditionCase{"Current", "current", 412, 200},
                                           PreconditionCase{"Star", "*", 412, 200},
                                           PreconditionCase{"Stale", "\"stale.\"", 412, 412},
                                           PreconditionCase{"StaleAsConflict", "\"stale.\"", 409,
                                                            409},
                                           PreconditionCase{"None", "", 412, 412}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(GDataServerTest, MethodOverride_TurnsAPostIntoADelete)
{
    const QString id = server.seedContacts(kUser, {contactNamed("Anna")}).value(0);
    const GDataEntryPtr contact = fetchContact(id);
    // A POST with an empty body and the override header acts as a DELETE on the edit link.
    EXPECT_EQ(call("POST", contact->editLink()->href, {},
                   {{"X-HTTP-Method-Override", "DELETE"}, {"If-Match", "*"}})
                  .status,
              200);
    // The server keeps the deleted contact as a tombstone, so the store still holds it at index 0.
    EXPECT_TRUE(server.entries(kUser, GDataEntryBase::Kind::Contact)->entries()[0]->isDeleted());
}

TEST_F(GDataServerTest, Feed_PagesWithNextLinksAndTotal)
{
    server.generateContacts(kUser, 25);
    // The server's page size of 10 takes precedence over max-results=2000, so 25 contacts come as
    // pages of 10, 10 and 5: three pages.
    server.setOptions({{"pageSize", 10}});
    QString next = QStringLiteral("/m8/feeds/contacts/default/full?max-results=2000");
    QStringList titles;
    int pages = 0;
    while (!next.isEmpty()) {
        const GDataFeedPtr page = feed(next);
        EXPECT_EQ(page->totalResults(), 25);
        for (const GDataEntryPtr &e : page->entries())
            titles.append(*e->title());
        // A page without a next link ends the loop. The ASSERT below stops a loop whose links
        // never end.
        next = page->nextLink() ? page->nextLink()->href : QString();
        ++pages;
        ASSERT_LT(pages, 10);
    }
    EXPECT_EQ(pages, 3);
    ASSERT_EQ(titles.size(), 25);
    // Generated titles are numbered with five zero-padded digits from 1, and the pages together
    // give each exactly once, in order.
    EXPECT_EQ(titles.front(), QStringLiteral("Contact 00001"));
    EXPECT_EQ(titles.back(), QStringLiteral("Contact 00025"));
    EXPECT_EQ(titles.removeDuplicates(), 0);
}

TEST_F(GDataServerTest, Delete_LeavesATombstoneShownOnlyWithShowDeleted)
{
    const QStringList ids = server.seedContacts(kUser, {contactNamed("Stay"), contactNamed("Go")});
    GDataEntryPtr gone = fetchContact(ids[1]);
    // Deleting with the contact's exact ETag, not "*", checks that a real precondition passes.
    EXPECT_EQ(
        call("DELETE", gone->editLink()->href, {}, {{"If-Match", gone->ETag()->toUtf8()}}).status,
        200);
    EXPECT_EQ(feed(QStringLiteral("/m8/feeds/contacts/default/full"))->entries().size(), 1u);
    const GDataFeedPtr all =
        feed(QStringLiteral("/m8/feeds/contacts/default/full?showdeleted=true"));
    ASSERT_EQ(all->entries().size(), 2u);
    // The tombstone keeps its seeded place and identifier, drops the title, and gets a newer
    // updated time than the live contact had.
    const GDataEntryPtr tombstone = all->entries()[1];
    EXPECT_TRUE(tombstone->isDeleted());
    EXPECT_EQ(tombstone->identifier(), ids[1]);
    EXPECT_FALSE(tombstone->title().has_value());
    EXPECT_GT(tombstone->updatedDate(), gone->updatedDate());
    // After the delete, the edit link no longer serves the entry.
    EXPECT_EQ(call("GET", gone->editLink()->href).status, 404);
}

TEST_F(GDataServerTest, Notes_CarriageReturnsComeBackAsLineFeeds)
{
    GDataEntryPtr contact = contactNamed("Anna");
    // A CR LF pair and a lone CR must both come back as a single LF.
    contact->setContentWithString(QStringLiteral("one\r\ntwo\rthree"));
    const HttpTestReply reply =
        call("POST", "/m8/feeds/contacts/default/full", atomwriter::entryXML(*contact));
    ASSERT_EQ(reply.status, 201);
    EXPECT_EQ(fetchContact(entry(reply)->identifier())->content(),
              QStringLiteral("one\ntwo\nthree"));
}

TEST_F(GDataServerTest, Identifier_IsFetchableAndMembershipsMustNameGroups)
{
    const QString id = server.seedContacts(kUser, {contactNamed("Anna")}).value(0);
    // Identifiers are absolute URLs under the server's base, and a GET on one returns the entry.
    EXPECT_TRUE(id.startsWith(server.baseUrl().toString()));
    EXPECT_EQ(*entry(call("GET", id))->title(), QStringLiteral("Anna"));

    auto contact = std::static_pointer_cast<GDataEntryContact>(contactNamed("Member"));
    // %40 is the percent-encoded '@' of kUser. An href naming a group the server has is accepted
    // with 201. One naming group 999 is refused with 400.
    contact->addGroupMembershipInfo(
        {server.baseUrl().toString() + "/m8/feeds/groups/u%40example.com/base/6", false});
    EXPECT_EQ(
        call("POST", "/m8/feeds/contacts/default/full", atomwriter::entryXML(*contact)).status,
        201);
    contact->setGroupMembershipInfos(
        {{server.baseUrl().toString() + "/m8/feeds/groups/u%40example.com/base/999", false}});
    EXPECT_EQ(
        call("POST", "/m8/feeds/contacts/default/full", atomwriter::entryXML(*contact)).status,
        400);
}

TEST_F(GDataServerTest, Photos_PutGetDeleteWithETags)
{
    const QString id = server.seedContacts(kUser, {contactNamed("Anna")}).value(0);
    auto contact = std::static_pointer_cast<GDataEntryContact>(fetchContact(id));
    const QString photoUrl = contact->photoLink()->href;
    // Before any upload, the contact already has a photo link, but it carries no ETag and a GET on
    // it gives 404.
    EXPECT_FALSE(contact->photoLink()->etag.has_value());
    EXPECT_EQ(call("GET", photoUrl).status, 404);

    const HttpTestReply put =
        call("PUT", photoUrl, "JPEGBYTES", {{"Content-Type", "image/jpeg"}, {"If-Match", "*"}});
    ASSERT_EQ(put.status, 200);
    contact = std::static_pointer_cast<GDataEntryContact>(fetchContact(id));
    const QString etag = contact->photoLink()->etag.value_or(QString());
    EXPECT_FALSE(etag.isEmpty());
    // The PUT answers with an entry whose ETag is the new photo ETag, the same one the contact's
    // photo link now shows.
    EXPECT_EQ(entry(put)->ETag(), etag);
    EXPECT_EQ(call("GET", photoUrl).body, QByteArray("JPEGBYTES"));

    // In a multipart/related body the first part is Atom and the second part is the image. The
    // image's bytes and type replace the stored photo.
    const QByteArray multipart = "--END\r\nContent-Type: application/atom+xml\r\n\r\n<entry/>\r\n"
                                 "--END\r\nContent-Type: image/png\r\n\r\nPNGBYTES\r\n--END--\r\n";
    // A multipart PUT with an outdated If-Match is refused with 412. The same body with the
    // current photo ETag is taken.
    EXPECT_EQ(call("PUT", photoUrl, multipart,
                   {{"Content-Type", "multipart/related; boundary=END"}, {"If-Match", "\"old.\""}})
                  .status,
              412);
    EXPECT_EQ(
        call("PUT", photoUrl, multipart,
             {{"Content-Type", "multipart/related; boundary=END"}, {"If-Match", etag.toUtf8()}})
            .status,
        200);
    const HttpTestReply png = call("GET", photoUrl);
    EXPECT_EQ(png.body, QByteArray("PNGBYTES"));
    // The served Content-Type comes from the image part, not from the earlier JPEG upload. Header
    // names in the reply are looked up in lower case.
    EXPECT_EQ(png.headers.value("content-type"), QByteArray("image/png"));

    // After a DELETE the photo is gone and the contact's photo link loses its ETag again.
    EXPECT_EQ(call("DELETE", photoUrl, {}, {{"If-Match", "*"}}).status, 200);
    EXPECT_EQ(call("GET", photoUrl).status, 404);
    EXPECT_FALSE(std::static_pointer_cast<GDataEntryContact>(fetchContact(id))
                     ->photoLink()
                     ->etag.has_value());
}

TEST_F(GDataServerTest, PhotoOptions_SizeLimitAndUpdatedBump)
{
    const QString id = server.seedContacts(kUser, {contactNamed("Anna")}).value(0);
    const GDataEntryPtr before = fetchContact(id);
    const QString photoUrl = std::static_pointer_cast<GDataEntryContact>(before)->photoLink()->href;
    // A limit of 4 bytes: "TOOBIG" has 6 and gets 413, "OK" has 2 and passes. These PUTs send no
    // If-Match and are still taken.
    server.setOptions({{"photoSizeLimit", 4}});
    EXPECT_EQ(call("PUT", photoUrl, "TOOBIG", {{"Content-Type", "image/jpeg"}}).status, 413);
    EXPECT_EQ(call("PUT", photoUrl, "OK", {{"Content-Type", "image/jpeg"}}).status, 200);
    // By default a photo upload leaves the contact's updated time alone. With photoBumpsUpdated it
    // changes both the updated time and the ETag.
    EXPECT_EQ(fetchContact(id)->updatedDate(), before->updatedDate()); // off by default
    server.setOptions({{"photoBumpsUpdated", true}});
    EXPECT_EQ(call("PUT", photoUrl, "NEW", {{"Content-Type", "image/jpeg"}}).status, 200);
    const GDataEntryPtr after = fetchContact(id);
    EXPECT_GT(after->updatedDate(), before->updatedDate());
    EXPECT_NE(after->ETag(), before->ETag());
}

TEST_F(GDataServerTest, UpdatedMin_ListsOnlyTheEntriesChangedSinceWithTheirTombstones)
{
    const QStringList ids = server.seedContacts(
        kUser, {contactNamed("Old"), contactNamed("Changed"), contactNamed("Gone")});
    // Seeded in order, so "Gone" was written last. One millisecond after its time, all three
    // seeded writes lie before the cutoff, and only the two changes that follow lie after it.
    const QDateTime since = fetchContact(ids[2])->updatedDate().addMSecs(1);
    GDataEntryPtr changed = fetchContact(ids[1]);
    changed->setTitle(QStringLiteral("Changed again"));
    ASSERT_EQ(call("PUT", changed->editLink()->href, atomwriter::entryXML(*changed)).status, 200);
    const GDataEntryPtr gone = fetchContact(ids[2]);
    ASSERT_EQ(
        call("DELETE", gone->editLink()->href, {}, {{"If-Match", gone->ETag()->toUtf8()}}).status,
        200);
    // The ISO time with milliseconds in UTC is percent-encoded so its characters pass through the
    // query string intact.
    const QString min =
        QString::fromLatin1(QUrl::toPercentEncoding(since.toUTC().toString(Qt::ISODateWithMs)));

    // Without showdeleted only the edited contact is listed. With showdeleted the tombstone
    // follows it, and totalResults counts both.
    const GDataFeedPtr live = feed("/m8/feeds/contacts/default/full?updated-min=" + min);
    ASSERT_EQ(live->entries().size(), 1u);
    EXPECT_EQ(*live->entries()[0]->title(), QStringLiteral("Changed again"));
    const GDataFeedPtr all =
        feed("/m8/feeds/contacts/default/full?showdeleted=true&updated-min=" + min);
    ASSERT_EQ(all->entries().size(), 2u);
    EXPECT_EQ(all->totalResults(), 2);
    EXPECT_TRUE(all->entries()[1]->isDeleted());
    EXPECT_EQ(all->entries()[1]->identifier(), ids[2]);
    // A value that is not a date is refused with 400 rather than ignored.
    EXPECT_EQ(call("GET", "/m8/feeds/contacts/default/full?updated-min=yesterday").status, 400);
}

TEST_F(GDataServerTest, Feed_OrderedByLastModifiedWhenAsked)
{
    const QStringList ids =
        server.seedContacts(kUser, {contactNamed("First"), contactNamed("Second")});
    GDataEntryPtr first = fetchContact(ids[0]);
    first->setTitle(QStringLiteral("First, changed"));
    ASSERT_EQ(call("PUT", first->editLink()->href, atomwriter::entryXML(*first)).status, 200);
    const auto titles = [&](const QString &query) {
        QStringList result;
        const GDataFeedPtr page = feed("/m8/feeds/contacts/default/full" + query);
        for (const GDataEntryPtr &e : page->entries())
            result.append(*e->title());
        return result;
    };
    // With no order asked, the feed keeps seeding order even after "First" changed. Sorting by
    // last modified, ascending, puts the untouched "Second" first.
    EXPECT_EQ(titles(QString()), QStringList({"First, changed", "Second"}));
    EXPECT_EQ(titles("?orderby=lastmodified&sortorder=ascending"),
              QStringList({"Second", "First, changed"}));
    EXPECT_EQ(titles("?orderby=lastmodified&sortorder=descending"),
              QStringList({"First, changed", "Second"}));
}

TEST_F(GDataServerTest, Reset_ForgetsAccountsAndFaults)
{
    server.seedContacts(kUser, {contactNamed("Anna")});
    // A fault on sign-in paths, with a count of 5, is installed and then forgotten by reset.
    server.injectFault(QStringLiteral("/accounts/"), 500, 5);
    server.reset();
    // 403 rather than 500 shows both effects: the fault is gone and the account is gone too.
    EXPECT_EQ(signIn(kUser, kPassword).status, 403); // no such account any more, and no fault
}

TEST_F(GDataServerTest, Faults_StatusThenNormalAnswerAndDroppedConnection)
{
    // A count of 1 answers one request with 503, then the same request is served normally.
    server.injectFault(QStringLiteral("/contacts/"), 503, 1);
    EXPECT_EQ(call("GET", QStringLiteral("/m8/feeds/contacts/default/full")).status, 503);
    EXPECT_EQ(call("GET", QStringLiteral("/m8/feeds/contacts/default/full")).status, 200);
    // Qt Network sends an idempotent request again once when the connection closes unanswered.
    server.injectFault(QStringLiteral("/contacts/"), 0, 3, 0, true);
    const HttpTestReply dropped = call("GET", QStringLiteral("/m8/feeds/contacts/default/full"));
    EXPECT_EQ(dropped.status, 0);
    EXPECT_NE(dropped.error, QNetworkReply::NoError);
}

TEST_F(GDataServerTest, ApplyThenDrop_StoresTheEntryAndClosesWithoutAnswer)
{
    // One POST to a contacts path is applied and then its connection is closed without an answer.
    server.injectApplyThenDrop(QStringLiteral("/contacts/"), 1, "POST");
    const QByteArray body =
        atomwriter::entryXML(*GDataEntryContact::contactEntryWithTitle(QStringLiteral("Kept")));
    // A plain socket, so that no network layer sends the request a second time.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(socket.waitForConnected(5000));
    // Raw HTTP/1.1 with an exact Content-Length, so the server reads the whole body and can store
    // the entry before dropping.
    socket.write("POST /m8/feeds/contacts/default/full HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                 "Authorization: GoogleLogin auth=" +
                 token + "\r\nGData-Version: 2.0\r\nContent-Type: application/atom+xml\r\n" +
                 "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    QByteArray answer;
    // Reads until the peer closes or 10 s pass with no data. The final readAll picks up bytes that
    // arrived along with the close.
    while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10000))
        answer += socket.readAll();
    answer += socket.readAll();
    EXPECT_TRUE(answer.isEmpty()) << answer.constData();
    EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState);

    const GDataFeedPtr stored = server.entries(kUser, GDataEntryBase::Kind::Contact);
    ASSERT_EQ(stored->entries().size(), 1u);
    EXPECT_EQ(stored->entries()[0]->title(), QStringLiteral("Kept"));
    // The fault is used up: the next write is answered.
    EXPECT_EQ(call("POST", QStringLiteral("/m8/feeds/contacts/default/full"), body).status, 201);
}

// The first server lives only in the inner scope. It is destroyed there, before the file is
// checked and a second server reads it.
TEST(GDataServerStateTest, StateFile_KeepsAccountsAcrossRestarts)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("account.json"));
    QString id;
    {
        GDataTestServer server;
        ASSERT_TRUE(server.start({QStringLiteral("--state"), state}));
        server.addAccount(kUser, kPassword);
        id = server.seedContacts(kUser, {contactNamed("Kept", {kProperty})}).value(0);
    }
    // The state holds the accounts' passwords.
    EXPECT_EQ(QFileInfo(state).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadUser | QFileDevice::WriteUser);
    GDataTestServer server;
    // The id before "/m8/" is the first server's base URL. Handing it over as the id base lets the
    // restarted server give the same identifiers, checked below.
    ASSERT_TRUE(server.start({QStringLiteral("--state"), state, QStringLiteral("--id-base"),
                              id.left(id.indexOf(QLatin1String("/m8/")))}));
    const GDataFeedPtr contacts = server.entries(kUser, GDataEntryBase::Kind::Contact);
    ASSERT_EQ(contacts->entries().size(), 1u);
    EXPECT_EQ(contacts->entries()[0]->identifier(), id);
    EXPECT_EQ(contacts->entries()[0]->title(), QStringLiteral("Kept"));
    EXPECT_EQ(propertyNames(*contacts->entries()[0]), QStringList({kProperty}));
}

// A program's connection still open, with half a request sent, when the server is asked to stop:
// the server ends as asked, and what it held is there at its next start.
TEST(GDataServerStateTest, StateFile_KeepsAccountsWhenStoppedWithAConnectionOpen)
{
    // A second fixture-less case: the server must stop while a client is still in the middle of a
    // request, and its state must still be saved.
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("account.json"));
    {
        GDataTestServer server;
        ASSERT_TRUE(server.start({QStringLiteral("--state"), state}));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, server.baseUrl().port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        // The request has no blank line after its headers, so it is never complete and the
        // connection stays open when stop() is called.
        socket.write("GET /m8/feeds/contacts/default/full HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        ASSERT_TRUE(socket.waitForBytesWritten(5000));
        server.addAccount(kUser, kPassword);
        server.seedContacts(kUser, {contactNamed("Kept", {kProperty})});
        server.stop();
    }
    GDataTestServer server;
    ASSERT_TRUE(server.start({QStringLiteral("--state"), state}));
    const GDataFeedPtr contacts = server.entries(kUser, GDataEntryBase::Kind::Contact);
    // entries() may return null when the account is missing, so this is checked before the size.
    ASSERT_TRUE(contacts);
    ASSERT_EQ(contacts->entries().size(), 1u);
    EXPECT_EQ(contacts->entries()[0]->title(), QStringLiteral("Kept"));
}

// A server killed outright keeps what reached its file: the changes get there while it runs, not
// only when it stops. A copy of the file taken then serves them to a second server.
TEST(GDataServerStateTest, StateFile_FollowsChangesWhileTheServerRuns)
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("account.json"));
    GDataTestServer server;
    ASSERT_TRUE(server.start({QStringLiteral("--state"), state}));
    server.addAccount(kUser, kPassword);
    const QStringList ids = server.seedContacts(
        kUser, {contactNamed("First", {kProperty}), contactNamed("Second", {kProperty})});
    ASSERT_EQ(ids.size(), 2);
    // Polls the state file every 20 ms for up to 5 s until every part appears in its text. On
    // timeout it returns quietly, and the checks that follow report the failure.
    const auto waitUntilTheFileHolds = [&](const QByteArrayList &parts) {
        QDeadlineTimer deadline(5000);
        for (;;) {
            QFile file(state);
            const QByteArray text = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            if (std::all_of(parts.begin(), parts.end(),
                            [&](const QByteArray &part) { return text.contains(part); }) ||
                deadline.hasExpired())
                return;
            QThread::msleep(20);
        }
    };
    // A copy of the file as it stands, served by a second server.
    const auto servedFromACopy = [&](const QString &name) {
        const QString copy = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(state, copy));
        GDataTestServer second;
        EXPECT_TRUE(second.start({QStringLiteral("--state"), copy, QStringLiteral("--id-base"),
                                  ids[0].left(ids[0].indexOf(QLatin1String("/m8/")))}));
        return second.entries(kUser, GDataEntryBase::Kind::Contact);
    };
    waitUntilTheFileHolds({"First", "Second"});
    const GDataFeedPtr contacts = servedFromACopy(QStringLiteral("copy.json"));
    ASSERT_EQ(contacts->entries().size(), 2u);
    EXPECT_EQ(contacts->entries()[0]->title(), QStringLiteral("First"));
    EXPECT_EQ(contacts->entries()[1]->title(), QStringLiteral("Second"));

    // An entry written to the file before is written again once it changes.
    const QByteArray photo = "PHOTO-OF-THE-FIRST";
    // setPhoto returns the new photo ETag. The file is then awaited for the photo in Base64, which
    // shows the already-saved contact was written again.
    const QString photoETag = server.setPhoto(kUser, ids[0], photo);
    waitUntilTheFileHolds({photo.toBase64()});
    const GDataFeedPtr later = servedFromACopy(QStringLiteral("later.json"));
    ASSERT_EQ(later->entries().size(), 2u);
    const auto first = std::static_pointer_cast<GDataEntryContact>(later->entries()[0]);
    ASSERT_TRUE(first->photoLink().has_value());
    EXPECT_EQ(first->photoLink()->etag, photoETag);
}

// The --demo flag alone must create the demo account with at least one contact.
TEST(GDataServerDemoTest, Demo_AddsAnAccountWithContacts)
{
    GDataTestServer server;
    ASSERT_TRUE(server.start({QStringLiteral("--demo")}));
    EXPECT_FALSE(server.entries(QStringLiteral("demo@example.com"), GDataEntryBase::Kind::Contact)
                     ->entries()
                     .empty());
}

} // namespace
