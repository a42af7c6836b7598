// The loopback server's sign-in: the authorization endpoint and its consent page, the token
// endpoint with PKCE, refresh and revocation, spoken to as an installed application would.

#include "tests/tools/gdata-server/peopleserverfixture.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QThread>
#include <QUrlQuery>

namespace {

// The tests speak to the loopback server over HTTP with a few form builders. authorizationQuery
// gives a full request that passes, and each case swaps one key of it. consent turns on
// autoConsent so the request comes back as a redirect carrying the code. exchange and refresh
// build the /token forms, and post reads the JSON reply. listStatus sets the fixture's accessToken
// and tries a People list, so a token's worth is seen in a real call. The verifier pairs with the
// challenge: challengeOf(kVerifier) goes out at authorization and kVerifier itself at the
// exchange, so a code is only good with this same verifier.
const QString kVerifier = QStringLiteral("verifier-0123456789-abcdefghijklmnopqrstuvwxyz-ABCDEF");
const QString kScope = QStringLiteral("https://www.googleapis.com/auth/contacts openid email");

// The S256 challenge is the SHA-256 of the verifier's bytes in base64url with no '=' padding. The
// 32-byte hash gives 43 characters, and the server checks it against the code_verifier sent later
// to /token.
QString challengeOf(const QString &verifier)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Takes the middle, dot-separated part of the token, the claims, and reads it as base64url JSON
// without checking any signature. A token with no second part gives an empty object, so claim
// lookups come out empty.
QJsonObject jwtClaims(const QString &token)
{
    return QJsonDocument::fromJson(QByteArray::fromBase64(token.split(u'.').value(1).toLatin1(),
                                                          QByteArray::Base64UrlEncoding))
        .object();
}

class OAuthServerTest : public PeopleServerTest
{
protected:
    // Empties accessToken after the base setup, so a test's calls carry only a token that
    // listStatus has put there.
    void SetUp() override
    {
        PeopleServerTest::SetUp();
        accessToken.clear();
    }

    // The default redirect is loopback port 5123. exchange sends the same URI, and the "another
    // redirect" case shows that a different one is refused at /token.
    QUrlQuery authorizationQuery(const QString &redirect = QStringLiteral("http://127.0.0.1:5123/"))
    {
        QUrlQuery query;
        query.addQueryItem("client_id", kClientId);
        query.addQueryItem("redirect_uri", redirect);
        query.addQueryItem("response_type", "code");
        query.addQueryItem("scope", kScope);
        query.addQueryItem("state", "state-42");
        query.addQueryItem("code_challenge", challengeOf(kVerifier));
        query.addQueryItem("code_challenge_method", "S256");
        query.addQueryItem("login_hint", kPeopleUser);
        // A refresh token comes for offline access alone, and again only with consent asked.
        query.addQueryItem("access_type", "offline");
        query.addQueryItem("prompt", "consent");
        return query;
    }

    // Returns the raw reply, so a test sees either the 200 consent page or the 302 with its
    // location header.
    HttpTestReply authorize(const QUrlQuery &query)
    {
        QUrl target = url("/o/oauth2/v2/auth");
        target.setQuery(query);
        return httptest::send("GET", target);
    }

    // The redirect's query after a consent given at once.
    QUrlQuery consent(const QJsonObject &options = {})
    {
        // autoConsent is set on top of whatever options the caller gives, so the server answers at
        // once with a redirect instead of the consent page.
        QJsonObject all = options;
        all.insert("autoConsent", true);
        server.setOptions(all);
        const HttpTestReply reply = authorize(authorizationQuery());
        EXPECT_EQ(reply.status, 302) << reply.body.constData();
        // On a refusal there is no location header, the query is empty, and queryItemValue("code")
        // gives an empty string.
        return QUrlQuery(QUrl(QString::fromUtf8(reply.headers.value("location"))));
    }

    // Sends a form-encoded body. A reply that is not a JSON object parses to an empty object, so
    // body.value(...) gives empty values rather than failing.
    JsonReply post(const QString &path, const QUrlQuery &form)
    {
        const HttpTestReply reply =
            httptest::send("POST", url(path), form.toString(QUrl::FullyEncoded).toLatin1(),
                           {{"Content-Type", "application/x-www-form-urlencoded"}});
        return {reply.status, QJsonDocument::fromJson(reply.body).object(), reply.headers};
    }

    // Holds kVerifier and the 5123 redirect of authorizationQuery, so a code from the default
    // query is accepted unless a case replaces one of these fields.
    QUrlQuery exchange(const QString &code)
    {
        QUrlQuery form;
        form.addQueryItem("grant_type", "authorization_code");
        form.addQueryItem("code", code);
        form.addQueryItem("code_verifier", kVerifier);
        form.addQueryItem("client_id", kClientId);
        form.addQueryItem("client_secret", kClientSecret);
        form.addQueryItem("redirect_uri", "http://127.0.0.1:5123/");
        return form;
    }

    // A refresh needs only the token and the client's credentials, with no verifier and no
    // redirect.
    QUrlQuery refresh(const QString &token)
    {
        QUrlQuery form;
        form.addQueryItem("grant_type", "refresh_token");
        form.addQueryItem("refresh_token", token);
        form.addQueryItem("client_id", kClientId);
        form.addQueryItem("client_secret", kClientSecret);
        return form;
    }

    // The status tells what the token is worth: 200 when it is live with the contacts scope, 401
    // once it has expired or been revoked, and 403 when the contacts scope was left out at
    // consent.
    int listStatus(const QString &token)
    {
        accessToken = token.toLatin1();
        return call("GET", "/v1/people/me/connections?personFields=names").status;
    }
};

TEST_F(OAuthServerTest, CodeFlow_ThroughTheConsentPageToTokensRefreshAndRevocation)
{
    const HttpTestReply page = authorize(authorizationQuery());
    ASSERT_EQ(page.status, 200);
    EXPECT_TRUE(page.body.contains("Allow"));
    EXPECT_TRUE(page.body.contains("Deny"));

    // What the page's form posts when the person allows.
    QUrlQuery decision = authorizationQuery();
    decision.addQueryItem("account", kPeopleUser);
    decision.addQueryItem("decision", "allow");
    for (const QString &scope : kScope.split(u' '))
        decision.addQueryItem("grant", scope);
    const JsonReply redirect = post("/o/oauth2/v2/auth/decision", decision);
    ASSERT_EQ(redirect.status, 302);
    const QUrl location(QString::fromUtf8(redirect.headers.value("location")));
    // The redirect goes back to the client's own loopback port, 5123, from the redirect_uri.
    EXPECT_EQ(location.port(), 5123);
    const QUrlQuery answer(location);
    EXPECT_EQ(answer.queryItemValue("state"), "state-42");
    const QString code = answer.queryItemValue("code");
    ASSERT_FALSE(code.isEmpty());

    const JsonReply tokens = post("/token", exchange(code));
    ASSERT_EQ(tokens.status, 200) << QJsonDocument(tokens.body).toJson().constData();
    const QString refreshToken = tokens.body.value("refresh_token").toString();
    const QString access = tokens.body.value("access_token").toString();
    EXPECT_FALSE(refreshToken.isEmpty());
    EXPECT_EQ(tokens.body.value("token_type").toString(), "Bearer");
    // Tokens are minted for 3599 seconds unless accessTokenLifetime is set, as in the lifetime
    // test below.
    EXPECT_EQ(tokens.body.value("expires_in").toInt(), 3599);
    EXPECT_TRUE(
        tokens.body.value("scope").toString().contains("https://www.googleapis.com/auth/contacts"));
    const QJsonObject claims = jwtClaims(tokens.body.value("id_token").toString());
    EXPECT_EQ(claims.value("email").toString(), kPeopleUser);
    EXPECT_EQ(claims.value("aud").toString(), kClientId);
    EXPECT_EQ(listStatus(access), 200);

    // The code is good once.
    EXPECT_EQ(post("/token", exchange(code)).body.value("error").toString(), "invalid_grant");

    const JsonReply renewed = post("/token", refresh(refreshToken));
    ASSERT_EQ(renewed.status, 200);
    // A refresh gives only a new access token; the first refresh token stays the one to keep.
    EXPECT_FALSE(renewed.body.contains("refresh_token"));
    EXPECT_EQ(listStatus(renewed.body.value("access_token").toString()), 200);

    QUrlQuery revoke;
    revoke.addQueryItem("token", refreshToken);
    // Revoking the refresh token also ends the access token from the same exchange, which now gets
    // 401.
    EXPECT_EQ(post("/revoke", revoke).status, 200);
    EXPECT_EQ(listStatus(access), 401);
    const JsonReply refused = post("/token", refresh(refreshToken));
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body.value("error").toString(), "invalid_grant");

    // No secret of the flow is kept in the request log.
    const QString log = QString::fromUtf8(QJsonDocument(server.requestLog()).toJson());
    // The verifier is listed too, because the exchange form sends it in plain text.
    for (const QString &secret : {kClientSecret, code, refreshToken, access, kVerifier})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

TEST_F(OAuthServerTest, Authorization_RefusesBadClientsRedirectsAndChallenges)
{
    struct Case
    {
        const char *label;
        const char *key;
        QString value;
        int expected;
    };
    // Each case replaces one key of the passing query. A plain challenge and any loopback port,
    // IPv4 or IPv6, are accepted, while other hosts and other methods are refused.
    const Case cases[] = {
        {"any loopback port", "redirect_uri", "http://127.0.0.1:61000/", 302},
        {"IPv6 loopback", "redirect_uri", "http://[::1]:61000/", 302},
        {"unknown client", "client_id", "nobody.apps.loopback", 401},
        {"a host of the network", "redirect_uri", "http://192.0.2.1:5123/", 400},
        {"https elsewhere", "redirect_uri", "https://example.com/callback", 400},
        {"a plain challenge", "code_challenge_method", "plain", 302},
        {"another challenge method", "code_challenge_method", "S512", 400},
        {"no challenge", "code_challenge", "", 400},
        {"another response type", "response_type", "token", 400},
    };
    // With autoConsent on, every accepted request comes back as a 302, so 302 alone stands for
    // acceptance here.
    server.setOptions({{"autoConsent", true}});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QUrlQuery query = authorizationQuery();
        query.removeAllQueryItems(QLatin1String(c.key));
        query.addQueryItem(QLatin1String(c.key), c.value);
        const HttpTestReply reply = authorize(query);
        EXPECT_EQ(reply.status, c.expected);
        // A refused request must not redirect anywhere, least of all to a redirect_uri that failed
        // the check.
        if (c.expected != 302) {
            EXPECT_FALSE(reply.headers.contains("location"));
        }
    }
}

TEST_F(OAuthServerTest, Consent_DeniedOrNarrowedOrByAnotherAccount)
{
    // A second account, so that consentAccount can pick someone other than the login_hint.
    server.addAccount(QStringLiteral("other@example.com"), QStringLiteral("x"));
    const QUrlQuery denied = consent({{"consentDenied", true}});
    EXPECT_EQ(denied.queryItemValue("error"), "access_denied");
    EXPECT_EQ(denied.queryItemValue("state"), "state-42");
    EXPECT_FALSE(denied.hasQueryItem("code"));

    // The contacts box unticked: the grant works, but not for contacts.
    const QUrlQuery narrow = consent({{"consentDenied", false}, {"consentScopes", "openid email"}});
    const JsonReply narrowTokens = post("/token", exchange(narrow.queryItemValue("code")));
    ASSERT_EQ(narrowTokens.status, 200);
    EXPECT_FALSE(narrowTokens.body.value("scope").toString().contains("auth/contacts"));
    EXPECT_EQ(listStatus(narrowTokens.body.value("access_token").toString()), 403);

    const QUrlQuery other =
        consent({{"consentScopes", ""}, {"consentAccount", "other@example.com"}});
    // The code was given by the other account, so the id_token names that account and not
    // kPeopleUser.
    const JsonReply otherTokens = post("/token", exchange(other.queryItemValue("code")));
    ASSERT_EQ(otherTokens.status, 200);
    EXPECT_EQ(jwtClaims(otherTokens.body.value("id_token").toString()).value("email"),
              "other@example.com");
}

TEST_F(OAuthServerTest, RefreshTokens_ForOfflineAccessAloneAndAgainOnlyWithConsent)
{
    struct Case
    {
        const char *label;
        const char *accessType; // empty: not asked
        const char *prompt;
        bool grantedBefore;
        bool plain;
        bool refreshToken;
    };
    // clang-format off
    const Case cases[] = {
        {"offline, first grant",          "offline", "",        false, false, true},
        {"offline, again with consent",   "offline", "consent", true,  false, true},
        {"offline, again without",        "offline", "",        true,  false, false},
        {"online by default",             "",        "consent", false, false, false},
        {"online",                        "online",  "consent", false, false, false},
        {"offline with a plain challenge","offline", "consent", false, true,  true},
    };
    // clang-format on
    server.setOptions({{"autoConsent", true}});
    // Counts the fresh clients, so each case that needs one gets its own id, fresh-1, fresh-2 and
    // so on, with no grant held yet.
    int clients = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The fixture's client holds a grant of the account already; a new one holds none.
        const QString client =
            c.grantedBefore ? kClientId : QStringLiteral("fresh-%1.apps.loopback").arg(++clients);
        if (!c.grantedBefore)
            server.registerOAuthClient(client, kClientSecret);
        QUrlQuery query = authorizationQuery();
        // The keys a case sets are removed first, so an empty accessType or prompt in the table
        // leaves that key out altogether and the server's default applies.
        for (const char *key :
             {"client_id", "access_type", "prompt", "code_challenge", "code_challenge_method"})
            query.removeAllQueryItems(QLatin1String(key));
        query.addQueryItem("client_id", client);
        if (*c.accessType)
            query.addQueryItem("access_type", QLatin1String(c.accessType));
        if (*c.prompt)
            query.addQueryItem("prompt", QLatin1String(c.prompt));
        // With "plain" the challenge is the verifier itself, which the exchange then sends
        // unchanged.
        query.addQueryItem("code_challenge", c.plain ? kVerifier : challengeOf(kVerifier));
        query.addQueryItem("code_challenge_method", c.plain ? "plain" : "S256");
        const HttpTestReply redirect = authorize(query);
        ASSERT_EQ(redirect.status, 302) << redirect.body.constData();
        const QUrlQuery answer(QUrl(QString::fromUtf8(redirect.headers.value("location"))));
        // The code is exchanged by the same client that asked for it, so the form's client_id is
        // replaced as well.
        QUrlQuery form = exchange(answer.queryItemValue("code"));
        form.removeAllQueryItems("client_id");
        form.addQueryItem("client_id", client);
        const JsonReply tokens = post("/token", form);
        ASSERT_EQ(tokens.status, 200) << tokens.body.value("error").toString().toStdString();
        EXPECT_EQ(tokens.body.contains("refresh_token"), c.refreshToken);
        EXPECT_EQ(listStatus(tokens.body.value("access_token").toString()), 200);
    }
}

TEST_F(OAuthServerTest, TokenExchange_RefusesWhatDoesNotMatchTheCode)
{
    struct Case
    {
        const char *label;
        const char *key;
        QString value;
        int expected;
        const char *error;
    };
    const Case cases[] = {
        {"a wrong verifier", "code_verifier", kVerifier + "x", 400, "invalid_grant"},
        {"a short verifier", "code_verifier", "short", 400, "invalid_grant"},
        {"a wrong secret", "client_secret", "guess", 401, "invalid_client"},
        {"another redirect", "redirect_uri", "http://127.0.0.1:5124/", 400,
         "redirect_uri_mismatch"},
        {"an unknown code", "code", "4/unknown", 400, "invalid_grant"},
        {"another grant type", "grant_type", "password", 400, "unsupported_grant_type"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case takes a fresh code from consent(), because a code is good only once and an
        // earlier case may have used one up.
        QUrlQuery form = exchange(consent().queryItemValue("code"));
        form.removeAllQueryItems(QLatin1String(c.key));
        form.addQueryItem(QLatin1String(c.key), c.value);
        const JsonReply reply = post("/token", form);
        EXPECT_EQ(reply.status, c.expected);
        EXPECT_EQ(reply.body.value("error").toString(), QLatin1String(c.error));
        EXPECT_FALSE(reply.body.contains("access_token"));
    }
}

TEST_F(OAuthServerTest, AccessTokens_LiveAsLongAsAskedAndRefreshFaultsComeInGooglesForm)
{
    // A one-second lifetime; the minted token should report expiresIn 1.
    server.setOptions({{"accessTokenLifetime", 1}});
    const GDataTestServer::MintedToken minted = server.mintToken(kPeopleUser, kClientId);
    EXPECT_EQ(minted.expiresIn, 1);
    EXPECT_EQ(listStatus(minted.accessToken), 200);
    // Sleeps a little past the one-second lifetime, so the same token is now refused.
    QThread::msleep(1100);
    EXPECT_EQ(listStatus(minted.accessToken), 401);
    const JsonReply renewed = post("/token", refresh(minted.refreshToken));
    ASSERT_EQ(renewed.status, 200);
    EXPECT_EQ(listStatus(renewed.body.value("access_token").toString()), 200);

    // One injected fault, answered as Google would with status 400 and an "error" field. It is
    // used up by the next /token call.
    server.injectOAuthError(QStringLiteral("/token"), 400, QStringLiteral("invalid_grant"));
    const JsonReply refused = post("/token", refresh(minted.refreshToken));
    EXPECT_EQ(refused.status, 400);
    EXPECT_EQ(refused.body.value("error").toString(), "invalid_grant");
    EXPECT_EQ(post("/token", refresh(minted.refreshToken)).status, 200); // the fault is used up

    // A refresh token of one client is no good to another.
    server.registerOAuthClient(QStringLiteral("other.apps.loopback"), QStringLiteral("s2"));
    QUrlQuery foreign = refresh(minted.refreshToken);
    foreign.removeAllQueryItems("client_id");
    foreign.removeAllQueryItems("client_secret");
    foreign.addQueryItem("client_id", "other.apps.loopback");
    foreign.addQueryItem("client_secret", "s2");
    EXPECT_EQ(post("/token", foreign).body.value("error").toString(), "invalid_grant");

    // Revoked from the control endpoint, as a user removing the program's access would.
    server.expireTokens(kPeopleUser, true);
    EXPECT_EQ(post("/token", refresh(minted.refreshToken)).body.value("error").toString(),
              "invalid_grant");
}

TEST(OAuthServerStateTest, StateFile_KeepsClientsGrantsAndPeopleJsonAcrossRestarts)
{
    QTemporaryDir dir;
    GDataTestServer server;
    ASSERT_TRUE(server.start({QStringLiteral("--state"), dir.filePath("state.json"),
                              QStringLiteral("--oauth-client"),
                              kClientId + QLatin1Char(':') + kClientSecret}));
    server.addAccount(kPeopleUser, QStringLiteral("unused"));
    const GDataTestServer::MintedToken minted = server.mintToken(kPeopleUser, kClientId);
    const QString name =
        server.seedPerson(kPeopleUser, {{"birthdays", QJsonArray{QJsonObject{{"text", "1 May"}}}}});
    // After the restart only the state file carries the person and the grant. The birthday check
    // and the refresh below read them back from it.
    ASSERT_TRUE(server.restart());
    const QJsonArray birthdays{QJsonObject{{"text", "1 May"}}};
    EXPECT_EQ(server.peopleJson(kPeopleUser, name).value("birthdays"), birthdays);
    QUrlQuery form;
    form.addQueryItem("grant_type", "refresh_token");
    form.addQueryItem("refresh_token", minted.refreshToken);
    form.addQueryItem("client_id", kClientId);
    form.addQueryItem("client_secret", kClientSecret);
    // No fixture here, so the refresh request is built by hand against this server's base URL.
    const HttpTestReply reply =
        httptest::send("POST", QUrl(server.baseUrl().toString() + "/token"),
                       form.toString(QUrl::FullyEncoded).toLatin1(),
                       {{"Content-Type", "application/x-www-form-urlencoded"}});
    EXPECT_EQ(reply.status, 200) << reply.body.constData();
}

TEST(OAuthServerDemoTest, Demo_RegistersAClientForItsAccount)
{
    GDataTestServer server;
    ASSERT_TRUE(server.start({QStringLiteral("--demo")}));
    // The demo registers this client with "demo-secret"; the loop below checks that secret against
    // a wrong one.
    const QString client = QStringLiteral("demo-client.apps.loopback");
    const GDataTestServer::MintedToken minted =
        server.mintToken(QStringLiteral("demo@example.com"), client);
    for (const char *secret : {"demo-secret", "wrong"}) {
        SCOPED_TRACE(secret);
        QUrlQuery form;
        form.addQueryItem("grant_type", "refresh_token");
        form.addQueryItem("refresh_token", minted.refreshToken);
        form.addQueryItem("client_id", client);
        form.addQueryItem("client_secret", QLatin1String(secret));
        const HttpTestReply reply =
            httptest::send("POST", QUrl(server.baseUrl().toString() + "/token"),
                           form.toString(QUrl::FullyEncoded).toLatin1(),
                           {{"Content-Type", "application/x-www-form-urlencoded"}});
        // qstrcmp is nonzero for "demo-secret", which expects 200, and zero for "wrong", which
        // expects 401 as for a bad client secret.
        EXPECT_EQ(reply.status, qstrcmp(secret, "wrong") ? 200 : 401);
    }
}

} // namespace
