// The agent on the People protocol never signs in through a browser: with a refused credential it
// shows the engine's authentication alert, then its own fatal alert, and quits. Once the main
// program has signed in again, the agent's next start pushes what changed meanwhile.

#include "tests/agent/agentpeopletest.h"

#include "agent/agenttexts.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlecontacttooltexts.h"
#include "platform/addressbook/addressbook.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

namespace {

using AgentSignInTest = AgentPeopleTest;

TEST_F(AgentSignInTest, ARevokedCredentialEndsInTheFatalAlertWithoutABrowser)
{
    storeSignedInCredential();
    server.expireTokens(kAccount, true);

    ASSERT_TRUE(startAgent());
    ASSERT_TRUE(runUntil([this] { return terminations > 0; }));
    // The engine's alert answers "Submit", which asks the agent for a login it cannot give.
    QStringList messages;
    for (const auto &shown : prompter.shown())
        messages << shown.prompt.message;
    const qsizetype refused = messages.indexOf(googletexts::authenticationAlert);
    ASSERT_GE(refused, 0) << messages.join(" | ").toStdString();
    ASSERT_GT(messages.size(), refused + 1);
    EXPECT_EQ(messages.at(refused + 1), agenttexts::noCredentials);
    EXPECT_EQ(prompter.shown().at(refused + 1).prompt.informativeText,
              agenttexts::noCredentialsSmall);
    EXPECT_EQ(terminations, 1);
    // No sign-in page was ever asked for: nothing opened a browser.
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/o/oauth2/v2/auth")).isEmpty());
}

TEST_F(AgentSignInTest, AfterASignInInTheMainProgram_TheNextStartPushesWhatChanged)
{
    storeSignedInCredential();
    ASSERT_TRUE(startAgent());
    ASSERT_TRUE(runUntil([this] { return delegate->appGoogleContactTool()->isLoggedIn(); }));
    delegate->applicationWillTerminate();
    delegate.reset();

    // The credential is revoked while the agent is away; its next start is refused and quits.
    server.expireTokens(kAccount, true);
    addPersonElsewhere(QStringLiteral("Before"), QStringLiteral("Refusal"));
    ASSERT_TRUE(startAgent());
    ASSERT_TRUE(runUntil([this] { return terminations > 0; }));
    delegate.reset();
    EXPECT_FALSE(serverContactTitles().contains(QStringLiteral("Before Refusal")));

    addPersonElsewhere(QStringLiteral("After"), QStringLiteral("Refusal"));
    storeSignedInCredential();
    ASSERT_TRUE(startAgent());
    EXPECT_TRUE(runUntil([this] {
        const QStringList titles = serverContactTitles();
        return titles.contains(QStringLiteral("Before Refusal")) &&
               titles.contains(QStringLiteral("After Refusal"));
    }));
    EXPECT_EQ(terminations, 1);
    EXPECT_EQ(serverContactTitles().count(QStringLiteral("Before Refusal")), 1);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/o/oauth2/v2/auth")).isEmpty());
}

// Google refuses the grant while the agent runs: the user is told once, with the alert that ends
// the agent, and the token endpoint is asked no more, though the alert may wait long for an answer.
TEST_F(AgentSignInTest, AGrantRefusedWhileRunningIsToldOnceAndNotAskedForAgain)
{
    storeSignedInCredential();
    ASSERT_TRUE(startAgent());
    ASSERT_TRUE(runUntil([this] { return delegate->appGoogleContactTool()->isLoggedIn(); }));
    const qsizetype alertsBefore = prompter.shown().size();

    server.expireTokens(kAccount, true);
    server.clearRequestLog();
    ASSERT_FALSE(addPersonElsewhere(QStringLiteral("While"), QStringLiteral("Refused")).isEmpty());
    ASSERT_TRUE(runUntil(
        [this] {
            AddressBook::shared()->checkForExternalChanges();
            return terminations > 0;
        },
        30000));
    const qsizetype refusals = server.requestsTo(QStringLiteral("/token")).size();
    EXPECT_GE(refusals, 1);
    // Longer than several polls and push retries.
    runUntil([] { return false; }, 20000);
    EXPECT_EQ(server.requestsTo(QStringLiteral("/token")).size(), refusals);
    const QStringList told = prompter.messages().mid(alertsBefore);
    EXPECT_EQ(told.count(googletexts::authenticationAlert), 1) << told.join(" | ").toStdString();
    EXPECT_EQ(told.count(agenttexts::noCredentials), 1) << told.join(" | ").toStdString();
    EXPECT_EQ(terminations, 1);
    EXPECT_FALSE(serverContactTitles().contains(QStringLiteral("While Refused")));
}

// The real agent with a revoked grant sits in the engine's alert, which will not close without an
// answer: a logout's SIGTERM still ends it at once.
TEST_F(AgentSignInTest, SigtermWithARevokedGrant_EndsTheAgentWithinTwoSeconds)
{
    storeSignedInCredential();
    server.expireTokens(kAccount, true);
    server.clearRequestLog();
    QProcess agent;
    agent.start(QStringLiteral(AGENT_PATH), {});
    ASSERT_TRUE(agent.waitForStarted(10000));
    ASSERT_TRUE(
        runUntil([this] { return !server.requestsTo(QStringLiteral("/token")).isEmpty(); }));
    // The alert is up once its loop turns, and the agent has had time to ask again.
    runUntil([] { return false; }, 6000);
    ASSERT_EQ(agent.state(), QProcess::Running);
    ::kill(pid_t(agent.processId()), SIGTERM);
    QElapsedTimer ending;
    ending.start();
    const bool ended = agent.waitForFinished(2000);
    EXPECT_TRUE(ended);
    EXPECT_LT(ending.elapsed(), 2000);
    if (!ended) {
        agent.kill();
        agent.waitForFinished(5000);
    }
    EXPECT_EQ(agent.exitCode(), 0);
}

} // namespace
