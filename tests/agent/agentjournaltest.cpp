// The real agent program, abtool and the loopback server: every change of the book reaches Google
// once, whatever comes between the change and the push (Google away and the agent paused, a
// logout's SIGTERM, a clock set back while the agent did not run).
#include "tests/agent/agenttest.h"

#include "foundation/log.h"
#include "google/push/pushkeys.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"

#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

const QString kEdited = QStringLiteral("Edited while away");

class AgentJournalTest : public AgentTest
{
protected:
    void SetUp() override
    {
        AgentTest::SetUp();
        // The account outlives the server's stop in its state file.
        ASSERT_TRUE(serveFromStateFile());
        setMainPreference(pushkeys::autoABStrict, false);
        storePassword();
    }

    void TearDown() override
    {
        if (agent.state() != QProcess::NotRunning) {
            agent.kill();
            agent.waitForFinished(5000);
        }
        AgentTest::TearDown();
    }

    bool launchAgent()
    {
        agent.start(QStringLiteral(AGENT_PATH), {});
        return agent.waitForStarted(10000);
    }

    bool quitAgent()
    {
        return busprograms::quit(agentcommands::kBundleIdentifier) && agent.waitForFinished(20000);
    }

    // The job title of each live contact of the server, by its title.
    QMultiHash<QString, QString> jobTitles()
    {
        QMultiHash<QString, QString> titles;
        for (const GDataEntryContactPtr &contact : serverContacts()) {
            QString job;
            for (const GDataOrganization &organization : contact->organizations())
                job = organization.orgTitle.value_or(job);
            titles.insert(contact->title().value_or(QString()), job);
        }
        return titles;
    }

    // How many external changes the agent's log tells it read.
    static int changesHeard()
    {
        QFile log(tlog::logFilePath(agentcommands::kBundleIdentifier));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return int(log.readAll().count("AB CHANGED Externally ABSenderProcessName"));
    }

    // Pushes the people to Google through the agent and waits until it is done with them.
    QStringList pushedPeople(const QString &last, int count)
    {
        const QStringList people = importPeople(last, count);
        if (people.size() != count ||
            !runUntil([&, this] { return serverContactTitles().size() >= count; }, 60000) ||
            !runUntilServerQuiet(90000))
            return {};
        return people;
    }

    static QString title(const QString &last, int index)
    {
        return QStringLiteral("P%1 %2").arg(index, 4, 10, QChar(u'0')).arg(last);
    }

    QProcess agent;
};

// How the agent comes to hear changes it cannot push, and how it ends before it can.
struct AwayCase
{
    const char *name;
    // Google away: the agent's first push fails and pauses it; otherwise a command silences it,
    // as a pass of the data loader does.
    bool googleAway;
    int signal;
};

void PrintTo(const AwayCase &c, std::ostream *out)
{
    *out << c.name;
}

class AgentAwayTest : public AgentJournalTest, public ::testing::WithParamInterface<AwayCase>
{
};

// While the agent cannot push, the book deletes five people added and pushed since the agent
// started, adds three and edits two; the agent ends (a logout's SIGTERM, a kill) before it can.
// The next start sends each change once.
TEST_P(AgentAwayTest, ChangesWhileTheAgentCannotPush_TheNextStartSendsEachOnce)
{
    ASSERT_TRUE(launchAgent());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    const QStringList people = pushedPeople(QStringLiteral("Offline"), 10);
    ASSERT_EQ(people.size(), 10);

    if (GetParam().googleAway) {
        server.stop();
    } else {
        const QVariantList off{QVariant::fromValue(QDBusVariant(false))};
        ASSERT_TRUE(busprograms::sendCommand(agentcommands::kBundleIdentifier,
                                             agentcommands::kInterface, agentcommands::kPath,
                                             agentcommands::kSetListener, off)
                        .errorInfo.isEmpty());
    }
    const int heardBefore = changesHeard();
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE(abtool({QStringLiteral("delete"), people[i]}).isNull());
    ASSERT_EQ(importPeople(QStringLiteral("Fresh"), 3).size(), 3);
    ASSERT_FALSE(
        abtool({QStringLiteral("set"), people[5], people[6], QStringLiteral("JobTitle"), kEdited})
            .isNull());
    if (GetParam().googleAway) {
        ASSERT_TRUE(runUntil([&] { return changesHeard() == heardBefore + 7; }, 30000))
            << changesHeard() - heardBefore;
    } else {
        // Silenced, the agent reads the saves in without a word: a moment lets it.
        runUntil([] { return false; }, 3000);
    }
    ::kill(pid_t(agent.processId()), GetParam().signal);
    ASSERT_TRUE(agent.waitForFinished(20000));

    if (GetParam().googleAway) {
        ASSERT_TRUE(server.restart());
    }
    server.clearRequestLog();
    ASSERT_TRUE(launchAgent());
    const auto arrived = [this] {
        const QMultiHash<QString, QString> titles = jobTitles();
        int count = 0;
        for (int i = 0; i < 5; ++i)
            count += titles.contains(title(QStringLiteral("Offline"), i)) ? 0 : 1;
        for (int i = 0; i < 3; ++i)
            count += titles.contains(title(QStringLiteral("Fresh"), i)) ? 1 : 0;
        for (int i = 5; i < 7; ++i)
            count += titles.value(title(QStringLiteral("Offline"), i)) == kEdited ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(runUntil([&] { return arrived() == 10; }, 60000)) << arrived() << " of 10";
    ASSERT_TRUE(runUntilServerQuiet(90000));
    EXPECT_EQ(arrived(), 10);
    const QMultiHash<QString, QString> titles = jobTitles();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(titles.count(title(QStringLiteral("Fresh"), i)), 1);
    for (int i = 5; i < 10; ++i)
        EXPECT_EQ(titles.count(title(QStringLiteral("Offline"), i)), 1);
    EXPECT_EQ(batchOperations(QStringLiteral("delete")), 5);
    EXPECT_EQ(batchOperations(QStringLiteral("insert")), 3);
    EXPECT_EQ(batchOperations(QStringLiteral("update")), 2);
    EXPECT_TRUE(quitAgent());
}

INSTANTIATE_TEST_SUITE_P(Ends, AgentAwayTest,
                         ::testing::Values(AwayCase{"GoogleAwayThenLogout", true, SIGTERM},
                                           AwayCase{"GoogleAwayThenKill", true, SIGKILL},
                                           AwayCase{"SilencedThenLogout", false, SIGTERM}),
                         [](const auto &info) { return std::string(info.param.name); });

// Edits saved while the clock stood behind (two minutes, ten minutes, an hour), the agent not
// running: their modification dates are older than the snapshot's, and its next start still
// sends each of them.
TEST_F(AgentJournalTest, EditsMadeWithTheClockSetBack_AreSentAtTheNextStart)
{
    QString faketime;
    for (const QString &path : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs))
        if (QFileInfo::exists(QStringLiteral("/usr/lib/%1/faketime/libfaketime.so.1").arg(path)))
            faketime = QStringLiteral("/usr/lib/%1/faketime/libfaketime.so.1").arg(path);
    ASSERT_FALSE(faketime.isEmpty()) << "libfaketime is not installed (scripts/setup installs it)";

    ASSERT_TRUE(launchAgent());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    const QStringList people = pushedPeople(QStringLiteral("Clock"), 3);
    ASSERT_EQ(people.size(), 3);
    ASSERT_TRUE(quitAgent());

    const QString offsets[] = {QStringLiteral("-2m"), QStringLiteral("-10m"),
                               QStringLiteral("-1h")};
    for (int i = 0; i < 3; ++i) {
        QProcess abtoolBehind;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LD_PRELOAD"), faketime);
        environment.insert(QStringLiteral("FAKETIME"), offsets[i]);
        environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        // The sanitizers' runtime is loaded after the preloaded library.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) +
                               QStringLiteral(":verify_asan_link_order=0"));
        abtoolBehind.setProcessEnvironment(environment);
        abtoolBehind.start(QStringLiteral(ABTOOL_PATH), {QStringLiteral("set"), people[i],
                                                         QStringLiteral("JobTitle"), offsets[i]});
        ASSERT_TRUE(abtoolBehind.waitForFinished(20000));
        ASSERT_EQ(abtoolBehind.exitCode(), 0) << abtoolBehind.readAllStandardError().toStdString();
    }

    server.clearRequestLog();
    ASSERT_TRUE(launchAgent());
    const auto arrived = [&, this] {
        const QMultiHash<QString, QString> titles = jobTitles();
        int count = 0;
        for (int i = 0; i < 3; ++i)
            count += titles.value(title(QStringLiteral("Clock"), i)) == offsets[i] ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(runUntil([&] { return arrived() == 3; }, 60000)) << arrived() << " of 3";
    ASSERT_TRUE(runUntilServerQuiet(90000));
    EXPECT_EQ(batchOperations(QStringLiteral("update")), 3);
    EXPECT_TRUE(quitAgent());
}

} // namespace
