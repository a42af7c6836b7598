/*
 * Keeps a bounded in-memory record of incoming requests with credentials masked, and counts
 * concurrent mutations per email. record passes each header through redactedHeader and the body
 * through redactedBody, appends the result, and drops the oldest entry past the limit; toJson puts
 * each body back into its request object. mutationStarted and mutationEnded are meant to pair per
 * email, tracking the current count and the peak that mostMutationsInFlight reports.
 */
#include "tools/gdata-server/requestlog.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

constexpr size_t kMaxEntries = 20000;
constexpr qsizetype kMaxBody = 256 * 1024;

QByteArray redactedHeader(const QByteArray &name, const QByteArray &value)
{
    // Names are compared exactly, so only lowercase header keys are masked here.
    if (name == "authorization") {
        if (value.startsWith("Bearer "))
            return "Bearer <redacted>";
        const qsizetype token = value.indexOf("auth=");
        // A value such as "X auth=abc" becomes "X auth=<redacted>"; a value with no "auth=" is
        // masked whole.
        return token < 0 ? QByteArray("<redacted>") : value.left(token + 5) + "<redacted>";
    }
    if (name == "cookie")
        return "<redacted>";
    return value;
}

// ClientLogin's password, and what the token endpoint and revocation are sent: each is redacted
// where its name and '=' stand at the start of a form body or after an '&'.
constexpr QByteArrayView kSecretNames[] = {
    "Passwd", "client_secret", "code", "code_verifier", "refresh_token", "token", "access_token"};

// Whether a secret's name and '=' stand where they are redacted. Looking for that first spares
// the expression, and a copy as text, the bodies that hold none.
bool mayHoldSecrets(QByteArrayView body)
{
    // Checks the start of the body and the start after each '&': for "a=1&code=2" it tries offset
    // 0, then offset 4, where "code=" matches. "tokenize=1" doesn't match, since "token" isn't
    // followed by '='.
    for (qsizetype at = 0;;) {
        const QByteArrayView rest = body.sliced(at);
        for (const QByteArrayView name : kSecretNames) {
            if (rest.startsWith(name) && rest.sliced(name.size()).startsWith('='))
                return true;
        }
        const qsizetype amp = body.indexOf('&', at);
        if (amp < 0)
            return false;
        at = amp + 1;
    }
}

QRegularExpression secretsExpression()
{
    QStringList names;
    for (const QByteArrayView name : kSecretNames)
        names.append(QString::fromLatin1(name));
    // Anchoring at the start or at '&' keeps "postcode=" unmasked; the captured separator and name
    // are written back around the mask.
    return QRegularExpression(QStringLiteral("(^|&)(%1)=[^&]*").arg(names.join(u'|')));
}

QByteArray redactedBody(const QByteArray &body)
{
    static const QRegularExpression secrets = secretsExpression();
    // The body is cut to 256 KiB before scanning, so no stored body is longer than that.
    const QByteArray kept = body.left(kMaxBody);
    if (!mayHoldSecrets(kept))
        return kept;
    QString text = QString::fromUtf8(kept);
    text.replace(secrets, QStringLiteral("\\1\\2=<redacted>"));
    return text.toUtf8();
}

} // namespace

void RequestLog::record(const HttpRequest &request, const QString &origin)
{
    QJsonObject headers;
    for (auto it = request.headers.cbegin(); it != request.headers.cend(); ++it)
        headers.insert(QString::fromLatin1(it.key()),
                       QString::fromLatin1(redactedHeader(it.key(), it.value())));
    QJsonObject entry{{"method", QString::fromLatin1(request.method)},
                      {"url", request.url.toString()},
                      {"headers", headers}};
    if (!origin.isEmpty())
        entry.insert("origin", origin);
    m_entries.push_back({entry, redactedBody(request.body)});
    if (m_entries.size() > kMaxEntries)
        m_entries.pop_front();
}

void RequestLog::clear()
{
    m_entries.clear();
    // Current counts are kept, so mutations still running when the log is cleared still end
    // correctly.
    m_mostInFlight.clear();
}

void RequestLog::mutationStarted(const QString &email)
{
    const int now = ++m_inFlight[email];
    // A missing peak reads as 0, so the first start records a peak of 1.
    m_mostInFlight[email] = qMax(m_mostInFlight.value(email), now);
}

void RequestLog::mutationEnded(const QString &email)
{
    // Clamping at zero keeps an unmatched end from driving the count negative.
    m_inFlight[email] = qMax(0, m_inFlight.value(email) - 1);
}

QJsonObject RequestLog::mostMutationsInFlight() const
{
    QJsonObject most;
    for (auto it = m_mostInFlight.cbegin(); it != m_mostInFlight.cend(); ++it)
        most.insert(it.key(), it.value());
    return most;
}

QJsonArray RequestLog::toJson() const
{
    QJsonArray array;
    for (const Entry &entry : m_entries) {
        QJsonObject request = entry.request;
        request.insert("body", QString::fromUtf8(entry.body));
        array.append(request);
    }
    return array;
}
