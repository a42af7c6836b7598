// The photos of the agent's push when Google fails one: a refused photo is retried while the agent
// runs, one whose answer was lost is not sent again.
#include "tests/agent/agenttest.h"
#include "tests/support/google/testpicture.h"

#include "google/push/googleabautoupdate.h"
#include "google/push/pushkeys.h"
#include "platform/addressbook/addressbook.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class AgentPhotoRetryTest : public AgentTest
{
protected:
    // The photo writes the server was sent.
    int photoWrites()
    {
        int writes = 0;
        for (const QJsonValue &value : server.requestLog()) {
            const QJsonObject request = value.toObject();
            if (request.value("method").toString() != QLatin1String("GET") &&
                request.value("url").toString().contains(QLatin1String("/photos/")))
                ++writes;
        }
        return writes;
    }

    bool settled()
    {
        return !delegate->sharedABUpdateTool()->isPushing() &&
               !QFileInfo::exists(QDir(pendingFolder()).filePath(pushkeys::kChangeFile));
    }
};

} // namespace

TEST_F(AgentPhotoRetryTest, ARefusedPhotoIsSentAgainUntilGoogleTakesItALostOneIsNot)
{
    setMainPreference(pushkeys::autoABStrict, false);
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
        {"refused",
         [](GDataTestServer &s) { s.injectFault(QStringLiteral("/photos/"), 403, kEveryTry); },
         true},
        {"answer lost",
         [](GDataTestServer &s) { s.injectApplyThenDrop(QStringLiteral("/photos/"), kEveryTry); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startAndLogIn());
        int ended = 0;
        QObject::connect(delegate->sharedABUpdateTool(), &GoogleABAutoUpdate::pushEnded,
                         [&ended] { ++ended; });
        server.clearRequestLog();
        c.fail(server);
        const QString photoFailed = QStringLiteral("The push did not reach Google (a photo upload");
        const int failedBefore = countLines(photoFailed);
        ASSERT_FALSE(addPersonElsewhere(QStringLiteral("Photo"), QString::fromLatin1(c.what),
                                        testpicture::encoded(Qt::blue, "JPEG"))
                         .isEmpty());
        ASSERT_TRUE(runUntil([&] {
            AddressBook::shared()->checkForExternalChanges();
            return ended == 1;
        }));
        server.clearFaults();
        EXPECT_EQ(countLines(photoFailed), failedBefore + 1);
        const int failedWrites = photoWrites();
        EXPECT_GE(failedWrites, 1);
        // The retry comes after the poll interval: its login reads the account again, and pushes
        // only a photo that is still to go.
        const QString fetched = QStringLiteral("Google Contacts returned");
        const int fetches = countLines(fetched);
        ASSERT_TRUE(
            runUntil([&, this] { return countLines(fetched) > fetches && settled(); }, 30000));
        EXPECT_EQ(ended, c.goesAgain ? 2 : 1);
        EXPECT_EQ(photoWrites(), failedWrites + (c.goesAgain ? 1 : 0));
        delegate->applicationWillTerminate();
        delegate.reset();
    }
}
