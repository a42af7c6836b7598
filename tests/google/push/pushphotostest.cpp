// The pictures of the people the automatic push sends, against the loopback server: each picture
// goes once per change of it, whatever else of the person changes.
#include "tests/support/google/anotherclient.h"
#include "tests/support/google/commandservertest.h"
#include "tests/support/google/testpicture.h"
#include "tests/support/google/uploadservertest.h"

#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/lookups/contactlookups.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pendingfiles.h"
#include "google/push/pushkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/gdataservicegooglecontact.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

namespace {

// The agent's answer to a failure outside the batch answers (a photo): the push ends.
class AgentLikeUI : public RecordingUIDelegate
{
public:
    AgentLikeUI(QStringList &journal, GoogleABAutoUpdate &push)
        : RecordingUIDelegate(journal)
        , push(&push)
    {}
    void cleanupGUIforProcess(const QString &process, const QString &subtitle,
                              const std::optional<GDataError> &error) override
    {
        RecordingUIDelegate::cleanupGUIforProcess(process, subtitle, error);
        if (error)
            push->jobFailed(*error);
    }

    // The push the agent runs (another one after a restart).
    GoogleABAutoUpdate *push;
};

class PushPhotosTest : public CommandServerTest,
                       public ::testing::WithParamInterface<ServiceProtocol>
{
protected:
    PushPhotosTest()
        : CommandServerTest(GetParam())
    {}

    void SetUp() override
    {
        CommandServerTest::SetUp();
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setBool(true, googlekeys::gmUpdatePicture);
        defaults.setString(m_folder.path(), googlekeys::pendingFolderPath);
        defaults.setString(m_folder.path(), pushkeys::pendingArchiveFolderPath);
        push.setGoogleTool(engine.get());
        engine->setUIDelegate(&agentUI);
        QObject::connect(&push, &GoogleABAutoUpdate::pushEnded, [this] { ++ended; });
        QObject::connect(&push, &GoogleABAutoUpdate::pushFailed,
                         [this](const QString &reason) { failures << reason; });
    }

    // The photo writes the server was sent.
    QStringList photoWrites()
    {
        QStringList writes;
        for (const QJsonValue &value : server.requestLog()) {
            const QJsonObject request = value.toObject();
            const QString url = request.value("url").toString();
            if (request.value("method").toString() != QLatin1String("GET") &&
                (url.contains(QLatin1String("/photos/")) ||
                 url.contains(QLatin1String("updateContactPhoto"))))
                writes << url;
        }
        return writes;
    }

    // Another client deletes the person's contact.
    void deleteOnGoogle(const PersonPtr &person)
    {
        const GDataEntryContactPtr contact =
            contactlookups::contactForABID(engine->lists(), person->uniqueId());
        ASSERT_TRUE(contact);
        bool done = false;
        engine->contactService()->deleteEntry(
            *contact, engine.get(),
            [&](const GDataServiceTicketPtr &, const GDataEntryPtr &) { done = true; },
            [&](const GDataServiceTicketPtr &, const GDataError &) { done = true; });
        ASSERT_TRUE(runUntil([&] { return done; }));
        ASSERT_TRUE(serverContacts().empty());
    }

    // The agent started again: a push that reads what its last run left in the pending folder.
    void restart(const GoogleABAutoUpdate::PictureRetries &retries)
    {
        push.setGoogleTool(nullptr);
        restarted.emplace();
        restarted->setPictureRetries(retries);
        restarted->setGoogleTool(engine.get());
        agentUI.push = &*restarted;
        QObject::connect(&*restarted, &GoogleABAutoUpdate::pushEnded, [this] { ++ended; });
        QObject::connect(&*restarted, &GoogleABAutoUpdate::pushFailed,
                         [this](const QString &reason) { failures << reason; });
    }

    // Whether a write other than a photo named the person since the log was last cleared.
    bool writtenBesidesPhoto(const PersonPtr &person)
    {
        for (const QJsonValue &value : server.requestLog()) {
            const QJsonObject request = value.toObject();
            if (request.value("method").toString() != QLatin1String("GET") &&
                request.value("body").toString().contains(person->uniqueId()))
                return true;
        }
        return false;
    }

    // Another client renames the contact.
    void renameOnGoogle(const QString &title, const QString &newTitle)
    {
        const GDataEntryContactPtr contact = serverContact(title);
        ASSERT_TRUE(contact);
        GDataEntryContact renamed = *contact;
        renamed.setTitle(newTitle);
        const QString failed =
            anotherclient::updateContact(server.baseUrl(), kUser, kPassword, renamed);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }

    // The contact holds a photo.
    bool hasPhoto(const QString &title)
    {
        const GDataEntryContactPtr contact = serverContact(title);
        const std::optional<GDataLink> link = contact ? contact->photoLink() : std::nullopt;
        return link && !link->ETag().value_or(QString()).isEmpty();
    }

    // The people whose work waits in the pending files as changed, each once, in order.
    QStringList waitingPeople()
    {
        QStringList waiting = pendingfiles::read(m_folder.path(), pushkeys::kChangeFile);
        waiting.removeDuplicates();
        waiting.sort();
        return waiting;
    }

    // Ann's contact is on Google without its picture, which Google refused; another client then
    // renamed the contact, and the agent started again with the refusal's wait over.
    PersonPtr annRefusedThenRenamed()
    {
        push.setPictureRetries({60000, 60000, 5});
        const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        EXPECT_TRUE(ann->setImageData(testpicture::encoded(Qt::blue, "JPEG")));
        EXPECT_TRUE(AddressBook::shared()->save());
        server.injectFault(photoPath(), 403, 10);
        EXPECT_TRUE(pushChanged(ann, true));
        server.clearFaults();
        EXPECT_EQ(waitingPeople(), QStringList{ann->uniqueId()});
        renameOnGoogle(QStringLiteral("Ann Lee"), kRenamed);
        restart({0, 0, 5});
        failures.clear();
        server.clearRequestLog();
        return ann;
    }

    static inline const QString kRenamed = QStringLiteral("Ann Renamed");

    QString photoPath() const
    {
        return GetParam() == ServiceProtocol::People ? QStringLiteral("updateContactPhoto")
                                                     : QStringLiteral("/photos/");
    }

    bool pushChanged(const PersonPtr &person, bool inserted = false)
    {
        const int before = ended;
        GoogleABAutoUpdate &current = restarted ? *restarted : push;
        if (inserted)
            current.autoABUpdateNew({person->uniqueId()}, {}, {});
        else
            current.autoABUpdateNew({}, {person->uniqueId()}, {});
        return runUntil([&] { return ended == before + 1; });
    }

    GoogleABAutoUpdate push;
    std::optional<GoogleABAutoUpdate> restarted;
    AgentLikeUI agentUI{journal, push};
    int ended = 0;
    QStringList failures;
    QTemporaryDir m_folder;
};

TEST_P(PushPhotosTest, APictureGoesOncePerChangeOfIt)
{
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    ASSERT_TRUE(ann->setImageData(testpicture::encoded(Qt::blue, "JPEG")));
    ASSERT_TRUE(AddressBook::shared()->save());
    server.clearRequestLog();
    ASSERT_TRUE(pushChanged(ann, true));
    EXPECT_EQ(photoWrites().size(), 1) << writeRequests().join(u' ').toStdString();

    struct Step
    {
        const char *what;
        std::function<void()> change;
        int photoWrites;
    };
    const Step steps[] = {
        {"a new name",
         [&] { ann->setValueForProperty(QStringLiteral("Anna"), kABFirstNameProperty); }, 0},
        {"a new picture", [&] { ann->setImageData(testpicture::encoded(Qt::red, "JPEG")); }, 1},
        {"another name, the picture kept",
         [&] { ann->setValueForProperty(QStringLiteral("Annie"), kABFirstNameProperty); }, 0},
        // Another client deletes the contact: the push that sees it makes nothing.
        {"the contact deleted on Google", [&] { deleteOnGoogle(ann); }, 0},
        // Made again for an edit after that, the contact has no photo: the picture goes to it,
        // though it went before.
        {"a name after the deletion was seen, the picture kept",
         [&] { ann->setValueForProperty(QStringLiteral("Ann"), kABFirstNameProperty); }, 1},
        // The agent started again reads what its last run sent.
        {"a new name after a restart",
         [&] {
             restart({});
             ann->setValueForProperty(QStringLiteral("Anne"), kABFirstNameProperty);
         },
         0},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        waitBeforeEditing(ann);
        step.change();
        ASSERT_TRUE(AddressBook::shared()->save());
        server.clearRequestLog();
        ASSERT_TRUE(pushChanged(ann));
        EXPECT_EQ(photoWrites().size(), step.photoWrites)
            << writeRequests().join(u' ').toStdString();
    }
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// A photo whose write failed goes again once it has waited out the failure: one Google refused,
// one it failed to take, and one whose answer was lost, which is not sent again by the transport
// but may not have reached Google. Those that never left wait in the pending files and go with
// the retry, as does one refused because the sign-in failed, which says nothing of the picture.
TEST_P(PushPhotosTest, AfterAFailedPhoto_ItGoesAgainAfterItsWait)
{
    constexpr int kWaitMs = 2000;
    push.setPictureRetries({kWaitMs, kWaitMs, 5});
    enum class Then { GoesWithTheRetry, GoesAfterItsWait };
    struct Case
    {
        const char *what;
        std::function<void(GDataTestServer &)> fail;
        int writes;
        Then then;
    };
    // Each fault stays until the first push has ended, however often the transport would send the
    // photo again by itself.
    constexpr int kEveryTry = 10;
    const QString path = photoPath();
    // People answers a token refused even after its renewal as Google does, with a 403, which
    // counts against the picture as any other refusal.
    const Then afterSignIn =
        GetParam() == ServiceProtocol::People ? Then::GoesAfterItsWait : Then::GoesWithTheRetry;
    const Case cases[] = {
        {"refused", [&](GDataTestServer &s) { s.injectFault(path, 403, kEveryTry); }, 1,
         Then::GoesAfterItsWait},
        {"a failing server", [&](GDataTestServer &s) { s.injectFault(path, 500, kEveryTry); }, 1,
         Then::GoesAfterItsWait},
        {"refused after signing in again",
         [&](GDataTestServer &s) { s.injectFault(path, 401, kEveryTry); }, 2, afterSignIn},
        {"answer lost", [&](GDataTestServer &s) { s.injectApplyThenDrop(path, kEveryTry); }, 1,
         Then::GoesAfterItsWait},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString last = QString::fromLatin1(c.what).replace(u' ', u'-');
        QList<PersonPtr> both;
        both << addPerson(QStringLiteral("Ann"), last) << addPerson(QStringLiteral("Bo"), last);
        ASSERT_TRUE(both[0]->setImageData(testpicture::encoded(Qt::blue, "JPEG")));
        ASSERT_TRUE(both[1]->setImageData(testpicture::encoded(Qt::green, "JPEG")));
        ASSERT_TRUE(AddressBook::shared()->save());
        server.clearRequestLog();
        failures.clear();
        c.fail(server);

        const int before = ended;
        push.autoABUpdateNew({both[0]->uniqueId(), both[1]->uniqueId()}, {}, {});
        ASSERT_TRUE(runUntil([&] { return ended == before + 1; }));
        ASSERT_EQ(failures.size(), 1);
        server.clearFaults();
        EXPECT_EQ(photoWrites().size(), c.writes) << photoWrites().join(u' ').toStdString();
        QStringList expected{both[0]->uniqueId(), both[1]->uniqueId()};
        expected.sort();
        EXPECT_EQ(waitingPeople(), expected);

        // The agent's retry: the pending files, and the people its own comparison finds new since
        // its last snapshot, which go as updates of the contacts Google has.
        push.flushPendingFiles();
        ASSERT_TRUE(runUntil([&] { return ended == before + 2; }));
        push.autoABUpdateNew({both[0]->uniqueId(), both[1]->uniqueId()}, {}, {});
        ASSERT_TRUE(runUntil([&] { return ended == before + 3; }));
        const int retried = c.then == Then::GoesWithTheRetry ? 2 : 1;
        EXPECT_EQ(photoWrites().size(), c.writes + retried)
            << photoWrites().join(u' ').toStdString();
        // The refused one goes by itself once its wait is over.
        if (c.then == Then::GoesAfterItsWait) {
            EXPECT_EQ(waitingPeople(), QStringList{both[0]->uniqueId()});
            EXPECT_TRUE(runUntil([&] { return photoWrites().size() == c.writes + 2; }));
            EXPECT_TRUE(runUntil([&] { return !push.isPushing(); }));
        }
        EXPECT_EQ(failures.size(), 1) << failures.join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(m_folder.path()).filePath(pushkeys::kChangeFile)));
    }
}

// A picture Google refuses every time goes again after waits that double up to a cap, and after
// the last refusal allowed no more, a restart of the agent between them included; the person's
// other changes still go, and a new picture of the person is tried again.
TEST_P(PushPhotosTest, ARefusedPictureBacksOffThenStops_ANewPictureTriesAgain)
{
    // Waits of 1 s, 2 s and 2 s (not 4 s) after the first three refusals, none after the fourth:
    // long enough that a loaded machine's round trips stay well inside the bounds checked below.
    const GoogleABAutoUpdate::PictureRetries retries{1000, 2000, 4};
    push.setPictureRetries(retries);
    QStringList givenUp;
    const auto listen = [&givenUp](GoogleABAutoUpdate &p) {
        QObject::connect(&p, &GoogleABAutoUpdate::pictureGivenUp,
                         [&givenUp](const QString &name, int refusals) {
                             givenUp << QStringLiteral("%1 %2").arg(name).arg(refusals);
                         });
    };
    listen(push);
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    ASSERT_TRUE(ann->setImageData(testpicture::encoded(Qt::blue, "JPEG")));
    ASSERT_TRUE(AddressBook::shared()->save());
    server.clearRequestLog();
    server.injectFault(photoPath(), 403, 100);
    // When each photo write was answered.
    QElapsedTimer clock;
    clock.start();
    QList<qint64> refusedAt;
    const auto noteRefusals = [&] {
        while (refusedAt.size() < photoWrites().size())
            refusedAt << clock.elapsed();
    };
    QObject::connect(&push, &GoogleABAutoUpdate::pushEnded, noteRefusals);
    ASSERT_TRUE(pushChanged(ann, true));
    ASSERT_TRUE(runUntil([&] { return refusedAt.size() == 2; }));

    restart(retries);
    listen(*restarted);
    QObject::connect(&*restarted, &GoogleABAutoUpdate::pushEnded, noteRefusals);
    // The new run's login flushes the pending files: the picture waits on where it stood.
    restarted->flushPendingFiles();
    ASSERT_TRUE(runUntil([&] { return !givenUp.isEmpty(); }));
    EXPECT_EQ(givenUp, QStringList{QStringLiteral("Ann Lee 4")});
    EXPECT_TRUE(runUntil([&] { return !restarted->isPushing(); }));
    QCoreApplication::processEvents();
    const QDeadlineTimer quiet(2 * retries.lastWaitMs);
    while (!quiet.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(refusedAt.size(), 4) << photoWrites().join(u' ').toStdString();
    EXPECT_EQ(photoWrites().size(), 4);
    // Timers may fire a little early; a wait past the cap would be twice as long.
    const qint64 waits[] = {1000, 2000, 2000};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(refusedAt[i + 1] - refusedAt[i], waits[i] * 95 / 100) << i;
        EXPECT_LT(refusedAt[i + 1] - refusedAt[i], waits[i] * 2 - 100) << i;
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(m_folder.path()).filePath(pushkeys::kChangeFile)));

    // Another change of the person goes; the picture stays where it is.
    waitBeforeEditing(ann);
    ann->setValueForProperty(QStringLiteral("Anna"), kABFirstNameProperty);
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(pushChanged(ann));
    EXPECT_EQ(photoWrites().size(), 4);
    ASSERT_EQ(serverContacts().size(), 1u);
    EXPECT_EQ(serverContacts().front()->title(), QStringLiteral("Anna Lee"));

    // A new picture is tried again.
    server.clearFaults();
    waitBeforeEditing(ann);
    ASSERT_TRUE(ann->setImageData(testpicture::encoded(Qt::red, "JPEG")));
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(pushChanged(ann));
    EXPECT_EQ(photoWrites().size(), 5);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

// A refused picture goes again alone beside another person's change: that person's update goes
// in the contact batch, the picture after it, and another client's rename of the contact stays.
// A push that fails before its photo step keeps the picture waiting in the pending files.
TEST_P(PushPhotosTest, ARefusedPictureGoesAloneBesideOtherChanges_AnotherClientsRenameStays)
{
    const PersonPtr ann = annRefusedThenRenamed();
    const PersonPtr bo = addPerson(QStringLiteral("Bo"), QStringLiteral("Ray"));
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(pushChanged(bo, true));
    waitBeforeEditing(bo);
    bo->setValueForProperty(QStringLiteral("Bob"), kABFirstNameProperty);
    ASSERT_TRUE(AddressBook::shared()->save());
    server.clearRequestLog();

    const QString batchPath = GetParam() == ServiceProtocol::People
                                  ? QStringLiteral("people:batchUpdateContacts")
                                  : QStringLiteral("/m8/feeds/contacts/");
    server.injectFault(batchPath, 400, 1, 0, false, "POST");
    int before = ended;
    restarted->addToChangedIDs({bo->uniqueId()});
    restarted->flushPendingFiles();
    ASSERT_TRUE(runUntil([&] { return ended == before + 1; }));
    EXPECT_EQ(failures.size(), 1);
    QStringList both{ann->uniqueId(), bo->uniqueId()};
    both.sort();
    EXPECT_EQ(waitingPeople(), both) << "the picture was dropped with the failed push";
    EXPECT_TRUE(photoWrites().isEmpty());

    server.clearFaults();
    server.clearRequestLog();
    before = ended;
    restarted->flushPendingFiles();
    ASSERT_TRUE(runUntil([&] { return ended == before + 1; }));
    EXPECT_EQ(photoWrites().size(), 1) << writeRequests().join(u' ').toStdString();
    EXPECT_TRUE(hasPhoto(kRenamed)) << serverContactTitles().join(u", ").toStdString();
    EXPECT_FALSE(writtenBesidesPhoto(ann)) << "the retry of the picture wrote the contact";
    EXPECT_TRUE(serverContact(QStringLiteral("Bob Ray")));
    EXPECT_TRUE(waitingPeople().isEmpty());
}

// A refused picture due in a push that sends groups and no contact goes after the groups.
TEST_P(PushPhotosTest, ARefusedPictureDueBesideAGroupChange_GoesAfterTheGroups)
{
    const PersonPtr ann = annRefusedThenRenamed();
    const GroupPtr friends = addGroup(QStringLiteral("Friends"), {});
    ASSERT_TRUE(AddressBook::shared()->save());
    const int before = ended;
    restarted->addToNewIDs({friends->uniqueId()});
    restarted->flushPendingFiles();
    ASSERT_TRUE(runUntil([&] { return ended == before + 1; }));
    EXPECT_TRUE(serverGroupTitles().contains(QStringLiteral("Friends")));
    EXPECT_TRUE(hasPhoto(kRenamed)) << writeRequests().join(u' ').toStdString();
    EXPECT_FALSE(writtenBesidesPhoto(ann));
    EXPECT_TRUE(waitingPeople().isEmpty());
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Protocols, PushPhotosTest, ::testing::ValuesIn(kServiceProtocols),
                         [](const ::testing::TestParamInfo<ServiceProtocol> &info) {
                             return protocolName(info.param);
                         });

} // namespace
