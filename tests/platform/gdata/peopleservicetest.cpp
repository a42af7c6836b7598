// The contact service on the People protocol against the loopback server's People face: lists
// followed to the end or failed whole, batches as People calls, one write of an account in flight,
// retries that never send a create twice, token renewal, photos without a token, and lists that
// lag behind the service's own writes.

#include "tests/support/gdatatestserver.h"

#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/entries/gdatafeedcontact.h"
#include "platform/gdata/entries/gdatafeedcontactgroup.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/gdatahttpfetcher.h"
#include "platform/gdata/gdataservicegooglecontact.h"
#include "platform/gdata/oauth/oauthcredential.h"
#include "platform/gdata/people/peopleconstants.h"
#include "platform/gdata/people/peoplefeedurl.h"
#include "platform/gdata/people/peoplereader.h"
#include "platform/gdata/people/peoplerecentwrites.h"
#include "platform/gdata/people/peoplewritequeue.h"
#include "tests/support/logcapture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// Drives the contact service in its People mode against a loopback test server and checks both
// what the service returns and what the server stored or logged. Service calls are asynchronous,
// so each test starts a call and then pumps the Qt event loop until a completion callback fires.
// The fixture sets everything up per test: it starts the server, registers an account and an OAuth
// client, mints a token, and points the service at the server with a short retry policy and a
// state file in a temporary directory. The run helper wraps each call so its feed, entry or error
// lands in a shared Outcome. Assertions then compare that Outcome with the server's store and with
// its request log, which shows how often each endpoint was hit.
const QString kUser = QStringLiteral("people@example.com");
const QString kClientId = QStringLiteral("tolvane-people.apps.loopback");
const QString kClientSecret = QStringLiteral("people-secret-31c4");
const QString kListPath = QStringLiteral("/v1/people/me/connections");

// Collects whatever the completion callback delivers: a feed for lists and batches, an entry for
// single reads and writes, or an error. done is the flag waitFor polls. run's callbacks each
// capture the shared_ptr, so the Outcome stays alive for a completion that arrives after run has
// returned.
struct Outcome
{
    bool done = false;
    GDataFeedPtr feed;
    GDataEntryPtr entry;
    std::optional<GDataError> error;
};

// Pumps the Qt event loop in slices of up to 2 ms until flag turns true or timeoutMs passes. The
// service's callbacks only run inside processEvents, so without this loop no completion would ever
// arrive. flag is read through a reference, so a callback that sets it mid-slice ends the wait.
// The function returns the flag itself rather than whether time ran out. With the default of 60000
// ms, a hung call fails after one minute.
bool waitFor(const bool &flag, int timeoutMs = 60000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!flag && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    return flag;
}

// Matches each logged url by plain substring, so a part matches wherever it occurs. For example,
// ":updateContact" also matches ":updateContactPhoto", and "Contact" matches every contact call.
// Matches keep log order, which callers rely on when they take last().
QJsonArray requestsOf(const QJsonArray &log, const QString &pathPart)
{
    QJsonArray found;
    for (const QJsonValue &request : log) {
        if (request.toObject().value("url").toString().contains(pathPart))
            found.append(request);
    }
    return found;
}

GDataEntryContactPtr newContact(const QString &name, int batchID)
{
    auto entry = GDataEntryContact::contactEntryWithTitle(name);
    entry->setEmailAddresses(
        {GDataEmail{name + "@people.example", QString(kGDataContactHome), std::nullopt, false}});
    entry->setBatchID(QString::number(batchID));
    entry->setBatchOperation(QString(kGDataBatchOperationInsert));
    return entry;
}

// Numbers the contacts from 1 in the order given, so createFeed({"Ada", "Ben"}) holds batch IDs
// "1" and "2". Every entry is an insert, so the feed is a batch of creates.
GDataFeedPtr createFeed(const QStringList &names)
{
    GDataFeedPtr feed = GDataFeedContact::contactFeed();
    int id = 1;
    for (const QString &name : names)
        feed->addEntry(newContact(name, id++));
    return feed;
}

// Sorts the titles so comparisons ignore the order the service lists in. An entry without a title
// counts as an empty string rather than being dropped, so a wrong entry count still shows in the
// comparison.
QStringList titlesOf(const GDataFeedPtr &feed)
{
    QStringList titles;
    for (const GDataEntryPtr &entry : feed->entries())
        titles.append(entry->title().value_or(QString()));
    titles.sort();
    return titles;
}

// Fixture for the tests that need a live server. gtest builds a new fixture for each test, so each
// test gets its own server, account, token and state directory, and no test sees another's
// contacts, faults or held sync tokens.
class PeopleServiceTest : public ::testing::Test
{
protected:
    // Order matters here. The server has to be started before its base URL is read or a token
    // minted, and the account and OAuth client have to exist before mintToken. The service is
    // given only the serialized refresh token with an empty third field, so its first call has to
    // obtain an access token itself. The two reset calls at the top clear state kept in the people
    // namespaces, outside this fixture, so it cannot carry over from the previous test.
    void SetUp() override
    {
        peoplerecentwrites::forgetAll();
        peoplewritequeue::forgetPaces();
        // The photo listener is asked for port 0. The GIF test compares photo URLs with the port
        // the server then reports through photoPort().
        ASSERT_TRUE(server.start({QStringLiteral("--photo-port"), QStringLiteral("0")}));
        server.addAccount(kUser, QStringLiteral("unused"));
        server.registerOAuthClient(kClientId, kClientSecret);
        minted = server.mintToken(kUser, kClientId);
        service.setProtocol(GDataServiceGoogleContact::Protocol::People);
        service.setBaseUrl(server.baseUrl());
        service.setOAuthClient(kClientId, kClientSecret);
        service.setUserCredentials(kUser,
                                   serializeOAuthCredential({kClientId, minted.refreshToken, {}}));
        // Short delays keep the fault tests quick: before jitter, the six waits add up to 20 + 40
        // + 80 + 160 + 320 + 640 = 1260 ms, and jitterPercent 20 applies on top. Tests that need
        // another budget replace this policy with their own.
        GDataServiceGoogleContact::RetryPolicy fast;
        fast.maxRetries = 6;
        fast.delaysMs = {20, 40, 80, 160, 320, 640};
        fast.jitterPercent = 20;
        service.setPeopleRetryPolicy(fast);
        // The state file lives in this test's own temporary directory, so each test begins with no
        // held sync tokens. If the directory is invalid, SetUp stops before the service is pointed
        // at it.
        ASSERT_TRUE(stateDir.isValid());
        service.setPeopleStateFile(stateFile());
    }

    QString stateFile() const { return stateDir.filePath("people-sync-tokens.json"); }

    QString heldSyncToken(const QString &list = QStringLiteral("contacts")) const
    {
        QFile file(stateFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll())
            .object()
            .value(kUser + "/" + list)
            .toObject()
            .value("token")
            .toString();
    }

    // Hands send three callbacks; each caller forwards only the ones its service call takes and
    // ignores the rest through unnamed auto parameters. Whichever callback fires fills the Outcome
    // and sets done. The wait uses EXPECT because gtest's ASSERT cannot be used in a function that
    // returns a value. On a timeout the caller gets an Outcome with nothing set, and its own
    // assertions report what is missing.
    template <typename Send> std::shared_ptr<Outcome> run(Send send)
    {
        auto outcome = std::make_shared<Outcome>();
        auto onFeed = [outcome](const GDataServiceTicketPtr &, const GDataFeedPtr &feed) {
            outcome->feed = feed;
            outcome->done = true;
        };
        auto onEntry = [outcome](const GDataServiceTicketPtr &, const GDataEntryPtr &entry) {
            outcome->entry = entry;
            outcome->done = true;
        };
        auto onError = [outcome](const GDataServiceTicketPtr &, const GDataError &error) {
            outcome->error = error;
            outcome->done = true;
        };
        send(onFeed, onEntry, onError);
        EXPECT_TRUE(waitFor(outcome->done)) << "no completion";
        return outcome;
    }

    // Lists the default full contact feed. showDeleted is the switch the sync-token tests use:
    // with it, the service sends the held token and the list can include deleted persons. The
    // query is captured by reference, which holds because send runs synchronously inside run.
    std::shared_ptr<Outcome> fetchContacts(bool showDeleted = false)
    {
        auto query = GDataQueryContact::contactQueryWithFeedURL(
            service.feedURL(kGDataGoogleContactDefaultFullFeed));
        query.setShouldShowDeleted(showDeleted);
        return run([&](auto onFeed, auto, auto onError) {
            service.fetchContactQuery(query, nullptr, onFeed, onError);
        });
    }

    // Costs one full list fetch, since the batch URL is taken from the listed feed's batch link.
    // That list request lands in the request log and meets any list fault already in place, so
    // most callers take the URL before injecting faults or clearing the log. Without a feed or
    // link it returns an empty, invalid QUrl.
    QUrl contactBatchURL()
    {
        const auto list = fetchContacts();
        EXPECT_TRUE(list->feed);
        const auto link = list->feed ? list->feed->batchLink() : std::nullopt;
        return link ? link->URL() : QUrl();
    }

    // Sends feed as one batch to url and waits for the combined result. Per-entry outcomes come
    // back as batchStatus codes on the returned feed's entries; the error callback is left for
    // failures of the call as a whole.
    std::shared_ptr<Outcome> batch(const GDataFeed &feed, const QUrl &url)
    {
        return run([&](auto onFeed, auto, auto onError) {
            service.fetchContactBatchFeedWithBatchFeed(feed, url, nullptr, onFeed, onError);
        });
    }

    // Reads the server's own store rather than going through the service, so it shows what was
    // really applied. Entries marked deleted are skipped and the titles are sorted, which makes
    // this the reference the write tests compare against.
    QStringList serverTitles()
    {
        QStringList titles;
        const GDataFeedPtr stored = server.entries(kUser, GDataEntryBase::Kind::Contact);
        for (const GDataEntryPtr &entry : stored->entries()) {
            if (!entry->isDeleted())
                titles.append(entry->title().value_or(QString()));
        }
        titles.sort();
        return titles;
    }

    // Puts count contacts straight into the server's store, bypassing the service. Titles carry a
    // two-digit zero-padded index: seed(3) gives "Seeded 00", "Seeded 01" and "Seeded 02", so
    // sorted order matches creation order for up to 100 contacts.
    void seed(int count)
    {
        std::vector<GDataEntryPtr> contacts;
        for (int i = 0; i < count; ++i)
            contacts.push_back(GDataEntryContact::contactEntryWithTitle(
                QStringLiteral("Seeded %1").arg(i, 2, 10, QLatin1Char('0'))));
        server.seedContacts(kUser, contacts);
    }

    // Members are destroyed in reverse order of declaration. So the service goes first, then the
    // server it talks to, then the directory holding its state file.
    QTemporaryDir stateDir;
    GDataTestServer::MintedToken minted;
    GDataTestServer server;
    GDataServiceGoogleContact service;
};

TEST_F(PeopleServiceTest, FullList_FollowsEveryPageWithTheFieldsAndABearerTokenOnlyThere)
{
    seed(5);
    // With the server's pages held to two persons, the five seeded ones need three list requests,
    // 2 + 2 + 1, which the page count below checks. The service itself asks for pageSize=1000, so
    // it is the server's option that splits the list.
    server.setOptions({{"peoplePageLimit", 2}});
    // Cleared after seeding and setting options, so the log holds only this fetch's requests.
    server.clearRequestLog();
    const auto outcome = fetchContacts();
    ASSERT_FALSE(outcome->error) << outcome->error->description.toStdString();
    ASSERT_EQ(outcome->feed->entries().size(), 5u);
    // Entry identifiers are full URLs under the server's base, in the form <base>/v1/people/<id>.
    // Later tests take the last path section of one to form a resource name.
    const QString api = server.baseUrl().toString();
    for (const GDataEntryPtr &entry : outcome->feed->entries())
        EXPECT_TRUE(entry->identifier().startsWith(api + "/v1/people/"));
    // The feed's own links are the layer's form, never sent as such.
    ASSERT_TRUE(outcome->feed->batchLink());
    EXPECT_TRUE(service.isServiceURL(outcome->feed->batchLink()->URL()));
    EXPECT_FALSE(service.isPeopleAPIURL(outcome->feed->batchLink()->URL()));

    // The log is taken once and serves both the per-page checks and the search of its whole text
    // for the secret.
    const QJsonArray log = server.requestLog();
    const QJsonArray pages = requestsOf(log, kListPath);
    ASSERT_EQ(pages.size(), 3);
    for (const QJsonValue &page : pages) {
        const QString url = page.toObject().value("url").toString();
        EXPECT_TRUE(url.contains("sources=READ_SOURCE_TYPE_CONTACT")) << url.toStdString();
        EXPECT_TRUE(url.contains("pageSize=1000")) << url.toStdString();
        EXPECT_TRUE(url.contains("personFields=names")) << url.toStdString();
        // The server's page tokens hold '+', '/' and '=': they go percent-encoded.
        const QString token = QUrlQuery(QUrl(url)).queryItemValue("pageToken", QUrl::FullyEncoded);
        EXPECT_FALSE(token.contains(u'+') || token.contains(u'/') || token.contains(u'='))
            << url.toStdString();
        // The server logs this header with its value replaced. The check therefore proves a Bearer
        // scheme went with every page without the token showing in the log.
        EXPECT_EQ(page.toObject().value("headers").toObject().value("authorization").toString(),
                  QStringLiteral("Bearer <redacted>"));
    }
    // The token and the secret appear nowhere in what the server logged.
    const QString logText = QString::fromUtf8(QJsonDocument(log).toJson());
    EXPECT_FALSE(logText.contains(kClientSecret));
    // The same address on another port is not the service's API, so requestForURL must build that
    // request without an Authorization header.
    EXPECT_FALSE(service.requestForURL(QUrl("http://127.0.0.1:1/v1/people/c1"))
                     .hasRawHeader("Authorization"));
}

TEST_F(PeopleServiceTest, FullList_AnUnreadablePageFailsTheWholeFetch)
{
    using Fault = std::function<void(GDataTestServer &)>;
    // Each factory returns a fault to install later, so every case installs its own on a server
    // cleared of the previous one. Both key on "pageToken", which the first page of a list does
    // not carry, so the failure lands after part of the list has already been read.
    const auto replaced = [](const QByteArray &body, const QByteArray &type) -> Fault {
        return [body, type](GDataTestServer &s) {
            s.injectReplacedAnswer(kListPath, "pageToken", body, type, 10);
        };
    };
    const auto pageFault = [](GDataTestServer::QueryFault fault, int status) -> Fault {
        return [fault, status](GDataTestServer &s) {
            s.injectQueryFault(kListPath, "pageToken", fault, status, 10);
        };
    };
    // An expectedCode of 0 stands for a failure below HTTP, such as a body cut short, which the
    // service reports as a negative code. Any other value must match the error code exactly.
    struct Case
    {
        const char *name;
        Fault fault;
        int expectedCode;
    };
    const Case cases[] = {
        {"malformed JSON", pageFault(GDataTestServer::QueryFault::MalformedBody, 0),
         kGDataErrorBadResponse},
        {"truncated page", pageFault(GDataTestServer::QueryFault::CutBody, 0), 0},
        {"an HTML page with 200",
         replaced("<html><body>Sign in to continue</body></html>", "text/html"),
         kGDataErrorBadResponse},
        {"a person without resourceName",
         replaced(R"({"connections":[{"etag":"e","names":[{"unstructuredName":"X"}]}],)"
                  R"("totalItems":4})",
                  "application/json"),
         kGDataErrorBadResponse},
        {"server error after its retries", pageFault(GDataTestServer::QueryFault::Status, 500),
         500},
        {"refused page", pageFault(GDataTestServer::QueryFault::Status, 400), 400},
    };
    // Four persons at two per page make exactly two pages. Each fault therefore hits the second
    // page while the first page's two persons are already in hand.
    seed(4);
    server.setOptions({{"peoplePageLimit", 2}});
    // Every case must end with an error and no feed at all: the two persons already read are never
    // delivered on their own.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearFaults();
        c.fault(server);
        const auto outcome = fetchContacts();
        ASSERT_TRUE(outcome->error);
        if (c.expectedCode != 0)
            EXPECT_EQ(outcome->error->code, c.expectedCode);
        else
            EXPECT_LT(outcome->error->code, 0) << "a network error";
        EXPECT_FALSE(outcome->feed);
    }
    // With the faults gone, the same fetch returns all four persons, showing the failed attempts
    // left nothing behind that spoils the next list.
    server.clearFaults();
    const auto whole = fetchContacts();
    ASSERT_TRUE(whole->feed);
    EXPECT_EQ(whole->feed->entries().size(), 4u);
}

// Google's count may hold persons its list never shows: a short list is no failure, but its
// total stays above its entries, which marks it incomplete, so that nothing missing from it is
// read as deleted; the next list is whole.
TEST_F(PeopleServiceTest, FullList_AShortListIsKeptAsIncomplete)
{
    seed(4);
    const auto whole = fetchContacts();
    ASSERT_TRUE(whole->feed);
    // The first, whole list sets the baseline: its totalResults equals the four seeded persons.
    EXPECT_EQ(whole->feed->totalResults(), 4);
    const QString one = whole->feed->entries().at(0)->identifier();
    // The resource name is "people/" plus the identifier's last path section. peopleJson returns
    // the server's stored JSON for that person, which becomes the only connection of the short
    // answer.
    const QJsonObject person = server.peopleJson(kUser, "people/" + one.section('/', -1));
    // The replacement keys on "personFields", which every list request carries, and claims
    // totalItems 4 for a page that holds one person. The test expects the fetch after it to be
    // whole again.
    server.injectReplacedAnswer(
        kListPath, "personFields",
        QJsonDocument(QJsonObject{{"connections", QJsonArray{person}}, {"totalItems", 4}})
            .toJson(QJsonDocument::Compact),
        "application/json");
    const auto shortList = fetchContacts();
    ASSERT_FALSE(shortList->error) << shortList->error->description.toStdString();
    ASSERT_EQ(shortList->feed->entries().size(), 1u);
    EXPECT_EQ(shortList->feed->entries().at(0)->identifier(), one);
    EXPECT_EQ(shortList->feed->totalResults(), 4) << "more than it holds: incomplete";
    const auto next = fetchContacts();
    ASSERT_TRUE(next->feed);
    EXPECT_EQ(next->feed->entries().size(), 4u);
    EXPECT_EQ(next->feed->totalResults(), 4);
}

// A person Google renamed lists under its new name with the old one among its previous names,
// on a whole list and on the held sync token's changes alike, so neither reads as a deletion.
TEST_F(PeopleServiceTest, FullList_ARenamedPersonCarriesItsOldIdentifier)
{
    seed(2);
    const auto before = fetchContacts(true);
    ASSERT_FALSE(before->error);
    const QString old = before->feed->entries().at(0)->identifier();
    // renamePerson gives the person a new resource name on the server and returns it. Entries are
    // matched to it by that name's last path section.
    const QString renamed = server.renamePerson(kUser, "people/" + old.section(u'/', -1));
    ASSERT_FALSE(renamed.isEmpty());
    // Both lists in the braces are fetched before the loop body runs. The first is the showDeleted
    // list, which works from the token held since before; the second is a plain full list. In
    // each, the person must show once, under its new name, with the old identifier only in
    // previousIdentifiers, and every other person must carry none.
    for (const auto &list : {fetchContacts(true), fetchContacts()}) {
        ASSERT_FALSE(list->error) << list->error->description.toStdString();
        int found = 0;
        for (const GDataEntryPtr &entry : list->feed->entries()) {
            EXPECT_NE(entry->identifier(), old);
            const auto &contact = static_cast<const GDataEntryContact &>(*entry);
            if (entry->identifier().endsWith(u'/' + renamed.section(u'/', -1))) {
                ++found;
                EXPECT_FALSE(entry->isDeleted());
                EXPECT_EQ(contact.previousIdentifiers(), QStringList{old});
            } else {
                EXPECT_TRUE(contact.previousIdentifiers().isEmpty());
            }
        }
        EXPECT_EQ(found, 1);
    }
}

// The next page is asked for before a page is read; when the page then fails to read, the list
// fails once, and the answer of the page asked ahead is let go.
TEST_F(PeopleServiceTest, FullList_APageAskedAheadOfAnUnreadablePageIsLetGo)
{
    seed(4);
    server.setOptions({{"peoplePageLimit", 2}});
    // The replacement answers the second page, the first one to carry a pageToken. It holds a
    // person without a resourceName and a nextPageToken of "ahead", so the log can show whether
    // the page after the unreadable one was requested.
    server.injectReplacedAnswer(
        kListPath, "pageToken",
        R"({"connections":[{"etag":"e"}],"nextPageToken":"ahead","totalItems":4})",
        "application/json", 2);
    server.clearRequestLog();
    auto query = GDataQueryContact::contactQueryWithFeedURL(
        service.feedURL(kGDataGoogleContactDefaultFullFeed));
    // Counts both callbacks together, so a second completion caused by the page asked ahead would
    // raise the count to 2.
    int completions = 0;
    bool done = false;
    std::optional<GDataError> error;
    service.fetchContactQuery(
        query, nullptr,
        [&](const GDataServiceTicketPtr &, const GDataFeedPtr &) {
            ++completions;
            done = true;
        },
        [&](const GDataServiceTicketPtr &, const GDataError &failure) {
            ++completions;
            error = failure;
            done = true;
        });
    ASSERT_TRUE(waitFor(done));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, kGDataErrorBadResponse);
    // The error can arrive before the request for the page asked ahead shows in the log, so the
    // log is polled for up to 10 s until it does.
    bool askedAhead = false;
    QDeadlineTimer deadline(10000);
    while (!askedAhead && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        askedAhead = !requestsOf(server.requestLog(), "pageToken=ahead").isEmpty();
    }
    EXPECT_TRUE(askedAhead);
    // Once that request is seen, 300 ms more of event processing gives its answer time to come
    // back. completions staying at 1 shows that answer did not become a second completion.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(completions, 1);
}

TEST_F(PeopleServiceTest, Batch_CreatesGoOnceWithOneWriteOfTheAccountInFlight)
{
    const QUrl url = contactBatchURL();
    // Set after the batch URL is taken, so the list behind contactBatchURL is not slowed. Each
    // write then holds the server for 300 ms, long enough for the two batches to overlap if the
    // service let them.
    server.setOptions({{"mutationDelayMs", 300}});
    ASSERT_TRUE(url.isValid());
    const GDataFeedPtr first = createFeed({"Ada", "Ben"});
    const GDataFeedPtr second = createFeed({"Cy", "Dee"});
    auto one = std::make_shared<Outcome>();
    auto two = std::make_shared<Outcome>();
    // Both batches are started without waiting, so the second one is issued while the first one's
    // creates are still in flight.
    for (const auto &[feed, outcome] : {std::pair{first, one}, std::pair{second, two}}) {
        auto done = outcome;
        service.fetchContactBatchFeedWithBatchFeed(
            *feed, url, nullptr,
            [done](const GDataServiceTicketPtr &, const GDataFeedPtr &result) {
                done->feed = result;
                done->done = true;
            },
            [done](const GDataServiceTicketPtr &, const GDataError &error) {
                done->error = error;
                done->done = true;
            });
    }
    // A read does not wait behind the writes.
    const auto list = fetchContacts();
    EXPECT_FALSE(list->error);
    // two->done still being false shows the list came back while the second batch was still
    // waiting behind the first.
    EXPECT_FALSE(two->done) << "the list waited for the writes";
    ASSERT_TRUE(waitFor(one->done));
    ASSERT_TRUE(waitFor(two->done));
    ASSERT_TRUE(one->feed && two->feed);
    // Each create of the first batch reports 201, and its identifier lies under /v1/people/.
    for (const GDataEntryPtr &entry : one->feed->entries()) {
        ASSERT_TRUE(entry->batchStatus());
        EXPECT_EQ(entry->batchStatus()->code, 201u);
        EXPECT_TRUE(entry->identifier().contains("/v1/people/"));
    }
    // This is the server's high-water mark of concurrent writes for the account. A value of 1
    // means the two batches' write requests ran one at a time, even though both batches were
    // issued together.
    EXPECT_EQ(server.mostMutationsInFlight(kUser), 1);
    EXPECT_EQ(serverTitles(), QStringList({"Ada", "Ben", "Cy", "Dee"}));
}

TEST_F(PeopleServiceTest, Batch_CreateAfterAPossibleApplyIsNeverResent)
{
    // onServer is what the store must hold afterwards. Both cases expect every entry's status to
    // be 503 and exactly one create request. That includes the case where the server applied the
    // creates and only the answer was lost.
    struct Case
    {
        const char *name;
        std::function<void(GDataTestServer &)> fault;
        QStringList onServer;
    };
    const Case cases[] = {
        {"503", [](GDataTestServer &s) { s.injectFault(":batchCreateContacts", 503, 5); }, {}},
        {"applied then dropped",
         [](GDataTestServer &s) { s.injectApplyThenDrop(":batchCreateContacts"); },
         {"Eve", "Fay"}},
    };
    // Fetched once before the loop. reset below clears the server's data while the service keeps
    // the same base URL, so this batch URL stays usable for every case.
    const QUrl url = contactBatchURL();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // reset wipes accounts, clients and tokens along with the contacts, so each case registers
        // them again and hands the service the refresh token just minted. This local minted hides
        // the fixture's member of the same name.
        server.reset();
        server.addAccount(kUser, QStringLiteral("unused"));
        server.registerOAuthClient(kClientId, kClientSecret);
        const auto minted = server.mintToken(kUser, kClientId);
        service.setUserCredentials(kUser,
                                   serializeOAuthCredential({kClientId, minted.refreshToken, {}}));
        // The fault goes in before the log is cleared, and only the batch call follows, so the
        // single logged create is the service's one attempt.
        c.fault(server);
        server.clearRequestLog();
        const auto outcome = batch(*createFeed({"Eve", "Fay"}), url);
        ASSERT_FALSE(outcome->error) << outcome->error->description.toStdString();
        for (const GDataEntryPtr &entry : outcome->feed->entries()) {
            ASSERT_TRUE(entry->batchStatus());
            EXPECT_EQ(entry->batchStatus()->code, 503u);
        }
        EXPECT_EQ(requestsOf(server.requestLog(), ":batchCreateContacts").size(), 1);
        EXPECT_EQ(serverTitles(), c.onServer);
    }
}

TEST_F(PeopleServiceTest, Batch_RefusalsAndStaleDeletesAreStatusesOfTheirOwnEntries)
{
    const QUrl url = contactBatchURL();
    // The server refuses the entry at position 3 counted from zero. Of A0 to A4, only A3 gets 400
    // and the other four are created: codes 201, 201, 201, 400, 201.
    server.refusePeopleBatchEntry(3, 400, QStringLiteral("Invalid e-mail."));
    const auto created = batch(*createFeed({"A0", "A1", "A2", "A3", "A4"}), url);
    ASSERT_FALSE(created->error) << created->error->description.toStdString();
    std::vector<unsigned> codes;
    for (const GDataEntryPtr &entry : created->feed->entries())
        codes.push_back(entry->batchStatus()->code);
    EXPECT_EQ(codes, (std::vector<unsigned>{201, 201, 201, 400, 201}));
    EXPECT_EQ(serverTitles(), QStringList({"A0", "A1", "A2", "A4"}));

    // A0 changes after it was read: its delete is refused and it stays; A1's goes.
    auto changed = std::static_pointer_cast<GDataEntryContact>(created->feed->entries()[0]->copy());
    changed->setTitle(QStringLiteral("A0 changed"));
    const auto update = run([&](auto, auto onEntry, auto onError) {
        service.fetchContactEntryByUpdatingEntry(*changed, changed->editLink()->URL(), nullptr,
                                                 onEntry, onError);
    });
    ASSERT_FALSE(update->error);
    GDataFeedPtr deletes = GDataFeedContact::contactFeed();
    // Copies from the create result keep each entry's etag. Batch IDs are set to 0 and 1, and the
    // old status is cleared so the copy does not start with the create's 201.
    for (size_t i : {0u, 1u}) {
        GDataEntryPtr entry = created->feed->entries()[i]->copy();
        entry->setBatchID(QString::number(i));
        entry->setBatchOperation(QString(kGDataBatchOperationDelete));
        entry->setBatchStatus(std::nullopt);
        deletes->addEntry(entry);
    }
    const auto deleted = batch(*deletes, url);
    ASSERT_FALSE(deleted->error) << deleted->error->description.toStdString();
    // 412 is the precondition failure for A0's outdated etag. It is the status of that one entry,
    // not an error of the batch, and the same batch still deletes A1 with 200.
    EXPECT_EQ(deleted->feed->entries()[0]->batchStatus()->code, 412u);
    EXPECT_EQ(deleted->feed->entries()[1]->batchStatus()->code, 200u);
    EXPECT_EQ(serverTitles(), QStringList({"A0 changed", "A2", "A4"}));
}

// A batch update is never sent twice either: its contacts are read back, and each one's status is
// what the read shows.
TEST_F(PeopleServiceTest, Batch_UpdatesWithoutAnAnswerAreReadBackNotSentAgain)
{
    const QUrl url = contactBatchURL();
    const auto created = batch(*createFeed({"U0", "U1"}), url);
    ASSERT_FALSE(created->error);
    // The cases run in order on the same two contacts. Each case reads them afresh, so its update
    // starts from the current etags and titles; the second case therefore sends titles ending in "
    // new newer".
    struct Case
    {
        const char *label;
        std::function<void(GDataTestServer &)> fault;
        QString suffix;
        unsigned expectedCode;
    };
    const Case cases[] = {
        {"applied, then the connection dropped",
         [](GDataTestServer &s) { s.injectApplyThenDrop("batchUpdateContacts"); }, " new", 200},
        {"refused with 503 before it was applied",
         [](GDataTestServer &s) { s.injectFault("batchUpdateContacts", 503, 1); }, " newer", 503},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto current = fetchContacts();
        ASSERT_TRUE(current->feed);
        const QStringList before = serverTitles();
        GDataFeedPtr updates = GDataFeedContact::contactFeed();
        for (const GDataEntryPtr &read : current->feed->entries()) {
            GDataEntryPtr entry = read->copy();
            entry->setTitle(*read->title() + c.suffix);
            // Batch IDs count up from 0 as entries are added: the first update gets "0", the next
            // "1".
            entry->setBatchID(QString::number(updates->entries().size()));
            entry->setBatchOperation(QString(kGDataBatchOperationUpdate));
            updates->addEntry(entry);
        }
        server.clearRequestLog();
        // The fault is installed after the log is cleared and before the batch, so the log holds
        // only the batch's own requests. One batchUpdateContacts request in each case shows the
        // update went once.
        c.fault(server);
        const auto updated = batch(*updates, url);
        ASSERT_FALSE(updated->error) << updated->error->description.toStdString();
        EXPECT_EQ(requestsOf(server.requestLog(), "batchUpdateContacts").size(), 1);
        for (const GDataEntryPtr &entry : updated->feed->entries())
            EXPECT_EQ(entry->batchStatus()->code, c.expectedCode);
        // 200 means the read-back found the update applied, so every earlier title now ends in the
        // suffix. A 503 must leave the store exactly as it was.
        if (c.expectedCode == 200) {
            QStringList titles = before;
            for (QString &title : titles)
                title += c.suffix;
            EXPECT_EQ(serverTitles(), titles);
        } else {
            EXPECT_EQ(serverTitles(), before);
        }
    }
}

TEST_F(PeopleServiceTest, Batch_DeletesSentAgainAfterALostAnswerAreDone)
{
    const QUrl url = contactBatchURL();
    const auto created = batch(*createFeed({"B0", "B1"}), url);
    ASSERT_FALSE(created->error);
    // Each delete copy has its etag cleared, so it carries no precondition. A delete resent after
    // the first attempt was applied then simply finds the person gone rather than failing an etag
    // check.
    GDataFeedPtr deletes = GDataFeedContact::contactFeed();
    for (size_t i : {0u, 1u}) {
        GDataEntryPtr entry = created->feed->entries()[i]->copy();
        entry->setBatchID(QString::number(i));
        entry->setBatchOperation(QString(kGDataBatchOperationDelete));
        entry->setBatchStatus(std::nullopt);
        entry->setETag(std::nullopt);
        deletes->addEntry(entry);
    }
    // The server applies the deletes and then drops the connection. The resent deletes find
    // nothing, and each entry must still report 200, with the reason shown if it does not.
    server.injectApplyThenDrop(":batchDeleteContacts");
    const auto deleted = batch(*deletes, url);
    ASSERT_FALSE(deleted->error) << deleted->error->description.toStdString();
    for (const GDataEntryPtr &entry : deleted->feed->entries())
        EXPECT_EQ(entry->batchStatus()->code, 200u) << entry->batchStatus()->reason.toStdString();
    EXPECT_TRUE(serverTitles().isEmpty());
}

TEST_F(PeopleServiceTest, Batch_RateLimitIsWaitedOutAndAppliedOnce)
{
    const QUrl url = contactBatchURL();
    // The create is answered with 429 and a Retry-After of "1". The batch must then take at least
    // 1000 ms, log two create requests and store Gus once.
    server.injectRetryAfter(":batchCreateContacts", 429, "1");
    QElapsedTimer clock;
    clock.start();
    const auto outcome = batch(*createFeed({"Gus"}), url);
    ASSERT_FALSE(outcome->error) << outcome->error->description.toStdString();
    EXPECT_GE(clock.elapsed(), 1000);
    EXPECT_EQ(outcome->feed->entries().at(0)->batchStatus()->code, 201u);
    EXPECT_EQ(requestsOf(server.requestLog(), ":batchCreateContacts").size(), 2);
    EXPECT_EQ(serverTitles(), QStringList({"Gus"}));
}

// A quota's refusal that asks for a wait of ten minutes is waited that long, not given up: a
// second of the server's is 2 ms here.
TEST_F(PeopleServiceTest, Batch_ALongQuotaWaitIsWaitedAsAskedAndAppliedOnce)
{
    GDataServiceGoogleContact::RetryPolicy scaled;
    scaled.maxRetries = 6;
    scaled.delaysMs = {20, 40, 80, 160, 320, 640};
    // At 2 ms per server second, a Retry-After of "600" becomes 600 × 2 = 1200 ms, which the
    // bounds of 1100 and 3000 ms bracket. A wait capped by the delay table, whose longest step is
    // 640 ms, would fall below 1100.
    scaled.retryAfterSecondMs = 2;
    service.setPeopleRetryPolicy(scaled);
    server.injectRetryAfter(":batchCreateContacts", 429, "600");
    QElapsedTimer clock;
    clock.start();
    const auto outcome = batch(*createFeed({"Gus"}), contactBatchURL());
    ASSERT_FALSE(outcome->error) << outcome->error->description.toStdString();
    EXPECT_GE(clock.elapsed(), 1100);
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_EQ(outcome->feed->entries().at(0)->batchStatus()->code, 201u);
    EXPECT_EQ(requestsOf(server.requestLog(), ":batchCreateContacts").size(), 2);
    EXPECT_EQ(serverTitles(), QStringList({"Gus"}));
}

// A per-minute quota on a user's writes is waited out whatever the retry budget, with the wait
// shown: a batch larger than the quota goes through whole, each write once, and once the quota
// has turned a write away the writes that follow are paced so that it seldom does again.
TEST_F(PeopleServiceTest, Quotas_APerMinuteQuotaOnWritesIsWaitedOutAndThenPaced)
{
    // No retries at all, yet the batch must still succeed, so quota waits are counted apart from
    // the retry budget.
    GDataServiceGoogleContact::RetryPolicy noRetries;
    noRetries.maxRetries = 0;
    noRetries.delaysMs = {20};
    service.setPeopleRetryPolicy(noRetries);
    // Server and service agree on a 1500 ms quota window holding three writes. The 16 groups need
    // at least six windows, 16 / 3 rounded up, even when every write is paced.
    server.setOptions({{"writesPerMinute", 3}, {"quotaWindowMs", 1500}});
    service.setPeopleQuotaWindowMs(1500);
    QStringList waits;
    // Called with true when the service starts waiting out the quota and with false when it goes
    // on. The size check below expects exactly one such pair per refused write.
    service.setServiceQuotaWaitHandler(
        [&waits](bool waiting) { waits.append(waiting ? "waiting" : "going"); });
    GDataFeedPtr feed = GDataFeedContactGroup::contactGroupFeed();
    QStringList titles;
    for (int i = 0; i < 16; ++i) {
        titles.append(QStringLiteral("Group %1").arg(i, 2, 10, QLatin1Char('0')));
        auto group = GDataEntryContactGroup::contactGroupEntryWithTitle(titles.last());
        // Titles double as batch IDs; each title is unique.
        group->setBatchID(titles.last());
        group->setBatchOperation(QString(kGDataBatchOperationInsert));
        feed->addEntry(group);
    }
    server.clearRequestLog();
    // The group batch URL is derived directly from the group feed URL, so no group list has to be
    // fetched first.
    const QUrl batchURL =
        peoplefeedurl::batchURL(service.feedURL(kGDataGoogleContactGroupDefaultFullFeed));
    const auto written = run([&](auto onFeed, auto, auto onError) {
        service.fetchContactBatchFeedWithBatchFeed(*feed, batchURL, nullptr, onFeed, onError);
    });
    ASSERT_FALSE(written->error) << written->error->description.toStdString();
    for (const GDataEntryPtr &entry : written->feed->entries())
        EXPECT_EQ(entry->batchStatus()->code, 201u) << entry->title()->toStdString();
    // Counts POSTs whose url equals /v1/contactGroups exactly. Each group is created by its own
    // request, so every POST beyond the 16 groups is a create the quota refused and the service
    // sent again.
    int creates = 0;
    for (const QJsonValue &request : server.requestLog())
        creates += request.toObject().value("method").toString() == "POST" &&
                   request.toObject().value("url").toString() == "/v1/contactGroups";
    const int refused = creates - int(titles.size());
    // Unpaced, every window's burst meets the quota: five refusals here. Paced, one, and a late
    // arrival on a loaded machine may cost one or two more.
    EXPECT_GE(refused, 1) << "the quota turned one away first";
    EXPECT_LE(refused, 3) << "the writes after it were paced";
    ASSERT_FALSE(waits.isEmpty());
    EXPECT_EQ(waits.size(), 2 * refused);
    EXPECT_EQ(waits.first(), "waiting");
    EXPECT_EQ(waits.last(), "going");
    QStringList stored;
    // Only groups with these titles are collected, because the store may hold groups this test did
    // not make. A sorted match with titles then shows each group was made exactly once.
    const GDataFeedPtr groups = server.entries(kUser, GDataEntryBase::Kind::ContactGroup);
    for (const GDataEntryPtr &group : groups->entries()) {
        if (titles.contains(group->title().value_or(QString())))
            stored.append(*group->title());
    }
    stored.sort();
    EXPECT_EQ(stored, titles) << "each group made once";
}

TEST_F(PeopleServiceTest, SingleContact_WritesGoAsTheirOwnCallsWithTheETagChecked)
{
    const auto list = fetchContacts();
    // The list supplies the post link that the single insert is sent to.
    ASSERT_TRUE(list->feed && list->feed->postLink());
    server.clearRequestLog();
    auto fresh = GDataEntryContact::contactEntryWithTitle("Jo");
    const auto created = run([&](auto, auto onEntry, auto onError) {
        service.fetchContactEntryByInsertingEntry(*fresh, list->feed->postLink()->URL(), nullptr,
                                                  onEntry, onError);
    });
    ASSERT_FALSE(created->error) << created->error->description.toStdString();
    ASSERT_TRUE(created->entry->ETag());
    // The single insert goes as its own createContact call rather than inside a batch. The
    // answer's ETag is what the update below is checked against.
    EXPECT_EQ(requestsOf(server.requestLog(), "/v1/people:createContact").size(), 1);

    // Updating a copy leaves created->entry with the etag from the create, which the stale checks
    // below need.
    auto renamed = std::static_pointer_cast<GDataEntryContact>(created->entry->copy());
    renamed->setTitle(QStringLiteral("Jo Renamed"));
    const auto updated = run([&](auto, auto onEntry, auto onError) {
        service.fetchContactEntryByUpdatingEntry(*renamed, renamed->editLink()->URL(), nullptr,
                                                 onEntry, onError);
    });
    ASSERT_FALSE(updated->error) << updated->error->description.toStdString();
    EXPECT_EQ(serverTitles(), QStringList({"Jo Renamed"}));
    EXPECT_EQ(requestsOf(server.requestLog(), ":updateContact").size(), 1);

    // The copy read before the rename is stale now: neither its update nor its delete goes.
    const auto staleUpdate = run([&](auto, auto onEntry, auto onError) {
        service.fetchContactEntryByUpdatingEntry(*created->entry, renamed->editLink()->URL(),
                                                 nullptr, onEntry, onError);
    });
    ASSERT_TRUE(staleUpdate->error);
    EXPECT_EQ(staleUpdate->error->code, 412);
    // No deleteContact request reaches the server: the stale delete is turned down with 412 before
    // any delete call is made.
    const auto staleDelete = run([&](auto, auto onEntry, auto onError) {
        service.deleteEntry(*created->entry, nullptr, onEntry, onError);
    });
    ASSERT_TRUE(staleDelete->error);
    EXPECT_EQ(staleDelete->error->code, 412);
    EXPECT_EQ(serverTitles(), QStringList({"Jo Renamed"}));
    EXPECT_EQ(requestsOf(server.requestLog(), ":deleteContact").size(), 0);

    // updated->entry carries the etag that the rename produced, so this delete is current and goes
    // through.
    const auto deleted = run([&](auto, auto onEntry, auto onError) {
        service.deleteEntry(*updated->entry, nullptr, onEntry, onError);
    });
    ASSERT_FALSE(deleted->error) << deleted->error->description.toStdString();
    EXPECT_TRUE(serverTitles().isEmpty());
}

// An update that changes some parts of the contact names only their fields: a field of another
// part, changed on the entry all the same, stays as Google holds it.
TEST_F(PeopleServiceTest, SingleContact_AnUpdateOfSomePartsNamesOnlyTheirFields)
{
    const auto created = batch(*createFeed({"Jay"}), contactBatchURL());
    ASSERT_TRUE(created->feed);
    auto contact = std::static_pointer_cast<GDataEntryContact>(created->feed->entries().at(0));
    auto changed = std::static_pointer_cast<GDataEntryContact>(contact->copy());
    changed->setTitle(QStringLiteral("Jay Renamed"));
    changed->setPhoneNumbers({GDataPhoneNumber::phoneNumberWithString(QStringLiteral("555 0100"))});
    // The expected updatePersonFields of "names,clientData" shows Title going out as names and
    // ExtendedProperties as clientData, in that order.
    changed->setUpdatedParts(GDataContactPart::Title | GDataContactPart::ExtendedProperties);
    server.clearRequestLog();
    const auto updated = run([&](auto, auto onEntry, auto onError) {
        service.fetchContactEntryByUpdatingEntry(*changed, changed->editLink()->URL(), nullptr,
                                                 onEntry, onError);
    });
    ASSERT_FALSE(updated->error) << updated->error->description.toStdString();
    const QJsonArray updates = requestsOf(server.requestLog(), ":updateContact");
    ASSERT_EQ(updates.size(), 1);
    EXPECT_EQ(QUrlQuery(QUrl(updates[0].toObject().value("url").toString()).query())
                  .queryItemValue("updatePersonFields", QUrl::FullyDecoded),
              QStringLiteral("names,clientData"));
    EXPECT_EQ(serverTitles(), QStringList({"Jay Renamed"}));
    // The stored person still has no phone numbers, so the field left out of updatePersonFields
    // was not written.
    const QJsonObject stored = server.peopleJson(kUser, contact->identifier());
    EXPECT_TRUE(stored.value("phoneNumbers").toArray().isEmpty())
        << QJsonDocument(stored).toJson().toStdString();
}

// Google takes an update's etag from the person or from the contact source it changes; keys it
// fills in on reads are never sent back.
TEST_F(PeopleServiceTest, Updates_NameTheirContactSourceAndSendNoOutputOnlyKeys)
{
    // A person shaped like Google's reads: a typed e-mail, a phone with a canonical form, an IM
    // client, and two memberships, the second in a group other than myContacts.
    const QJsonObject person{
        {"names", QJsonArray{QJsonObject{{"unstructuredName", "Jo Park"}}}},
        {"emailAddresses",
         QJsonArray{QJsonObject{
             {"value", "jo@example.com"}, {"type", "home"}, {"formattedType", "Home"}}}},
        {"phoneNumbers",
         QJsonArray{QJsonObject{{"value", "+45 32 12 34 56"}, {"canonicalForm", "+4532123456"}}}},
        {"imClients",
         QJsonArray{QJsonObject{
             {"username", "jo.park"}, {"protocol", "skype"}, {"formattedProtocol", "Skype"}}}},
        {"memberships",
         QJsonArray{
             QJsonObject{{"contactGroupMembership",
                          QJsonObject{{"contactGroupResourceName", "contactGroups/myContacts"}}}},
             QJsonObject{{"contactGroupMembership",
                          QJsonObject{{"contactGroupResourceName", "contactGroups/starred"}}}}}}};
    // Each where the server's reads put it, as Google's do.
    const char *const kOutputOnly[] = {"\"primary\"",   "displayName",       "formattedType",
                                       "canonicalForm", "formattedProtocol", "contactGroupId"};
    enum class Way { Single, Batch };
    // The same update is sent once as a single call and once inside a batch. Each round seeds
    // another copy of the person and updates the entry listed last.
    for (const Way way : {Way::Single, Way::Batch}) {
        SCOPED_TRACE(way == Way::Single ? "single" : "batch");
        server.seedPerson(kUser, person);
        const auto list = fetchContacts();
        ASSERT_TRUE(list->feed);
        // back() takes the last listed entry, which the test treats as the person just seeded in
        // this round.
        auto contact = std::static_pointer_cast<GDataEntryContact>(list->feed->entries().back());
        const QString resourceName = "people/" + contact->identifier().section('/', -1);
        const QJsonObject read = server.peopleJson(kUser, resourceName);
        const QString readText = QString::fromUtf8(QJsonDocument(read).toJson());
        // First checks that the server's read holds every output-only key. Their absence from the
        // write below then means the service dropped them, not that they were never there.
        for (const char *outputOnly : kOutputOnly)
            ASSERT_TRUE(readText.contains(QLatin1String(outputOnly))) << "read " << outputOnly;
        // The first contact source's etag, read straight from the server, is what the write must
        // echo in its own source entry.
        const QString sourceEtag = read.value("metadata")
                                       .toObject()
                                       .value("sources")
                                       .toArray()
                                       .at(0)
                                       .toObject()
                                       .value("etag")
                                       .toString();
        ASSERT_FALSE(sourceEtag.isEmpty());
        contact->setTitle(QStringLiteral("Jo Park-Lee"));
        server.clearRequestLog();
        std::shared_ptr<Outcome> written;
        if (way == Way::Single) {
            written = run([&](auto, auto onEntry, auto onError) {
                service.fetchContactEntryByUpdatingEntry(*contact, contact->editLink()->URL(),
                                                         nullptr, onEntry, onError);
            });
        } else {
            GDataFeedPtr feed = GDataFeedContact::contactFeed();
            contact->setBatchID(QStringLiteral("1"));
            contact->setBatchOperation(QString(kGDataBatchOperationUpdate));
            feed->addEntry(contact);
            written = batch(*feed, list->feed->batchLink()->URL());
        }
        ASSERT_FALSE(written->error) << written->error->description.toStdString();
        // "Contact" matches both :updateContact and :batchUpdateContacts, and last() is the write
        // itself.
        const QJsonArray writes = requestsOf(server.requestLog(), "Contact");
        ASSERT_FALSE(writes.isEmpty());
        const QJsonObject body =
            QJsonDocument::fromJson(writes.last().toObject().value("body").toString().toUtf8())
                .object();
        // A batch body nests each contact under "contacts", keyed by its resource name, while a
        // single update sends the person at the top level.
        const QJsonObject sent =
            way == Way::Single ? body
                               : body.value("contacts").toObject().value(resourceName).toObject();
        const QJsonObject source =
            sent.value("metadata").toObject().value("sources").toArray().at(0).toObject();
        EXPECT_EQ(source.value("type"), "CONTACT");
        // mid(8) drops "people/" and one more character, the first of the id. For a resource name
        // "people/c42", the expected source id would be "42".
        EXPECT_EQ(source.value("id"), resourceName.mid(8));
        EXPECT_EQ(source.value("etag"), sourceEtag);
        // The person-level etag is sent as well, and it must not be empty.
        EXPECT_FALSE(sent.value("etag").toString().isEmpty());
        const QString text = QString::fromUtf8(QJsonDocument(sent).toJson());
        for (const char *outputOnly : kOutputOnly)
            EXPECT_FALSE(text.contains(QLatin1String(outputOnly))) << outputOnly;
        // The hidden membership goes back all the same, by its resource name.
        EXPECT_TRUE(text.contains(QLatin1String("contactGroups/starred")));
        EXPECT_TRUE(serverTitles().contains("Jo Park-Lee"));
    }
}

TEST_F(PeopleServiceTest, Photos_AreFetchedLargeAndGoUpForAPersonReadWithoutPhotos)
{
    server.seedPerson(kUser, {{"names", QJsonArray{QJsonObject{{"unstructuredName", "Ann"}}}}});
    const auto list = fetchContacts();
    ASSERT_TRUE(list->feed);
    // Google's answer after a photo's removal: no photos at all.
    QJsonObject read = server.peopleJson(
        kUser, "people/" + list->feed->entries().at(0)->identifier().section('/', -1));
    read.remove("photos");
    // contactFromPerson builds the contact from the stripped JSON with the service's API root. The
    // photo link must exist even so, without an etag, so an upload has a target.
    const auto bare =
        peoplereader::contactFromPerson(read, service.peopleAPIRoot(), PeopleProjection::full());
    ASSERT_TRUE(bare);
    const auto link = (*bare)->photoLink();
    ASSERT_TRUE(link);
    EXPECT_FALSE(link->etag) << "no photo";

    // A 1000 × 800 image is encoded as JPEG into memory through a QBuffer. The lambda runs at
    // once, so upload receives the finished bytes.
    QImage picture(1000, 800, QImage::Format_RGB32);
    picture.fill(Qt::darkMagenta);
    GDataEntryContact upload;
    upload.setUploadData([&] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG");
        return bytes;
    }());
    upload.setUploadMIMEType(QStringLiteral("image/jpeg"));
    server.clearRequestLog();
    const auto uploaded = run([&](auto, auto onEntry, auto onError) {
        service.fetchContactEntryByUpdatingEntry(upload, link->URL(), nullptr, onEntry, onError);
    });
    ASSERT_FALSE(uploaded->error) << uploaded->error->description.toStdString();
    // One updateContactPhoto call, and the returned entry's photo link gains an etag.
    EXPECT_EQ(requestsOf(server.requestLog(), ":updateContactPhoto").size(), 1);
    const auto photo = std::static_pointer_cast<GDataEntryContact>(uploaded->entry)->photoLink();
    ASSERT_TRUE(photo && photo->etag);

    // A photo write that got a 5xx may have been applied: it is not sent a second time.
    server.clearRequestLog();
    server.injectFault(":updateContactPhoto", 503, 1);
    const auto refused = run([&](auto, auto onEntry, auto onError) {
        service.fetchContactEntryByUpdatingEntry(upload, link->URL(), nullptr, onEntry, onError);
    });
    // The 503 is reported as the error, and the single logged request shows the write was not sent
    // again.
    ASSERT_TRUE(refused->error);
    EXPECT_EQ(refused->error->code, 503);
    EXPECT_EQ(requestsOf(server.requestLog(), ":updateContactPhoto").size(), 1);

    // The photo is fetched with a plain fetcher on the service's network manager through
    // requestForURL, so the request carries the headers the service adds for a photo URL.
    GDataHTTPFetcher fetcher(service.networkAccessManager());
    bool fetched = false;
    QByteArray bytes;
    fetcher.beginFetch(
        service.requestForURL(photo->URL()),
        [&](GDataHTTPFetcher *, const QByteArray &data) {
            bytes = data;
            fetched = true;
        },
        [&](GDataHTTPFetcher *, int, const QByteArray &) { fetched = true; },
        [&](GDataHTTPFetcher *, const GDataError &) { fetched = true; });
    ASSERT_TRUE(waitFor(fetched));
    // The longer side of the returned image must equal kPeoplePhotoSize, so the photo URL asks for
    // that size.
    const QSize size = QImage::fromData(bytes).size();
    EXPECT_EQ(qMax(size.width(), size.height()), kPeoplePhotoSize) << "not the 100 pixels named";
}

TEST_F(PeopleServiceTest, Entry_FetchedByItsIdentifierOfItsOwnKindOnly)
{
    seed(1);
    const auto list = fetchContacts();
    ASSERT_TRUE(list->feed);
    const QString identifier = list->feed->entries().at(0)->identifier();
    // The caller names the kind it expects; the identifier alone does not decide what is read.
    const auto fetch = [&](const QString &url, GDataEntryBase::Kind kind) {
        return run([&](auto, auto onEntry, auto onError) {
            service.fetchAuthenticatedEntryWithURL(QUrl(url), kind, nullptr, onEntry, onError);
        });
    };
    const auto contact = fetch(identifier, GDataEntryBase::Kind::Contact);
    ASSERT_FALSE(contact->error) << contact->error->description.toStdString();
    EXPECT_EQ(contact->entry->identifier(), identifier);
    EXPECT_EQ(contact->entry->title(), QStringLiteral("Seeded 00"));

    // Reading a contact's identifier as a group fails with kGDataErrorBadURL, a code of the layer
    // rather than an HTTP status.
    const auto wrongKind = fetch(identifier, GDataEntryBase::Kind::ContactGroup);
    ASSERT_TRUE(wrongKind->error);
    EXPECT_EQ(wrongKind->error->code, kGDataErrorBadURL);
    // An identifier with "404" appended names no person, and the server's 404 comes back as the
    // error code.
    const auto missing = fetch(identifier + "404", GDataEntryBase::Kind::Contact);
    ASSERT_TRUE(missing->error);
    EXPECT_EQ(missing->error->code, 404);
}

TEST_F(PeopleServiceTest, SingleContact_AWriteWithoutAnAnswerReportsWhatHappened)
{
    const auto created = batch(*createFeed({"Jay"}), contactBatchURL());
    ASSERT_TRUE(created->feed);
    auto contact = std::static_pointer_cast<GDataEntryContact>(created->feed->entries().at(0));

    // An update is never sent twice: what became of one without an answer is read back.
    struct Case
    {
        const char *label;
        std::function<void(GDataTestServer &)> fault;
        QString title;
        int expectedCode; // 0: done
    };
    const Case cases[] = {
        {"applied, then the connection dropped",
         [](GDataTestServer &s) { s.injectApplyThenDrop(":updateContact"); }, "Kim", 0},
        {"refused with 503 before it was applied",
         [](GDataTestServer &s) { s.injectFault(":updateContact", 503, 1); }, "Lee", 503},
    };
    // Each case reads the contact afresh by its identifier, so the update carries the etag left by
    // the case before. Without this, the first case's rename to Kim would make the second case's
    // etag stale.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto current = run([&](auto, auto onEntry, auto onError) {
            service.fetchAuthenticatedEntryWithURL(QUrl(contact->identifier()),
                                                   GDataEntryBase::Kind::Contact, nullptr, onEntry,
                                                   onError);
        });
        ASSERT_TRUE(current->entry);
        const QStringList before = serverTitles();
        auto renamed = std::static_pointer_cast<GDataEntryContact>(current->entry->copy());
        renamed->setTitle(c.title);
        server.clearRequestLog();
        c.fault(server);
        const auto updated = run([&](auto, auto onEntry, auto onError) {
            service.fetchContactEntryByUpdatingEntry(*renamed, renamed->editLink()->URL(), nullptr,
                                                     onEntry, onError);
        });
        // In the applied case, the returned entry must carry the title sent and the store must
        // hold only it. In the refused case, the 503 is reported and the store keeps the titles
        // from before.
        EXPECT_EQ(requestsOf(server.requestLog(), ":updateContact").size(), 1);
        if (c.expectedCode == 0) {
            EXPECT_FALSE(updated->error) << updated->error->description.toStdString();
            ASSERT_TRUE(updated->entry);
            EXPECT_EQ(updated->entry->title(), c.title);
            EXPECT_EQ(serverTitles(), QStringList({c.title}));
        } else {
            ASSERT_TRUE(updated->error);
            EXPECT_EQ(updated->error->code, c.expectedCode);
            EXPECT_EQ(serverTitles(), before);
        }
    }

    // The first delete was applied; the one sent again finds nothing, which is done.
    server.injectApplyThenDrop(":deleteContact");
    // With no etag the delete carries no precondition. The two deleteContact requests are the
    // first attempt and the resend, and the resend finding nothing counts as success.
    const auto deleted = run([&](auto, auto onEntry, auto onError) {
        service.deleteResourceURL(QUrl(contact->identifier()), std::nullopt, nullptr, onEntry,
                                  onError);
    });
    EXPECT_FALSE(deleted->error) << deleted->error->description.toStdString()
                                 << deleted->error->code;
    EXPECT_EQ(requestsOf(server.requestLog(), ":deleteContact").size(), 2);
    EXPECT_TRUE(serverTitles().isEmpty());
}

TEST_F(PeopleServiceTest, Tokens_A401RenewsOnceAndResendsOnce)
{
    seed(1);
    // The capture is set up before any call, so it records the service's log lines for the whole
    // test, including those around token renewal.
    LogCapture capture;
    ASSERT_FALSE(fetchContacts()->error);
    // The first fetch obtained an access token. Expiring it makes the next list request fail with
    // 401, after which the expected log holds one /token refresh and the list sent twice.
    server.expireTokens(kUser);
    server.clearRequestLog();
    const auto outcome = fetchContacts();
    ASSERT_FALSE(outcome->error) << outcome->error->description.toStdString();
    EXPECT_EQ(outcome->feed->entries().size(), 1u);
    const QJsonArray log = server.requestLog();
    EXPECT_EQ(requestsOf(log, "/token").size(), 1);
    EXPECT_EQ(requestsOf(log, kListPath).size(), 2);

    // A refresh the token endpoint refuses is the refused-account path.
    server.expireTokens(kUser, true);
    // expireTokens with true also has the refresh turned down, and the fetch must then end with
    // 403.
    const auto refused = fetchContacts();
    ASSERT_TRUE(refused->error);
    EXPECT_EQ(refused->error->code, 403);

    // Neither tokens nor the secret reach a log line.
    const QString lines = capture.lines().join('\n');
    // A non-empty capture shows logging happened, so the absence checks below are not run over an
    // empty log.
    EXPECT_FALSE(lines.isEmpty());
    // Checks the refresh token, the access token and the client secret one by one against the
    // whole captured text.
    for (const QString &secret : {minted.refreshToken, minted.accessToken, kClientSecret})
        EXPECT_FALSE(lines.contains(secret)) << lines.toStdString();
}

TEST_F(PeopleServiceTest, Tokens_ARenewedCredentialGoesBackAsTheKeychainItemsNewText)
{
    seed(1);
    // With rotation on, the server issues a new refresh token on a refresh, so the first fetch
    // must report a changed credential.
    server.setOptions({{"rotateRefreshTokens", true}});
    QStringList renewed;
    // The callback receives the whole serialized credential, the text a caller would store again.
    // It must fire exactly once for this one fetch.
    service.setCredentialRenewed([&](const QString &text) { renewed.append(text); });
    ASSERT_FALSE(fetchContacts()->error);
    ASSERT_EQ(renewed.size(), 1);
    // Parsing with the client id recovers the refresh token inside, which must differ from the one
    // minted in SetUp.
    const auto credential = parseOAuthCredential(renewed[0], kClientId);
    ASSERT_TRUE(credential);
    EXPECT_NE(credential->refreshToken, minted.refreshToken);

    // The next process signs in with the new text; the old refresh token is gone.
    GDataServiceGoogleContact next;
    // A second service, with no state file and the default retry policy, signs in from the renewed
    // text alone, and its list must succeed.
    next.setProtocol(GDataServiceGoogleContact::Protocol::People);
    next.setBaseUrl(server.baseUrl());
    next.setOAuthClient(kClientId, kClientSecret);
    next.setUserCredentials(kUser, renewed[0]);
    bool done = false;
    std::optional<GDataError> failure;
    next.fetchContactQuery(
        GDataQueryContact::contactQueryWithFeedURL(
            next.feedURL(kGDataGoogleContactDefaultFullFeed)),
        nullptr, [&](const GDataServiceTicketPtr &, const GDataFeedPtr &) { done = true; },
        [&](const GDataServiceTicketPtr &, const GDataError &error) {
            failure = error;
            done = true;
        });
    ASSERT_TRUE(waitFor(done));
    EXPECT_FALSE(failure);
}

TEST(PeopleServiceEndpoints, GoogleHostsWithoutABaseURLAndTheTokenOnlyForTheAPI)
{
    // Needs no server: it only checks URL roots and which URLs count as the API.
    GDataServiceGoogleContact service;
    service.setProtocol(GDataServiceGoogleContact::Protocol::People);
    // Without a base URL, the API root is Google's host and feed URLs point there.
    EXPECT_EQ(service.peopleAPIRoot(), QStringLiteral("https://people.googleapis.com"));
    EXPECT_EQ(service.feedURL(kGDataGoogleContactDefaultFullFeed).host(),
              QStringLiteral("people.googleapis.com"));
    // Only API paths count as People API URLs. The photo host is neither an API URL nor a service
    // URL, so no token goes to it.
    EXPECT_TRUE(service.isPeopleAPIURL(QUrl("https://people.googleapis.com/v1/people/c1")));
    EXPECT_FALSE(service.isPeopleAPIURL(QUrl("https://lh3.googleusercontent.com/a/photo")));
    EXPECT_FALSE(service.isServiceURL(QUrl("https://lh3.googleusercontent.com/a/photo")));

    // A base URL replaces the root entirely, scheme and port included.
    service.setBaseUrl(QUrl("http://127.0.0.1:4321"));
    EXPECT_EQ(service.peopleAPIRoot(), QStringLiteral("http://127.0.0.1:4321"));
    // A photo under the API's own host is still no API URL: no token goes with it.
    EXPECT_FALSE(service.isPeopleAPIURL(QUrl("http://127.0.0.1:4321/photos/c1/1")));
    EXPECT_TRUE(service.isPeopleAPIURL(QUrl("http://127.0.0.1:4321/v1/contactGroups")));
}

TEST_F(PeopleServiceTest, Tokens_AnExpiringTokenIsRenewedBetweenPagesWithoutAFailedPage)
{
    seed(6);
    // Tokens that never last the margin are renewed before every page.
    server.setOptions({{"peoplePageLimit", 2}, {"accessTokenLifetime", 1}});
    // Expiring the current token means even the first page needs a renewal.
    server.expireTokens(kUser);
    server.clearRequestLog();
    const auto outcome = fetchContacts();
    ASSERT_FALSE(outcome->error) << outcome->error->description.toStdString();
    EXPECT_EQ(outcome->feed->entries().size(), 6u);
    const QJsonArray log = server.requestLog();
    // Exactly three list requests for six persons at two per page, so no page was refused and sent
    // again. At least three /token calls are expected; more are allowed.
    EXPECT_EQ(requestsOf(log, kListPath).size(), 3);
    EXPECT_GE(requestsOf(log, "/token").size(), 3);
}

TEST_F(PeopleServiceTest, ReadYourWrites_ALaggingListShowsWhatWasJustWritten)
{
    seed(1);
    // The batch URL is taken before the lag is set, so that list is current.
    const QUrl url = contactBatchURL();
    // With listLagMs 600000, the server's list lags ten minutes behind. The expected titles show
    // it omits even the seeded person, while the store holds all three.
    server.setOptions({{"listLagMs", 600000}});
    const auto created = batch(*createFeed({"Hal", "Ivy"}), url);
    ASSERT_FALSE(created->error);
    const auto list = fetchContacts();
    ASSERT_FALSE(list->error);
    // Hal and Ivy appear because this service wrote them. Seeded 00, which it did not write, stays
    // missing from the lagging list.
    EXPECT_EQ(titlesOf(list->feed), QStringList({"Hal", "Ivy"}));
    EXPECT_EQ(serverTitles(), QStringList({"Hal", "Ivy", "Seeded 00"}));
}

// A contact written by this process and then given a new resource name by Google is listed once,
// under its new name: the write kept under the old one is of the same person.
TEST_F(PeopleServiceTest, ReadYourWrites_AWriteKeptUnderANameGoogleChangedIsNotListedBesideIt)
{
    const QUrl url = contactBatchURL();
    const auto created = batch(*createFeed({"Hal"}), url);
    ASSERT_FALSE(created->error);
    const QString old = created->feed->entries().at(0)->identifier();
    // The server renames the person after the service wrote it, so the service's write is kept
    // under the old identifier while the list shows the new one.
    const QString renamed = server.renamePerson(kUser, "people/" + old.section(u'/', -1));
    ASSERT_FALSE(renamed.isEmpty());
    const auto list = fetchContacts();
    ASSERT_FALSE(list->error);
    // One Hal, under the new identifier: the kept write is matched to the listed person instead of
    // being listed beside it.
    ASSERT_EQ(titlesOf(list->feed), QStringList({"Hal"}));
    EXPECT_TRUE(list->feed->entries().at(0)->identifier().endsWith(renamed.section(u'/', -1)));
}

TEST_F(PeopleServiceTest, Photos_AGIFGoesUpAsJPEGAndTheFetchCarriesNoToken)
{
    seed(1);
    const auto list = fetchContacts();
    ASSERT_FALSE(list->error);
    const auto contact = std::static_pointer_cast<GDataEntryContact>(list->feed->entries().at(0));
    // A seeded person has a photo link to upload to.
    ASSERT_TRUE(contact->photoLink());

    // One red pixel; Qt reads GIF but cannot write it.
    const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                         ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
                         35);
    // Qt decoding the bytes confirms they are a readable image before the upload.
    ASSERT_FALSE(QImage::fromData(gif).isNull());
    GDataEntryContact upload;
    upload.setUploadData(gif);
    // The MIME type says GIF, yet the fetched bytes must be JPEG, so the service has to convert
    // the image.
    upload.setUploadMIMEType(QStringLiteral("image/gif"));
    const auto uploaded = run([&](auto, auto onEntry, auto onError) {
        service.fetchContactEntryByUpdatingEntry(upload, contact->photoLink()->URL(), nullptr,
                                                 onEntry, onError);
    });
    ASSERT_FALSE(uploaded->error) << uploaded->error->description.toStdString();
    const auto photo = std::static_pointer_cast<GDataEntryContact>(uploaded->entry)->photoLink();
    ASSERT_TRUE(photo && photo->etag);
    // The new photo URL points at the server's separate photo port, not at the API.
    EXPECT_EQ(photo->URL().port(), server.photoPort());

    server.clearRequestLog();
    GDataHTTPFetcher fetcher(service.networkAccessManager());
    bool fetched = false;
    QByteArray bytes;
    fetcher.beginFetch(
        service.requestForURL(photo->URL()),
        [&](GDataHTTPFetcher *, const QByteArray &data) {
            bytes = data;
            fetched = true;
        },
        [&](GDataHTTPFetcher *, int, const QByteArray &) { fetched = true; },
        [&](GDataHTTPFetcher *, const GDataError &) { fetched = true; });
    ASSERT_TRUE(waitFor(fetched));
    // FF D8 FF starts every JPEG file, so the stored photo was re-encoded from the GIF.
    EXPECT_TRUE(bytes.startsWith("\xFF\xD8\xFF")) << "not a JPEG";
    const QJsonArray photoRequests = requestsOf(server.requestLog(), "/photos/");
    ASSERT_EQ(photoRequests.size(), 1);
    // The one photo request carries no authorization header; the token goes only with API calls.
    EXPECT_FALSE(photoRequests[0].toObject().value("headers").toObject().contains("authorization"));

    // The photo ETag cannot be checked by Google's photo calls: the delete goes without it.
    const auto removed = run([&](auto, auto onEntry, auto onError) {
        // The photo's etag is passed in, yet the delete must succeed as a single
        // deleteContactPhoto call.
        service.deleteResourceURL(photo->URL(), photo->etag, nullptr, onEntry, onError);
    });
    ASSERT_FALSE(removed->error) << removed->error->description.toStdString();
    EXPECT_EQ(requestsOf(server.requestLog(), ":deleteContactPhoto").size(), 1);
    const QJsonObject person = server.peopleJson(kUser, contact->identifier().section('/', -1));
    // After removal, the person's first photo is flagged default, the state of a person with no
    // photo of its own.
    EXPECT_TRUE(person.value("photos").toArray().at(0).toObject().value("default").toBool());
}

TEST_F(PeopleServiceTest, Groups_MyContactsAndUserGroupsOnlyEachWriteARequestOfItsOwn)
{
    // One user group is seeded; the list adds the system group My Contacts, as the expected titles
    // show.
    server.seedGroups(kUser, {GDataEntryContactGroup::contactGroupEntryWithTitle("Team")});
    const auto groupsQuery = GDataQueryContact::contactQueryWithFeedURL(
        service.feedURL(kGDataGoogleContactGroupDefaultFullFeed));
    const auto list = run([&](auto onFeed, auto, auto onError) {
        service.fetchContactQuery(groupsQuery, nullptr, onFeed, onError);
    });
    ASSERT_FALSE(list->error) << list->error->description.toStdString();
    EXPECT_EQ(titlesOf(list->feed), QStringList({"System Group: My Contacts", "Team"}));
    ASSERT_TRUE(list->feed->batchLink());
    // A group list takes no requestSyncToken, and its last page brings a token all the same.
    EXPECT_TRUE(requestsOf(server.requestLog(), "requestSyncToken").isEmpty());
    EXPECT_FALSE(heldSyncToken("groups").isEmpty());

    // Two group creates in one batch, with the titles as batch IDs.
    GDataFeedPtr feed = GDataFeedContactGroup::contactGroupFeed();
    for (const char *title : {"Band", "Club"}) {
        auto group = GDataEntryContactGroup::contactGroupEntryWithTitle(QString(title));
        group->setBatchID(QString(title));
        group->setBatchOperation(QString(kGDataBatchOperationInsert));
        feed->addEntry(group);
    }
    server.clearRequestLog();
    const auto written = batch(*feed, list->feed->batchLink()->URL());
    ASSERT_FALSE(written->error) << written->error->description.toStdString();
    for (const GDataEntryPtr &entry : written->feed->entries())
        EXPECT_EQ(entry->batchStatus()->code, 201u);
    // An exact match on /v1/contactGroups with POST counts the creates. A count of two shows each
    // group went as its own request.
    int creates = 0;
    for (const QJsonValue &request : server.requestLog())
        creates += request.toObject().value("method").toString() == "POST" &&
                   request.toObject().value("url").toString() == "/v1/contactGroups";
    EXPECT_EQ(creates, 2);
    // Listed again, the groups show both new ones beside the old.
    const auto again = run([&](auto onFeed, auto, auto onError) {
        service.fetchContactQuery(groupsQuery, nullptr, onFeed, onError);
    });
    ASSERT_TRUE(again->feed);
    EXPECT_EQ(titlesOf(again->feed),
              QStringList({"Band", "Club", "System Group: My Contacts", "Team"}));

    // A group goes alone, its members staying contacts.
    const GDataEntryPtr band = written->feed->entries().at(0);
    const auto removed = run([&](auto, auto onEntry, auto onError) {
        service.deleteEntry(*band, nullptr, onEntry, onError);
    });
    ASSERT_FALSE(removed->error) << removed->error->description.toStdString();
    // The delete request carries deleteContacts=false, so the group's members stay as contacts.
    EXPECT_EQ(requestsOf(server.requestLog(), "deleteContacts=false").size(), 1);
    const auto last = run([&](auto onFeed, auto, auto onError) {
        service.fetchContactQuery(groupsQuery, nullptr, onFeed, onError);
    });
    ASSERT_TRUE(last->feed);
    EXPECT_EQ(titlesOf(last->feed), QStringList({"Club", "System Group: My Contacts", "Team"}));
}

// A group's create or update that got no answer is never sent again: the group is read, and each
// entry's status is what the read shows.
TEST_F(PeopleServiceTest, Groups_AWriteWithoutAnAnswerIsReadBackNotSentAgain)
{
    server.seedGroups(kUser, {GDataEntryContactGroup::contactGroupEntryWithTitle("Team")});
    const auto groupsQuery = GDataQueryContact::contactQueryWithFeedURL(
        service.feedURL(kGDataGoogleContactGroupDefaultFullFeed));
    // Built directly from the group feed URL, so no list fetch is needed for it.
    const QUrl batchURL =
        peoplefeedurl::batchURL(service.feedURL(kGDataGoogleContactGroupDefaultFullFeed));
    // The server's user groups as stored: deleted groups and titles starting with "System" are
    // left out, and the rest are sorted.
    const auto userGroups = [&] {
        QStringList titles;
        const GDataFeedPtr stored = server.entries(kUser, GDataEntryBase::Kind::ContactGroup);
        for (const GDataEntryPtr &group : stored->entries()) {
            if (!group->isDeleted() && !group->title().value_or(QString()).startsWith("System"))
                titles.append(group->title().value_or(QString()));
        }
        titles.sort();
        return titles;
    };
    // Cases run in order and build on each other: Band is created, Choir refused, Team renamed to
    // Crew, and Crew's rename to Squad refused. So expectedGroups accumulates from case to case.
    struct Case
    {
        const char *label;
        bool update;
        bool applied;
        QString title;
        unsigned expectedCode;
        QStringList expectedGroups;
    };
    const Case cases[] = {
        {"a create applied, then the connection dropped",
         false,
         true,
         "Band",
         201,
         {"Band", "Team"}},
        {"a create refused with 503 before it was applied",
         false,
         false,
         "Choir",
         503,
         {"Band", "Team"}},
        {"an update applied, then the connection dropped",
         true,
         true,
         "Crew",
         200,
         {"Band", "Crew"}},
        {"an update refused with 503 before it was applied",
         true,
         false,
         "Squad",
         503,
         {"Band", "Crew"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const auto list = run([&](auto onFeed, auto, auto onError) {
            service.fetchContactQuery(groupsQuery, nullptr, onFeed, onError);
        });
        ASSERT_TRUE(list->feed);
        GDataEntryPtr group;
        // An update picks the one user group by its title, Team before the third case and Crew
        // after it. It then renames a copy, which keeps the group's etag.
        if (c.update) {
            for (const GDataEntryPtr &read : list->feed->entries()) {
                if (read->title() == QStringLiteral("Team") ||
                    read->title() == QStringLiteral("Crew"))
                    group = read->copy();
            }
            ASSERT_TRUE(group);
            group->setTitle(c.title);
            group->setBatchOperation(QString(kGDataBatchOperationUpdate));
        } else {
            group = GDataEntryContactGroup::contactGroupEntryWithTitle(c.title);
            group->setBatchOperation(QString(kGDataBatchOperationInsert));
        }
        group->setBatchID(c.title);
        GDataFeedPtr feed = GDataFeedContactGroup::contactGroupFeed();
        feed->addEntry(group);
        // Faults are limited to the write's method, PUT for updates and POST for creates, so the
        // service's reads, including the read-back, are not hit.
        const QByteArray method = c.update ? "PUT" : "POST";
        if (c.applied)
            server.injectApplyThenDrop("/v1/contactGroups", 1, method);
        else
            server.injectFault("/v1/contactGroups", 503, 1, 0, false, method);
        server.clearRequestLog();
        const auto written = batch(*feed, batchURL);
        ASSERT_FALSE(written->error) << written->error->description.toStdString();
        ASSERT_EQ(written->feed->entries().size(), 1u);
        EXPECT_EQ(written->feed->entries()[0]->batchStatus()->code, c.expectedCode);
        // Below 300, which are the applied cases, the returned entry carries the title that was
        // sent.
        if (c.expectedCode < 300) {
            EXPECT_EQ(written->feed->entries()[0]->title(), c.title);
        }
        // Counts only requests of the write's method; a count of one means the write was not
        // resent, whatever happened to it.
        int writes = 0;
        for (const QJsonValue &request : server.requestLog())
            writes += request.toObject().value("method").toString() == QLatin1String(method);
        EXPECT_EQ(writes, 1) << "the write went once";
        EXPECT_EQ(userGroups(), c.expectedGroups);
    }
}

TEST_F(PeopleServiceTest, SyncTokens_ShowDeletedAddsTombstonesSinceTheHeldToken)
{
    seed(3);
    server.clearRequestLog();
    // The first showDeleted list asks for a sync token, and the state file then holds it for the
    // contacts list.
    const auto first = fetchContacts(true);
    ASSERT_FALSE(first->error);
    ASSERT_EQ(first->feed->entries().size(), 3u);
    const QString token = heldSyncToken();
    EXPECT_FALSE(token.isEmpty());
    EXPECT_EQ(requestsOf(server.requestLog(), "requestSyncToken=true").size(), 1);

    const QString gone = first->feed->entries().at(0)->identifier();
    // The delete happens after the token was taken, so it is a change since that token.
    const auto deleted = run([&](auto, auto onEntry, auto onError) {
        service.deleteResourceURL(QUrl(gone), std::nullopt, nullptr, onEntry, onError);
    });
    ASSERT_FALSE(deleted->error);
    server.clearRequestLog();
    const auto second = fetchContacts(true);
    ASSERT_FALSE(second->error);
    // Three entries: the two remaining persons plus one tombstone, the deleted person with
    // isDeleted set.
    ASSERT_EQ(second->feed->entries().size(), 3u);
    int tombstones = 0;
    for (const GDataEntryPtr &entry : second->feed->entries()) {
        if (entry->isDeleted()) {
            ++tombstones;
            EXPECT_EQ(entry->identifier(), gone);
        }
    }
    EXPECT_EQ(tombstones, 1);
    // The held token is young: the incremental list uses it with the very parameters of the list
    // that got it, and the token it ends with is held next; the full list asks for none.
    const QJsonArray log = server.requestLog();
    // The match is case-sensitive: "syncToken=" does not occur inside "requestSyncToken=", so only
    // the incremental list request matches.
    const QJsonArray changes = requestsOf(log, "&syncToken=");
    ASSERT_EQ(changes.size(), 1);
    const QUrlQuery sent(QUrl(changes[0].toObject().value("url").toString()));
    EXPECT_EQ(sent.queryItemValue("requestSyncToken"), "true");
    EXPECT_EQ(sent.queryItemValue("personFields", QUrl::FullyDecoded),
              QLatin1String(kPeoplePersonFields));
    EXPECT_EQ(requestsOf(log, "requestSyncToken=true").size(), 1);
    EXPECT_FALSE(heldSyncToken().isEmpty());
    // The token the incremental list ended with replaced the old one.
    EXPECT_NE(heldSyncToken(), token);

    // The next incremental list starts from there: the delete is not reported twice.
    const auto third = fetchContacts(true);
    ASSERT_FALSE(third->error);
    for (const GDataEntryPtr &entry : third->feed->entries())
        EXPECT_FALSE(entry->isDeleted());
}

// Google's quota on the first pages of full lists: a full list refused by it is replaced by the
// changes since the held token, applied to the list that token is current to; without such a list
// it is waited out.
TEST_F(PeopleServiceTest, SyncTokens_AFullListRefusedByItsQuotaTakesTheChangesSinceTheHeldToken)
{
    seed(3);
    const auto first = fetchContacts(true);
    ASSERT_FALSE(first->error);
    ASSERT_EQ(titlesOf(first->feed), QStringList({"Seeded 00", "Seeded 01", "Seeded 02"}));
    // The quota allows one first page of a full list per 4000 ms window. The list just above ran
    // before the quota was set.
    server.setOptions({{"fullSyncFirstPagesPerMinute", 1}, {"quotaWindowMs", 4000}});
    // This list uses up the window's one first page, so the next full list is refused.
    const auto taken = fetchContacts(true);
    ASSERT_FALSE(taken->error) << "the quota's one first page";

    QString gone;
    GDataFeedPtr changes = GDataFeedContact::contactFeed();
    for (const GDataEntryPtr &read : taken->feed->entries()) {
        GDataEntryPtr entry = read->copy();
        // Batch IDs are titles. Seeded 00 is deleted, Seeded 01 renamed, Seeded 02 left alone, and
        // Fresh, numbered 9, created.
        entry->setBatchID(*read->title());
        if (read->title() == QStringLiteral("Seeded 00")) {
            gone = read->identifier();
            entry->setBatchOperation(QString(kGDataBatchOperationDelete));
        } else if (read->title() == QStringLiteral("Seeded 01")) {
            entry->setTitle(QStringLiteral("Seeded 01 renamed"));
            entry->setBatchOperation(QString(kGDataBatchOperationUpdate));
        } else {
            continue;
        }
        changes->addEntry(entry);
    }
    changes->addEntry(newContact("Fresh", 9));
    ASSERT_FALSE(batch(*changes, taken->feed->batchLink()->URL())->error);
    // Google gives one a new resource name: it takes its old entry's place.
    QString moved;
    for (const GDataEntryPtr &read : taken->feed->entries()) {
        if (read->title() == QStringLiteral("Seeded 02"))
            moved = read->identifier();
    }
    ASSERT_FALSE(server.renamePerson(kUser, "people/" + moved.section(u'/', -1)).isEmpty());

    server.clearRequestLog();
    QElapsedTimer clock;
    clock.start();
    const auto refused = fetchContacts(true);
    ASSERT_FALSE(refused->error) << refused->error->description.toStdString();
    // Finishing in under 3000 ms shows the refused list was replaced rather than waited out.
    EXPECT_LT(clock.elapsed(), 3000) << "no wait for the quota";
    QStringList live;
    QStringList deleted;
    for (const GDataEntryPtr &entry : refused->feed->entries()) {
        if (entry->isDeleted())
            deleted.append(entry->identifier());
        else
            live.append(entry->title().value_or(QString()));
    }
    live.sort();
    // Every change made since the token shows: the rename, the new contact, Seeded 02 under its
    // new identifier only, and the delete as a tombstone.
    EXPECT_EQ(live, QStringList({"Fresh", "Seeded 01 renamed", "Seeded 02"}));
    EXPECT_EQ(deleted, QStringList({gone}));
    for (const GDataEntryPtr &entry : refused->feed->entries())
        EXPECT_NE(entry->identifier(), moved);
    // totalResults equal to the entry count marks the list as whole, the opposite of the short
    // list kept as incomplete.
    EXPECT_EQ(refused->feed->totalResults(), int(refused->feed->entries().size()))
        << "a whole list";
    const QJsonArray log = server.requestLog();
    // List requests minus the incremental ones leave the single refused full list.
    EXPECT_EQ(requestsOf(log, kListPath).size() - requestsOf(log, "syncToken=").size(), 1)
        << "the full list was asked once";

    // A service that holds no list waits the quota out instead.
    GDataServiceGoogleContact other;
    // It shares the state file, so the token is there, but this service has fetched no list. Its
    // refused full list must therefore take at least 1000 ms before it succeeds.
    other.setProtocol(GDataServiceGoogleContact::Protocol::People);
    other.setBaseUrl(server.baseUrl());
    other.setOAuthClient(kClientId, kClientSecret);
    other.setUserCredentials(kUser, serializeOAuthCredential({kClientId, minted.refreshToken, {}}));
    other.setPeopleStateFile(stateFile());
    clock.restart();
    const auto waited = run([&](auto onFeed, auto, auto onError) {
        auto query = GDataQueryContact::contactQueryWithFeedURL(
            other.feedURL(kGDataGoogleContactDefaultFullFeed));
        other.fetchContactQuery(query, nullptr, onFeed, onError);
    });
    ASSERT_FALSE(waited->error) << waited->error->description.toStdString();
    EXPECT_GE(clock.elapsed(), 1000) << "the refusal was waited out";
    EXPECT_EQ(titlesOf(waited->feed), QStringList({"Fresh", "Seeded 01 renamed", "Seeded 02"}));
}

// The changes since a list's token are the changed persons and the tombstones, and end with the
// next token; the held list takes them, so a full list refused by its quota later, and again,
// is still the whole account.
TEST_F(PeopleServiceTest, SyncTokens_ChangesSinceAListsTokenAlsoBringTheHeldListUpToDate)
{
    // Lists with an explicit sync token set on the query, so the caller chooses the token.
    const auto changesSince = [&](const QString &token) {
        auto query = GDataQueryContact::contactQueryWithFeedURL(
            service.feedURL(kGDataGoogleContactDefaultFullFeed));
        query.setSyncToken(token);
        return run([&](auto onFeed, auto, auto onError) {
            service.fetchContactQuery(query, nullptr, onFeed, onError);
        });
    };
    seed(3);
    ASSERT_FALSE(fetchContacts()->error);
    server.setOptions({{"fullSyncFirstPagesPerMinute", 1}, {"quotaWindowMs", 4000}});
    auto query = GDataQueryContact::contactQueryWithFeedURL(
        service.feedURL(kGDataGoogleContactDefaultFullFeed));
    // When asked for explicitly, the token comes back on the feed itself.
    query.setRequestsSyncToken(true);
    const auto taken = run([&](auto onFeed, auto, auto onError) {
        service.fetchContactQuery(query, nullptr, onFeed, onError);
    });
    ASSERT_FALSE(taken->error) << "the quota's one first page";
    ASSERT_FALSE(taken->feed->syncToken().isEmpty()) << "a list asked for its token ends with it";

    // The seed goes straight into the store and the delete goes through the service; both are
    // changes since the token.
    server.seedContacts(kUser, {GDataEntryContact::contactEntryWithTitle("Fresh")});
    const QString doomed = taken->feed->entries().at(0)->identifier();
    ASSERT_FALSE(run([&](auto, auto onEntry, auto onError) {
                     service.deleteResourceURL(QUrl(doomed), std::nullopt, nullptr, onEntry,
                                               onError);
                 })->error);
    const auto changes = changesSince(taken->feed->syncToken());
    ASSERT_FALSE(changes->error) << changes->error->description.toStdString();
    QStringList changed;
    for (const GDataEntryPtr &entry : changes->feed->entries())
        changed << (entry->isDeleted() ? "deleted " + entry->identifier() : *entry->title());
    // The changes come in this order: the new person, then the tombstone of the deleted one,
    // identified by its old identifier.
    EXPECT_EQ(changed, QStringList({"Fresh", "deleted " + doomed}));
    ASSERT_FALSE(changes->feed->syncToken().isEmpty());
    EXPECT_NE(changes->feed->syncToken(), taken->feed->syncToken());

    // Later is added after those changes were read, so the held list can only learn of it from a
    // further change since the newer token.
    server.seedContacts(kUser, {GDataEntryContact::contactEntryWithTitle("Later")});
    // Two rounds: the quota refuses the full list both times. Each time, the held list brought up
    // to date stands in without a wait.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        server.clearRequestLog();
        QElapsedTimer clock;
        clock.start();
        const auto refused = fetchContacts();
        ASSERT_FALSE(refused->error) << refused->error->description.toStdString();
        EXPECT_LT(clock.elapsed(), 3000) << "no wait for the quota";
        EXPECT_EQ(titlesOf(refused->feed),
                  QStringList({"Fresh", "Later", "Seeded 01", "Seeded 02"}));
    }
    // Refused, the token makes the asker read the whole list.
    server.expireSyncTokens();
    // An explicit request with an expired token reaches its caller as an error in the 4xx range.
    const auto expired = changesSince(changes->feed->syncToken());
    ASSERT_TRUE(expired->error);
    EXPECT_GE(expired->error->code, 400);
    EXPECT_LT(expired->error->code, 500);
}

TEST_F(PeopleServiceTest, SyncTokens_ARefusedTokenGivesOneFullListAndANewTokenWithoutAnError)
{
    using Refusal = std::function<void(GDataTestServer &)>;
    struct Case
    {
        const char *label;
        Refusal refuse;
    };
    // Two kinds of refusal: the server expiring every token, and a 400 injected on incremental
    // list requests only.
    const Case cases[] = {
        {"expired",
         [](GDataTestServer &s) {
             s.expireSyncTokens();
         }},
        {"refused for another reason",
         [](GDataTestServer &s) {
             s.injectQueryFault(kListPath, "&syncToken=", GDataTestServer::QueryFault::Status, 400);
         }},
    };
    seed(3);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each round takes a fresh token, so the second case does not start from the token the
        // first case expired.
        ASSERT_FALSE(fetchContacts(true)->error);
        const QString old = heldSyncToken();
        ASSERT_FALSE(old.isEmpty());
        // before is counted from a full list, which reflects any deletion made by the previous
        // case.
        const auto doomed = fetchContacts();
        ASSERT_TRUE(doomed->feed);
        const size_t before = doomed->feed->entries().size();
        const auto deleted = run([&](auto, auto onEntry, auto onError) {
            service.deleteResourceURL(QUrl(doomed->feed->entries().at(0)->identifier()),
                                      std::nullopt, nullptr, onEntry, onError);
        });
        ASSERT_FALSE(deleted->error);
        c.refuse(server);
        server.clearRequestLog();

        LogCapture log;
        // The refused incremental list gives way to a full one: before - 1 persons, none marked
        // deleted, since a full list reports no tombstones.
        const auto outcome = fetchContacts(true);
        ASSERT_FALSE(outcome->error) << outcome->error->description.toStdString();
        ASSERT_EQ(outcome->feed->entries().size(), before - 1);
        for (const GDataEntryPtr &entry : outcome->feed->entries())
            EXPECT_FALSE(entry->isDeleted());
        const QJsonArray requests = server.requestLog();
        // One incremental request, which is refused, then one full list. Both ask for a sync
        // token, hence two matches.
        EXPECT_EQ(requestsOf(requests, "&syncToken=").size(), 1);
        EXPECT_EQ(requestsOf(requests, "requestSyncToken=true").size(), 2);
        EXPECT_FALSE(heldSyncToken().isEmpty());
        EXPECT_NE(heldSyncToken(), old);
        // The same log line is expected for both kinds of refusal.
        EXPECT_TRUE(log.lines().join('\n').contains("sync token of the contact list expired"))
            << log.lines().join('\n').toStdString();
    }
}

} // namespace
