/*
 * Helpers that the agent's benchmarks share: they write the agent's preferences, keyring items and
 * Me record under one data folder, run abtool and write vCard files, start and stop the agent,
 * read the loopback server's request log and wait on conditions. Every path is built from
 * library() under XDG_DATA_HOME, so the agent, abtool and the benchmarks read the same files.
 * prepareHome needs a started server, because it stores the server's base URL and, on People, a
 * credential the server grants. It also needs abtool, which it runs to make the Me record.
 * startAgent and tallyBatches both rely on waitUntil's polling.
 */
#include "bench/agent/agentrun.h"

#include "agent/agentkeys.h"
#include "agent/agenttexts.h"
#include "bench/platform/gdata/benchprotocol.h"
#include "foundation/keychain/emkeychainproxy.h"
#include "foundation/log.h"
#include "google/engine/googlekeys.h"
#include "google/engine/googleoauthclient.h"
#include "google/push/pushkeys.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"
#include "platform/ui/statusitem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

namespace {

constexpr int kStartTimeoutMs = 20000;
constexpr int kLoginTimeoutMs = 300000;

QString library()
{
    return qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tolvane");
}

// The persons of a People batch: an array of those created, an object of those updated.
QJsonValue peopleContacts(const QString &body)
{
    // A body that is not JSON gives an empty object, so the value is undefined and both toArray()
    // and toObject() come out empty, which counts as zero contacts.
    return QJsonDocument::fromJson(body.toUtf8()).object().value(QStringLiteral("contacts"));
}

} // namespace

namespace agentrun {

QString pendingFolder()
{
    return library() + QStringLiteral("/pending");
}

GDataServiceGoogleContact::Protocol protocol()
{
    // qEnvironmentVariableIntValue gives 0 when the variable is unset or is not a number, so Atom
    // is chosen unless it is set to 1.
    return benchprotocol::fromArgument(qEnvironmentVariableIntValue("TOLVANE_BENCH_PROTOCOL"));
}

bool prepareHome(LoopbackServer &server, GDataServiceGoogleContact::Protocol protocol)
{
    const QString service = QStringLiteral("tolvane-agent-bench");
    const bool people = protocol == GDataServiceGoogleContact::Protocol::People;
    // On People the keyring holds a credential the server granted; on Atom it holds the plain
    // password. An empty result means no credential could be made.
    const QString secret = people ? benchprotocol::grantedCredential(server, kAccount) : kPassword;
    if (secret.isEmpty())
        return false;
    EMKeychainProxy &proxy = EMKeychainProxy::sharedProxy();
    // The OAuth client is only added when no item for it exists yet, so a second run reuses the
    // one already stored.
    if (people &&
        !proxy.genericKeychainItemForService(googleoauthclient::kKeychainService,
                                             benchprotocol::kClientId) &&
        !proxy.addGenericKeychainItemForService(googleoauthclient::kKeychainService,
                                                benchprotocol::kClientId,
                                                benchprotocol::kClientSecret))
        return false;
    UserDefaults main(agentkeys::kMainDomain);
    // Push mode 1, automatic pushing and polling are all switched on, so a save by abtool is
    // pushed without any further call.
    const std::pair<QString, QVariant> preferences[] = {
        {googlekeys::googleServiceBaseURL, server.baseUrl().toString()},
        {googlekeys::googleServiceProtocol,
         people ? QStringLiteral("people") : QStringLiteral("atom")},
        {googlekeys::googleOAuthClientID, people ? benchprotocol::kClientId : QString()},
        {googlekeys::gMailSuffix, QStringLiteral("@example.com")},
        {googlekeys::keychainItemName, service},
        {googlekeys::gsAccount, kAccount},
        {googlekeys::datafilePath, library() + QStringLiteral("/Tolvane.store")},
        {googlekeys::pendingFolderPath, pendingFolder()},
        {pushkeys::pendingArchiveFolderPath, library() + QStringLiteral("/archive")},
        {googlekeys::tmpFolderPath, library() + QStringLiteral("/tmp")},
        {googlekeys::restartFolderPath, library() + QStringLiteral("/restart")},
        {pushkeys::autoABPushMode, 1},
        {pushkeys::autoPushABChanges, 1},
        {pushkeys::autoABStrict, false},
        {agentkeys::tolvaneAgentDoesPoll, true},
    };
    for (const auto &[key, value] : preferences)
        main.setObject(value, key);
    main.synchronize();
    // mkpath also succeeds when the folder already exists, so a home prepared twice does not fail
    // here.
    for (const char *folder : {"pending", "archive", "tmp", "restart"})
        if (!QDir().mkpath(library() + u'/' + QLatin1String(folder)))
            return false;
    // An item that already exists for the account is kept as it is.
    if (!proxy.genericKeychainItemForService(service, kAccount) &&
        !proxy.addGenericKeychainItemForService(service, kAccount, secret))
        return false;
    // abtool's import prints the new record's identifier, so trimming its output gives the
    // argument that set-me expects.
    const std::optional<QString> me = abtool({QStringLiteral("import"), writeCards("Me", 0, 1)});
    return me && abtool({QStringLiteral("set-me"), me->trimmed()});
}

bool prepareInProcess(LoopbackServer &server)
{
    // The name and the domain are set before anything reads preferences, so the delegate finds the
    // agent's domain when it runs in this process.
    QCoreApplication::setApplicationName(agentkeys::kApplicationName);
    UserDefaults::setStandardDomain(agentkeys::kAgentDomain);
    StatusItem::setTrayAvailableForTesting(false);
    const QString state = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/server.json");
    QDir().mkpath(qEnvironmentVariable("XDG_DATA_HOME"));
    return server.start(state) && server.addAccount(kAccount, kPassword);
}

std::optional<QString> abtool(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(TOLVANE_ABTOOL), arguments);
    // A timeout, a crash and a nonzero exit all give nullopt. Standard output is read only after
    // the process has finished.
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString writeCards(const QString &last, int first, int count)
{
    QByteArray cards;
    for (int i = first; i < first + count; ++i)
        cards += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;P%2;;;\r\nFN:P%2 %1\r\n"
                                "EMAIL;TYPE=INTERNET:p%2.%3@bench.example\r\nEND:VCARD\r\n")
                     .arg(last)
                     .arg(i)
                     .arg(last.toLower())
                     .toUtf8();
    const QString path = library() + QStringLiteral("/%1-%2.vcf").arg(last).arg(first);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(cards);
    return path;
}

QString agentLogTail(int lines)
{
    QFile log(tlog::logFilePath(agentkeys::kAgentDomain));
    if (!log.open(QIODevice::ReadOnly))
        return {};
    const QStringList all = QString::fromUtf8(log.readAll()).split(u'\n');
    // For a log of 10 lines asked for 40, the start is max(0, -30) = 0, so the whole log is
    // returned. A trailing newline leaves an empty last element, which counts as one of the lines.
    return all.mid(std::max(0, int(all.size()) - lines)).join(u'\n');
}

bool startAgent(QProcess &agent)
{
    agent.setProgram(QStringLiteral(TOLVANE_AGENT));
    agent.setProcessChannelMode(QProcess::ForwardedChannels);
    agent.start();
    if (!agent.waitForStarted(kStartTimeoutMs))
        return false;
    // A first start stores its snapshot once the login fetch is in.
    QFile log(tlog::logFilePath(agentkeys::kAgentDomain));
    return waitUntil(
        [&] {
            // The log may not exist yet when the agent starts, so it is opened on whichever poll
            // first finds it. After that, readAll returns only the text added since the last poll.
            if (!log.isOpen())
                log.open(QIODevice::ReadOnly);
            return log.isOpen() &&
                   QString::fromUtf8(log.readAll()).contains(agenttexts::firstSnapshot);
        },
        kLoginTimeoutMs, 20);
}

void quitAgent(QProcess &agent)
{
    if (agent.state() == QProcess::NotRunning)
        return;
    // The agent is asked over the bus to quit so that it can write its state. It is killed only
    // after 30 s, and the last wait collects the process.
    busprograms::quit(agentcommands::kBundleIdentifier);
    if (!agent.waitForFinished(30000))
        agent.kill();
    agent.waitForFinished(5000);
}

BatchTally tallyBatches(const QJsonArray &log)
{
    BatchTally tally;
    QStringList bodies;
    for (const QJsonValue &value : log) {
        const QJsonObject request = value.toObject();
        const QString url = request.value("url").toString();
        // Only POSTs can be batches. Anything else, and any POST that is not a batch URL, is
        // skipped and never counted.
        if (request.value("method").toString() != QLatin1String("POST"))
            continue;
        const QString body = request.value("body").toString();
        int inserts = 0;
        int updates = 0;
        int entries = 0;
        if (url.contains(QStringLiteral("/batch"))) {
            // Atom batches are counted by their text: each operation type and each batch:id found
            // in the body adds one.
            inserts = int(body.count(QStringLiteral("type=\"insert\"")));
            updates = int(body.count(QStringLiteral("type=\"update\"")));
            entries = int(body.count(QStringLiteral("<batch:id")));
        } else if (url.contains(QStringLiteral(":batchCreateContacts"))) {
            inserts = int(peopleContacts(body).toArray().size());
            entries = inserts;
        } else if (url.contains(QStringLiteral(":batchUpdateContacts"))) {
            updates = int(peopleContacts(body).toObject().size());
            entries = updates;
        } else {
            continue;
        }
        ++tally.batches;
        tally.largest = std::max(tally.largest, entries);
        tally.inserts += inserts;
        tally.updates += updates;
        bodies << body;
    }
    // The bodies are captured by value, so holds still works after the log array is gone.
    tally.holds = [bodies](const QString &text) {
        for (const QString &body : bodies)
            if (body.contains(text))
                return true;
        return false;
    };
    return tally;
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs, int stepMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // done is checked before the deadline, so a condition that is already true returns true even
    // when timeoutMs is 0.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        // Each step handles events for up to stepMs and then sleeps stepMs. With a step of 20 and
        // a 300,000 ms timeout, there are at most about 15,000 checks.
        QCoreApplication::processEvents(QEventLoop::AllEvents, stepMs);
        QThread::msleep(uint(stepMs));
    }
    return true;
}

} // namespace agentrun
