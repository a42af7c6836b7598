#pragma once

#include "tests/agent/agenttest.h"

#include <QProcess>

#include <gtest/gtest.h>

// The agent on the People protocol as the main program leaves it set: the protocol and the OAuth
// client in the main program's preferences, the client's secret in the keychain.
class AgentPeopleTest : public AgentTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The main program's preferences and the keychain set to the People protocol against the
    // server as it runs now.
    void usePeopleProtocol();
    // What the main program's sign-in leaves in the account's item, in place of what it held.
    void storeSignedInCredential();

    static inline const QString kClientId = QStringLiteral("tolvane-agent.apps.loopback");
    static inline const QString kClientSecret = QStringLiteral("agent-client-secret");
};

// The agent on the protocol the parameter names (true: People, false: Atom with the account's
// password), and an agent program the test starts, killed at the end if it still runs.
class AgentOnEitherProtocolTest : public AgentPeopleTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override;
    void TearDown() override;

    QProcess agent;
};
