/*
 * Turns a benchmark argument into a protocol and its label, and readies a contacts service for an
 * account. Atom gets the password as given. People gets a client registered with the server and a
 * refresh token minted for it, serialized and passed in the password's place.
 */
#include "bench/platform/gdata/benchprotocol.h"

#include "bench/platform/gdata/loopbackserver.h"

#include "platform/gdata/oauth/oauthcredential.h"

namespace benchprotocol {

GDataServiceGoogleContact::Protocol fromArgument(long argument)
{
    // Any argument other than 1 gives Atom.
    return argument == 1 ? GDataServiceGoogleContact::Protocol::People
                         : GDataServiceGoogleContact::Protocol::Atom;
}

const char *label(GDataServiceGoogleContact::Protocol protocol)
{
    return protocol == GDataServiceGoogleContact::Protocol::People ? "People" : "Atom";
}

QString grantedCredential(LoopbackServer &server, const QString &user)
{
    if (!server.registerOAuthClient(kClientId, kClientSecret))
        return {};
    const QString refreshToken = server.mintRefreshToken(user, kClientId);
    if (refreshToken.isEmpty())
        return {};
    // The third field is left empty; the credential carries only the client id and the refresh
    // token.
    return serializeOAuthCredential({kClientId, refreshToken, {}});
}

bool useAccount(LoopbackServer &server, GDataServiceGoogleContact &service,
                GDataServiceGoogleContact::Protocol protocol, const QString &user,
                const QString &password)
{
    service.setProtocol(protocol);
    service.setBaseUrl(server.baseUrl());
    if (protocol == GDataServiceGoogleContact::Protocol::Atom) {
        service.setUserCredentials(user, password);
        return true;
    }
    const QString credential = grantedCredential(server, user);
    if (credential.isEmpty())
        return false;
    // On People the serialized credential goes where the password would, beside the client's id
    // and secret.
    service.setOAuthClient(kClientId, kClientSecret);
    service.setUserCredentials(user, credential);
    return true;
}

} // namespace benchprotocol
