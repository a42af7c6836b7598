/*
 * Serves the OAuth 2.0 authorization-code flow with PKCE for loopback desktop clients. handle
 * routes the authorize page, the consent decision, the token endpoint and revocation, and saves
 * the state after each successful POST. authorize checks the client, the redirect and the code
 * challenge, then shows a consent form or, under autoConsent, builds the decision itself and
 * passes it to decide. decide stores a code in OAuthState and redirects back to the client, and
 * token exchanges that code or a refresh token for tokens built by tokenAnswer. bearer checks a
 * data request's Authorization header against live access grants, and mint issues tokens without
 * the browser round trip.
 */
#include "tools/gdata-server/oauth/oauthapi.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>

namespace {

// Data requests need this scope in their access grant; bearer answers 403 when it is missing.
const QString kContactsScope = QStringLiteral("https://www.googleapis.com/auth/contacts");
// grantedScopes expands the short names email and profile to these two full scopes, and idToken
// adds its email claims only when the full email scope was granted.
const QString kEmailScope = QStringLiteral("https://www.googleapis.com/auth/userinfo.email");
const QString kProfileScope = QStringLiteral("https://www.googleapis.com/auth/userinfo.profile");
// A code not exchanged within ten minutes is refused by takeCode, which compares the stored expiry
// with the current time.
constexpr int kCodeLifetimeSeconds = 600;

// Body for token-endpoint answers; no-store keeps clients and caches from storing the tokens in
// it.
HttpResponse jsonAnswer(int status, const QJsonObject &body)
{
    HttpResponse response;
    response.status = status;
    response.body = QJsonDocument(body).toJson(QJsonDocument::Compact);
    response.setHeader("Content-Type", "application/json; charset=utf-8");
    response.setHeader("Cache-Control", "no-store");
    return response;
}

// Error shape of the token endpoint: a machine-readable code plus a human-readable description.
HttpResponse oauthError(int status, const char *error, const QString &description)
{
    return jsonAnswer(status,
                      {{"error", QLatin1String(error)}, {"error_description", description}});
}

// Page for the browser-facing steps. Only the title is escaped here, so callers pass body as ready
// markup and escape any values they put into it.
HttpResponse page(int status, const QString &title, const QString &body)
{
    HttpResponse response;
    response.status = status;
    response.body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1"
                                   "</title></head><body><h1>%1</h1>%2</body></html>\n")
                        .arg(title.toHtmlEscaped(), body)
                        .toUtf8();
    response.setHeader("Content-Type", "text/html; charset=utf-8");
    return response;
}

bool isLoopbackRedirect(const QString &uri)
{
    const QUrl url(uri, QUrl::StrictMode);
    const QString host = url.host();
    return url.isValid() && url.scheme() == QLatin1String("http") && url.port() > 0 &&
           (host == QLatin1String("127.0.0.1") || host == QLatin1String("::1") ||
            host == QLatin1String("localhost"));
}

// S256 transform: the unpadded base64url of the verifier's SHA-256. The 32-byte digest always
// encodes to 43 characters, the length authorize requires of an S256 challenge.
QString challengeOf(const QString &verifier)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// A valid verifier has 43 to 128 characters, each a letter, a digit or one of -._~. The same test
// applies to plain challenges, which are the verifier itself.
bool isVerifier(const QString &verifier)
{
    static const QString allowed =
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~");
    return verifier.size() >= 43 && verifier.size() <= 128 &&
           std::all_of(verifier.begin(), verifier.end(),
                       [](QChar c) { return allowed.contains(c); });
}

QByteArray base64Url(const QByteArray &data)
{
    return data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// A signed JWT naming the account, as the token endpoint answers an openid grant.
QString idToken(const QString &clientId, const QString &email, const QString &scope)
{
    // The key is drawn once per process on first call, so every id token signed in one run shares
    // it and none signed in an earlier run matches it.
    static const QByteArray key = randomToken(32).toLatin1();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // sub is the first 21 hex digits of the SHA-1 of the email, so the same email gives the same
    // sub across runs; the token expires one hour after issue.
    QJsonObject claims{
        {"iss", "https://accounts.google.com"},
        {"aud", clientId},
        {"azp", clientId},
        {"sub",
         QString::fromLatin1(
             QCryptographicHash::hash(email.toUtf8(), QCryptographicHash::Sha1).toHex().left(21))},
        {"iat", now},
        {"exp", now + 3600}};
    // grantedScopes has already turned a bare email scope into kEmailScope, so only that full form
    // is looked for.
    if (scope.split(u' ').contains(kEmailScope)) {
        claims.insert("email", email);
        claims.insert("email_verified", true);
    }
    const QByteArray signedPart =
        base64Url(QJsonDocument(QJsonObject{{"alg", "HS256"}, {"typ", "JWT"}})
                      .toJson(QJsonDocument::Compact)) +
        '.' + base64Url(QJsonDocument(claims).toJson(QJsonDocument::Compact));
    return QString::fromLatin1(
        signedPart + '.' +
        base64Url(QMessageAuthenticationCode::hash(signedPart, key, QCryptographicHash::Sha256)));
}

// Body parameters come first. '+' is turned into a space before parsing because QUrlQuery keeps
// '+' literal; e.g. "a+b%2Bc" reads as "a b+c". URL items only fill keys the body lacks, so the
// body wins on duplicates.
QUrlQuery formOf(const HttpRequest &request)
{
    QUrlQuery form(QString::fromLatin1(request.body).replace(u'+', u' '));
    // Parameters in the URL count as well, as some clients send them there.
    for (const auto &[key, value] : QUrlQuery(request.url).queryItems(QUrl::FullyDecoded)) {
        if (!form.hasQueryItem(key))
            form.addQueryItem(key, value);
    }
    return form;
}

// Empty when the key is absent, which every check below treats as a failed match.
QString formValue(const QUrlQuery &form, const char *key)
{
    return form.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

} // namespace

// Normalises a space-separated scope list: email and profile become their full scopes, duplicates
// are dropped and first-seen order is kept. E.g. "email openid email" gives the full email scope
// followed by openid.
QString grantedScopes(const QString &asked)
{
    QStringList scopes;
    for (const QString &scope : asked.split(u' ', Qt::SkipEmptyParts)) {
        const QString granted = scope == QLatin1String("email")     ? kEmailScope
                                : scope == QLatin1String("profile") ? kProfileScope
                                                                    : scope;
        if (!scopes.contains(granted))
            scopes.append(granted);
    }
    return scopes.join(u' ');
}

bool OAuthApi::handles(const QString &path)
{
    return path == QLatin1String("/o/oauth2/v2/auth") ||
           path == QLatin1String("/o/oauth2/v2/auth/decision") || path == QLatin1String("/token") ||
           path == QLatin1String("/revoke");
}

// An unknown path, or a known path with the wrong method, keeps the preset 405. Each POST
// answering below 400 saves the state; the 302 redirect from decide counts.
HttpResponse OAuthApi::handle(const HttpRequest &request)
{
    const QString path = request.url.path();
    HttpResponse response =
        oauthError(405, "invalid_request", QStringLiteral("Method not allowed."));
    if (path == QLatin1String("/o/oauth2/v2/auth") && request.method == "GET")
        response = authorize(QUrlQuery(request.url));
    else if (path == QLatin1String("/o/oauth2/v2/auth/decision") && request.method == "POST")
        response = decide(formOf(request));
    else if (path == QLatin1String("/token") && request.method == "POST")
        response = token(formOf(request));
    else if (path == QLatin1String("/revoke") && request.method == "POST")
        response = revoke(formOf(request));
    if (request.method == "POST" && response.status < 400)
        m_state.save();
    return response;
}

// Checks run in the order client, redirect, then the rest, so an unknown client gets 401 even when
// its redirect is also bad. Every refusal here is a page in the browser, never a redirect.
HttpResponse OAuthApi::authorize(const QUrlQuery &query)
{
    const QString clientId = formValue(query, "client_id");
    if (!m_state.oauth().hasClient(clientId))
        return page(401, QStringLiteral("Error 401: invalid_client"),
                    QStringLiteral("<p>The OAuth client was not found.</p>"));
    const QString redirect = formValue(query, "redirect_uri");
    if (!isLoopbackRedirect(redirect))
        return page(400, QStringLiteral("Error 400: redirect_uri_mismatch"),
                    QStringLiteral("<p>A desktop client redirects to a loopback address.</p>"));
    const QString method = formValue(query, "code_challenge_method");
    const QString challenge = formValue(query, "code_challenge");
    // An S256 challenge is checked only for the 43-character length of an encoded digest, and a
    // plain challenge must itself be a valid verifier. Any other or missing method refuses.
    const bool challenged = method == QLatin1String("S256")    ? challenge.size() == 43
                            : method == QLatin1String("plain") ? isVerifier(challenge)
                                                               : false;
    if (formValue(query, "response_type") != QLatin1String("code") || !challenged ||
        formValue(query, "scope").isEmpty())
        return page(400, QStringLiteral("Error 400: invalid_request"),
                    QStringLiteral("<p>response_type=code, a scope and an S256 or plain "
                                   "code_challenge are required.</p>"));
    const QString hint = formValue(query, "login_hint");
    // autoConsent answers for the person: decision, account and grants come from the options,
    // defaulting to login_hint and to every scope asked. They are fed to decide as if the form had
    // been posted, so the browser is redirected at once.
    if (m_options.autoConsent) {
        QUrlQuery decision = query;
        decision.addQueryItem(QStringLiteral("decision"), m_options.consentDenied
                                                              ? QStringLiteral("deny")
                                                              : QStringLiteral("allow"));
        decision.addQueryItem(QStringLiteral("account"),
                              m_options.consentAccount.isEmpty() ? hint : m_options.consentAccount);
        const QString granted =
            m_options.consentScopes.isEmpty() ? formValue(query, "scope") : m_options.consentScopes;
        for (const QString &scope : granted.split(u' ', Qt::SkipEmptyParts))
            decision.addQueryItem(QStringLiteral("grant"), scope);
        return decide(decision);
    }
    // The page a person answers: the account, a box for each scope asked, Allow or Deny.
    QString fields;
    // Hidden fields carry the request parameters into the POST that reaches decide, escaped so
    // each value stays inside its attribute.
    for (const char *key : {"client_id", "redirect_uri", "state", "code_challenge",
                            "code_challenge_method", "scope", "access_type", "prompt"})
        fields += QStringLiteral("<input type=\"hidden\" name=\"%1\" value=\"%2\">")
                      .arg(QLatin1String(key), formValue(query, key).toHtmlEscaped());
    fields += QStringLiteral("<p><label>Account <input name=\"account\" value=\"%1\"></label></p>")
                  .arg(hint.toHtmlEscaped());
    // Every scope starts checked; unchecking one leaves it out of the grant values decide reads.
    for (const QString &scope : formValue(query, "scope").split(u' ', Qt::SkipEmptyParts))
        fields += QStringLiteral("<p><label><input type=\"checkbox\" name=\"grant\" value=\"%1\" "
                                 "checked> %1</label></p>")
                      .arg(scope.toHtmlEscaped());
    return page(200, QStringLiteral("Sign in to continue"),
                QStringLiteral("<form method=\"post\" action=\"/o/oauth2/v2/auth/decision\">%1"
                               "<button name=\"decision\" value=\"allow\">Allow</button> "
                               "<button name=\"decision\" value=\"deny\">Deny</button></form>")
                    .arg(fields));
}

// Client and loopback redirect are checked again because the decision path can be posted to
// directly. A denial redirects with error=access_denied, an allow needs a known account, and state
// is echoed back in both cases.
HttpResponse OAuthApi::decide(const QUrlQuery &form)
{
    const QString clientId = formValue(form, "client_id");
    const QString redirect = formValue(form, "redirect_uri");
    if (!m_state.oauth().hasClient(clientId) || !isLoopbackRedirect(redirect))
        return page(400, QStringLiteral("Error 400: invalid_request"), {});
    QUrl target(redirect);
    QUrlQuery answer;
    if (formValue(form, "decision") != QLatin1String("allow")) {
        answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    } else {
        Account *account = m_state.account(formValue(form, "account"));
        if (!account)
            return page(400, QStringLiteral("Couldn't find your Google Account"), {});
        // Asked and granted scopes are both normalised before comparing. E.g. asked "openid email"
        // becomes [openid, full email scope]; grants "email" and "profile" keep only the full
        // email scope, because profile was never asked.
        const QStringList asked = grantedScopes(formValue(form, "scope")).split(u' ');
        QStringList granted;
        for (const QString &scope :
             form.allQueryItemValues(QStringLiteral("grant"), QUrl::FullyDecoded)) {
            const QString full = grantedScopes(scope);
            if (asked.contains(full) && !granted.contains(full))
                granted.append(full);
        }
        const QString scope = granted.join(u' ');
        // The code keeps everything the exchange must match or honour: client, redirect, challenge
        // and whether it is plain, account, scope, expiry, whether offline access was asked and
        // whether prompt named consent.
        const QString code = m_state.oauth().issueCode(
            {clientId, redirect, formValue(form, "code_challenge"),
             formValue(form, "code_challenge_method") == QLatin1String("plain"), account->email(),
             scope, QDateTime::currentDateTimeUtc().addSecs(kCodeLifetimeSeconds),
             formValue(form, "access_type") == QLatin1String("offline"),
             formValue(form, "prompt").split(u' ').contains(QLatin1String("consent"))});
        answer.addQueryItem(QStringLiteral("code"), code);
        answer.addQueryItem(QStringLiteral("scope"), scope);
    }
    if (form.hasQueryItem(QStringLiteral("state")))
        answer.addQueryItem(QStringLiteral("state"), formValue(form, "state"));
    target.setQuery(answer);
    HttpResponse response;
    response.status = 302;
    response.setHeader("Location", target.toString(QUrl::FullyEncoded).toUtf8());
    return response;
}

// Callers pass only a refresh token held in the state, either just issued or just found, since
// grant is used without a check. Each call stores a new access token tied to that refresh token.
// The refresh token is repeated only when withRefreshToken is set, and an id token is added when
// the grant includes openid.
QJsonObject OAuthApi::tokenAnswer(const QString &refreshToken, bool withRefreshToken)
{
    const auto grant = m_state.oauth().refreshGrant(refreshToken);
    QJsonObject answer{{"access_token", m_state.oauth().issueAccessToken(
                                            refreshToken, m_options.accessTokenLifetime)},
                       {"expires_in", m_options.accessTokenLifetime},
                       {"scope", grant->scope},
                       {"token_type", "Bearer"}};
    if (withRefreshToken)
        answer.insert("refresh_token", refreshToken);
    if (grant->scope.split(u' ').contains(QLatin1String("openid")))
        answer.insert("id_token", idToken(grant->clientId, grant->email, grant->scope));
    return answer;
}

// The client secret is checked before the grant type is even looked at.
HttpResponse OAuthApi::token(const QUrlQuery &form)
{
    const QString clientId = formValue(form, "client_id");
    if (!m_state.oauth().secretMatches(clientId, formValue(form, "client_secret")))
        return oauthError(401, "invalid_client", QStringLiteral("Unauthorized"));
    const QString grantType = formValue(form, "grant_type");
    if (grantType == QLatin1String("authorization_code")) {
        // takeCode removes the code before any check below, so a second exchange fails even when
        // the first was refused for a wrong redirect or verifier.
        const auto code = m_state.oauth().takeCode(formValue(form, "code"));
        const QString verifier = formValue(form, "code_verifier");
        if (!code || code->clientId != clientId)
            return oauthError(400, "invalid_grant", QStringLiteral("Bad Request"));
        if (code->redirectUri != formValue(form, "redirect_uri"))
            return oauthError(400, "redirect_uri_mismatch", QStringLiteral("Bad Request"));
        // For a plain challenge the verifier itself must equal it; for S256 the verifier's hash
        // must.
        if (!isVerifier(verifier) ||
            (code->plainChallenge ? verifier : challengeOf(verifier)) != code->challenge)
            return oauthError(400, "invalid_grant", QStringLiteral("Invalid code verifier."));
        // Looked up before the new grant is stored, so it tells whether this client already held a
        // grant for the account. The refresh token is returned only for offline access, and then
        // only on a first grant or a repeated consent prompt. A second offline sign-in without
        // prompt=consent still stores a new grant but gets only an access token.
        const bool granted = m_state.oauth().hasGrant(clientId, code->email);
        const QString refresh =
            m_state.oauth().issueRefreshToken({clientId, code->email, code->scope});
        return jsonAnswer(200,
                          tokenAnswer(refresh, code->offline && (!granted || code->consentAsked)));
    }
    if (grantType == QLatin1String("refresh_token")) {
        const QString refresh = formValue(form, "refresh_token");
        const auto grant = m_state.oauth().refreshGrant(refresh);
        if (!grant || grant->clientId != clientId)
            return oauthError(400, "invalid_grant",
                              QStringLiteral("Token has been expired or "
                                             "revoked."));
        // Refresh token rotation.
        if (m_options.rotateRefreshTokens) {
            const QString rotated = m_state.oauth().issueRefreshToken(*grant);
            m_state.oauth().revoke(refresh);
            return jsonAnswer(200, tokenAnswer(rotated, true));
        }
        return jsonAnswer(200, tokenAnswer(refresh, false));
    }
    return oauthError(400, "unsupported_grant_type",
                      QStringLiteral("Invalid grant_type: ") + grantType);
}

// Takes a refresh or an access token; either way the whole grant and every access token under it
// go.
HttpResponse OAuthApi::revoke(const QUrlQuery &form)
{
    if (!m_state.oauth().revoke(formValue(form, "token")))
        return oauthError(400, "invalid_token", QStringLiteral("Token expired or revoked"));
    return jsonAnswer(200, {});
}

// Returns either the signed-in account or a ready refusal. The refusal is 401 when the header is
// missing or not "Bearer ", the token is unknown or expired, its refresh grant is gone or the
// account is gone, and 403 when the grant lacks the contacts scope.
OAuthApi::Bearer OAuthApi::bearer(const HttpRequest &request)
{
    const QByteArray authorization = request.header("authorization");
    const QByteArray prefix = "Bearer ";
    const auto grant = authorization.startsWith(prefix)
                           ? m_state.oauth().access(
                                 QString::fromLatin1(authorization.mid(prefix.size()).trimmed()))
                           : std::nullopt;
    Account *account = grant ? m_state.account(grant->email) : nullptr;
    if (!account) {
        HttpResponse refusal = jsonAnswer(
            401, {{"error", QJsonObject{{"code", 401},
                                        {"message", "Request had invalid authentication "
                                                    "credentials. Expected OAuth 2 access token, "
                                                    "login cookie or other valid authentication "
                                                    "credential."},
                                        {"status", "UNAUTHENTICATED"}}}});
        refusal.setHeader("WWW-Authenticate", "Bearer realm=\"https://accounts.google.com/\"");
        return {nullptr, refusal};
    }
    if (!grant->scope.split(u' ').contains(kContactsScope))
        return {nullptr,
                jsonAnswer(403, {{"error", QJsonObject{{"code", 403},
                                                       {"message", "Request had insufficient "
                                                                   "authentication scopes."},
                                                       {"status", "PERMISSION_DENIED"}}}})};
    return {account, std::nullopt};
}

// Issues a grant directly, skipping the code flow. An empty scope means contacts plus openid and
// email, so the answer carries an id token. The email is lowercased before storing, and the state
// is saved here because handle saves only its own POSTs.
QJsonObject OAuthApi::mint(const QString &email, const QString &clientId, const QString &scope)
{
    const QString refresh = m_state.oauth().issueRefreshToken(
        {clientId, email.toLower(),
         grantedScopes(scope.isEmpty() ? kContactsScope + QStringLiteral(" openid email")
                                       : scope)});
    m_state.save();
    return tokenAnswer(refresh, true);
}
