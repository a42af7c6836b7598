/*
 * Sets up agent tests on the People protocol: SetUp registers an OAuth client with the test
 * server, points the main program's preferences at it and stores its secret in the keychain, and
 * TearDown deletes that secret before the base teardown. storeSignedInCredential replaces the
 * account's keychain item with a serialized credential built from a freshly minted refresh token.
 * AgentOnEitherProtocolTest picks this setup or the password-based one from its bool parameter.
 */
#include "tests/agent/agentpeopletest.h"

#include "foundation/keychain/emkeychainproxy.h"
#include "google/engine/googlekeys.h"
#include "google/engine/googleoauthclient.h"
#include "platform/gdata/oauth/oauthcredential.h"
#include "platform/keychain/keychain.h"

void AgentPeopleTest::SetUp()
{
    AgentTest::SetUp();
    usePeopleProtocol();
}

void AgentPeopleTest::usePeopleProtocol()
{
    server.registerOAuthClient(kClientId, kClientSecret);
    setMainPreference(googlekeys::googleServiceProtocol, QStringLiteral("people"));
    setMainPreference(googlekeys::googleOAuthClientID, kClientId);
    // A failing ASSERT here returns only from this helper, so SetUp still goes on.
    ASSERT_TRUE(EMKeychainProxy::sharedProxy().addGenericKeychainItemForService(
        googleoauthclient::kKeychainService, kClientId, kClientSecret));
}

void AgentPeopleTest::TearDown()
{
    keychain::deletePassword(genericItemRef(googleoauthclient::kKeychainService, kClientId));
    AgentTest::TearDown();
}

void AgentPeopleTest::storeSignedInCredential()
{
    const GDataTestServer::MintedToken minted = server.mintToken(kAccount, kClientId);
    ASSERT_FALSE(minted.refreshToken.isEmpty());
    const QString credential =
        serializeOAuthCredential({kClientId, minted.refreshToken,
                                  QStringLiteral("https://www.googleapis.com/auth/contacts")});
    // The account's existing item is removed first so the add puts the credential in its place.
    keychain::deletePassword(genericItemRef(keychainService, kAccount));
    ASSERT_TRUE(EMKeychainProxy::sharedProxy().addGenericKeychainItemForService(
        keychainService, kAccount, credential));
}

void AgentOnEitherProtocolTest::SetUp()
{
    if (GetParam()) {
        AgentPeopleTest::SetUp();
        storeSignedInCredential();
    } else {
        AgentTest::SetUp();
        storePassword();
    }
}

void AgentOnEitherProtocolTest::TearDown()
{
    // A still-running agent is killed and waited on for at most 5 s before any base teardown.
    if (agent.state() != QProcess::NotRunning) {
        agent.kill();
        agent.waitForFinished(5000);
    }
    // The branch mirrors SetUp's, so each parameter undoes exactly what it set up.
    if (GetParam())
        AgentPeopleTest::TearDown();
    else
        AgentTest::TearDown();
}
