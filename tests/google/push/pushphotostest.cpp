// The pictures of the people the automatic push sends, against the loopback server: each picture
// goes once per change of it, whatever else of the person changes.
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
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/gdataservicegooglecontact.h"

#include <QDir>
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
        , m_push(push)
    {}
    void cleanupGUIforProcess(const QString &process, const QString &subtitle,
                              const std::optional<GDataError> &error) override
    {
        RecordingUIDelegate::cleanupGUIforProcess(process, subtitle, error);
        if (error)
            m_push.jobFailed(*error);
    }

private:
    GoogleABAutoUpdate &m_push;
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
        // Made again, the contact has no photo: the picture goes to it, though it went before.
        {"the contact deleted on Google, the picture kept",
         [&] {
             deleteOnGoogle(ann);
             ann->setValueForProperty(QStringLiteral("Ann"), kABFirstNameProperty);
         },
         1},
        // The agent started again reads what its last run sent.
        {"a new name after a restart",
         [&] {
             push.setGoogleTool(nullptr);
             restarted.emplace();
             restarted->setGoogleTool(engine.get());
             QObject::connect(&*restarted, &GoogleABAutoUpdate::pushEnded, [this] { ++ended; });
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

// A photo whose write failed: one Google refused goes again with the retry, until Google takes it;
// one whose answer was lost may have reached Google and is not sent again for the same picture.
// Those that never left wait in the pending files and go with the retry.
TEST_P(PushPhotosTest, AfterAFailedPhoto_TheRefusedOneGoesAgainTheLostOneDoesNot)
{
    const QString photoPath = GetParam() == ServiceProtocol::People
                                  ? QStringLiteral("updateContactPhoto")
                                  : QStringLiteral("/photos/");
    struct Case
    {
        const char *what;
        std::function<void(GDataTestServer &)> fail;
        bool goesAgain;
    };
    // Each fault stays until the first push has ended, however often the transport sends the
    // photo again by itself.
    constexpr int kEveryTry = 10;
    const Case cases[] = {
        {"refused", [&](GDataTestServer &s) { s.injectFault(photoPath, 403, kEveryTry); }, true},
        {"a failing server", [&](GDataTestServer &s) { s.injectFault(photoPath, 500, kEveryTry); },
         true},
        {"refused after signing in again",
         [&](GDataTestServer &s) { s.injectFault(photoPath, 401, kEveryTry); }, true},
        {"answer lost", [&](GDataTestServer &s) { s.injectApplyThenDrop(photoPath, kEveryTry); },
         false},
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
        const qsizetype failedWrites = photoWrites().size();
        EXPECT_GE(failedWrites, 1);
        QStringList waiting = pendingfiles::read(m_folder.path(), pushkeys::kChangeFile);
        waiting.sort();
        QStringList expected{both[1]->uniqueId()};
        if (c.goesAgain)
            expected << both[0]->uniqueId();
        expected.sort();
        EXPECT_EQ(waiting, expected);

        // The agent's retry: the pending files, and the people its own comparison finds new since
        // its last snapshot, which go as updates of the contacts Google has.
        push.flushPendingFiles();
        ASSERT_TRUE(runUntil([&] { return ended == before + 2; }));
        push.autoABUpdateNew({both[0]->uniqueId(), both[1]->uniqueId()}, {}, {});
        ASSERT_TRUE(runUntil([&] { return ended == before + 3; }));
        EXPECT_EQ(photoWrites().size(), failedWrites + (c.goesAgain ? 2 : 1))
            << photoWrites().join(u' ').toStdString();
        EXPECT_EQ(failures.size(), 1) << failures.join(u'\n').toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(m_folder.path()).filePath(pushkeys::kChangeFile)));
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, PushPhotosTest, ::testing::ValuesIn(kServiceProtocols),
                         [](const ::testing::TestParamInfo<ServiceProtocol> &info) {
                             return protocolName(info.param);
                         });

} // namespace
