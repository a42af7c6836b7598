// The photos of the agent's push when Google fails one: a refused photo is tried again after waits
// that grow, then no more, and the status window says so; one whose answer was lost goes once.
#include "tests/agent/agenttest.h"
#include "tests/support/google/testpicture.h"

#include "agent/agenttexts.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pushkeys.h"
#include "platform/addressbook/addressbook.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class AgentPhotoRetryTest : public AgentTest
{
protected:
    // The photo writes the server was sent, and all its writes but the sign-ins.
    int writes(bool photosOnly)
    {
        int count = 0;
        for (const QJsonValue &value : server.requestLog()) {
            const QJsonObject request = value.toObject();
            const QString url = request.value("url").toString();
            if (request.value("method").toString() != QLatin1String("GET") &&
                !url.contains(QLatin1String("ClientLogin")) &&
                (!photosOnly || url.contains(QLatin1String("/photos/"))))
                ++count;
        }
        return count;
    }

    bool settled()
    {
        return !delegate->sharedABUpdateTool()->isPushing() &&
               !QFileInfo::exists(QDir(pendingFolder()).filePath(pushkeys::kChangeFile));
    }

    // Runs the agent for a while in which nothing should happen.
    static void idle(int ms)
    {
        const QDeadlineTimer quiet(ms);
        while (!quiet.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
};

} // namespace

// A photo Google refuses for good (403 or 500) goes at most as often as the picture retries allow,
// after growing waits, whatever the agent's own retries and polls do meanwhile; the status window
// then names the picture given up. A photo whose answer was lost may have been written: it is sent
// once, neither again by the transport nor by a retry.
TEST_F(AgentPhotoRetryTest, ARefusedPhotoStopsAfterItsRetriesALostOneGoesOnce)
{
    setMainPreference(pushkeys::autoABStrict, false);
    struct Case
    {
        const char *what;
        std::function<void(GDataTestServer &)> fail;
        int photoWrites;
    };
    constexpr int kRefusals = 3;
    constexpr int kEveryTry = 100;
    const Case cases[] = {
        {"refused",
         [](GDataTestServer &s) { s.injectFault(QStringLiteral("/photos/"), 403, kEveryTry); },
         kRefusals},
        {"failing",
         [](GDataTestServer &s) { s.injectFault(QStringLiteral("/photos/"), 500, kEveryTry); },
         kRefusals},
        {"lost",
         [](GDataTestServer &s) { s.injectApplyThenDrop(QStringLiteral("/photos/"), kEveryTry); },
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startAndLogIn());
        // Waits of 0.3 s and 0.6 s for the test, where the agent's own are seconds and minutes.
        delegate->sharedABUpdateTool()->setPictureRetries({300, 600, kRefusals});
        int ended = 0;
        QObject::connect(delegate->sharedABUpdateTool(), &GoogleABAutoUpdate::pushEnded,
                         [&ended] { ++ended; });
        server.clearRequestLog();
        c.fail(server);
        const QString name = QStringLiteral("Photo %1").arg(QString::fromLatin1(c.what));
        ASSERT_FALSE(addPersonElsewhere(QStringLiteral("Photo"), QString::fromLatin1(c.what),
                                        testpicture::encoded(Qt::blue, "JPEG"))
                         .isEmpty());
        const QString givenUp = agenttexts::photoGivenUp.arg(name).arg(kRefusals);
        if (c.photoWrites == kRefusals) {
            ASSERT_TRUE(runUntil(
                [&] {
                    AddressBook::shared()->checkForExternalChanges();
                    return delegate->lastAction() == givenUp;
                },
                30000));
        } else {
            ASSERT_TRUE(runUntil([&] {
                AddressBook::shared()->checkForExternalChanges();
                return ended >= 1;
            }));
        }
        // Longer than the agent's poll and retry: nothing more is sent for the picture.
        idle(8000);
        EXPECT_TRUE(settled());
        EXPECT_EQ(writes(true), c.photoWrites);
        // The contact's create and its photos, nothing else: a photo goes again alone.
        EXPECT_EQ(writes(false), c.photoWrites + 1);
        EXPECT_EQ(countLines(givenUp), c.photoWrites == kRefusals ? 1 : 0);
        server.clearFaults();
        delegate->applicationWillTerminate();
        delegate.reset();
    }
}
