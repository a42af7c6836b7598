// The automatic push against the loopback server.
#include "tests/support/google/anotherclient.h"
#include "tests/support/google/commandservertest.h"
#include "tests/support/google/pushfixture.h"
#include "tests/support/google/uploadservertest.h"

#include "addressbook/google/linkproperties.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/photos/photojob.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pendingfiles.h"
#include "google/push/pushkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

class GoogleABAutoUpdateTest : public CommandServerTest
{
};

// Sending its groups, the push empties the engine's group results, not the photo jobs the engine
// has queued, which would be lost.
TEST_F(GoogleABAutoUpdateTest, SendingGroups_KeepsTheEnginesQueuedPhotoJobs)
{
    const GroupPtr club = addGroup(QStringLiteral("Club"), {});
    ASSERT_TRUE(AddressBook::shared()->save());
    GoogleABAutoUpdate push;
    push.setGoogleTool(engine.get());
    PhotoJob job;
    job.name = QStringLiteral("queued");
    engine->contactResultsArray().push_back(job);
    // The group batch is answered long after the test has looked.
    server.injectFault(QStringLiteral("/m8/feeds/groups/"), 0, 1, 30000, false, "POST");
    server.clearRequestLog();
    push.autoABUpdateNew({club->uniqueId()}, {}, {});
    ASSERT_TRUE(
        runUntil([this] { return !server.requestsTo(QStringLiteral("/batch")).isEmpty(); }));
    ASSERT_EQ(engine->contactResultsArray().size(), 1u);
    EXPECT_EQ(engine->contactResultsArray().front().name, QStringLiteral("queued"));
}

// The Me record: an inserted one stays off Google while the option keeps it there (the test
// fixture turns it on); a changed one goes.
TEST_F(GoogleABAutoUpdateTest, MeRecord_InsertedStaysOffGoogle_ChangedGoes)
{
    me->setValueForProperty(QStringLiteral("Mia"), kABFirstNameProperty);
    me->setValueForProperty(QStringLiteral("Self"), kABLastNameProperty);
    ASSERT_TRUE(AddressBook::shared()->save());
    PushFixture fixture(engine.get());

    fixture.push.autoABUpdateNew({me->uniqueId()}, {}, {});
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 1; }));
    EXPECT_TRUE(serverContactTitles().isEmpty());
    EXPECT_TRUE(googleID(me).isEmpty());

    fixture.push.autoABUpdateNew({}, {me->uniqueId()}, {});
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 2; }));
    EXPECT_EQ(serverContactTitles(), QStringList{QStringLiteral("Mia Self")});
    EXPECT_TRUE(fixture.failures.isEmpty()) << fixture.failures.join(u'\n').toStdString();
}

// A changed group whose name Google already shows sends nothing; its link is mended when it
// names no group or another. A renamed group goes.
TEST_F(GoogleABAutoUpdateTest, ChangedGroup_GoesOnlyWhenItsNameDiffers)
{
    const GroupPtr club = addGroup(QStringLiteral("Club"), {});
    ASSERT_TRUE(AddressBook::shared()->save());
    PushFixture fixture(engine.get());
    fixture.push.autoABUpdateNew({club->uniqueId()}, {}, {});
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 1; }));
    const QString clubID = serverGroupID(QStringLiteral("Club"));
    ASSERT_FALSE(clubID.isEmpty());
    ASSERT_EQ(googleID(club), engineIdentifiers({clubID}, GDataEntryBase::Kind::ContactGroup)[0]);

    struct Case
    {
        const char *link;
        const char *name;
        const char *expectedTitle;
        bool sends;
    };
    const Case cases[] = {
        {"", "Club", "Club", false},
        {"http://example.com/other", "Club", "Club", false},
        {nullptr, "Chess Club", "Chess Club", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.link)
            AddressBookTool::setGoogleID(QString::fromUtf8(c.link), club);
        club->setValueForProperty(QString::fromUtf8(c.name), kABGroupNameProperty);
        ASSERT_TRUE(AddressBook::shared()->save());
        server.clearRequestLog();
        const int ended = fixture.ended;
        fixture.push.autoABUpdateNew({}, {club->uniqueId()}, {});
        ASSERT_TRUE(runUntil([&] { return fixture.ended == ended + 1; }));
        EXPECT_EQ(!writeRequests().isEmpty(), c.sends) << writeRequests().join(u' ').toStdString();
        // What the agent's last action tells of the push.
        EXPECT_EQ(fixture.push.lastPushSentNothing(), !c.sends);
        EXPECT_EQ(serverGroupTitles(), QStringList{QString::fromUtf8(c.expectedTitle)});
        EXPECT_EQ(googleID(club),
                  engineIdentifiers({clubID}, GDataEntryBase::Kind::ContactGroup)[0]);
    }
}

// A new smart group tells the agent to follow smart groups, whether Google has it already or
// not; a deleted one, known only by its identifier, takes its Google group with it.
TEST_F(GoogleABAutoUpdateTest, SmartGroups_NewOnesAreFollowed_DeletedOnesLeaveGoogle)
{
    const GroupPtr smart = addSmartGroup(QStringLiteral("Lees"), QStringLiteral("Lee"));
    const GroupPtr plain = addGroup(QStringLiteral("Plain"), {});
    ASSERT_TRUE(AddressBook::shared()->save());
    PushFixture fixture(engine.get());
    UserDefaults &defaults = UserDefaults::standard();

    fixture.push.autoABUpdateNew({plain->uniqueId()}, {}, {});
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 1; }));
    EXPECT_FALSE(defaults.boolForKey(pushkeys::dynUpdateSmartGroups));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "not on Google yet" : "on Google already");
        defaults.setBool(false, pushkeys::dynUpdateSmartGroups);
        const int ended = fixture.ended;
        fixture.push.autoABUpdateNew({smart->uniqueId()}, {}, {});
        ASSERT_TRUE(runUntil([&] { return fixture.ended == ended + 1; }));
        EXPECT_TRUE(defaults.boolForKey(pushkeys::dynUpdateSmartGroups));
        EXPECT_EQ(serverGroupTitles(),
                  (QStringList{QStringLiteral("Lees"), QStringLiteral("Plain")}));
    }

    const QString smartID = smart->uniqueId();
    ASSERT_TRUE(smartID.contains(QStringLiteral("ABSmartGroup")));
    ASSERT_TRUE(AddressBook::shared()->removeRecord(smart));
    ASSERT_TRUE(AddressBook::shared()->save());
    const int ended = fixture.ended;
    fixture.push.autoABUpdateNew({}, {}, {smartID});
    ASSERT_TRUE(runUntil([&] { return fixture.ended == ended + 1; }));
    EXPECT_EQ(serverGroupTitles(), QStringList{QStringLiteral("Plain")});
    EXPECT_TRUE(fixture.failures.isEmpty()) << fixture.failures.join(u'\n').toStdString();
}

// Google took Ann, Ben, Club and Band from a push; another client then renames Ann's contact and
// Club and deletes Ben's contact and Band. Handed to a push again unchanged (a retry, the
// comparison after a login), none is sent: the renames stay and nothing is made again. Once the
// book changes them they go, the deleted ones made again; of Ann only the note the book changed,
// so her rename stays.
TEST_F(GoogleABAutoUpdateTest, RecordsUnchangedSinceGoogleTookThem_OverwriteAndRemakeNothing)
{
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    const PersonPtr ben = addPerson(QStringLiteral("Ben"), QStringLiteral("Ray"));
    const GroupPtr club = addGroup(QStringLiteral("Club"), {});
    const GroupPtr band = addGroup(QStringLiteral("Band"), {});
    ASSERT_TRUE(AddressBook::shared()->save());
    PushFixture fixture(engine.get());
    fixture.push.autoABUpdateNew(
        {ann->uniqueId(), ben->uniqueId(), club->uniqueId(), band->uniqueId()}, {}, {});
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 1; }));
    ASSERT_EQ(serverContactTitles(),
              (QStringList{QStringLiteral("Ann Lee"), QStringLiteral("Ben Ray")}));
    ASSERT_EQ(serverGroupTitles(), (QStringList{QStringLiteral("Band"), QStringLiteral("Club")}));
    const auto onServer = [this](GDataEntryBase::Kind kind, const QString &title) {
        for (const GDataEntryPtr &entry : serverEntries(kind))
            if (!entry->isDeleted() && entry->title() == title)
                return entry->copy();
        return GDataEntryPtr();
    };
    for (const auto &[kind, title] :
         {std::pair(GDataEntryBase::Kind::Contact, QStringLiteral("Ann Lee")),
          std::pair(GDataEntryBase::Kind::ContactGroup, QStringLiteral("Club"))}) {
        const GDataEntryPtr renamed = onServer(kind, title);
        ASSERT_TRUE(renamed);
        renamed->setTitle(QStringLiteral("Phone ") + title);
        ASSERT_EQ(anotherclient::updateContact(server.baseUrl(), kUser, kPassword, *renamed),
                  QString());
    }
    for (const auto &[kind, title] :
         {std::pair(GDataEntryBase::Kind::Contact, QStringLiteral("Ben Ray")),
          std::pair(GDataEntryBase::Kind::ContactGroup, QStringLiteral("Band"))}) {
        const GDataEntryPtr deleted = onServer(kind, title);
        ASSERT_TRUE(deleted);
        ASSERT_EQ(anotherclient::deleteContact(server.baseUrl(), kUser, kPassword, *deleted),
                  QString());
    }

    struct Case
    {
        const char *what;
        bool edited;
        QStringList contacts;
        QStringList groups;
    };
    const Case cases[] = {
        {"unchanged", false, {QStringLiteral("Phone Ann Lee")}, {QStringLiteral("Phone Club")}},
        {"edited in the book",
         true,
         {QStringLiteral("Ben Ray"), QStringLiteral("Phone Ann Lee")},
         {QStringLiteral("Brass Band"), QStringLiteral("Chess Club")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.edited) {
            waitBeforeEditing(ann);
            for (const PersonPtr &person : {ann, ben})
                person->setValueForProperty(QStringLiteral("Met at the fair"), kABNoteProperty);
            club->setValueForProperty(QStringLiteral("Chess Club"), kABGroupNameProperty);
            band->setValueForProperty(QStringLiteral("Brass Band"), kABGroupNameProperty);
            ASSERT_TRUE(AddressBook::shared()->save());
        }
        server.clearRequestLog();
        const int ended = fixture.ended;
        fixture.push.autoABUpdateNew({ann->uniqueId(), band->uniqueId()},
                                     {ben->uniqueId(), club->uniqueId()}, {});
        ASSERT_TRUE(runUntil([&] { return fixture.ended == ended + 1; }));
        EXPECT_EQ(writeRequests().isEmpty(), !c.edited) << writeRequests().join(u' ').toStdString();
        QStringList contacts = serverContactTitles();
        contacts.sort();
        EXPECT_EQ(contacts, c.contacts);
        EXPECT_EQ(serverGroupTitles(), c.groups);
    }
    EXPECT_TRUE(fixture.failures.isEmpty()) << fixture.failures.join(u'\n').toStdString();
}

// Google confirms the version of the record a write was built from: an edit made while the write
// was on its way still goes with the next push.
TEST_F(GoogleABAutoUpdateTest, EditWhileTheWriteIsOnItsWay_GoesWithTheNextPush)
{
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    ASSERT_TRUE(AddressBook::shared()->save());
    PushFixture fixture(engine.get());
    server.injectFault(QStringLiteral("/batch"), 0, 1, 1500, false, "POST");
    fixture.push.autoABUpdateNew({ann->uniqueId()}, {}, {});
    ASSERT_TRUE(runUntil([&] { return !requestsTo(QStringLiteral("/batch")).isEmpty(); }));
    ann->setValueForProperty(QStringLiteral("Anna"), kABFirstNameProperty);
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 1; }));
    ASSERT_EQ(serverContactTitles(), QStringList{QStringLiteral("Ann Lee")});

    fixture.push.autoABUpdateNew({}, {ann->uniqueId()}, {});
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 2; }));
    EXPECT_EQ(serverContactTitles(), QStringList{QStringLiteral("Anna Lee")});
}

// What Google did not take for a reason a later try can get past waits in the pending files and
// arms the agent's retry; the agent's retry reads the files again, as its login does here.
struct LeftWork
{
    const char *name;
    ServiceProtocol protocol;
    std::function<void(GDataTestServer &, const QString &uid)> fault;
};

void PrintTo(const LeftWork &work, std::ostream *out)
{
    *out << work.name;
}

class PushRetryTest : public CommandServerTest, public ::testing::WithParamInterface<LeftWork>
{
protected:
    PushRetryTest()
        : CommandServerTest(GetParam().protocol)
    {}
};

const QString kPeopleCreate = QStringLiteral("people:batchCreateContacts");

const LeftWork kLeftWork[] = {
    {"PeopleCreateAnswered500", ServiceProtocol::People,
     [](GDataTestServer &server, const QString &) {
         server.injectFault(kPeopleCreate, 500);
     }},
    {"PeopleCreateAnswered503", ServiceProtocol::People,
     [](GDataTestServer &server, const QString &) {
         server.injectFault(kPeopleCreate, 503);
     }},
    {"PeopleCreateAnswerLost", ServiceProtocol::People,
     [](GDataTestServer &server, const QString &) {
         server.injectFault(kPeopleCreate, 0, 1, 0, true);
     }},
    // Applied, then unanswered: the retry must find the contact, not make a second one.
    {"PeopleCreateAppliedAnswerLost", ServiceProtocol::People,
     [](GDataTestServer &server, const QString &) {
         server.injectApplyThenDrop(kPeopleCreate);
     }},
    {"AtomEntryRefused500", ServiceProtocol::Atom,
     [](GDataTestServer &server, const QString &uid) {
         server.injectBatchEntryStatus(uid, 500, QStringLiteral("Internal Error"));
     }},
    {"AtomEntryRefused503", ServiceProtocol::Atom,
     [](GDataTestServer &server, const QString &uid) {
         server.injectBatchEntryStatus(uid, 503, QStringLiteral("Service Unavailable"));
     }},
};

TEST_P(PushRetryTest, NewPersonGoogleDidNotTake_IsRetriedAtOnce_AndReachesGoogleOnce)
{
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    ASSERT_TRUE(AddressBook::shared()->save());
    PushFixture fixture(engine.get());
    GetParam().fault(server, ann->uniqueId());

    fixture.push.autoABUpdateNew({ann->uniqueId()}, {}, {});
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 1; }));
    ASSERT_EQ(fixture.failures.size(), 1);
    EXPECT_EQ(fixture.pending(pushkeys::kNewFile), QStringList{ann->uniqueId()});

    fixture.push.flushPendingFiles();
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 2; }));
    EXPECT_EQ(fixture.failures.size(), 1) << fixture.failures.join(u'\n').toStdString();
    EXPECT_EQ(serverContactTitles(), QStringList{QStringLiteral("Ann Lee")});
    EXPECT_FALSE(googleID(ann).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(fixture.pendingFolder()).filePath(pushkeys::kNewFile)));
}

// A pending file beyond what is read at once goes in parts, one push after the other, until its
// last person is on Google.
TEST_F(GoogleABAutoUpdateTest, APendingFileBeyondAPart_ReachesGoogleWholeInParts)
{
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    ASSERT_TRUE(AddressBook::shared()->save());
    PushFixture fixture(engine.get());
    // Identifiers that no record has fill the first part; Ann's comes after it.
    QStringList identifiers;
    for (qint64 i = 0; i < pendingfiles::kMaxBytes / (1024 * 1024); ++i)
        identifiers << QString::number(i).rightJustified(1024 * 1024 - 1, u'x');
    identifiers << ann->uniqueId();
    ASSERT_TRUE(pendingfiles::append(fixture.pendingFolder(), pushkeys::kNewFile, identifiers));

    fixture.push.flushPendingFiles();
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 2; }, 60000)) << fixture.ended;
    EXPECT_TRUE(fixture.failures.isEmpty()) << fixture.failures.join(u'\n').toStdString();
    EXPECT_EQ(serverContactTitles(), QStringList{QStringLiteral("Ann Lee")});
    EXPECT_FALSE(QFileInfo::exists(QDir(fixture.pendingFolder()).filePath(pushkeys::kNewFile)));
}

// A refusal of the entry itself would meet the same answer at once: it waits for the next start,
// without arming a retry.
TEST_F(GoogleABAutoUpdateTest, AnEntryRefusedForItself_WaitsForTheNextStartWithoutARetry)
{
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    ASSERT_TRUE(AddressBook::shared()->save());
    PushFixture fixture(engine.get());
    server.injectBatchEntryStatus(ann->uniqueId(), 400, QStringLiteral("Bad Request"));

    fixture.push.autoABUpdateNew({ann->uniqueId()}, {}, {});
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 1; }));
    EXPECT_TRUE(fixture.failures.isEmpty()) << fixture.failures.join(u'\n').toStdString();
    EXPECT_EQ(fixture.pending(pushkeys::kNewFile), QStringList{ann->uniqueId()});
    EXPECT_TRUE(serverContactTitles().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Faults, PushRetryTest, ::testing::ValuesIn(kLeftWork),
                         [](const ::testing::TestParamInfo<LeftWork> &info) {
                             return std::string(info.param.name);
                         });

class PeoplePushTest : public CommandServerTest
{
protected:
    PeoplePushTest()
        : CommandServerTest(ServiceProtocol::People)
    {}

    // Ann pushed to Google; her resource name there.
    QString pushAnn(PushFixture &fixture)
    {
        ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        EXPECT_TRUE(AddressBook::shared()->save());
        fixture.push.autoABUpdateNew({ann->uniqueId()}, {}, {});
        EXPECT_TRUE(runUntil([&] { return fixture.ended == 1; }));
        const GDataEntryContactPtr contact = serverContact(QStringLiteral("Ann Lee"));
        if (!contact)
            return {};
        return server.peopleJson(kUser, contact->identifier()).value("resourceName").toString();
    }
    // Ann becomes Anna.
    void renameAnn()
    {
        waitBeforeEditing(ann);
        ann->setValueForProperty(QStringLiteral("Anna"), kABFirstNameProperty);
        ASSERT_TRUE(AddressBook::shared()->save());
    }
    QString engineIDOf(const QString &resourceName) { return engineIdentifiers({resourceName})[0]; }
    QString nameOnServer(const QString &resourceName)
    {
        const QJsonArray names = server.peopleJson(kUser, resourceName).value("names").toArray();
        return names.isEmpty() ? QString() : names[0].toObject().value("displayName").toString();
    }

    PersonPtr ann;
};

// Google renamed the contact before the push read the account: the change goes to the new name,
// and the book's link takes it.
TEST_F(PeoplePushTest, RenamedBeforeThePush_ChangeGoesToTheNewName_AndTheLinkFollows)
{
    PushFixture fixture(engine.get());
    const QString old = pushAnn(fixture);
    ASSERT_FALSE(old.isEmpty());
    ASSERT_EQ(googleID(ann), engineIDOf(old));
    const QString renamed = server.renamePerson(kUser, old);
    ASSERT_FALSE(renamed.isEmpty());

    renameAnn();
    fixture.push.autoABUpdateNew({}, {ann->uniqueId()}, {});
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 2; }));

    EXPECT_EQ(nameOnServer(renamed), QStringLiteral("Anna Lee"));
    EXPECT_EQ(serverContactTitles(), QStringList{QStringLiteral("Anna Lee")});
    EXPECT_EQ(googleID(ann), engineIDOf(renamed));
}

// Google renamed the contact after the push read the account: the update is refused as not
// found, waits, and the retry, which reads the account again, sends it to the new name.
TEST_F(PeoplePushTest, RenamedWhileThePushRuns_RefusedUpdateIsRetriedUnderTheNewName)
{
    PushFixture fixture(engine.get());
    const QString old = pushAnn(fixture);
    ASSERT_FALSE(old.isEmpty());
    renameAnn();
    // The list the push reads is made at once and answered late: Google renames the contact in
    // between.
    server.clearRequestLog();
    server.injectFault(QStringLiteral("/connections"), 0, 1, 1500, false, "GET");
    fixture.push.autoABUpdateNew({}, {ann->uniqueId()}, {});
    ASSERT_TRUE(runUntil([&] { return !requestsTo(QStringLiteral("/connections")).isEmpty(); }));
    const QString renamed = server.renamePerson(kUser, old);
    ASSERT_FALSE(renamed.isEmpty());

    ASSERT_TRUE(runUntil([&] { return fixture.ended == 2; }));
    ASSERT_EQ(fixture.failures.size(), 1);
    EXPECT_EQ(nameOnServer(renamed), QStringLiteral("Ann Lee"));
    EXPECT_EQ(fixture.pending(pushkeys::kChangeFile), QStringList{ann->uniqueId()});

    fixture.push.flushPendingFiles();
    ASSERT_TRUE(runUntil([&] { return fixture.ended == 3; }));
    EXPECT_EQ(nameOnServer(renamed), QStringLiteral("Anna Lee"));
    EXPECT_EQ(serverContactTitles(), QStringList{QStringLiteral("Anna Lee")});
    EXPECT_EQ(googleID(ann), engineIDOf(renamed));
}

} // namespace
