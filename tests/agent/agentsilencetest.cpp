// The agent's silence ends by itself ten minutes after its holder last asked for it, and the main
// program's data loader asks again every two minutes while its pass runs: the agent and the data
// loader's calls run with every clock and wait forty times as fast.

#include "tests/agent/agenttest.h"

#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>

namespace {

constexpr int kSpeed = 40;

// The time the test waits while the fast programs' clocks pass that much.
int realMs(std::chrono::minutes fast)
{
    return int(std::chrono::milliseconds(fast).count() / kSpeed);
}

bool isListening()
{
    const ScriptReply reply =
        busprograms::sendCommand(agentcommands::kBundleIdentifier, agentcommands::kInterface,
                                 agentcommands::kPath, agentcommands::kIsListening, {});
    return reply.errorInfo.isEmpty() && reply.result.booleanValue();
}

class AgentSilenceTest : public AgentTest
{
protected:
    void TearDown() override
    {
        for (QProcess *process : {&renewer, &agent}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        QDBusConnection::disconnectFromBus(kHolder);
        AgentTest::TearDown();
    }

    bool startFast(QProcess &process, const QString &path)
    {
        const std::optional<QProcessEnvironment> fast =
            fakeClock(QStringLiteral("+0 x%1").arg(kSpeed), false);
        if (!fast)
            return false;
        process.setProcessEnvironment(*fast);
        process.start(path, {});
        return process.waitForStarted(10000);
    }

    static inline const QString kHolder = QStringLiteral("holder");
    QProcess agent;
    QProcess renewer;
};

TEST_F(AgentSilenceTest, ASilenceEndsTenMinutesAfterItWasLastAsked_TheDataLoaderAsksWhileItRuns)
{
    storePassword();
    ASSERT_TRUE(startFast(agent, QStringLiteral(AGENT_PATH)))
        << "libfaketime is not installed (scripts/setup installs it)";
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    ASSERT_TRUE(runUntil(isListening));

    // The data loader's silence outlasts the bound while the loader runs, and ends with it. It
    // silences only an installed agent.
    ASSERT_TRUE(installAgentEntry());
    ASSERT_TRUE(startFast(renewer, QStringLiteral(SILENCE_RENEWER_PATH)));
    ASSERT_TRUE(renewer.waitForReadyRead(10000));
    ASSERT_EQ(renewer.readAllStandardOutput(), "held\n");
    ASSERT_FALSE(isListening());
    runUntil([] { return false; }, realMs(std::chrono::minutes(14)));
    EXPECT_FALSE(isListening()) << "listening again with the data loader still running";
    renewer.kill();
    renewer.waitForFinished(5000);
    ASSERT_TRUE(runUntil(isListening));

    // A silence asked for once by a program that stays on the bus and never asks again.
    QDBusConnection holder = QDBusConnection::connectToBus(QDBusConnection::SessionBus, kHolder);
    QDBusMessage call =
        QDBusMessage::createMethodCall(agentcommands::kBundleIdentifier, agentcommands::kPath,
                                       agentcommands::kInterface, agentcommands::kSetListener);
    call << QVariant::fromValue(QDBusVariant(QStringLiteral("false")));
    ASSERT_EQ(holder.call(call).type(), QDBusMessage::ReplyMessage);
    ASSERT_FALSE(isListening());
    runUntil([] { return false; }, realMs(std::chrono::minutes(8)));
    EXPECT_FALSE(isListening()) << "listening again before ten minutes";
    EXPECT_TRUE(runUntil(isListening, realMs(std::chrono::minutes(5))))
        << "still silent thirteen minutes after the silence was asked for";
}

} // namespace
