#include "tests/agent/agenttest.h"

#include "agent/agentkeys.h"
#include "foundation/keychain/emkeychainproxy.h"
#include "foundation/log.h"
#include "google/engine/googlekeys.h"
#include "google/push/pushkeys.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busapplication.h"
#include "platform/scripting/busprograms.h"
#include "tests/support/privatekeyring.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QSet>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The real agent program, with the test's preferences, keyring and session bus (each test has a
// bus of its own, so the agent's one bus name is free at its start).
class AgentProcessTest : public AgentTest
{
protected:
    void TearDown() override
    {
        for (QProcess *agent : {&first, &second})
            if (agent->state() != QProcess::NotRunning) {
                agent->kill();
                agent->waitForFinished(5000);
            }
        AgentTest::TearDown();
    }
    bool startAgentProcess(QProcess &agent)
    {
        agent.start(QStringLiteral(AGENT_PATH), {});
        return agent.waitForStarted(10000);
    }
    static ScriptReply command(const QString &method, const QVariantList &arguments = {})
    {
        return busprograms::sendCommand(agentcommands::kBundleIdentifier, agentcommands::kInterface,
                                        agentcommands::kPath, method, arguments);
    }
    static bool isListening()
    {
        const ScriptReply reply = command(agentcommands::kIsListening);
        return reply.errorInfo.isEmpty() && reply.result.booleanValue();
    }
    static QVariantList flag(const QVariant &value)
    {
        return {QVariant::fromValue(QDBusVariant(value))};
    }
    // The agent's log as it stands.
    static QString agentLog()
    {
        QFile log(tlog::logFilePath(agentcommands::kBundleIdentifier));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }
    QStringList pendingIDs(const QString &name) const
    {
        QFile file(QDir(pendingFolder()).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\r', Qt::SkipEmptyParts);
    }

    QProcess first;
    QProcess second;
};

// The agent's announcements of ended pushes, as a browser of the main program hears them, with
// what the server held at each.
class PushAnnouncements : public QObject
{
    Q_OBJECT

public:
    explicit PushAnnouncements(std::function<QStringList()> serverTitles)
        : m_serverTitles(std::move(serverTitles))
    {
        QDBusConnection::sessionBus().connect(
            QString(), agentcommands::kPath, agentcommands::kInterface,
            agentcommands::kContactsPushed, this, SLOT(heard(QString)));
    }

    QStringList accounts;
    QList<QStringList> serverAtEach;

public slots:
    void heard(const QString &account)
    {
        accounts << account;
        serverAtEach << m_serverTitles();
    }

private:
    std::function<QStringList()> m_serverTitles;
};

} // namespace

// A push the agent has ended is announced on the bus with its account, once Google holds what it
// sent.
TEST_F(AgentProcessTest, AnEndedPushIsAnnouncedWithItsAccountOnceGoogleHasTheChange)
{
    setMainPreference(pushkeys::autoABStrict, false);
    storePassword();
    ASSERT_TRUE(startAgentProcess(first));
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    PushAnnouncements announcements([this] { return serverContactTitles(); });
    addPersonElsewhere(QStringLiteral("Heard"), QStringLiteral("Of"));
    ASSERT_TRUE(runUntil([&] { return !announcements.accounts.isEmpty(); }, 30000));
    EXPECT_EQ(announcements.accounts.first(), kAccount);
    EXPECT_TRUE(announcements.serverAtEach.first().contains(QStringLiteral("Heard Of")));
    EXPECT_TRUE(busprograms::quit(agentcommands::kBundleIdentifier));
    ASSERT_TRUE(first.waitForFinished(20000));
}

TEST_F(AgentProcessTest, CommandsOnTheBusSecondAgentQuitAndTermination)
{
    storePassword();
    ASSERT_TRUE(startAgentProcess(first));
    ASSERT_TRUE(runUntil([] { return busprograms::isRunning(agentcommands::kBundleIdentifier); }));
    ASSERT_TRUE(runUntil([] { return isListening(); }));
    EXPECT_TRUE(agentLog().contains(QStringLiteral("App Version - " TOLVANE_VERSION "\n")));

    struct Case
    {
        QVariantList arguments;
        bool listening;
    };
    const Case cases[] = {
        {flag(QStringLiteral("false")), false},
        {flag(QStringLiteral("TRUE")), true},
        {flag(QStringLiteral("no")), false},
        {flag(QStringLiteral("Yes")), true},
        {flag(QStringLiteral("0")), false},
        {flag(QStringLiteral("ON")), true},
        {flag(QStringLiteral("off")), false},
        {flag(QStringLiteral("1")), true},
        {flag(QStringLiteral("")), false},
        {flag(true), true},
        {{}, false},
        {flag(QStringLiteral("true")), true},
    };
    for (const Case &c : cases) {
        EXPECT_TRUE(command(agentcommands::kSetListener, c.arguments).errorInfo.isEmpty());
        EXPECT_EQ(isListening(), c.listening);
    }

    const ScriptReply refused = command(agentcommands::kCardzap, flag(42));
    EXPECT_FALSE(refused.errorInfo.isEmpty());
    EXPECT_TRUE(refused.errorInfo.value("NSAppleScriptErrorMessage")
                    .toString()
                    .contains(agentcommands::kScriptError));

    // A second agent leaves the first alone and ends.
    ASSERT_TRUE(startAgentProcess(second));
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(isListening());

    UserDefaults agentDomain(agentkeys::kAgentDomain);
    agentDomain.setBool(true, QStringLiteral("googleHasData"));
    agentDomain.synchronize();
    EXPECT_TRUE(busprograms::quit(agentcommands::kBundleIdentifier));
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(storeHoldsSnapshot());
    UserDefaults afterQuit(agentkeys::kAgentDomain);
    EXPECT_FALSE(afterQuit.objectForKey(QStringLiteral("googleHasData")).isValid());

    // A logout's SIGTERM runs the same quit steps.
    ASSERT_TRUE(startAgentProcess(first));
    ASSERT_TRUE(runUntil([] { return isListening(); }));
    agentDomain.setBool(true, QStringLiteral("googleHasData"));
    agentDomain.synchronize();
    ::kill(pid_t(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(20000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    UserDefaults afterTerm(agentkeys::kAgentDomain);
    EXPECT_FALSE(afterTerm.objectForKey(QStringLiteral("googleHasData")).isValid());

    // The service starts the installed agent and hands it the text; the agent removes the file.
    const QString library = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tolvane");
    const QString tmp = library + QStringLiteral("/tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    setMainPreference(QStringLiteral("tmpFolderPath"), tmp);
    ASSERT_TRUE(installAgentEntry());
    QProcess service;
    service.start(QStringLiteral(TOLVANE_SERVICE_PATH), {});
    service.write("Ada Lovelace\nada@engines.example\n");
    service.closeWriteChannel();
    ASSERT_TRUE(service.waitForFinished(30000));
    EXPECT_EQ(service.exitCode(), 0) << service.readAllStandardError().toStdString();
    EXPECT_TRUE(QDir(tmp).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(busprograms::isRunning(agentcommands::kBundleIdentifier));
    EXPECT_TRUE(busprograms::quit(agentcommands::kBundleIdentifier));
    EXPECT_TRUE(runUntil([] { return !busprograms::isRunning(agentcommands::kBundleIdentifier); }));
}

// The main program's data loader silences the agent while it writes, and may end without waking
// it (a quit mid-pass, a crash, a kill): the agent listens again once that program has left the
// bus, and pushes once what changed meanwhile, which a quit and a new start of the agent do not
// send again.
TEST_F(AgentProcessTest, ASilenceEndsWhenItsHolderLeavesTheBus_AndTheChangeMeanwhileIsPushedOnce)
{
    setMainPreference(pushkeys::autoABStrict, false);
    storePassword();
    ASSERT_TRUE(startAgentProcess(first));
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    ASSERT_TRUE(runUntil([] { return isListening(); }));
    const auto copiesOn = [this](const QString &title) {
        return serverContactTitles().count(title);
    };
    const QString heldName = QStringLiteral("holder");

    QProcess holderProgram;
    struct Case
    {
        const char *last;
        std::function<bool()> silence;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"Disconnected",
         [&] {
             QDBusConnection holder =
                 QDBusConnection::connectToBus(QDBusConnection::SessionBus, heldName);
             QDBusMessage call = QDBusMessage::createMethodCall(
                 agentcommands::kBundleIdentifier, agentcommands::kPath, agentcommands::kInterface,
                 agentcommands::kSetListener);
             call << QVariant::fromValue(QDBusVariant(QStringLiteral("false")));
             return holder.call(call).type() == QDBusMessage::ReplyMessage;
         },
         [&] {
             QDBusConnection::disconnectFromBus(heldName);
         }},
        {"Killed",
         [&] {
             holderProgram.start(QStringLiteral(SILENCE_HOLDER_PATH), {});
             return holderProgram.waitForStarted(10000) && holderProgram.waitForReadyRead(10000) &&
                    holderProgram.readAllStandardOutput() == "held\n";
         },
         [&] {
             ::kill(pid_t(holderProgram.processId()), SIGKILL);
             holderProgram.waitForFinished(10000);
         }},
    };
    QStringList added;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last);
        ASSERT_TRUE(c.silence()) << holderProgram.readAllStandardError().toStdString();
        ASSERT_FALSE(isListening());
        const QString title = QStringLiteral("Meanwhile %1").arg(QLatin1String(c.last));
        ASSERT_FALSE(
            addPersonElsewhere(QStringLiteral("Meanwhile"), QLatin1String(c.last)).isEmpty());
        added << title;
        // Silenced while its holder is on the bus.
        runUntil([] { return false; }, 3000);
        EXPECT_EQ(copiesOn(title), 0);

        c.leave();
        EXPECT_TRUE(runUntil([] { return isListening(); }));
        EXPECT_TRUE(runUntil([&] { return copiesOn(title) > 0; }, 30000));
        ASSERT_TRUE(runUntilServerQuiet(60000));
        EXPECT_EQ(copiesOn(title), 1);
    }

    EXPECT_TRUE(busprograms::quit(agentcommands::kBundleIdentifier));
    ASSERT_TRUE(first.waitForFinished(20000));
    server.clearRequestLog();
    ASSERT_TRUE(startAgentProcess(first));
    ASSERT_TRUE(
        runUntil([this] { return !server.requestsTo(QStringLiteral("/full")).isEmpty(); }, 30000));
    ASSERT_TRUE(runUntilServerQuiet(60000));
    for (const QString &title : added)
        EXPECT_EQ(copiesOn(title), 1) << title.toStdString();
    EXPECT_EQ(batchOperations(QStringLiteral("insert")), 0);
    EXPECT_TRUE(busprograms::quit(agentcommands::kBundleIdentifier));
    ASSERT_TRUE(first.waitForFinished(20000));
}

// A store that cannot be opened ends start-up in its fatal alert, before the agent's loop runs: a
// logout's SIGTERM still ends the agent at once.
TEST_F(AgentProcessTest, SigtermDuringTheFatalAlertOfStartUp_EndsTheAgentWithinTwoSeconds)
{
    storePassword();
    // A folder where the store file should be.
    setMainPreference(googlekeys::datafilePath, data.path());
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        ASSERT_TRUE(startAgentProcess(first));
        const QString caught = QStringLiteral("[%1] ").arg(first.processId());
        ASSERT_TRUE(runUntil([&] {
            const QString log = agentLog();
            return log.contains(caught) && log.contains(QStringLiteral(" - Caught "));
        }));
        // The alert is up once its loop turns.
        runUntil([] { return false; }, 500);
        ASSERT_EQ(first.state(), QProcess::Running);
        ::kill(pid_t(first.processId()), signal);
        QElapsedTimer ending;
        ending.start();
        ASSERT_TRUE(first.waitForFinished(2000));
        EXPECT_LT(ending.elapsed(), 2000);
        EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(first.exitCode(), 0);
    }
}

namespace {

// A port on which no handshake completes: its one place in the queue is taken by a connection that
// is never accepted, and the kernel drops every handshake after it.
class SilentPort
{
public:
    SilentPort()
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr *>(&address), length) != 0 ||
            ::listen(m_fd, 0) != 0 ||
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
        // Filled until a handshake no longer completes.
        for (int i = 0; i < 4; ++i) {
            auto filler = std::make_unique<QTcpSocket>();
            filler->connectToHost(QHostAddress::LocalHost, m_port);
            const bool connected = filler->waitForConnected(300);
            m_fillers.push_back(std::move(filler));
            if (!connected) {
                m_silent = true;
                return;
            }
        }
    }
    ~SilentPort()
    {
        m_fillers.clear();
        if (m_fd >= 0)
            ::close(m_fd);
    }
    bool isSilent() const { return m_silent; }
    quint16 port() const { return m_port; }

private:
    int m_fd = -1;
    quint16 m_port = 0;
    bool m_silent = false;
    std::vector<std::unique_ptr<QTcpSocket>> m_fillers;
};

} // namespace

// The internet test waits on a host that drops the handshake: a logout's SIGTERM does not wait
// for it to give up.
TEST_F(AgentProcessTest, SigtermWhileTheInternetTestWaits_EndsTheAgentWithinTwoSeconds)
{
    storePassword();
    SilentPort silent;
    ASSERT_TRUE(silent.isSilent());
    setMainPreference(googlekeys::googleServiceBaseURL,
                      QStringLiteral("http://127.0.0.1:%1/").arg(silent.port()));
    ASSERT_TRUE(startAgentProcess(first));
    const QString started = QStringLiteral("[%1] App Version - ").arg(first.processId());
    ASSERT_TRUE(runUntil([&] { return agentLog().contains(started); }));
    runUntil([] { return false; }, 300);
    ::kill(pid_t(first.processId()), SIGTERM);
    QElapsedTimer ending;
    ending.start();
    ASSERT_TRUE(first.waitForFinished(5000));
    EXPECT_LT(ending.elapsed(), 2000);
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

// Started at login before the keyring answers, the agent waits for it in start-up, before its event
// loop runs: a Quit over the bus then (scripts/demo's Ctrl-C sends one) ends it, and is not lost.
TEST_F(AgentProcessTest, AQuitWhileStartUpWaitsForTheKeyring_EndsTheAgent)
{
    storePassword();
    const privatekeyring::StoppedKeyring keyring;
    ASSERT_TRUE(keyring.isStopped());
    ASSERT_TRUE(startAgentProcess(first));
    ASSERT_TRUE(runUntil([] { return busprograms::isRunning(agentcommands::kBundleIdentifier); }));
    EXPECT_TRUE(busprograms::quit(agentcommands::kBundleIdentifier));
    // The keyring's own wait gives up after half a minute: the agent must not wait for that.
    ASSERT_TRUE(first.waitForFinished(8000)) << "the Quit was lost";
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
}

// A second agent ends at once and leaves the running agent's log alone: the file it writes, with
// what it wrote, and the log of its last run where it was.
TEST_F(AgentProcessTest, ASecondAgentLeavesTheRunningAgentsLogAlone)
{
    BusApplication running(agentcommands::kBundleIdentifier);
    ASSERT_TRUE(running.isRegistered());
    const QString path = tlog::logFilePath(agentcommands::kBundleIdentifier);
    const std::pair<QString, QByteArray> logs[] = {
        {path, "a line of the running agent\n"},
        {tlog::previousLogFilePath(path), "a line of the run before\n"},
    };
    for (const auto &[file, text] : logs) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile log(file);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(text);
    }
    ASSERT_TRUE(startAgentProcess(second));
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    for (const auto &[file, text] : logs) {
        QFile log(file);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << file.toStdString();
        EXPECT_EQ(log.readAll(), text) << file.toStdString();
    }
}

// A push that cannot reach Google is in the pending files before the agent can be killed; the
// next run pushes it once, though the snapshot comparison finds the same people again.
// Started at login before the keyring is unlocked, the agent neither quits nor alerts: it waits,
// and logs in once the keyring can be read.
TEST_F(AgentProcessTest, KeyringNotReadyAtStart_WaitsAndLogsInOnceItIsUnlocked)
{
    storePassword();
    EMKeychainProxy::sharedProxy().lockKeychain();
    ASSERT_TRUE(startAgentProcess(first));
    ASSERT_TRUE(runUntil([] { return agentLog().contains("The keyring cannot be read"); }));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/m8/feeds/contacts/")).isEmpty())
        << "no sign-in without the password";
    EXPECT_FALSE(agentLog().contains("not setup correctly"));

    ASSERT_TRUE(privatekeyring::unlockWithPassword());
    EXPECT_TRUE(runUntil(
        [this] { return !server.requestsTo(QStringLiteral("/m8/feeds/contacts/")).isEmpty(); },
        20000));
    EXPECT_TRUE(runUntil([] { return isListening(); }));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(agentLog().contains("not setup correctly"));
}

TEST_F(AgentProcessTest, KilledWhileGoogleIsAway_TheRestartPushesEachOfAThousandChangesOnce)
{
    constexpr int kPeople = 1000;
    // The account outlives the server's stop in its state file.
    ASSERT_TRUE(serveFromStateFile());
    setMainPreference(pushkeys::autoABStrict, false);
    storePassword();
    ASSERT_TRUE(startAgentProcess(first));
    // The login fetch has ended once the first snapshot is stored.
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));

    server.stop();
    const QStringList people = importPeople(QStringLiteral("Killed"), kPeople);
    ASSERT_EQ(people.size(), kPeople);
    ASSERT_TRUE(runUntil([&] { return pendingIDs(pushkeys::kNewFile).size() == kPeople; }, 60000))
        << pendingIDs(pushkeys::kNewFile).size();
    const QStringList pending = pendingIDs(pushkeys::kNewFile);
    EXPECT_EQ(QSet<QString>(people.begin(), people.end()),
              QSet<QString>(pending.begin(), pending.end()));
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(10000));

    ASSERT_TRUE(server.restart());
    ASSERT_TRUE(startAgentProcess(first));
    ASSERT_TRUE(runUntil([this] { return serverContactTitles().size() >= kPeople; }, 60000))
        << serverContactTitles().size();
    // The push has ended once it removed the files it carried.
    ASSERT_TRUE(
        runUntil([this] { return !QFile::exists(QDir(pendingFolder()).filePath("New")); }, 30000));
    const QStringList titles = serverContactTitles();
    EXPECT_EQ(titles.size(), kPeople);
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), kPeople);
    EXPECT_EQ(batchOperations(QStringLiteral("insert")), kPeople);
    EXPECT_FALSE(QDir(folder("archive")).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(busprograms::quit(agentcommands::kBundleIdentifier));
    ASSERT_TRUE(first.waitForFinished(20000));
}

// Killed while its batches are on their way: the restart's push decides against Google as it is
// now, so the people whose batch the server applied are never added a second time, and those it
// did not apply are added once.
TEST_F(AgentProcessTest, KilledMidPush_TheRestartMakesNoDuplicateAndMissesNoOne)
{
    constexpr int kPeople = 300;
    setMainPreference(pushkeys::autoABStrict, false);
    storePassword();
    ASSERT_TRUE(startAgentProcess(first));
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));

    // Every batch waits a while before the server answers it.
    server.injectFault(QStringLiteral("/batch"), 0, 10, 1500, false, "POST");
    server.clearRequestLog();
    const QStringList people = importPeople(QStringLiteral("Midway"), kPeople);
    ASSERT_EQ(people.size(), kPeople);
    ASSERT_TRUE(
        runUntil([this] { return !server.requestsTo(QStringLiteral("/batch")).isEmpty(); }, 30000));
    ::kill(pid_t(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(10000));

    // The killed push may have had every batch applied: the titles alone cannot tell that the
    // restart's push has happened, so its own requests are watched until they stop.
    server.clearRequestLog();
    ASSERT_TRUE(startAgentProcess(first));
    const auto carried = [this] {
        return batchOperations(QStringLiteral("insert")) +
               batchOperations(QStringLiteral("update"));
    };
    ASSERT_TRUE(runUntil([this] { return serverContactTitles().size() >= kPeople; }, 90000))
        << serverContactTitles().size();
    ASSERT_TRUE(
        runUntil([this] { return !server.requestsTo(QStringLiteral("/full")).isEmpty(); }, 30000));
    ASSERT_TRUE(runUntilServerQuiet(60000));
    const QStringList titles = serverContactTitles();
    EXPECT_EQ(titles.size(), kPeople);
    EXPECT_EQ(QSet<QString>(titles.begin(), titles.end()).size(), kPeople);
    EXPECT_TRUE(busprograms::quit(agentcommands::kBundleIdentifier));
    ASSERT_TRUE(first.waitForFinished(20000));
    const QStringList after = serverContactTitles();
    EXPECT_EQ(after.size(), kPeople);
    EXPECT_LE(carried(), kPeople) << "none carried twice by the restart";
}

#include "agentprocesstest.moc"
