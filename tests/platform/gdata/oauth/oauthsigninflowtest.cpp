// The browser sign-in end to end against the loopback server: a scripted browser fetches the
// authorization page (answered at once) and follows its redirect to the flow's listener.

#include "platform/gdata/oauth/oauthauthorizedrequest.h"
#include "platform/gdata/oauth/oauthinstalledappflow.h"
#include "platform/gdata/oauth/oauthpkce.h"
#include "platform/gdata/oauth/oauthtokensource.h"
#include "tests/platform/gdata/oauth/oauthclientfixture.h"
#include "tests/support/httptestclient.h"
#include "tests/support/logcapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QNetworkInterface>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>

namespace {

// What the scripted browser does with the page it is sent to.
enum class Browser {
    Follows,         // fetches the page and follows the redirect
    AltersState,     // follows a redirect whose state is not the flow's
    AltersChallenge, // asks with a challenge of another verifier
    StaysClosed,     // never loads the page
    FailsToOpen,
};

// Returns a copy of url whose query holds a single item for key, added last after every earlier
// item of that key is removed; for example "?state=x&b=1" with state set to "forged" becomes
// "?b=1&state=forged". The url is taken by value, so the caller's copy is left as it was.
QUrl withItem(QUrl url, const QString &key, const QString &value)
{
    QUrlQuery query(url);
    query.removeAllQueryItems(key);
    query.addQueryItem(key, value);
    url.setQuery(query);
    return url;
}

class OAuthSignInFlowTest : public OAuthClientTest
{
protected:
    // Collects what one sign-in did. signIn(Settings) fills only result here. The browser-side
    // fields are written into the Run passed to settings(), which is why the tests keep a separate
    // scratch Run for them.
    struct Run
    {
        OAuthSignInResult result;
        QUrl opened;
        // Stays 0 when the scripted browser never sends the redirect, or when browse stopped early
        // at its own assertion.
        int listenerStatus = 0; // the listener's answer to the redirect
        QString code;           // what the redirect carried
        QByteArray listenerPage;
        // Counts calls to the opener; the tests expect exactly one per sign-in, even for runs that
        // fail.
        int opens = 0;
    };

    // Builds flow settings for the fixture's server and account. The opener records the URL it was
    // given and then either reports failure, does nothing, or schedules the scripted browser. The
    // lambdas hold run by reference, so that Run must outlive the whole sign-in; callers keep it
    // in the test's own scope.
    OAuthInstalledAppFlow::Settings settings(Browser browser, Run &run)
    {
        OAuthInstalledAppFlow::Settings s;
        s.endpoints = endpoints();
        s.clientId = kOAuthClientId;
        s.clientSecret = kOAuthClientSecret;
        s.account = kOAuthUser;
        // Short, so that the timed-out cases end quickly; tests that need longer set their own
        // value.
        s.timeoutMs = 1500;
        s.opener = [browser, &run](const QUrl &url) {
            ++run.opens;
            run.opened = url;
            if (browser == Browser::FailsToOpen)
                return false;
            // The browser is scheduled with zero delay, so it runs from the event loop after the
            // opener has returned true, not inside the flow's call to the opener.
            if (browser != Browser::StaysClosed)
                QTimer::singleShot(0, [browser, url, &run] { browse(browser, url, run); });
            return true;
        };
        return s;
    }

    // Plays the browser. It fetches the authorization page, expects an immediate 302, then sends
    // the redirect to the flow's listener. If the assertion fails, the function returns early and
    // listenerStatus stays 0.
    static void browse(Browser browser, QUrl url, Run &run)
    {
        // A challenge built from a fresh verifier does not match the flow's own verifier, so the
        // server grants a code that the token exchange later refuses.
        if (browser == Browser::AltersChallenge)
            url = withItem(url, QStringLiteral("code_challenge"),
                           oauthCodeChallenge(makeOAuthCodeVerifier()));
        const HttpTestReply page = httptest::send("GET", url);
        ASSERT_EQ(page.status, 302) << page.body.constData();
        QUrl redirect(QString::fromUtf8(page.headers.value("location")));
        if (browser == Browser::AltersState)
            redirect = withItem(redirect, QStringLiteral("state"), QStringLiteral("forged"));
        // The code is taken from the redirect before it is sent, so the log test can check that
        // the code never appears in the log.
        run.code = QUrlQuery(redirect).queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
        const HttpTestReply answer = httptest::send("GET", redirect);
        run.listenerStatus = answer.status;
        run.listenerPage = answer.body;
    }

    // Starts the member flow and waits until its callback has stored the result. EXPECT rather
    // than ASSERT means a run that never finishes still returns, with a default result.
    Run signIn(OAuthInstalledAppFlow::Settings s)
    {
        Run run;
        bool done = false;
        flow.start(s, [&](const OAuthSignInResult &result) {
            run.result = result;
            done = true;
        });
        EXPECT_TRUE(waitFor(done));
        return run;
    }

    // Copies the browser-side fields back from scratch into the returned Run. code is not among
    // them, so callers that need the code keep their own scratch Run.
    Run signIn(Browser browser)
    {
        Run scratch;
        Run run = signIn(settings(browser, scratch));
        run.opened = scratch.opened;
        run.listenerStatus = scratch.listenerStatus;
        run.listenerPage = scratch.listenerPage;
        run.opens = scratch.opens;
        return run;
    }

    // Proves that a credential works by fetching the connections list with it through a fresh
    // token source. The return value is the error code when the request fails; otherwise it is the
    // HTTP status of the answer, so 200 means usable and 403 means the grant is gone.
    int listWith(const OAuthCredential &credential)
    {
        OAuthTokenSource tokens(&network);
        tokens.setEndpoints(endpoints());
        tokens.setClient(kOAuthClientId, kOAuthClientSecret);
        tokens.setCredentialText(serializeOAuthCredential(credential));
        bool done = false;
        int status = 0;
        OAuthAuthorizedRequest::send(
            &tokens, &network,
            {"GET", apiUrl(QStringLiteral("/v1/people/me/connections?personFields=names")), {}, {}},
            [&](const std::optional<GDataError> &error,
                const OAuthAuthorizedRequest::Answer &answer) {
                status = error ? error->code : answer.status;
                done = true;
            });
        EXPECT_TRUE(waitFor(done));
        return status;
    }

    // One flow per test, so every sign-in in a test reuses it after the previous one has ended.
    OAuthInstalledAppFlow flow{&network};
};

TEST_F(OAuthSignInFlowTest, SignIn_EachWayItEnds)
{
    // Registers a second account so that the "another account" case can consent as someone other
    // than kOAuthUser.
    server.addAccount(QStringLiteral("other@example.com"), QStringLiteral("x"));
    struct Case
    {
        const char *label;
        Browser browser;
        QJsonObject consent; // the server's answer for the person
        QString secret;      // empty: the right one
        bool tokenEndpointDrops;
        std::optional<OAuthSignInFailure> failure;
        // Only AltersState gets 400: the listener refuses the forged state and keeps waiting, so
        // that run ends in a time-out. StaysClosed and FailsToOpen never send a redirect, so they
        // expect 0.
        int listenerStatus; // 0: no redirect reached it
    };
    using F = OAuthSignInFailure;
    const QString wrong = QStringLiteral("guess");
    // clang-format off
    const Case cases[] = {
        {"allowed",                     Browser::Follows,         {},                                        {},    false, std::nullopt,       200},
        {"denied",                      Browser::Follows,         {{"consentDenied", true}},                 {},    false, F::Denied,          200},
        {"a wrong state, then time-out",Browser::AltersState,     {},                                        {},    false, F::TimedOut,        400},
        {"a wrong verifier",            Browser::AltersChallenge, {},                                        {},    false, F::Refused,         200},
        {"a wrong secret",              Browser::Follows,         {},                                        wrong, false, F::Refused,         200},
        {"another account",             Browser::Follows,         {{"consentAccount", "other@example.com"}}, {},    false, F::OtherAccount,    200},
        {"the contacts scope unticked", Browser::Follows,         {{"consentScopes", "openid email"}},       {},    false, F::ScopeNotGranted, 200},
        {"the browser never answering", Browser::StaysClosed,     {},                                        {},    false, F::TimedOut,        0},
        {"no browser to open",          Browser::FailsToOpen,     {},                                        {},    false, F::BrowserFailed,   0},
        {"the token endpoint unreached",Browser::Follows,         {},                                        {},    true,  F::Network,         200},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each consent key that any case may change is given here, and the case's own entries then
        // overwrite these defaults.
        QJsonObject options{{"autoConsent", true},
                            {"consentDenied", false},
                            {"consentScopes", ""},
                            {"consentAccount", ""}};
        for (auto it = c.consent.begin(); it != c.consent.end(); ++it)
            options.insert(it.key(), it.value());
        server.setOptions(options);
        Run scratch;
        OAuthInstalledAppFlow::Settings s = settings(c.browser, scratch);
        // An empty secret keeps the right one from settings().
        if (!c.secret.isEmpty())
            s.clientSecret = c.secret;
        // Qt Network sends a request once more by itself when a kept-alive connection closes
        // unanswered: every try is dropped.
        if (c.tokenEndpointDrops)
            server.injectFault(QStringLiteral("/token"), 0, 3, 0, true);
        Run run = signIn(s);
        // The browser is opened once in every case, including the ones that end in failure.
        EXPECT_EQ(scratch.opens, 1);
        EXPECT_EQ(scratch.listenerStatus, c.listenerStatus);
        EXPECT_EQ(run.result.failure, c.failure) << run.result.message.toStdString();
        // A failed run must still explain itself and must carry no refresh token; the checks for
        // success follow.
        if (c.failure) {
            EXPECT_FALSE(run.result.message.isEmpty());
            EXPECT_TRUE(run.result.credential.refreshToken.isEmpty());
            continue;
        }
        EXPECT_TRUE(scratch.listenerPage.contains("You may close this tab"));
        EXPECT_EQ(run.result.email, kOAuthUser);
        EXPECT_EQ(run.result.credential.clientId, kOAuthClientId);
        EXPECT_TRUE(run.result.credential.scope.contains(QLatin1String(kOAuthContactsScope)));
        // The new credential must also work against the API, not only look right.
        EXPECT_EQ(listWith(run.result.credential), 200) << "the fetch with the credential";
    }
}

TEST_F(OAuthSignInFlowTest, SignIn_AsksWithAProofKeyAndAListenerOnTheLoopbackAlone)
{
    server.setOptions({{"autoConsent", true}});
    LogCapture log;
    Run scratch;
    OAuthInstalledAppFlow::Settings s = settings(Browser::Follows, scratch);
    const Run run = signIn(s);
    ASSERT_FALSE(run.result.failure) << run.result.message.toStdString();

    // The query of the URL the browser was sent to, which is the request the flow made.
    const QUrlQuery asked(scratch.opened);
    EXPECT_EQ(scratch.opened.adjusted(QUrl::RemoveQuery), endpoints().authorization);
    const QUrl redirect(asked.queryItemValue("redirect_uri", QUrl::FullyDecoded));
    EXPECT_EQ(redirect.scheme(), "http");
    EXPECT_EQ(redirect.host(), "127.0.0.1");
    EXPECT_GT(redirect.port(), 0);
    EXPECT_EQ(asked.queryItemValue("code_challenge_method"), "S256");
    // An S256 challenge is the unpadded base64url form of a 32-byte SHA-256 digest: 32 × 4 / 3
    // rounds up to 43 characters.
    EXPECT_EQ(asked.queryItemValue("code_challenge").size(), 43);
    EXPECT_EQ(asked.queryItemValue("response_type"), "code");
    EXPECT_EQ(asked.queryItemValue("login_hint", QUrl::FullyDecoded), kOAuthUser);
    EXPECT_EQ(asked.queryItemValue("prompt"), "consent");
    EXPECT_EQ(asked.queryItemValue("access_type"), "offline");
    EXPECT_EQ(asked.queryItemValue("scope", QUrl::FullyDecoded),
              "https://www.googleapis.com/auth/contacts openid email");

    // One request answered: the listener is gone once it has its answer.
    QTcpSocket again;
    // The redirect was answered in the first sign-in, so by now nothing should accept connections
    // on that port.
    again.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
    EXPECT_FALSE(again.waitForConnected(1000));

    // Two sign-ins never share a port or a state.
    Run second;
    const Run next = signIn(settings(Browser::Follows, second));
    ASSERT_FALSE(next.result.failure);
    const QUrlQuery askedAgain(second.opened);
    EXPECT_NE(askedAgain.queryItemValue("state"), asked.queryItemValue("state"));
    EXPECT_NE(askedAgain.queryItemValue("code_challenge"), asked.queryItemValue("code_challenge"));

    // Nothing a thief could use is in the log.
    const QString lines = log.lines().join(u'\n');
    // Checks that the capture worked, so that the absence checks below mean something.
    EXPECT_TRUE(lines.contains(QLatin1String("OAuth sign-in of"))) << "the log was captured";
    for (const QString &secret : {run.result.credential.refreshToken, run.result.accessToken,
                                  kOAuthClientSecret, next.result.credential.refreshToken,
                                  asked.queryItemValue("state"), scratch.code, second.code}) {
        // An empty string is contained in any text, so each secret must be non-empty before its
        // absence can be checked.
        ASSERT_FALSE(secret.isEmpty());
        EXPECT_FALSE(lines.contains(secret)) << secret.toStdString();
    }
}

TEST_F(OAuthSignInFlowTest, Listener_WaitsOnlyOnTheLoopbackAndOnlyForItsAnswer)
{
    Run scratch;
    OAuthInstalledAppFlow::Settings s = settings(Browser::StaysClosed, scratch);
    // Longer than the default, because the probes below may each wait up to a second before the
    // real answer is sent.
    s.timeoutMs = 4000;
    bool done = false;
    OAuthSignInResult result;
    flow.start(s, [&](const OAuthSignInResult &r) {
        result = r;
        done = true;
    });
    // The URL is read right after start with no waiting, so this test relies on the flow calling
    // the opener during start.
    const QUrl redirect(
        QUrlQuery(scratch.opened).queryItemValue("redirect_uri", QUrl::FullyDecoded));
    const quint16 port = quint16(redirect.port());
    ASSERT_GT(port, 0);

    // Not reachable from the network: every address of this machine but the loopback.
    for (const QHostAddress &address : QNetworkInterface::allAddresses()) {
        // Only this machine's IPv4 addresses other than the loopback are probed.
        if (address.isLoopback() || address.protocol() != QAbstractSocket::IPv4Protocol)
            continue;
        SCOPED_TRACE(address.toString().toStdString());
        QTcpSocket outside;
        outside.connectToHost(address, port);
        EXPECT_FALSE(outside.waitForConnected(1000));
    }

    struct Case
    {
        const char *label;
        QString pathAndQuery;
    };
    const QString state = QUrlQuery(scratch.opened).queryItemValue("state", QUrl::FullyDecoded);
    const Case refused[] = {
        {"the browser's icon", QStringLiteral("/favicon.ico")},
        {"no state", QStringLiteral("/?code=4/abc")},
        {"a forged state", QStringLiteral("/?code=4/abc&state=forged")},
        {"the state on another path", QStringLiteral("/elsewhere?code=4/abc&state=") + state},
    };
    // Each stray request gets 400 and leaves the flow waiting.
    for (const Case &c : refused) {
        SCOPED_TRACE(c.label);
        const HttpTestReply reply = httptest::send(
            "GET", QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(port).arg(c.pathAndQuery)));
        EXPECT_EQ(reply.status, 400);
        EXPECT_FALSE(done);
    }
    // A connection that never sends a whole request holds nothing up.
    QTcpSocket idle;
    // A request cut off before its end must not stop the listener from serving the complete
    // request that follows.
    idle.connectToHost(QHostAddress::LocalHost, port);
    ASSERT_TRUE(idle.waitForConnected(1000));
    idle.write("GET /?state=");

    // The answer with the right state ends the wait, here as a denial.
    const HttpTestReply answer = httptest::send(
        "GET", QUrl(QStringLiteral("http://127.0.0.1:%1/?error=access_denied&state=%2")
                        .arg(port)
                        .arg(QString::fromLatin1(QUrl::toPercentEncoding(state)))));
    // The listener answers the browser with 200 even for a denial; the failure reaches the flow's
    // result instead.
    EXPECT_EQ(answer.status, 200);
    ASSERT_TRUE(waitFor(done));
    EXPECT_EQ(result.failure, OAuthSignInFailure::Denied);
}

TEST_F(OAuthSignInFlowTest, SignIn_RefusesToStartWithoutABrowserOpener)
{
    Run scratch;
    OAuthInstalledAppFlow::Settings s = settings(Browser::Follows, scratch);
    s.opener = nullptr;
    // Clearing the log first means an empty log proves that this refused start sent nothing to the
    // server.
    server.clearRequestLog();
    const Run run = signIn(s);
    EXPECT_EQ(run.result.failure, OAuthSignInFailure::NoBrowser);
    EXPECT_FALSE(run.result.message.isEmpty());
    EXPECT_TRUE(server.requestLog().isEmpty());
}

TEST_F(OAuthSignInFlowTest, SignIn_CancelledWhileTheBrowserIsOpen)
{
    Run scratch;
    OAuthInstalledAppFlow::Settings s = settings(Browser::StaysClosed, scratch);
    s.timeoutMs = 60000;
    bool done = false;
    OAuthSignInResult result;
    flow.start(s, [&](const OAuthSignInResult &r) {
        result = r;
        done = true;
    });
    // Cancelled once the browser has been sent to the sign-in page, not after a guessed while.
    QDeadlineTimer opening(5000);
    // Polls the event loop for up to 5 s until the opener has run, so the cancel lands while the
    // flow is waiting on the browser.
    while (scratch.opens == 0 && !opening.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(scratch.opens, 1);
    flow.cancel();
    ASSERT_TRUE(waitFor(done, 5000));
    EXPECT_EQ(result.failure, OAuthSignInFailure::Cancelled);
    const QUrl redirect(
        QUrlQuery(scratch.opened).queryItemValue("redirect_uri", QUrl::FullyDecoded));
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
    // A refused connection shows that cancelling also closed the listener.
    EXPECT_FALSE(late.waitForConnected(1000)) << "the listener closed with the cancel";
}

TEST_F(OAuthSignInFlowTest, SignInAgain_RevokesTheReplacedGrant)
{
    server.setOptions({{"autoConsent", true}});
    // An existing grant, proven to work before the new sign-in replaces it.
    const GDataTestServer::MintedToken old = server.mintToken(kOAuthUser, kOAuthClientId);
    ASSERT_EQ(listWith({kOAuthClientId, old.refreshToken, {}}), 200);
    Run scratch;
    OAuthInstalledAppFlow::Settings s = settings(Browser::Follows, scratch);
    s.previousRefreshToken = old.refreshToken;
    const Run run = signIn(s);
    ASSERT_FALSE(run.result.failure) << run.result.message.toStdString();
    // The flow revokes previousRefreshToken once; afterwards the old token is refused with 403
    // while the new credential works.
    EXPECT_EQ(server.requestsTo(QStringLiteral("/revoke")).size(), 1);
    EXPECT_EQ(listWith({kOAuthClientId, old.refreshToken, {}}), 403);
    EXPECT_EQ(listWith(run.result.credential), 200);

    // Revoking is best effort: a grant already gone does not spoil the new sign-in.
    Run again;
    OAuthInstalledAppFlow::Settings s2 = settings(Browser::Follows, again);
    s2.previousRefreshToken = old.refreshToken;
    const Run next = signIn(s2);
    EXPECT_FALSE(next.result.failure) << next.result.message.toStdString();
    EXPECT_EQ(listWith(next.result.credential), 200);
}

} // namespace
