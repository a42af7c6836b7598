// A held contact list brought up to date from only the changes Google lists since it: what the
// changes do to the list, when a whole list must be read instead, and the engine's refreshes
// against the loopback server, with another client changing the account meanwhile.

#include "tests/support/google/engineservertest.h"

#include "google/engine/contactchanges.h"
#include "google/engine/googlekeys.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdatafeedcontact.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/gdataservicegooglecontact.h"

#include <gtest/gtest.h>

namespace {

// A fixed instant that every ContactChanges test offsets from, so the times it expects come out
// the same on each run.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-03-01T12:00:00Z"), Qt::ISODate);

// Gives an entry both an identifier and a title, so titles() shows which entry ended up in which
// place.
GDataEntryContactPtr contact(const QString &id, const QString &title)
{
    auto entry = GDataEntryContact::contactEntryWithTitle(title);
    entry->setIdentifier(id);
    return entry;
}

// A deletion marker that carries only an identifier and the deleted flag, with no title, so
// titles() prints it as "id=-".
GDataEntryContactPtr tombstone(const QString &id)
{
    auto entry = std::make_shared<GDataEntryContact>();
    entry->setIdentifier(id);
    entry->setIsDeleted(true);
    return entry;
}

// Renders each entry as "identifier=title", with "-" for an entry without a title, so a whole
// list's order and contents compare as one QStringList.
QStringList titles(const std::vector<GDataEntryContactPtr> &contacts)
{
    QStringList result;
    for (const GDataEntryContactPtr &entry : contacts)
        result << entry->identifier() + u'=' + entry->title().value_or(QStringLiteral("-"));
    return result;
}

// The held list's order is a, b, c, f, and the results show how each change lands: b is replaced
// in its own slot, f's slot goes to g, d is new and follows the held entries, and c and e are
// tombstones.
TEST(ContactChangesTest, Applied_ReplacesAddsAndRemovesByIdentifierAndKeepsTheRest)
{
    const std::vector<GDataEntryContactPtr> held = {contact("a", "A"), contact("b", "B"),
                                                    contact("c", "C"), contact("f", "F")};
    // Google gave f a new resource name: it takes its old entry's place.
    const GDataEntryContactPtr moved = contact("g", "F2");
    // The previous identifier is the only link between g and f in this data, and it is what lets g
    // take f's place instead of following the held entries as d does.
    moved->setPreviousIdentifiers({"f"});
    const std::vector<GDataEntryPtr> changes = {contact("d", "D"), contact("b", "B2"),
                                                tombstone("c"), tombstone("e"), moved};

    // With false, tombstones take out their entries: c goes, and e, which was never held, leaves
    // nothing behind.
    const auto withoutDeleted = ContactChanges::applied(held, changes, false);
    EXPECT_EQ(titles(withoutDeleted), (QStringList{"a=A", "b=B2", "g=F2", "d=D"}));
    EXPECT_EQ(withoutDeleted[0], held[0]) << "an unchanged contact stays the same object";

    // A list that shows deleted entries holds their tombstones, as a whole list would.
    EXPECT_EQ(titles(ContactChanges::applied(held, changes, true)),
              (QStringList{"a=A", "b=B2", "c=-", "g=F2", "d=D", "e=-"}));
}

// The time the changes are asked since; invalid when only a whole list will do.
QDateTime timeSince(const ContactChanges &changes, const ContactChanges::Source &source,
                    const QDateTime &now)
{
    // value_or turns "no answer" into a default Since, so each caller compares a single time
    // whether or not changesSince answered.
    return changes.changesSince(source, now).value_or(ContactChanges::Since{}).time;
}

// The feed is stamped with the list's own time, and each given time adds one entry stamped with
// it. The tests use these entries to show that changesSince follows the feed's stamp, not any
// entry's.
GDataFeed listAt(const QDateTime &time, const std::vector<QDateTime> &entryTimes = {})
{
    GDataFeed feed(GDataEntryBase::Kind::Contact);
    feed.setUpdatedDate(time);
    for (const QDateTime &entryTime : entryTimes) {
        auto entry = GDataEntryContact::contactEntryWithTitle(QStringLiteral("x"));
        entry->setUpdatedDate(entryTime);
        feed.addEntry(entry);
    }
    return feed;
}

TEST(ContactChangesTest, ChangesSince_OnlyFromAWholeListOfTheSameSourceWithNoWriteTheyMiss)
{
    // The three fields are account, feed URL and a number. The last case shows that asking with a
    // different number (5 instead of 4) is treated as a write the changes may not show.
    const ContactChanges::Source source{"bob@example.com", QUrl("http://h/feeds/full"), 4};
    ContactChanges changes;
    EXPECT_FALSE(changes.changesSince(source, kNow)) << "no list read yet";

    // The list is stamped five seconds before now and holds one entry a minute older than that;
    // changesSince answers with the list's stamp.
    const QDateTime listed = kNow.addSecs(-5);
    changes.wholeListRead(source, listAt(listed, {listed.addSecs(-60)}), kNow);
    EXPECT_EQ(timeSince(changes, source, kNow), listed);

    struct Case
    {
        const char *name;
        ContactChanges::Source asked;
    };
    // Each case differs from the source that was read in exactly one field, so each field on its
    // own must match for changes to be offered.
    const Case others[] = {
        {"another account", {"ann@example.com", source.feedURL, 4}},
        {"another feed", {source.account, QUrl("http://h/feeds/thin"), 4}},
        {"a write the changes may not show", {source.account, source.feedURL, 5}},
    };
    for (const Case &c : others)
        EXPECT_FALSE(changes.changesSince(c.asked, kNow)) << c.name;

    // forget drops the list that was learned. A whole list read afterwards with an invalid stamp
    // gives no starting time either.
    changes.forget();
    EXPECT_FALSE(changes.changesSince(source, kNow));
    changes.wholeListRead(source, listAt(QDateTime()), kNow);
    EXPECT_FALSE(changes.changesSince(source, kNow)) << "a list without its time";
}

TEST(ContactChangesTest, ChangesSince_FollowsTheListsTimeAndAgesOut)
{
    const ContactChanges::Source source{"bob@example.com", QUrl("http://h/feeds/full"), 0};
    ContactChanges changes;
    // The list's time, not the newest stamp it showed: a contact read on the first page and
    // changed before the page of one stamped later was made is stamped between the two.
    changes.wholeListRead(source, listAt(kNow, {kNow.addSecs(-1), kNow.addMSecs(800)}), kNow);
    EXPECT_EQ(timeSince(changes, source, kNow), kNow);
    // A second whole list with the same stamp but an entry an hour later still answers kNow: an
    // entry's stamp never moves the time forward.
    changes.wholeListRead(source, listAt(kNow, {kNow.addSecs(3600)}), kNow);
    EXPECT_EQ(timeSince(changes, source, kNow), kNow);

    // changesApplied moves the time to the changes' own stamp. That time stays usable for less
    // than an hour after it: at 59 minutes it is offered, at 61 it is not.
    const QDateTime later = kNow.addSecs(30 * 60);
    changes.changesApplied(listAt(later), later);
    EXPECT_EQ(timeSince(changes, source, later.addSecs(59 * 60)), later);
    EXPECT_FALSE(changes.changesSince(source, later.addSecs(61 * 60)))
        << "an hour without bringing the list up to date";

    // Brought up to date every half hour, the list is still read whole after a day.
    QDateTime time = later;
    // Steps of half an hour, from half an hour after kNow until past a day. Each application is
    // within the hour limit, so only the age since the whole list was read can make the final
    // changesSince refuse.
    while (time <= kNow.addDays(1)) {
        time = time.addSecs(30 * 60);
        changes.changesApplied(listAt(time), time);
    }
    EXPECT_FALSE(changes.changesSince(source, time));
}

// Stores credentials, seeds Ann, Bob and Cy on the server, and logs in an agent-role engine. ids
// holds the engine's identifiers in seed order, which changeTheAccountElsewhere indexes as 1 for
// Bob and 2 for Cy.
class ContactChangesEngineTest : public EngineServerTest
{
protected:
    // Atom is the default protocol; PeopleContactChangesTest passes People instead.
    explicit ContactChangesEngineTest(ServiceProtocol protocol = ServiceProtocol::Atom)
        : EngineServerTest(protocol)
    {}

    void SetUp() override
    {
        EngineServerTest::SetUp();
        storeCredentials();
        ids = engineIdentifiers(
            server.seedContacts(kUser, {GDataEntryContact::contactEntryWithTitle("Ann"),
                                        GDataEntryContact::contactEntryWithTitle("Bob"),
                                        GDataEntryContact::contactEntryWithTitle("Cy")}));
        engine = makeEngine(GoogleContactTool::Role::Agent);
        ASSERT_TRUE(logIn(*engine));
    }

    // Returns the held pointer itself, not a copy, so tests can check that an unchanged contact is
    // the same object after a refresh; returns null when no held contact has the identifier.
    GDataEntryContactPtr held(const QString &id) const
    {
        for (const GDataEntryContactPtr &entry : engine->contactArray()) {
            if (entry->identifier() == id)
                return entry;
        }
        return nullptr;
    }

    bool refetch() { return refetch(*engine); }
    // The completion flag is cleared before the refetch starts, so runUntil waits for this refetch
    // to complete rather than seeing an earlier one's flag. Returns false if the wait gives up.
    static bool refetch(GoogleContactTool &tool)
    {
        UserDefaults::standard().setBool(false, googlekeys::gmRefetchAllContactsComplete);
        tool.refetchAllContacts(QString());
        return runUntil([] { return flag(googlekeys::gmRefetchAllContactsComplete); });
    }

    QString lastContactList() { return contactLists().last(); }
    // The request log's entries for the contact list of the fixture's protocol: Atom and People
    // lists are requested at different paths.
    QStringList contactLists()
    {
        return requestsTo(protocol() == ServiceProtocol::Atom
                              ? QStringLiteral("/m8/feeds/contacts/")
                              : QStringLiteral("/people/me/connections"));
    }
    QStringList heldTitles() const
    {
        QStringList listed;
        for (const GDataEntryContactPtr &entry : engine->contactArray())
            listed << entry->title().value_or(QString());
        return listed;
    }

    // Another client of the account renames Bob, deletes Cy and adds Dee.
    void changeTheAccountElsewhere()
    {
        // A second engine, created without the agent role and logged in on its own, plays the
        // other client.
        auto other = makeEngine();
        ASSERT_TRUE(logIn(*other));
        const auto find = [&](const QString &id) {
            for (const GDataEntryContactPtr &entry : other->contactArray())
                if (entry->identifier() == id)
                    return entry;
            return GDataEntryContactPtr();
        };
        // One batch feed carries both the rename (an update) and the delete, each under its own
        // batch ID. Both callbacks set done, so a failed answer also ends the wait.
        GDataFeedPtr feed = GDataFeedContact::contactFeed();
        GDataEntryPtr renamed = find(ids[1])->copy();
        renamed->setTitle(QStringLiteral("Bob Renamed"));
        renamed->setBatchOperation(QString::fromLatin1(kGDataBatchOperationUpdate));
        renamed->setBatchID(QStringLiteral("rename"));
        feed->addEntry(renamed);
        GDataEntryPtr removed = find(ids[2])->copy();
        removed->setBatchOperation(QString::fromLatin1(kGDataBatchOperationDelete));
        removed->setBatchID(QStringLiteral("remove"));
        feed->addEntry(removed);
        bool done = false;
        other->contactService()->fetchContactBatchFeedWithBatchFeed(
            *feed, other->contactFeed()->batchLink()->URL(), nullptr,
            [&](const GDataServiceTicketPtr &, const GDataFeedPtr &) { done = true; },
            [&](const GDataServiceTicketPtr &, const GDataError &) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
        // Dee is seeded directly on the server rather than sent through the batch.
        server.seedContacts(kUser, {GDataEntryContact::contactEntryWithTitle("Dee")});
    }

    QStringList ids;
    std::unique_ptr<OfferingEngine> engine;
};

// One way to start a refresh; PrintTo shows it by name in test output.
struct RefreshCase
{
    const char *name;
    std::function<void(GoogleContactTool &)> start;
};

void PrintTo(const RefreshCase &c, std::ostream *os)
{
    *os << c.name;
}

class ContactRefreshTest : public ContactChangesEngineTest,
                           public ::testing::WithParamInterface<RefreshCase>
{
};

TEST_P(ContactRefreshTest, SeesWhatChangedOnGoogleAndReadsOnlyThat)
{
    // Taken before the account changes, to check object identity after the refresh.
    const GDataEntryContactPtr ann = held(ids[0]);
    changeTheAccountElsewhere();
    server.clearRequestLog();
    journal.clear();

    GetParam().start(*engine);
    // Three contacts are expected: Ann, the renamed Bob, and Dee, with Cy deleted.
    ASSERT_TRUE(runUntil([&] { return journal.contains("setContactArray:3"); }));

    EXPECT_EQ(heldTitles(), (QStringList{"Ann", "Bob Renamed", "Dee"}));
    EXPECT_TRUE(engine->lists().isContactListComplete());
    EXPECT_EQ(int(engine->contactFeed()->entries().size()), 3);
    // gAllIDs is expected to hold the groups' identifiers and the three contacts' identifiers
    // together.
    EXPECT_EQ(int(engine->lists().gAllIDs().size()), engine->lists().groupCount() + 3);
    EXPECT_EQ(held(ids[0]), ann) << "the unchanged contact is not read again";
    // updated-min means only changes were asked for; showdeleted=true is what lets Cy's deletion
    // arrive as a tombstone.
    EXPECT_TRUE(lastContactList().contains("updated-min="));
    EXPECT_TRUE(lastContactList().contains("showdeleted=true"));
}

INSTANTIATE_TEST_SUITE_P(Refreshes, ContactRefreshTest,
                         ::testing::Values(RefreshCase{"Refetch",
                                                       [](GoogleContactTool &e) {
                                                           e.refetchAllContacts(QString());
                                                       }},
                                           RefreshCase{
                                               "FetchBeforeAPush",
                                               [](GoogleContactTool &e) {
                                                   e.fetchAllGroupsAndContactsWithDidFinishSelector(
                                                       QStringLiteral("updateGoogle"));
                                               }}),
                         [](const auto &info) { return std::string(info.param.name); });

// The main program's windows, downloads and backups show photos, which a list of changes misses.
TEST_F(ContactChangesEngineTest, TheMainProgram_ReadsTheWholeList)
{
    // An engine made without the agent role stands for the main program, which must read the whole
    // list even though changes are available.
    auto main = makeEngine();
    ASSERT_TRUE(logIn(*main));
    changeTheAccountElsewhere();
    server.clearRequestLog();

    ASSERT_TRUE(refetch(*main));

    EXPECT_EQ(main->lists().contactCount(), 3);
    EXPECT_FALSE(lastContactList().contains("updated-min="));
}

TEST_F(ContactChangesEngineTest, RefusedChanges_AreAnsweredByTheWholeList)
{
    changeTheAccountElsewhere();
    // Any Atom list request that carries updated-min is answered with status 410. The engine is
    // expected to read the whole list next, without an error or a prompt, which makes exactly two
    // list requests.
    server.injectQueryFault(QStringLiteral("/m8/feeds/contacts/"), QStringLiteral("updated-min"),
                            GDataTestServer::QueryFault::Status, 410);
    server.clearRequestLog();

    ASSERT_TRUE(refetch());

    EXPECT_EQ(engine->lists().contactCount(), 3);
    EXPECT_TRUE(engine->lists().isContactListComplete());
    EXPECT_FALSE(engine->contactFetchError());
    EXPECT_TRUE(promptMessages().isEmpty());
    const QStringList lists = requestsTo(QStringLiteral("/m8/feeds/contacts/"));
    ASSERT_EQ(lists.size(), 2);
    EXPECT_TRUE(lists[0].contains("updated-min="));
    EXPECT_FALSE(lists[1].contains("updated-min="));
}

// The push changes a held contact in place and sends it; when Google refuses it, only a whole
// list gives the contact back as Google holds it: the changes since would not list it.
TEST_F(ContactChangesEngineTest, AWriteGoogleRefused_MakesTheNextRefreshReadTheWholeList)
{
    // Bob is changed in the held list itself, and a copy is sent. The server answers that entry's
    // batch ID with 500, so the held object keeps a title Google does not have.
    const GDataEntryContactPtr bob = held(ids[1]);
    bob->setTitle(QStringLiteral("Bob, changed here"));
    bob->setBatchOperation(QString::fromLatin1(kGDataBatchOperationUpdate));
    bob->setBatchID(QStringLiteral("bob"));
    GDataFeedPtr feed = GDataFeedContact::contactFeed();
    feed->addEntry(bob->copy());
    server.injectBatchEntryStatus(QStringLiteral("bob"), 500, QStringLiteral("Server Error"));
    bool answered = false;
    engine->contactService()->fetchContactBatchFeedWithBatchFeed(
        *feed, engine->contactFeed()->batchLink()->URL(), nullptr,
        [&](const GDataServiceTicketPtr &, const GDataFeedPtr &) { answered = true; },
        [&](const GDataServiceTicketPtr &, const GDataError &) { answered = true; });
    ASSERT_TRUE(runUntil([&] { return answered; }));
    server.clearRequestLog();

    // Only a whole list can give back Bob's title as Google holds it, since the refused write left
    // nothing new to list as a change.
    ASSERT_TRUE(refetch());

    EXPECT_EQ(held(ids[1])->title(), QStringLiteral("Bob"));
    EXPECT_FALSE(lastContactList().contains("updated-min="));
    // From that whole list on, changes are enough again.
    ASSERT_TRUE(refetch());
    EXPECT_TRUE(lastContactList().contains("updated-min="));
}

// On People the changes are those since the sync token the agent's last list ended with.
class PeopleContactChangesTest : public ContactChangesEngineTest
{
protected:
    // The same fixture and seed, run over the People protocol.
    PeopleContactChangesTest()
        : ContactChangesEngineTest(ServiceProtocol::People)
    {}
};

TEST_F(PeopleContactChangesTest, ARefresh_SeesWhatChangedOnGoogleAndReadsOnlyThat)
{
    const GDataEntryContactPtr ann = held(ids[0]);
    changeTheAccountElsewhere();
    server.clearRequestLog();

    ASSERT_TRUE(refetch());

    EXPECT_EQ(heldTitles(), (QStringList{"Ann", "Bob Renamed", "Dee"}));
    EXPECT_TRUE(engine->lists().isContactListComplete());
    EXPECT_EQ(held(ids[0]), ann) << "the unchanged contact is not read again";
    const QStringList lists = contactLists();
    ASSERT_EQ(lists.size(), 1);
    EXPECT_TRUE(lists[0].contains("syncToken="));

    // The next changes are those since the token the changes ended with.
    server.seedContacts(kUser, {GDataEntryContact::contactEntryWithTitle("Eve")});
    server.clearRequestLog();
    ASSERT_TRUE(refetch());
    EXPECT_EQ(heldTitles(), (QStringList{"Ann", "Bob Renamed", "Dee", "Eve"}));
    EXPECT_TRUE(lastContactList().contains("syncToken="));
}

TEST_F(PeopleContactChangesTest, AnExpiredToken_IsAnsweredByTheWholeList)
{
    changeTheAccountElsewhere();
    // Every sync token handed out so far stops working, so the first refresh's token request must
    // fail and be followed by a whole list.
    server.expireSyncTokens();
    server.clearRequestLog();

    ASSERT_TRUE(refetch());

    EXPECT_EQ(heldTitles(), (QStringList{"Ann", "Bob Renamed", "Dee"}));
    EXPECT_TRUE(engine->lists().isContactListComplete());
    EXPECT_FALSE(engine->contactFetchError());
    EXPECT_TRUE(promptMessages().isEmpty());
    const QStringList lists = contactLists();
    ASSERT_EQ(lists.size(), 2);
    EXPECT_TRUE(lists[0].contains("syncToken="));
    EXPECT_FALSE(lists[1].contains("syncToken="));
    // The whole list ended with a new token: changes are enough again.
    server.clearRequestLog();
    ASSERT_TRUE(refetch());
    EXPECT_TRUE(lastContactList().contains("syncToken="));
}

} // namespace
