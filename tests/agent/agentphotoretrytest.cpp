// The photos of the agent's push when Google does not take one, on both protocols: a photo Google
// refuses is tried again after waits that grow, then no more, and the status window says so; one
// Google fails to take (a server error, an answer lost) goes again until Google answers, however
// long that takes, and reaches it.
#include "tests/agent/agentpeopletest.h"
#include "tests/support/google/testpicture.h"

#include "agent/agenttexts.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pushkeys.h"
#include "platform/addressbook/addressbook.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>

namespace {

class AgentPhotoRetryTest : public AgentPeopleTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        if (people()) {
            AgentPeopleTest::SetUp();
            storeSignedInCredential();
        } else {
            AgentTest::SetUp();
        }
    }

    void TearDown() override
    {
        if (people())
            AgentPeopleTest::TearDown();
        else
            AgentTest::TearDown();
    }

    static bool people() { return GetParam(); }
    static QString photoPath()
    {
        return people() ? QStringLiteral("updateContactPhoto") : QStringLiteral("/photos/");
    }

    // The photo writes the server was sent, and all its writes to the contacts but the sign-ins.
    int writes(bool photosOnly)
    {
        int count = 0;
        for (const QJsonValue &value : server.requestLog()) {
            const QJsonObject request = value.toObject();
            const QString url = request.value("url").toString();
            const bool contacts =
                url.contains(QLatin1String("/m8/feeds/")) || url.contains(QLatin1String("/v1/"));
            if (request.value("method").toString() != QLatin1String("GET") && contacts &&
                (!photosOnly || url.contains(photoPath())))
                ++count;
        }
        return count;
    }

    // The contact of that title holds a photo on Google.
    bool photoOnGoogle(const QString &title)
    {
        for (const GDataEntryContactPtr &contact : serverContacts()) {
            if (contact->title().value_or(QString()) != title)
                continue;
            const std::optional<GDataLink> link = contact->photoLink();
            return link && !link->ETag().value_or(QString()).isEmpty();
        }
        return false;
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

// Google fails a photo's writes more often than it may refuse one, then answers: the photo goes
// again after each failure and reaches Google, and nothing says Google refused it. A photo Google
// refuses every time goes at most as often as the picture retries allow, after growing waits,
// whatever the agent's own retries and polls do meanwhile; the status window then names the
// picture given up. The photo goes alone: the contact is written once, by its create.
TEST_P(AgentPhotoRetryTest, AFailingGoogleDelaysAPhoto_ARefusingOneStopsIt)
{
    setMainPreference(pushkeys::autoABStrict, false);
    constexpr int kRefusals = 3;
    constexpr int kFailures = 2 * kRefusals;
    constexpr int kEveryTry = 100;
    struct Case
    {
        const char *what;
        std::function<void(GDataTestServer &)> fail;
        int photoWrites;
        bool givenUp;
    };
    const QString path = photoPath();
    const Case cases[] = {
        {"failing", [&path](GDataTestServer &s) { s.injectFault(path, 500, kFailures); },
         kFailures + 1, false},
        {"unavailable", [&path](GDataTestServer &s) { s.injectFault(path, 503, kFailures); },
         kFailures + 1, false},
        {"lost", [&path](GDataTestServer &s) { s.injectApplyThenDrop(path, kFailures); },
         kFailures + 1, false},
        {"refused", [&path](GDataTestServer &s) { s.injectFault(path, 403, kEveryTry); }, kRefusals,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(startAndLogIn());
        // Waits of 0.3 s and 0.6 s for the test, where the agent's own are seconds and minutes.
        delegate->sharedABUpdateTool()->setPictureRetries({300, 600, kRefusals});
        server.clearRequestLog();
        c.fail(server);
        const QString name = QStringLiteral("Photo %1").arg(QString::fromLatin1(c.what));
        ASSERT_FALSE(addPersonElsewhere(QStringLiteral("Photo"), QString::fromLatin1(c.what),
                                        testpicture::encoded(Qt::blue, "JPEG"))
                         .isEmpty());
        const QString givenUp = agenttexts::photoGivenUp.arg(name).arg(kRefusals);
        ASSERT_TRUE(runUntil(
            [&] {
                AddressBook::shared()->checkForExternalChanges();
                return c.givenUp ? delegate->lastAction() == givenUp
                                 : photoOnGoogle(name) && settled();
            },
            60000))
            << writes(true);
        // Longer than the agent's poll and retry: nothing more is sent for the picture.
        idle(8000);
        EXPECT_TRUE(settled());
        EXPECT_EQ(photoOnGoogle(name), !c.givenUp);
        EXPECT_EQ(writes(true), c.photoWrites);
        EXPECT_EQ(writes(false), c.photoWrites + 1);
        EXPECT_EQ(countLines(givenUp), c.givenUp ? 1 : 0);
        server.clearFaults();
        delegate->applicationWillTerminate();
        delegate.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Protocols, AgentPhotoRetryTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "People" : "Atom");
                         });
