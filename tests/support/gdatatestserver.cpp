/*
 * Runs the GData test server as a child process and drives it over HTTP. launch starts the binary
 * on a port and reads its standard output until it announces where it listens, taking both the
 * main port and the photo port from that text. Almost every other method sends one request to an
 * /_admin/ endpoint on that port: seeding and reading entries, the request log, fault injection,
 * OAuth clients and tokens, and People records. restart reuses the port and the arguments of the
 * first start, so baseUrl() stays the same across it.
 */
#include "tests/support/gdatatestserver.h"

#include "tests/support/httptestclient.h"

#include "platform/gdata/atom/atomreader.h"
#include "platform/gdata/atom/atomwriter.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>

namespace {

// Serialises an admin request body in compact form.
QByteArray jsonText(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QString localIdOf(const QString &identifier)
{
    // The last path segment of an identifier: ".../contacts/abc" gives "abc". A text without '/'
    // comes back whole, since lastIndexOf gives -1 and mid(0) keeps everything.
    return identifier.mid(identifier.lastIndexOf(u'/') + 1);
}

} // namespace

GDataTestServer::~GDataTestServer()
{
    // stop returns at once for a process that never started, so destroying an unstarted server
    // does nothing.
    stop();
}

bool GDataTestServer::start(const QStringList &arguments)
{
    // Kept for restart, which relaunches with the same options.
    m_arguments = arguments;
    return launch(0, arguments);
}

bool GDataTestServer::restart()
{
    stop();
    // Only after a start that learned its port; relaunching on that port keeps baseUrl() unchanged
    // for clients that already read it.
    return m_port != 0 && launch(m_port, m_arguments);
}

bool GDataTestServer::launch(quint16 port, const QStringList &arguments)
{
    m_process.setProgram(QStringLiteral(TOLVANE_GDATA_SERVER));
    // start passes port 0, and the port actually used is read back from the output below.
    m_process.setArguments(QStringList{QStringLiteral("--port"), QString::number(port)} +
                           arguments);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    // The server ends with the test's process even when that one is killed or aborts: a server
    // left running holds the test's inherited output open, so the runner waits for it until its
    // time-out and reports a crash as a hang.
    m_process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_process.start();
    if (!m_process.waitForStarted(10000))
        return false;
    static const QRegularExpression listening(
        QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    // Output is collected across reads because the announcement can arrive in pieces; the whole
    // buffer is matched each round.
    QByteArray output;
    QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running) {
        // Waits at most 100 ms per round, so both the deadline and a process that has ended are
        // noticed soon.
        m_process.waitForReadyRead(100);
        output += m_process.readAllStandardOutput();
        const auto match = listening.match(QString::fromUtf8(output));
        if (match.hasMatch()) {
            m_port = quint16(match.captured(1).toUInt());
            static const QRegularExpression photos(
                QStringLiteral("photos on 127\\.0\\.0\\.1:(\\d+)"));
            // When no photos line has arrived yet, captured gives an empty text and the photo port
            // becomes 0.
            m_photoPort = quint16(photos.match(QString::fromUtf8(output)).captured(1).toUInt());
            return true;
        }
    }
    // Reached on the 20 s deadline or when the process ended before announcing itself; its
    // standard error is added to the failure.
    ADD_FAILURE() << "gdata-server did not start: " << m_process.readAllStandardError().constData();
    return false;
}

void GDataTestServer::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // A polite termination first; the process is killed only when it has not ended within 5 s.
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

QUrl GDataTestServer::baseUrl() const
{
    // Built from m_port, so before a successful start it names port 0.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_port));
}

QByteArray GDataTestServer::admin(const QByteArray &method, const QString &action,
                                  const QByteArray &body, const QString &query,
                                  const QByteArray &contentType)
{
    QUrl url = baseUrl();
    url.setPath(QStringLiteral("/_admin/") + action);
    url.setQuery(query);
    const HttpTestReply reply = httptest::send(method, url, body, {{"Content-Type", contentType}});
    // A status other than 200 is recorded as a non-fatal test failure, and the body is still
    // returned for the caller to parse.
    EXPECT_EQ(reply.status, 200) << "admin " << action.toStdString() << ": "
                                 << reply.body.constData();
    return reply.body;
}

void GDataTestServer::addAccount(const QString &email, const QString &password)
{
    admin("POST", QStringLiteral("accounts"), jsonText({{"email", email}, {"password", password}}));
}

namespace {

QStringList idsOf(const QByteArray &answer)
{
    QStringList ids;
    // Ids in the order of the answer's "ids" array; an answer that is not JSON or lacks the array
    // gives an empty list.
    for (const QJsonValue &id : QJsonDocument::fromJson(answer).object().value("ids").toArray())
        ids.append(id.toString());
    return ids;
}

QString userQuery(const QString &email, const char *kind)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("user"), email);
    query.addQueryItem(QStringLiteral("kind"), QString::fromLatin1(kind));
    // Gives user=<email>&kind=<kind>, encoded for placing straight into a URL.
    return query.toString(QUrl::FullyEncoded);
}

} // namespace

QStringList GDataTestServer::seedContacts(const QString &email,
                                          const std::vector<GDataEntryPtr> &contacts)
{
    GDataFeed feed(GDataEntryBase::Kind::Contact);
    // All entries go in one Atom feed of the matching kind; the answer holds the ids the server
    // gave them.
    feed.setEntriesWithEntries(contacts);
    return idsOf(admin("POST", QStringLiteral("seed"), atomwriter::feedXML(feed),
                       userQuery(email, "contacts"), "application/atom+xml"));
}

QStringList GDataTestServer::seedGroups(const QString &email,
                                        const std::vector<GDataEntryPtr> &groups)
{
    GDataFeed feed(GDataEntryBase::Kind::ContactGroup);
    feed.setEntriesWithEntries(groups);
    return idsOf(admin("POST", QStringLiteral("seed"), atomwriter::feedXML(feed),
                       userQuery(email, "groups"), "application/atom+xml"));
}

void GDataTestServer::generateContacts(const QString &email, int count)
{
    // The count is appended to the already encoded user and kind query; this call sends no body.
    admin("POST", QStringLiteral("generate"), {},
          userQuery(email, "contacts") + QStringLiteral("&count=%1").arg(count));
}

QString GDataTestServer::setPhoto(const QString &email, const QString &identifier,
                                  const QByteArray &data, const QByteArray &type)
{
    // The server takes the local id, so a full identifier is cut to its last segment. The answer's
    // etag is returned, or an empty text when it has none.
    const QByteArray answer =
        admin("PUT", QStringLiteral("photo"), data,
              userQuery(email, "contacts") + QStringLiteral("&id=") + localIdOf(identifier), type);
    return QJsonDocument::fromJson(answer).object().value("etag").toString();
}

GDataFeedPtr GDataTestServer::entries(const QString &email, GDataEntryBase::Kind kind)
{
    const bool contacts = kind == GDataEntryBase::Kind::Contact;
    const QByteArray xml = admin("GET", QStringLiteral("entries"), {},
                                 userQuery(email, contacts ? "contacts" : "groups"));
    const auto feed = atomreader::parseFeed(xml, kind);
    EXPECT_TRUE(feed.has_value());
    // A feed that fails to parse is recorded as a failure, yet an empty feed of the asked kind is
    // returned so callers can go on.
    return feed ? *feed : std::make_shared<GDataFeed>(kind);
}

QJsonArray GDataTestServer::requestLog()
{
    return QJsonDocument::fromJson(admin("GET", QStringLiteral("log")))
        .object()
        .value("requests")
        .toArray();
}

QStringList GDataTestServer::requestsTo(const QString &pathPart)
{
    QStringList paths;
    for (const QJsonValue &request : requestLog()) {
        const QString url = request.toObject().value("url").toString();
        // This is a plain substring test on the whole URL, query included, and matches are kept in
        // log order.
        if (url.contains(pathPart))
            paths << url;
    }
    return paths;
}

void GDataTestServer::clearRequestLog()
{
    admin("DELETE", QStringLiteral("log"));
}

void GDataTestServer::injectFault(const QString &pathContains, int status, int count, int delayMs,
                                  bool drop, const QByteArray &method)
{
    // Every fault kind is one JSON object posted to the same faults endpoint, and the method bytes
    // are sent as Latin-1 text.
    admin("POST", QStringLiteral("faults"),
          jsonText({{"path", pathContains},
                    {"status", status},
                    {"count", count},
                    {"delayMs", delayMs},
                    {"drop", drop},
                    {"method", QString::fromLatin1(method)}}));
}

void GDataTestServer::injectRetryAfter(const QString &pathContains, int status,
                                       const QString &retryAfter, int count,
                                       const QByteArray &method)
{
    admin("POST", QStringLiteral("faults"),
          jsonText({{"path", pathContains},
                    {"status", status},
                    {"count", count},
                    {"retryAfter", retryAfter},
                    {"method", QString::fromLatin1(method)}}));
}

void GDataTestServer::injectApplyThenDrop(const QString &pathContains, int count,
                                          const QByteArray &method, int delayMs)
{
    admin("POST", QStringLiteral("faults"),
          jsonText({{"path", pathContains},
                    {"count", count},
                    {"applyThenDrop", true},
                    {"delayMs", delayMs},
                    {"method", QString::fromLatin1(method)}}));
}

void GDataTestServer::injectCutBody(const QString &pathContains, int count,
                                    const QByteArray &method)
{
    admin("POST", QStringLiteral("faults"),
          jsonText({{"path", pathContains},
                    {"count", count},
                    {"cutBody", true},
                    {"method", QString::fromLatin1(method)}}));
}

void GDataTestServer::injectQueryFault(const QString &pathContains, const QString &queryContains,
                                       QueryFault kind, int status, int count)
{
    // Only the flag chosen by kind is true, and status is sent as 0 for every kind but Status. For
    // example, Drop with status 500 sends status 0 and drop true.
    admin("POST", QStringLiteral("faults"),
          jsonText({{"path", pathContains},
                    {"query", queryContains},
                    {"status", kind == QueryFault::Status ? status : 0},
                    {"count", count},
                    {"drop", kind == QueryFault::Drop},
                    {"cutBody", kind == QueryFault::CutBody},
                    {"malformed", kind == QueryFault::MalformedBody}}));
}

void GDataTestServer::clearFaults()
{
    admin("DELETE", QStringLiteral("faults"));
}

void GDataTestServer::injectBatchEntryStatus(const QString &batchId, int code,
                                             const QString &reason)
{
    admin("POST", QStringLiteral("batch-status"),
          jsonText({{"batchId", batchId}, {"code", code}, {"reason", reason}}));
}

void GDataTestServer::interruptNextBatch(int after, const QString &reason)
{
    admin("POST", QStringLiteral("batch-interrupt"),
          jsonText({{"after", after}, {"reason", reason}}));
}

void GDataTestServer::failNextSignIn(const QString &error, int count)
{
    admin("POST", QStringLiteral("login-failure"), jsonText({{"error", error}, {"count", count}}));
}

void GDataTestServer::setOptions(const QJsonObject &options)
{
    admin("POST", QStringLiteral("options"), jsonText(options));
}

void GDataTestServer::reset()
{
    admin("POST", QStringLiteral("reset"));
}

void GDataTestServer::registerOAuthClient(const QString &clientId, const QString &secret)
{
    admin("POST", QStringLiteral("oauth-clients"),
          jsonText({{"id", clientId}, {"secret", secret}}));
}

GDataTestServer::MintedToken
GDataTestServer::mintToken(const QString &email, const QString &clientId, const QString &scope)
{
    const QJsonObject answer =
        QJsonDocument::fromJson(
            admin("POST", QStringLiteral("mint-token"),
                  jsonText({{"user", email}, {"client", clientId}, {"scope", scope}})))
            .object();
    // Missing fields give empty texts and an expires_in of 0.
    return {answer.value("refresh_token").toString(), answer.value("access_token").toString(),
            answer.value("expires_in").toInt()};
}

void GDataTestServer::expireTokens(const QString &email, bool revoke)
{
    admin("POST", QStringLiteral("expire-tokens"), jsonText({{"user", email}, {"revoke", revoke}}));
}

QJsonObject GDataTestServer::peopleJson(const QString &email, const QString &identifierOrName,
                                        bool groups)
{
    QUrlQuery query(userQuery(email, groups ? "groups" : "contacts"));
    // For groups the given name always passes as it is. A contact value starting with 'p' is taken
    // as a People resource name and passes unchanged; anything else is cut to its last segment, so
    // ".../base/abc" gives "abc".
    query.addQueryItem(QStringLiteral("id"), groups ? identifierOrName
                                             : identifierOrName.startsWith(u'p')
                                                 ? identifierOrName
                                                 : localIdOf(identifierOrName));
    return QJsonDocument::fromJson(
               admin("GET", QStringLiteral("person"), {}, query.toString(QUrl::FullyEncoded)))
        .object();
}

QString GDataTestServer::seedPerson(const QString &email, const QJsonObject &person)
{
    return QJsonDocument::fromJson(admin("POST", QStringLiteral("person"), jsonText(person),
                                         userQuery(email, "contacts")))
        .object()
        .value("resourceName")
        .toString();
}

QString GDataTestServer::renamePerson(const QString &email, const QString &resourceName)
{
    QUrlQuery query(userQuery(email, "contacts"));
    query.addQueryItem(QStringLiteral("id"), resourceName);
    return QJsonDocument::fromJson(admin("POST", QStringLiteral("rename-person"), {},
                                         query.toString(QUrl::FullyEncoded)))
        .object()
        .value("resourceName")
        .toString();
}

void GDataTestServer::refusePeopleBatchEntry(int index, int status, const QString &message)
{
    admin("POST", QStringLiteral("people-batch-refusal"),
          jsonText({{"index", index}, {"code", status}, {"reason", message}}));
}

// Same endpoint as the index overload, but the refused entry is picked by resource name instead of
// by its position in the batch.
void GDataTestServer::refusePeopleBatchEntry(const QString &resourceName, int status,
                                             const QString &message)
{
    admin("POST", QStringLiteral("people-batch-refusal"),
          jsonText({{"name", resourceName}, {"code", status}, {"reason", message}}));
}

void GDataTestServer::injectOAuthError(const QString &pathContains, int status,
                                       const QString &error, int count)
{
    // An OAuth error goes to the shared faults endpoint, with the error text in place of the fault
    // flags.
    admin(
        "POST", QStringLiteral("faults"),
        jsonText({{"path", pathContains}, {"status", status}, {"count", count}, {"error", error}}));
}

void GDataTestServer::expireSyncTokens()
{
    admin("POST", QStringLiteral("expire-sync-tokens"));
}

int GDataTestServer::mostMutationsInFlight(const QString &email)
{
    return QJsonDocument::fromJson(admin("GET", QStringLiteral("log")))
        .object()
        .value("mostMutationsInFlight")
        .toObject()
        .value(email.toLower())
        .toInt();
}

void GDataTestServer::injectReplacedAnswer(const QString &pathContains,
                                           const QString &queryContains, const QByteArray &body,
                                           const QByteArray &contentType, int count)
{
    // The body travels as text inside the JSON, decoded from UTF-8, with its content type beside
    // it.
    admin("POST", QStringLiteral("faults"),
          jsonText({{"path", pathContains},
                    {"query", queryContains},
                    {"count", count},
                    {"replacementBody", QString::fromUtf8(body)},
                    {"replacementType", QString::fromLatin1(contentType)}}));
}
