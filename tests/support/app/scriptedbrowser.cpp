/*
 * Sets up and tears down the sign-in test doubles. install registers an OAuth client on the test
 * server, stores it as the program's client, selects the People protocol and replaces the browser
 * opener with one that counts opens and, while follows is on, visits the URL later on the event
 * loop. keepGrant puts a server-minted refresh token into the account's keychain item. uninstall
 * restores the opener, the time-out and the client.
 */
#include "tests/support/app/scriptedbrowser.h"

#include "app/signin/googlesignin.h"
#include "foundation/keychain/emkeychainproxy.h"
#include "google/engine/googlekeys.h"
#include "google/engine/googleoauthclient.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/oauth/oauthcredential.h"
#include "tests/support/gdatatestserver.h"
#include "tests/support/httptestclient.h"

#include <QTimer>

namespace {

// 1.5 s in tests, so an unanswered browser fails fast; five minutes is the value uninstall
// restores.
constexpr int kTestBrowserTimeoutMs = 1500;
constexpr int kBrowserTimeoutMs = 5 * 60 * 1000;

} // namespace

bool ScriptedBrowser::install(GDataTestServer &server, const QString &clientId,
                              const QString &clientSecret)
{
    server.registerOAuthClient(clientId, clientSecret);
    // autoConsent makes the authorization page answer at once with a redirect, which browse
    // follows.
    server.setOptions({{"autoConsent", true}});
    if (!googleoauthclient::storeClient({clientId, clientSecret}))
        return false;
    UserDefaults::standard().setString(QStringLiteral("people"),
                                       googlekeys::googleServiceProtocol);
    GoogleSignIn::setBrowserTimeoutMs(kTestBrowserTimeoutMs);
    GoogleSignIn::setBrowserOpener([this](const QUrl &url) {
        ++opens;
        if (follows)
            QTimer::singleShot(0, [url] { browse(url); });
        return true;
    });
    return true;
}

bool ScriptedBrowser::keepGrant(GDataTestServer &server, const QString &keychainService,
                                const QString &account, const QString &clientId)
{
    const GDataTestServer::MintedToken minted = server.mintToken(account, clientId);
    const std::unique_ptr<EMGenericKeychainItem> item =
        EMKeychainProxy::sharedProxy().genericKeychainItemForService(keychainService, account);
    // Fails when the account has no item under the service yet; only the password of the existing
    // item is replaced.
    return item && item->setPassword(serializeOAuthCredential(
                       {clientId, minted.refreshToken,
                        QStringLiteral("https://www.googleapis.com/auth/contacts openid email")}));
}

void ScriptedBrowser::uninstall()
{
    GoogleSignIn::setBrowserOpener({});
    GoogleSignIn::setBrowserTimeoutMs(kBrowserTimeoutMs);
    googleoauthclient::clearClient();
}

void ScriptedBrowser::browse(const QUrl &url)
{
    const HttpTestReply page = httptest::send("GET", url);
    // Anything but a 302 ends the visit. The Location header names the program's listener, which
    // the second request reaches.
    if (page.status != 302)
        return;
    httptest::send("GET", QUrl(QString::fromUtf8(page.headers.value("location"))));
}
