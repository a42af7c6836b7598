// The agent's pending work on a nearly full disk: what neither Google nor the pending files took is
// not taken as done, so that a later start with room pushes it; and the push switch set while the
// preferences' disk is full is followed all the same.
#include "tests/agent/agenttest.h"
#include "tests/support/nearlyfullfolder.h"
#include "tests/support/smallpreferencedisk.h"

#include "agent/agentkeys.h"
#include "app/startup/initialdefaults.h"
#include "foundation/log.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pendingfiles.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "platform/addressbook/addressbook.h"
#include "platform/defaults/pendingpreferences.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/scripting/agentcommands.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace {

class AgentFullDiskTest : public AgentTest
{
protected:
    void SetUp() override
    {
        AgentTest::SetUp();
        // The contacts are read by the names the agent gives the program's property.
        UserDefaults::standard().registerDefaults(initialdefaults::values());
        setMainPreference(pushkeys::autoABStrict, false);
        setMainPreference(agentkeys::tolvaneAgentDoesPoll, false);
    }
    void TearDown() override
    {
        if (agent.state() != QProcess::NotRunning) {
            agent.kill();
            agent.waitForFinished(5000);
        }
        AgentTest::TearDown();
    }
    bool startAgentProcess()
    {
        agent.start(QStringLiteral(AGENT_PATH), {});
        return agent.waitForStarted(10000);
    }
    bool endAgentProcess(int signal)
    {
        ::kill(pid_t(agent.processId()), signal);
        return agent.waitForFinished(20000);
    }
    // The log of the agent's current run.
    static QString agentLog()
    {
        QFile log(tlog::logFilePath(agentcommands::kBundleIdentifier));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    // The address book identifiers the contacts on the server carry.
    QStringList serverABIDs()
    {
        QStringList ids;
        for (const GDataEntryContactPtr &contact : serverContacts())
            ids << tolvane::tolvaneABID(*contact);
        return ids;
    }
    int reached(const QStringList &people)
    {
        const QStringList ids = serverABIDs();
        return int(
            (QSet<QString>(ids.begin(), ids.end()) & QSet<QString>(people.begin(), people.end()))
                .size());
    }

    QProcess agent;
};

} // namespace

// Logged out, 300 new people wait: the push and then the quit cannot write them with 4 KB free.
// Listening switched off and on again meanwhile, which hands what changed while silenced to the
// push, does not take them as done either.
TEST_F(AgentFullDiskTest, WorkThePendingFilesCouldNotTake_IsPushedOnceByTheNextStart)
{
    constexpr int kPeople = 300;
    struct Case
    {
        const char *what;
        bool silenced;
    };
    const Case cases[] = {{"quit", false}, {"silenced-then-quit", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NearlyFullFolder disk;
        if (!disk.isMounted())
            GTEST_SKIP() << qPrintable(disk.skipReason());
        setMainPreference(googlekeys::pendingFolderPath, disk.path());
        ASSERT_TRUE(startAndLogIn());
        ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }));
        delegate->appGoogleContactTool()->logout();
        ASSERT_TRUE(disk.fillUntilFree(4096));

        const int failedWrites = countLines(QStringLiteral("cannot write the pending file"));
        const QStringList people = importPeople(QString::fromLatin1(c.what), kPeople);
        ASSERT_EQ(people.size(), kPeople);
        ASSERT_TRUE(runUntil([&, this] {
            AddressBook::shared()->checkForExternalChanges();
            return countLines(QStringLiteral("cannot write the pending file")) > failedWrites;
        }));
        if (c.silenced) {
            delegate->setABNotifications(false);
            delegate->setABNotifications(true);
        }
        delegate->applicationWillTerminate();
        EXPECT_EQ(delegate->lastAction(),
                  QStringLiteral("300 changes could not be saved in %1: they wait for the next "
                                 "push or start")
                      .arg(disk.path()));
        delegate.reset();
        EXPECT_EQ(reached(people), 0);

        // Room again: the next start finds the 300 and pushes each of them once.
        ASSERT_TRUE(QFile::remove(QDir(disk.path()).filePath(QStringLiteral("filler"))));
        ASSERT_TRUE(startAndLogIn());
        EXPECT_TRUE(runUntil([&, this] { return reached(people) == kPeople; }, 60000))
            << reached(people);
        ASSERT_TRUE(runUntil([this] { return !delegate->sharedABUpdateTool()->isPushing(); }));
        const QStringList ids = serverABIDs();
        EXPECT_EQ(ids.count(), QSet<QString>(ids.begin(), ids.end()).size()) << "none twice";
        EXPECT_EQ(reached(people), kPeople);
        delegate->applicationWillTerminate();
        delegate.reset();
    }
}

// Five new people wait in the pending files, which a start hands to a push; Google refuses it, and
// with the disk full the push cannot write them back. The files keep them until Google has them,
// so that neither a quit nor a kill -9 loses them.
TEST_F(AgentFullDiskTest, PendingWorkCarriedByAFailedPush_SurvivesAnEndOnAFullDisk)
{
    constexpr int kPeople = 5;
    const QString creates = QStringLiteral("/m8/feeds/contacts/");
    for (const int signal : {SIGKILL, SIGTERM}) {
        const QString what = signal == SIGKILL ? QStringLiteral("killed") : QStringLiteral("quit");
        SCOPED_TRACE(qPrintable(what));
        NearlyFullFolder disk;
        if (!disk.isMounted())
            GTEST_SKIP() << qPrintable(disk.skipReason());
        setMainPreference(googlekeys::pendingFolderPath, disk.path());
        storePassword();
        // Google refuses every write until the test lets it through.
        server.injectFault(creates, 503, 1000, 0, false, "POST");
        ASSERT_TRUE(startAgentProcess());
        ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
        const QStringList people = importPeople(what, kPeople);
        ASSERT_EQ(people.size(), kPeople);
        ASSERT_TRUE(runUntil(
            [&] { return pendingfiles::read(disk.path(), pushkeys::kNewFile).size() == kPeople; },
            30000));
        // A quit takes the snapshot past them: from now on only the pending files hold them.
        ASSERT_TRUE(endAgentProcess(SIGTERM));

        ASSERT_TRUE(disk.fillUntilFree(0));
        ASSERT_TRUE(startAgentProcess());
        ASSERT_TRUE(runUntil(
            [] { return agentLog().contains(QStringLiteral("could not be saved in")); }, 30000));
        ASSERT_TRUE(endAgentProcess(signal));

        ASSERT_TRUE(QFile::remove(QDir(disk.path()).filePath(QStringLiteral("filler"))));
        server.clearFaults();
        ASSERT_TRUE(startAgentProcess());
        EXPECT_TRUE(runUntil([&, this] { return reached(people) == kPeople; }, 30000))
            << reached(people) << " of " << kPeople << " reached Google";
        ASSERT_TRUE(endAgentProcess(SIGTERM));
    }
}

// The main program unticks its push switch while the preferences' disk is full: it keeps the
// setting in memory, and the running agent, which reads the record from the disk, hears it over
// the bus and stops pushing. Room comes back and the person ticks the switch again at once: that
// later setting wins over the unticking the agent still holds.
TEST_F(AgentFullDiskTest, SwitchUntickedWhileThePreferencesDiskIsFull_StopsTheRunningAgent)
{
    storePassword();
    const QVariantMap mainPreferences =
        UserDefaults(agentkeys::kMainDomain).dictionaryRepresentation();
    SmallPreferenceDisk preferences(agentcommands::kBundleIdentifier, 20);
    if (!preferences.isMounted())
        GTEST_SKIP() << qPrintable(preferences.skipReason());
    UserDefaults(agentkeys::kMainDomain).setObjects(mainPreferences);
    pushmode::setPushOn(true);
    ASSERT_TRUE(startAgentProcess());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    const auto reaches = [this](const QString &title, int timeoutMs) {
        return runUntil([&, this] { return serverContactTitles().contains(title); }, timeoutMs);
    };
    ASSERT_FALSE(addPersonElsewhere(QStringLiteral("Room"), QStringLiteral("Left")).isEmpty());
    ASSERT_TRUE(reaches(QStringLiteral("Room Left"), 30000)) << "the agent pushes with room";

    ASSERT_TRUE(preferences.disk().fillUntilFree(0));
    pushmode::setPushOn(false);
    ASSERT_EQ(pendingpreferences::value(UserDefaults::domainPath(agentcommands::kBundleIdentifier),
                                        pushkeys::autoABPushMode),
              QVariant(pushmode::kNoPush))
        << "the disk did not take the unticking";
    ASSERT_FALSE(addPersonElsewhere(QStringLiteral("Switch"), QStringLiteral("Off")).isEmpty());
    EXPECT_FALSE(reaches(QStringLiteral("Switch Off"), 10000));

    ASSERT_TRUE(preferences.writeKeptChanges());
    pushmode::setPushOn(true);
    ASSERT_FALSE(addPersonElsewhere(QStringLiteral("Switch"), QStringLiteral("On")).isEmpty());
    EXPECT_TRUE(reaches(QStringLiteral("Switch On"), 30000));
    // The agent writes what it holds within seconds of the room coming back: never over the tick.
    EXPECT_FALSE(runUntil(
        [] {
            return UserDefaults(agentcommands::kBundleIdentifier)
                       .integerForKey(pushkeys::autoABPushMode) != pushmode::kEveryChange;
        },
        8000));
    ASSERT_TRUE(endAgentProcess(SIGTERM));
}
