// Feed fetching against the loopback server: the launch (groups, then every page of contacts,
// then the first window), refetches with and without a chained step, the single-contact fetch,
// and the failures: a refused account, no network, and a failed fetch that keeps the last good
// contacts.

#include "tests/support/google/engineservertest.h"

#include "google/engine/googlekeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

using Role = GoogleContactTool::Role;

// Adds count people to the shared address book, each with the last name "Person0", "Person1" and
// so on; a count of zero adds none. The tests use it to set the address book side of the rule that
// picks the first window.
void addPeople(int count)
{
    for (int i = 0; i < count; ++i) {
        const PersonPtr person = Person::create();
        person->setValueForProperty(QStringLiteral("Person%1").arg(i), kABLastNameProperty);
        AddressBook::shared()->addRecord(person);
    }
}

// The journal without the progress of building the browser's rows.
QStringList withoutRowProgress(const QStringList &journal)
{
    // Keeps the remaining lines in their order, so each test can compare the whole journal against
    // a fixed list.
    QStringList kept;
    for (const QString &line : journal) {
        // Drops the two progress kinds and the one processing notice. These come from building the
        // browser's rows, and the expected journals leave them out.
        if (!line.startsWith("progressCur:") && !line.startsWith("progressMax:") &&
            line != "updateUserInfo:Processing Google Data")
            kept << line;
    }
    return kept;
}

// Seeds count contacts titled "C0" up to "C<count-1>". A second call adds to those already seeded
// instead of replacing them: two contacts then one more gives three, with the titles C0, C0 and
// C1.
void seedContacts(GDataTestServer &server, int count)
{
    std::vector<GDataEntryPtr> contacts;
    for (int i = 0; i < count; ++i)
        contacts.push_back(GDataEntryContact::contactEntryWithTitle(QStringLiteral("C%1").arg(i)));
    server.seedContacts(kUser, contacts);
}

// Each test here starts with the password stored, so that logIn can authenticate against the
// loopback server.
class FeedFetchingTest : public EngineServerTest
{
protected:
    void SetUp() override
    {
        EngineServerTest::SetUp();
        storePassword(kPassword);
    }
};

TEST_F(FeedFetchingTest, Launch_FetchesGroupsThenEveryContactPageAndOpensTheBrowser)
{
    // This group is seeded on top of whatever groups the server already holds. groupCount is
    // therefore read back from the server and not assumed to be one.
    server.seedGroups(kUser, {GDataEntryContactGroup::contactGroupEntryWithTitle(
                                 QStringLiteral("Friends of Bob"))});
    // Five contacts at a page size of two need three contact pages (2 + 2 + 1). The same page size
    // splits the groups too.
    seedContacts(server, 5);
    server.setOptions({{"pageSize", 2}});
    addPeople(3);
    UserDefaults::standard().setBool(true, googlekeys::startMode);
    const int groupCount =
        int(server.entries(kUser, GDataEntryBase::Kind::ContactGroup)->entries().size());
    auto engine = makeEngine();
    // Clears the log so that only the requests made by the launch are counted below.
    server.clearRequestLog();

    ASSERT_TRUE(logIn(*engine));

    EXPECT_EQ(engine->lists().contactCount(), 5);
    EXPECT_EQ(engine->lists().groupCount(), groupCount);
    EXPECT_EQ(int(engine->lists().gAllIDs().size()), groupCount + 5);
    EXPECT_TRUE(engine->lists().isContactListComplete());
    const QStringList groupRequests = requestsTo(QStringLiteral("/m8/feeds/groups/"));
    const QStringList contactRequests = requestsTo(QStringLiteral("/m8/feeds/contacts/"));
    // (groupCount + 1) / 2 is the number of pages of two, rounded up. For example, three groups
    // need two pages.
    EXPECT_EQ(groupRequests.size(), (groupCount + 1) / 2) << "pages of two";
    ASSERT_EQ(contactRequests.size(), 3) << "five contacts in pages of two";
    // Only the first contact request is checked for these parameters, because the later pages
    // follow the server's next links. The server's page size of two wins over the 2000 asked for.
    EXPECT_TRUE(contactRequests.first().contains("sortorder=ascending"));
    EXPECT_TRUE(contactRequests.first().contains("max-results=2000"));
    const QStringList all = requestsTo(QStringLiteral("/m8/feeds/"));
    // The last group page comes before the first contact page, so contacts are fetched only once
    // the groups are in.
    EXPECT_LT(all.indexOf(groupRequests.last()), all.indexOf(contactRequests.first()));

    const QString groupsSet = QStringLiteral("setGroupArray:%1").arg(groupCount);
    // groupsSet appears twice: once as the groups arrive, and again after the browser opens,
    // followed by a second refreshView.
    const QStringList expected = {groupsSet,
                                  "determineGoogleGroupCounts",
                                  "refreshView",
                                  "status:Listening",
                                  "lastAction:Logged into Google",
                                  "setContactArray:5",
                                  "openBrowserView",
                                  groupsSet,
                                  "refreshView",
                                  "moc:loadPending",
                                  "data:loadPending"};
    EXPECT_EQ(withoutRowProgress(journal), expected);
    EXPECT_FALSE(flag(googlekeys::startMode));
    EXPECT_TRUE(flag(googlekeys::isLoggedIn));
    EXPECT_TRUE(lines().contains(QStringLiteral("5 Google Contacts returned")));
    EXPECT_TRUE(lines().contains(QStringLiteral("%1 Google Groups returned").arg(groupCount)));
}

// One case of the first-window rule. It gives the counts seeded on each side and the single window
// that the launch must open.
struct FirstWindowCase
{
    const char *name;
    int googleContacts;
    int addressBookPeople; // besides the Me record, which shows as a person
    // The journal line of the window expected to open, either "openBrowserView" or
    // "openDataMover".
    const char *window;
};

// Lets gtest print the case by its name instead of by its bytes.
void PrintTo(const FirstWindowCase &c, std::ostream *os)
{
    *os << c.name;
}

class FirstWindowTest : public FeedFetchingTest,
                        public ::testing::WithParamInterface<FirstWindowCase>
{
};

TEST_P(FirstWindowTest, OpensBrowserOnlyWithMoreThanTwoOnEachSide)
{
    const FirstWindowCase &c = GetParam();
    seedContacts(server, c.googleContacts);
    addPeople(c.addressBookPeople);
    UserDefaults::standard().setBool(true, googlekeys::startMode);
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    // Exactly one window opens, and it is the expected one.
    EXPECT_EQ(journal.count(QString::fromLatin1(c.window)), 1);
    EXPECT_EQ(journal.count("openBrowserView") + journal.count("openDataMover"), 1);

    // Later fetches of the launch open nothing.
    journal.clear();
    // A later fetch with a UI refresh. "data:loadPending" marks its end, as it ends the launch's
    // journal in the test above.
    engine->fetchAllContactsWithUIRefresh(true);
    ASSERT_TRUE(runUntil([&] { return journal.contains("data:loadPending"); }));
    EXPECT_EQ(journal.count("openBrowserView") + journal.count("openDataMover"), 0);
}

// The address book side counts the Me record as well. ThreeAndThree has four people against three
// contacts, so the browser opens. TwoGoogleContacts has only two contacts, so the data mover opens
// however many people there are. TwoPeople has 1 + Me = 2 people, so the data mover opens.
const FirstWindowCase kFirstWindowCases[] = {
    {"ThreeAndThree", 3, 3, "openBrowserView"},
    {"TwoGoogleContacts", 2, 100, "openDataMover"},
    {"TwoPeople", 3, 2 - 1, "openDataMover"},
};

// The case name becomes the test's suffix, so each name has to be a unique identifier.
INSTANTIATE_TEST_SUITE_P(Counts, FirstWindowTest, ::testing::ValuesIn(kFirstWindowCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(FeedFetchingTest, GroupsOnly_RefreshTheViewWithoutFetchingContacts)
{
    auto engine = makeEngine();
    // Sets up the user and credentials without logging in, so only this fetch reaches the server.
    engine->setUser(kUser);
    ASSERT_TRUE(engine->establishUserCredentials());
    // With these arguments, only the group feed is fetched. The empty contact request list below
    // proves it.
    engine->fetchAllGroupsWithUIRefresh(true, false);
    ASSERT_TRUE(runUntil([&] { return journal.contains("refreshView"); }));
    EXPECT_TRUE(engine->groupFeed());
    EXPECT_TRUE(requestsTo(QStringLiteral("/m8/feeds/contacts/")).isEmpty());
}

TEST_F(FeedFetchingTest, GroupsOnlyWithoutUIDelegate_RefreshGoesToTheDataDelegateThatOffersIt)
{
    // The true makes this data delegate offer the refresh. Without a UI delegate, the refresh
    // lands there, and it is the only line journaled.
    RecordingDataDelegate offering(journal, true);
    auto engine = makeEngine();
    engine->setUIDelegate(nullptr);
    engine->setDataDelegate(&offering);
    engine->setUser(kUser);
    ASSERT_TRUE(engine->establishUserCredentials());
    engine->fetchAllGroupsWithUIRefresh(true, false);
    ASSERT_TRUE(runUntil([&] { return engine->groupFeed() != nullptr; }));
    EXPECT_EQ(journal, QStringList{"data:refreshView"});
}

TEST_F(FeedFetchingTest, GroupsAndContactsWithSelector_RunTheStepOnTheFirstDelegateOfferingIt)
{
    seedContacts(server, 1);
    // Both the data delegate and the moc delegate offer the step. The step runs on data and not on
    // moc, so data comes first in the order for this chained fetch.
    data.offer(QStringLiteral("processGroupABGroups"));
    moc.offer(QStringLiteral("processGroupABGroups"));
    auto engine = makeEngine();
    engine->setUser(kUser);
    ASSERT_TRUE(engine->establishUserCredentials());
    engine->fetchAllGroupsAndContactsWithDidFinishSelector(QStringLiteral("processGroupABGroups"));
    ASSERT_TRUE(runUntil([&] { return journal.contains("step:processGroupABGroups@data"); }));
    EXPECT_EQ(engine->lists().contactCount(), 1);
    EXPECT_FALSE(journal.contains("step:processGroupABGroups@moc"));
}

TEST_F(FeedFetchingTest, ContactRefetch_StoresTheNewListAndReportsItsEnd)
{
    seedContacts(server, 2);
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    // Adds a third contact on the server, so the refetch must come back with three.
    seedContacts(server, 1);
    journal.clear();

    engine->refetchAllContacts(QString());
    ASSERT_TRUE(runUntil([&] { return flag(googlekeys::gmRefetchAllContactsComplete); }));

    EXPECT_EQ(engine->lists().contactCount(), 3);
    // Unlike the launch, the refetch asks for max-results but no sort order.
    EXPECT_TRUE(requestsTo(QStringLiteral("/m8/feeds/contacts/")).last().contains("max-results"));
    EXPECT_FALSE(requestsTo(QStringLiteral("/m8/feeds/contacts/")).last().contains("sortorder"));
    // The refetch has its own user-info notices. It ends by handing the data delegate the
    // refreshed contacts and then closing the notice.
    const QStringList expected = {
        "updateUserInfo:Refreshing local version of Google Contact data ...",
        "updateUserInfo:Processing Google responses...",
        "refreshView",
        "status:Listening",
        "lastAction:Logged into Google",
        "setContactArray:3",
        "data:refreshContactData",
        "closeUserInfo"};
    EXPECT_EQ(withoutRowProgress(journal), expected);
}

TEST_F(FeedFetchingTest, ContactRefetchWithStep_RunsItOnTheNewListBeforeAnyRedraw)
{
    seedContacts(server, 2);
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    // The engine and the UI both offer the step, and the engine takes it.
    engine->offer(QStringLiteral("doPicturesElseSmart"));
    ui.offer(QStringLiteral("doPicturesElseSmart"));
    seedContacts(server, 1);
    journal.clear();

    engine->refetchAllContacts(QStringLiteral("doPicturesElseSmart"));
    ASSERT_TRUE(runUntil([&] { return !journal.filter("step:").isEmpty(); }));

    // The step runs right after the responses are processed: no refreshView and no setContactArray
    // come before it. The 3 in the step line matches the count of the new list.
    EXPECT_EQ(journal,
              (QStringList{"updateUserInfo:Refreshing local version of Google Contact data ...",
                           "updateUserInfo:Processing Google responses...",
                           "step:doPicturesElseSmart@engine(3)"}));
    EXPECT_FALSE(flag(googlekeys::gmRefetchAllContactsComplete));
}

TEST_F(FeedFetchingTest, GroupRefetchWithStep_RunsItOnTheFirstDelegateOfferingIt)
{
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    ui.offer(QStringLiteral("processGoogleGroups"));
    data.offer(QStringLiteral("processGoogleGroups"));
    journal.clear();
    // Arms the wait with a deadline of 3.0, so refreshTread below returns once the refetch has
    // answered.
    engine->armRefreshTreadInterval(3.0);

    engine->refetchAllGroups(QStringLiteral("processGoogleGroups"));
    EXPECT_TRUE(engine->refreshTread());

    const int groups = engine->lists().groupCount();
    // Here the UI is offered before data and takes the step, after the groups are stored, counted
    // and handed to the data delegate.
    EXPECT_EQ(
        journal,
        (QStringList{"updateUserInfo:Refreshing local version of Google Group data ...",
                     QStringLiteral("setGroupArray:%1").arg(groups), "determineGoogleGroupCounts",
                     "data:refreshGroupData", "step:processGoogleGroups@ui"}));
}

// A contact fetch or refetch that fails keeps the contacts of the last good fetch and marks
// them as not complete, so nothing reads the failure as "every contact was deleted".
struct FailedFetchCase
{
    const char *name;
    // True runs refetchAllContacts; false runs fetchAllContactsWithUIRefresh.
    bool refetch;
};

void PrintTo(const FailedFetchCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailedContactFetchTest : public FeedFetchingTest,
                               public ::testing::WithParamInterface<FailedFetchCase>
{
};

TEST_P(FailedContactFetchTest, KeepsTheLastGoodContactsAndSaysTheyAreNotComplete)
{
    // Three contacts come in with the login, so there is a last good list to keep.
    seedContacts(server, 3);
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    const std::vector<GDataEntryContactPtr> before = engine->contactArray();
    // The first try and both retries fail.
    server.injectFault(QStringLiteral("/m8/feeds/contacts/"), 500, 3);
    journal.clear();
    engine->armRefreshTreadInterval(3.0);

    if (GetParam().refetch)
        engine->refetchAllContacts(QString());
    else
        engine->fetchAllContactsWithUIRefresh(true);
    ASSERT_TRUE(runUntil([&] { return engine->contactFetchError().has_value(); }));

    // The failure leaves the contact array equal to the one from before.
    EXPECT_EQ(engine->contactArray(), before);
    EXPECT_FALSE(engine->lists().isContactListComplete());
    // The identifier index still covers every group and every kept contact.
    EXPECT_EQ(int(engine->lists().gAllIDs().size()),
              engine->lists().groupCount() + engine->lists().contactCount());
    EXPECT_EQ(engine->contactFetchError()->code, 500);
    // A failed fetch also leaves the engine logged out, in its own state as well as in the
    // preference.
    EXPECT_FALSE(engine->isLoggedIn());
    EXPECT_FALSE(flag(googlekeys::isLoggedIn));
    EXPECT_FALSE(flag(googlekeys::waitingOnGoogle));
    // Only a refetch sets its complete flag on failure. A fetch leaves the flag unset and its wait
    // still armed.
    EXPECT_EQ(flag(googlekeys::gmRefetchAllContactsComplete), GetParam().refetch);
    // A failed refetch has answered: whoever waits for it need not wait out the deadline.
    EXPECT_EQ(engine->refreshWait().isArmed(), !GetParam().refetch);
    // The user sees one error prompt, and the view is not refreshed with the failed result.
    EXPECT_EQ(promptMessages(), QStringList{"An Error has Occurred"});
    EXPECT_FALSE(journal.contains("refreshView"));

    // The next good fetch makes the list whole again.
    engine->fetchAllContactsWithUIRefresh(true);
    ASSERT_TRUE(runUntil([&] { return engine->lists().isContactListComplete(); }));
    EXPECT_EQ(engine->lists().contactCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Fetches, FailedContactFetchTest,
                         ::testing::Values(FailedFetchCase{"Fetch", false},
                                           FailedFetchCase{"Refetch", true}),
                         [](const auto &info) { return std::string(info.param.name); });

class PeopleFeedFetchingTest : public EngineServerTest
{
protected:
    // Runs the engine against the People service instead of the contact feeds.
    PeopleFeedFetchingTest()
        : EngineServerTest(ServiceProtocol::People)
    {}

    void SetUp() override
    {
        EngineServerTest::SetUp();
        // Stores credentials instead of a password for this protocol.
        storeCredentials();
    }
};

// A list that ends short of the count the service gives is taken, but as incomplete: no link is
// judged stale by it, and the next whole list makes the contacts complete again.
TEST_F(PeopleFeedFetchingTest, AShortList_IsTakenAsIncompleteAndTheNextWholeOneAsComplete)
{
    seedContacts(server, 3);
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    ASSERT_TRUE(engine->lists().isContactListComplete());
    const QString connections = QStringLiteral("/v1/people/me/connections");
    // Builds the People answer for the first contact. Its identifier's last path segment gives the
    // resource name "people/<id>".
    const QJsonObject person = server.peopleJson(
        kUser, "people/" + engine->contactArray().at(0)->identifier().section('/', -1));
    // Answers requests to the connections path that carry "personFields" with one person and a
    // totalItems of 3. The list ends two short of the count the service gives.
    server.injectReplacedAnswer(
        connections, "personFields",
        QJsonDocument(QJsonObject{{"connections", QJsonArray{person}}, {"totalItems", 3}})
            .toJson(QJsonDocument::Compact),
        "application/json");
    engine->refetchAllContacts(QString());
    // The short list is taken: the array shrinks to one without any fetch error.
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 1; }));
    EXPECT_FALSE(engine->contactFetchError().has_value());
    EXPECT_FALSE(engine->lists().isContactListComplete());

    // The next refetch brings all three back and makes the list complete again.
    engine->refetchAllContacts(QString());
    ASSERT_TRUE(runUntil([&] { return engine->lists().isContactListComplete(); }));
    EXPECT_EQ(engine->lists().contactCount(), 3);
}

// A next link that leads nowhere fails the fetch: the first pages are never taken for the whole
// feed, which would read every contact after them as deleted.
TEST_F(FeedFetchingTest, BrokenNextLink_FailsTheFetchAndKeepsTheLastGoodContacts)
{
    seedContacts(server, 5);
    // With pages of two, the five contacts need next links to reach the third page.
    server.setOptions({{"pageSize", 2}});
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    const std::vector<GDataEntryContactPtr> before = engine->contactArray();
    ASSERT_EQ(before.size(), 5u);

    // From here on, the next link points to "/no-such-page", which the engine requests only once.
    server.setOptions({{"brokenNextLink", true}});
    engine->refetchAllContacts(QString());
    ASSERT_TRUE(runUntil([&] { return engine->contactFetchError().has_value(); }));
    // Only the first page arrived, but the array still holds all five contacts from before.
    EXPECT_EQ(engine->contactArray(), before);
    EXPECT_FALSE(engine->lists().isContactListComplete());
    EXPECT_EQ(requestsTo(QStringLiteral("/no-such-page")).size(), 1);

    // Restores the next links, and a plain fetch brings back all five.
    server.setOptions({{"brokenNextLink", false}});
    engine->fetchAllContactsWithUIRefresh(true);
    ASSERT_TRUE(runUntil([&] { return engine->lists().isContactListComplete(); }));
    EXPECT_EQ(engine->lists().contactCount(), 5);
}

TEST_F(FeedFetchingTest, SingleFetch_ReturnsTheContactAndKeepsIt)
{
    seedContacts(server, 2);
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    const GDataEntryContactPtr wanted = engine->contactArray().at(1);

    // Returns the contact directly, without waiting on the event loop in the test.
    const GDataEntryPtr fetched = engine->fetchContactByID(wanted->identifier());

    ASSERT_TRUE(fetched);
    EXPECT_EQ(fetched->identifier(), wanted->identifier());
    EXPECT_EQ(fetched->title(), wanted->title());
    // The fetched contact is also kept on the engine, and the wait is released once it has
    // answered.
    EXPECT_EQ(engine->singleFetchContact(), fetched);
    EXPECT_FALSE(engine->singleFetchWait().isArmed());
}

TEST_F(FeedFetchingTest, SingleFetchOfMissingContact_ReturnsNoneAndReportsTheFailure)
{
    seedContacts(server, 1);
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    journal.clear();

    // Adding "0" gives an identifier the server lacks. The call returns null and reports one
    // cleanup carrying 404.
    EXPECT_EQ(engine->fetchContactByID(engine->contactArray().at(0)->identifier() + "0"), nullptr);
    EXPECT_EQ(journal, QStringList{"cleanup:Single Contact Fetch//404"});
}

TEST_F(FeedFetchingTest, AgentSingleFetchWithoutAnswer_FailsTheJobAndIgnoresTheLateAnswer)
{
    seedContacts(server, 1);
    // The agent role is the one whose single fetch times out in this test.
    auto engine = makeEngine(Role::Agent);
    ASSERT_TRUE(logIn(*engine));
    const QString id = engine->contactArray().at(0)->identifier();
    // Makes the next contact request answer late enough that the single fetch times out first.
    server.injectFault(QStringLiteral("/m8/feeds/contacts/"), 0, 1, 4000);
    journal.clear();

    // The call gives up and returns null instead of waiting for the late answer.
    EXPECT_EQ(engine->fetchContactByID(id), nullptr);

    EXPECT_TRUE(lines().contains(
        "[GoogleContactTool singleFetchTread] - Google single fetch has timed out!"));
    // The job fails with one cleanup line, which carries -1001 instead of an HTTP status.
    EXPECT_EQ(journal, QStringList{"cleanup:Single Contact Fetch//-1001"});
    // Runs the event loop for 1500 with a condition that never holds, so the late answer has time
    // to arrive.
    runUntil([] { return false; }, 1500);
    // The late answer is ignored: nothing is kept and nothing more is journaled.
    EXPECT_EQ(engine->singleFetchContact(), nullptr);
    EXPECT_EQ(journal.size(), 1);
}

} // namespace

namespace {

// The snapshot a program stores when it quits, taken from the engine.
void storeSnapshot(const GoogleContactTool &engine)
{
    // Stores the insert date, update date and count of the groups, then the same three for the
    // contacts, under the keys that the change checks read.
    UserDefaults &ud = UserDefaults::standard();
    ud.setObject(engine.lastGroupInsertDate(), googlekeys::lastGoogleGroupInsert);
    ud.setObject(engine.lastGroupUpdateDate(), googlekeys::lastGoogleGroupUpdate);
    ud.setInteger(engine.lists().groupCount(), googlekeys::lastGoogleGroupCount);
    ud.setObject(engine.lastContactInsertDate(), googlekeys::lastGoogleContactInsert);
    ud.setObject(engine.lastContactUpdateDate(), googlekeys::lastGoogleContactUpdate);
    ud.setInteger(engine.lists().contactCount(), googlekeys::lastGoogleContactCount);
}

TEST_F(FeedFetchingTest, ChangeTracking_SeesAContactAddedOnGoogleSinceTheSnapshot)
{
    seedContacts(server, 2);
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    storeSnapshot(*engine);
    // Right after the snapshot, none of the three checks sees a change.
    EXPECT_FALSE(engine->hasGoogleChangedSinceLast());
    EXPECT_FALSE(engine->hasGoogleCountChangedSinceLast());
    EXPECT_FALSE(engine->hasGoogleModDateChangedSinceLast());
    // The contacts' last update date at the time of the snapshot, kept to ask what came after it.
    const QDateTime snapshot = engine->lastContactUpdateDate();

    seedContacts(server, 1);
    // One contact is added on the server, then the list is refetched.
    engine->refetchAllContacts(QString());
    ASSERT_TRUE(runUntil([&] { return flag(googlekeys::gmRefetchAllContactsComplete); }));

    EXPECT_TRUE(engine->hasGoogleChangedSinceLast());
    EXPECT_TRUE(engine->hasGoogleCountChangedSinceLast());
    // The added contact counts both as inserted and as changed since the snapshot. The group
    // checks see nothing new.
    EXPECT_EQ(engine->contactsInsertedSince(snapshot).size(), 1u);
    EXPECT_EQ(engine->contactsChangedSince(snapshot).size(), 1u);
    EXPECT_TRUE(engine->groupsChangedSince(engine->lastGroupUpdateDate()).empty());
}

} // namespace

namespace {

// Lists the titles in the array's order. A contact without a title gives an empty string, so the
// positions stay aligned.
QStringList titlesOf(const std::vector<GDataEntryContactPtr> &contacts)
{
    QStringList titles;
    for (const GDataEntryContactPtr &contact : contacts)
        titles << contact->title().value_or(QString());
    return titles;
}

TEST_F(FeedFetchingTest, FetchAndRefetchWithStep_KeepContactsInTitleOrder)
{
    std::vector<GDataEntryPtr> contacts;
    // Seeded out of title order, so the sorted result below comes from the engine.
    for (const char *title : {"Cy", "Al", "Bo"})
        contacts.push_back(GDataEntryContact::contactEntryWithTitle(QString::fromLatin1(title)));
    server.seedContacts(kUser, contacts);
    server.seedGroups(kUser, {GDataEntryContactGroup::contactGroupEntryWithTitle("Zed"),
                              GDataEntryContactGroup::contactGroupEntryWithTitle("Abe")});
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    EXPECT_EQ(titlesOf(engine->contactArray()), (QStringList{"Al", "Bo", "Cy"}));
    QStringList groupTitles;
    for (const GDataEntryContactGroupPtr &group : engine->groupArray())
        groupTitles << group->title().value_or(QString());
    // Groups are ordered too: "Abe" comes before "Zed", whatever other groups the server holds.
    EXPECT_LT(groupTitles.indexOf("Abe"), groupTitles.indexOf("Zed"));

    server.seedContacts(kUser, {GDataEntryContact::contactEntryWithTitle("Ab")});
    // The engine offers the step, so the refetch runs it. The order must hold on this path as
    // well.
    engine->offer(QStringLiteral("doSaveAB"));
    engine->refetchAllContacts(QStringLiteral("doSaveAB"));
    ASSERT_TRUE(runUntil([&] { return engine->lists().contactCount() == 4; }));
    // "Ab" sorts before "Al", so the new contact takes the first place and does not go to the end.
    EXPECT_EQ(titlesOf(engine->contactArray()), (QStringList{"Ab", "Al", "Bo", "Cy"}));
}

} // namespace

namespace {

// The account's counts in the preferences are those of the lists each time the contacts come in,
// with no window to ask for them.
TEST_F(FeedFetchingTest, EachContactFetch_SetsTheAccountsCountsInThePreferences)
{
    seedContacts(server, 3);
    // Reads the live count of one kind from the server, because the server may hold groups besides
    // the seeded ones.
    const auto serverCount = [&](GDataEntryBase::Kind kind) {
        return int(server.entries(kUser, kind)->entries().size());
    };
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    UserDefaults &ud = UserDefaults::standard();
    // These two counts are read by plain key names, without opening any window.
    EXPECT_EQ(ud.integerForKey("googleContactCount"), 3);
    EXPECT_EQ(ud.integerForKey("googleGroupCount"),
              serverCount(GDataEntryBase::Kind::ContactGroup));
    // Both data flags are set once contacts have come in.
    EXPECT_TRUE(ud.boolForKey(googlekeys::googleHasContactData));
    EXPECT_TRUE(ud.boolForKey(googlekeys::googleHasData));

    seedContacts(server, 2);
    engine->refetchAllContacts(QString());
    ASSERT_TRUE(runUntil([&] { return engine->lists().contactCount() == 5; }));
    // After the refetch, the stored count follows the server's five.
    EXPECT_EQ(ud.integerForKey("googleContactCount"), serverCount(GDataEntryBase::Kind::Contact));
}

TEST_F(FeedFetchingTest, RefreshFeeds_EmptiesTheIdentifierIndexUntilTheContactsAreIn)
{
    seedContacts(server, 2);
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    ASSERT_FALSE(engine->lists().gAllIDs().empty());
    // refreshFeeds empties the identifier index at once, before any answer arrives.
    engine->refreshFeeds();
    EXPECT_TRUE(engine->lists().gAllIDs().empty());
    ASSERT_TRUE(runUntil([&] { return !engine->lists().gAllIDs().empty(); }));
    // Once the feeds are back, the index holds every group plus the two contacts.
    EXPECT_EQ(int(engine->lists().gAllIDs().size()), engine->lists().groupCount() + 2);
}

} // namespace

namespace {

TEST_F(FeedFetchingTest, ContactRefetchWithEmptyStep_EndsAsAPlainRefetch)
{
    seedContacts(server, 1);
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    journal.clear();
    // An empty but non-null step has to end like the plain refetch, with closeUserInfo and the
    // complete flag.
    engine->refetchAllContacts(QStringLiteral(""));
    ASSERT_TRUE(runUntil([&] { return flag(googlekeys::gmRefetchAllContactsComplete); }));
    EXPECT_TRUE(journal.contains("closeUserInfo"));
    // No step is posted for the empty name, so nothing is logged as unhandled.
    EXPECT_TRUE(lines().filter("unhandled postSelector").isEmpty());
}

// A window without the browser, as the data loader and the agent are.
class RowlessUIDelegate : public RecordingUIDelegate
{
public:
    using RecordingUIDelegate::RecordingUIDelegate;
    // Returning false tells the engine that this window shows no browser rows.
    bool showsContactBrowserRows() const override { return false; }
};

QStringList rowNames(const GoogleContactLists &lists)
{
    // Lists the rows in their order by their "name" value. A row without one gives an empty
    // string.
    QStringList names;
    for (const QVariantMap &row : lists.browserRows())
        names << row.value(QStringLiteral("name")).toString();
    return names;
}

TEST_F(FeedFetchingTest, RowlessDelegate_RowsWaitForTheNextDelegateThatShowsThem)
{
    seedContacts(server, 2);
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    // A delegate that shows rows was in place for the login, so the two rows are built.
    ASSERT_EQ(rowNames(engine->lists()), (QStringList{"C0", "C1"}));
    RowlessUIDelegate rowless(journal);
    engine->setUIDelegate(&rowless);
    seedContacts(server, 1);
    journal.clear();

    engine->refetchAllContacts(QString());
    ASSERT_TRUE(runUntil([&] { return flag(googlekeys::gmRefetchAllContactsComplete); }));

    // No row is built, and none of the list before the fetch is left to show.
    EXPECT_EQ(engine->lists().contactCount(), 3);
    EXPECT_TRUE(engine->lists().browserRows().isEmpty());
    EXPECT_TRUE(journal.filter("progressMax:").isEmpty());
    // The rowless window is told of an empty contact array, even though the lists hold three.
    EXPECT_TRUE(journal.contains("setContactArray:0"));

    // Another rowless window, then none, still builds nothing.
    engine->setUIDelegate(&rowless);
    engine->setUIDelegate(nullptr);
    EXPECT_TRUE(engine->lists().browserRows().isEmpty());

    journal.clear();
    engine->setUIDelegate(&ui);
    // The first delegate that shows rows gets them built from the three contacts, with the old C0
    // and the new C0 both kept. Building them reports a maximum of 3 and ends by handing over the
    // array.
    EXPECT_EQ(rowNames(engine->lists()), (QStringList{"C0", "C0", "C1"}));
    EXPECT_EQ(journal.filter("progressMax:"), QStringList{"progressMax:3"});
    EXPECT_EQ(journal.last(), "setContactArray:3");

    // Built once: taking the delegate again builds nothing more.
    journal.clear();
    // The rows already exist, so setting the same delegate again journals nothing.
    engine->setUIDelegate(&ui);
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(FeedFetchingTest, FetchWithoutDelegate_BuildsNoRowsUntilAWindowShowsThem)
{
    seedContacts(server, 2);
    auto engine = makeEngine();
    ASSERT_TRUE(logIn(*engine));
    ASSERT_EQ(rowNames(engine->lists()), (QStringList{"C0", "C1"}));
    // With no UI delegate at all, the refetch has nobody to build rows for.
    engine->setUIDelegate(nullptr);
    seedContacts(server, 1);

    engine->refetchAllContacts(QString());
    ASSERT_TRUE(runUntil([&] { return flag(googlekeys::gmRefetchAllContactsComplete); }));

    // Nobody shows rows, so none is built, and the rows of the list before the fetch are gone.
    EXPECT_EQ(engine->lists().contactCount(), 3);
    // The rows of the earlier list are dropped along with it, so the browser shows nothing stale.
    EXPECT_TRUE(engine->lists().browserRows().isEmpty());

    journal.clear();
    engine->setUIDelegate(&ui);
    // Setting a delegate that shows rows builds them at once, ending with the handover of all
    // three contacts.
    EXPECT_EQ(rowNames(engine->lists()), (QStringList{"C0", "C0", "C1"}));
    EXPECT_EQ(journal.last(), "setContactArray:3");
}

} // namespace
