// The real agent with one record of the book damaged on disk after it was pushed: the agent
// starts, logs in and pushes the people added since, names the damaged record in its log, and
// neither deletes its contact on Google nor sends anything for it.

#include "tests/agent/agenttest.h"

#include "foundation/log.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"
#include "tests/platform/addressbook/storedrows.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class AgentDamagedRecordTest : public AgentTest
{
protected:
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
    bool quitAgent()
    {
        return busprograms::quit(agentcommands::kBundleIdentifier) && agent.waitForFinished(30000);
    }
    static QString agentLog()
    {
        QFile log(tlog::logFilePath(agentcommands::kBundleIdentifier));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QProcess agent;
};

} // namespace

TEST_F(AgentDamagedRecordTest, TheAgentPushesTheSoundRecordsAndLeavesTheDamagedOnesContact)
{
    storePassword();
    ASSERT_TRUE(startAgentProcess());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    const QStringList pushed = importPeople(QStringLiteral("Pushed"), 10);
    ASSERT_EQ(pushed.size(), 10);
    ASSERT_TRUE(runUntil([this] { return serverContactTitles().size() == 10; }, 60000))
        << serverContactTitles().join(", ").toStdString();
    ASSERT_TRUE(quitAgent());

    const QString damaged = pushed.at(4);
    ASSERT_TRUE(storedrows::runSql(
        AddressBook::databasePath(),
        QStringLiteral("UPDATE records SET body = randomblob(500) WHERE uid = '%1'").arg(damaged)));
    const QStringList added = importPeople(QStringLiteral("Added"), 5);
    ASSERT_EQ(added.size(), 5);
    server.clearRequestLog();

    ASSERT_TRUE(startAgentProcess());
    const auto addedOnGoogle = [this] {
        int count = 0;
        for (const QString &title : serverContactTitles())
            count += title.endsWith(QStringLiteral(" Added")) ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(runUntil([&] { return addedOnGoogle() == 5; }, 60000))
        << addedOnGoogle() << " of 5 added people pushed";
    // Time for anything else the login's comparison would send.
    runUntil([] { return false; }, 3000);
    EXPECT_TRUE(serverContactTitles().contains(QStringLiteral("P0004 Pushed")));
    EXPECT_EQ(serverContactTitles().size(), 15) << serverContactTitles().join(", ").toStdString();
    EXPECT_TRUE(agentLog().contains(damaged)) << agentLog().toStdString();
    ASSERT_TRUE(quitAgent());
    EXPECT_FALSE(storedrows::row(AddressBook::databasePath(), damaged).isEmpty());
}

// A Me record that is set but cannot be read keeps the agent neither from starting nor from
// pushing what the person adds.
TEST_F(AgentDamagedRecordTest, ADamagedMeRecordDoesNotKeepTheAgentFromPushing)
{
    const QString meId = AddressBook::shared()->me()->uniqueId();
    AddressBook::closeShared();
    ASSERT_TRUE(storedrows::runSql(
        AddressBook::databasePath(),
        QStringLiteral("UPDATE records SET body = x'' WHERE uid = '%1'").arg(meId)));
    ASSERT_TRUE(AddressBook::shared()->meIsDamaged());

    ASSERT_TRUE(startAndLogIn());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    ASSERT_FALSE(addPersonElsewhere(QStringLiteral("Ada"), QStringLiteral("Added")).isEmpty());
    EXPECT_TRUE(runUntil(
        [this] { return serverContactTitles().contains(QStringLiteral("Ada Added")); }, 60000))
        << serverContactTitles().join(", ").toStdString();
    EXPECT_EQ(terminations, 0);
}

// "abtool delete" of a damaged record clears damage; it is no deletion of the person's contact.
// Whether the agent reads the deletion as it is saved or finds the record gone from its snapshot
// at the next start, the Google contact stays; a sound record deleted beside it goes.
TEST_F(AgentDamagedRecordTest, ClearingADamagedRecordKeepsItsGoogleContact)
{
    storePassword();
    ASSERT_TRUE(startAgentProcess());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    const QStringList pushed = importPeople(QStringLiteral("Pushed"), 4);
    ASSERT_EQ(pushed.size(), 4);
    ASSERT_TRUE(runUntil([this] { return serverContactTitles().size() == 4; }, 60000))
        << serverContactTitles().join(", ").toStdString();
    // The agent writes the links of the pushed records into the book after the push: a damage
    // made before that would be written over.
    const auto rows = [&pushed] {
        QStringList all;
        for (const QString &uid : pushed)
            all << storedrows::row(AddressBook::databasePath(), uid);
        return all;
    };
    QStringList settled;
    ASSERT_TRUE(runUntil(
        [&] {
            const QStringList now = rows();
            const bool same = now == settled;
            settled = now;
            runUntil([] { return false; }, 1000);
            return same;
        },
        30000));
    const auto damageAndClear = [](const QString &uid) {
        ASSERT_TRUE(storedrows::runSql(
            AddressBook::databasePath(),
            QStringLiteral("UPDATE records SET body = randomblob(200) WHERE uid = '%1'").arg(uid)));
        ASSERT_FALSE(abtool({QStringLiteral("delete"), uid}).isNull());
        ASSERT_TRUE(storedrows::row(AddressBook::databasePath(), uid).isEmpty());
    };

    // Read as it is saved.
    damageAndClear(pushed.at(0));
    ASSERT_FALSE(abtool({QStringLiteral("delete"), pushed.at(3)}).isNull());
    EXPECT_TRUE(runUntil(
        [this] { return !serverContactTitles().contains(QStringLiteral("P0003 Pushed")); }, 60000));
    EXPECT_TRUE(serverContactTitles().contains(QStringLiteral("P0000 Pushed")))
        << serverContactTitles().join(", ").toStdString();

    // Found gone from the snapshot at the next start.
    ASSERT_TRUE(quitAgent());
    damageAndClear(pushed.at(1));
    ASSERT_FALSE(abtool({QStringLiteral("delete"), pushed.at(2)}).isNull());
    ASSERT_TRUE(startAgentProcess());
    EXPECT_TRUE(runUntil(
        [this] { return !serverContactTitles().contains(QStringLiteral("P0002 Pushed")); }, 60000));
    runUntil([] { return false; }, 3000);
    QStringList kept = serverContactTitles();
    kept.sort();
    EXPECT_EQ(kept, (QStringList{QStringLiteral("P0000 Pushed"), QStringLiteral("P0001 Pushed")}))
        << agentLog().toStdString();
    ASSERT_TRUE(quitAgent());
}
