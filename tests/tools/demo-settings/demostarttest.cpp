// The demo start against this build: the main program comes up in a home folder of its own,
// signs in to the loopback server's demo account with the password the settings tool left in the
// keyring, fetches the account's contacts, asks for its first window, quits when asked on the bus,
// stops the server, and leaves the user's home folder as it was.

#include "platform/scripting/busprograms.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

const QString kBusName = QStringLiteral("com.zel-tor.tolvane");

// Every path under the folder, hidden ones too, relative to it.
QSet<QString> filesUnder(const QString &folder)
{
    QSet<QString> paths;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.insert(QDir(folder).relativeFilePath(it.next()));
    return paths;
}

QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

class DemoStartTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (demo.state() != QProcess::NotRunning) {
            busprograms::quit(kBusName);
            if (!demo.waitForFinished(30000)) {
                demo.kill();
                demo.waitForFinished();
            }
        }
    }

    void start()
    {
        ASSERT_TRUE(demoHome.isValid());
        QProcessEnvironment environment = demoEnvironment;
        environment.insert(QStringLiteral("TOLVANE_DEMO_HOME"), demoHome.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        demo.setProcessEnvironment(environment);
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start(QStringLiteral(TOLVANE_DEMO_SCRIPT), {QStringLiteral(TOLVANE_BUILD_FOLDER)});
        ASSERT_TRUE(demo.waitForStarted());
    }

    // Runs until every line is in the text that the reader gives, or the demo ends, or time is up.
    bool waitForLines(const std::function<QString()> &read, const QStringList &lines)
    {
        QDeadlineTimer deadline(180000);
        while (!deadline.hasExpired()) {
            output += QString::fromUtf8(demo.readAll());
            const QString text = read();
            if (std::all_of(lines.begin(), lines.end(),
                            [&](const QString &line) { return text.contains(line); }))
                return true;
            if (demo.state() == QProcess::NotRunning)
                return false;
            demo.waitForReadyRead(100);
        }
        return false;
    }

    QString logPath() const
    {
        return demoHome.filePath(QStringLiteral(".local/state/Tolvane/com.zel-tor.tolvane.log"));
    }

    QTemporaryDir demoHome;
    QProcessEnvironment demoEnvironment = QProcessEnvironment::systemEnvironment();
    QProcess demo;
    QString output;
};

TEST_F(DemoStartTest, SignsInFetchesAsksForTheLoaderAndQuitsOnTheBusInItsOwnHome)
{
    const QString realHome = QDir::homePath();
    const QSet<QString> homeBefore = filesUnder(realHome);
    // Another program holding the bus name would take the quit meant for the demo's.
    ASSERT_FALSE(busprograms::isRunning(kBusName));
    ASSERT_NO_FATAL_FAILURE(start());

    ASSERT_TRUE(waitForLines([this] { return readText(logPath()); },
                             {QStringLiteral("User credentials established"),
                              QStringLiteral("4 Google Contacts returned"),
                              QStringLiteral("Data Loader for demo@example.com")}))
        << "output:\n"
        << output.toStdString() << "\nlog:\n"
        << readText(logPath()).toStdString();
    // The new address book holds only the Me record, so the data loader was asked for, never the
    // browser.
    EXPECT_FALSE(readText(logPath()).contains(QStringLiteral("GoogleBrowser")));

    EXPECT_TRUE(
        output.contains(QStringLiteral("Demo home: %1 (your own home folder is left alone)\n")
                            .arg(demoHome.path())))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Log: %1\n").arg(logPath())))
        << output.toStdString();
    const QRegularExpressionMatch server =
        QRegularExpression(QStringLiteral("^Loopback Google server: http://127\\.0\\.0\\.1:(\\d+), "
                                          "account demo@example\\.com, password \"demo\"$"),
                           QRegularExpression::MultilineOption)
            .match(output);
    ASSERT_TRUE(server.hasMatch()) << output.toStdString();

    ASSERT_TRUE(busprograms::quit(kBusName));
    ASSERT_TRUE(demo.waitForFinished(120000));
    output += QString::fromUtf8(demo.readAll());
    EXPECT_EQ(demo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(demo.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("Tolvane has ended (exit status 0)")))
        << output.toStdString();

    // The program went through its quit steps (they leave the restart list of the fetched
    // contacts), and the server went with the demo.
    EXPECT_TRUE(QFileInfo::exists(
        demoHome.filePath(QStringLiteral(".local/share/Tolvane/restart/GoogleContacts"))));
    QTcpSocket probe;
    probe.connectToHost(QStringLiteral("127.0.0.1"), server.captured(1).toUShort());
    EXPECT_FALSE(probe.waitForConnected(2000));

    const QSet<QString> homeAfter = filesUnder(realHome);
    EXPECT_EQ(homeAfter - homeBefore, QSet<QString>());
}

// The port the demo's output names for its loopback server.
QString serverPort(const QString &output)
{
    return QRegularExpression(
               QStringLiteral("^Loopback Google server: http://127\\.0\\.0\\.1:(\\d+),"),
               QRegularExpression::MultilineOption)
        .match(output)
        .captured(1);
}

// The address book's links hold the server's address: a second run in the same home answers on
// the port of the first, so that what the first run linked is found again.
TEST_F(DemoStartTest, ASecondRunInTheSameHomeAnswersOnThePortOfTheFirst)
{
    ASSERT_FALSE(busprograms::isRunning(kBusName));
    QStringList ports;
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        output.clear();
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(waitForLines([this] { return readText(logPath()); },
                                 {QStringLiteral("4 Google Contacts returned")}))
            << output.toStdString();
        ports << serverPort(output);
        ASSERT_TRUE(busprograms::quit(kBusName));
        ASSERT_TRUE(demo.waitForFinished(120000));
        ASSERT_EQ(demo.exitCode(), 0) << output.toStdString();
        QFile::remove(logPath());
    }
    ASSERT_FALSE(ports.first().isEmpty());
    EXPECT_EQ(ports.last(), ports.first());
}

// A session whose keyring has no unlocked default keyring would ask a person for a password (a
// new keyring's, or the one that unlocks it) before it took the demo's: the demo says so and runs
// on a bus and keyring of its own, where it signs in.
TEST_F(DemoStartTest, AKeyringThatWouldAskForAPasswordGivesWayToOneOfTheDemosOwn)
{
    QTemporaryDir session;
    ASSERT_TRUE(session.isValid());
    QProcess bus;
    bus.start(QStringLiteral("dbus-daemon"),
              {QStringLiteral("--session"), QStringLiteral("--nofork"),
               QStringLiteral("--print-address=1")});
    ASSERT_TRUE(bus.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(bus.readLine()).trimmed();
    const auto stopBus = qScopeGuard([&] {
        bus.terminate();
        bus.waitForFinished();
    });
    // A keyring daemon of that bus with no keyring yet: it keeps none unlocked.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    environment.insert(QStringLiteral("HOME"), session.path());
    environment.insert(QStringLiteral("XDG_DATA_HOME"), session.filePath(QStringLiteral("data")));
    environment.remove(QStringLiteral("GNOME_KEYRING_CONTROL"));
    QProcess keyring;
    keyring.setProcessEnvironment(environment);
    keyring.start(QStringLiteral("gnome-keyring-daemon"),
                  {QStringLiteral("--foreground"), QStringLiteral("--components=secrets")});
    ASSERT_TRUE(keyring.waitForStarted());
    // The session names its keyring daemon, as a desktop's login does.
    QDeadlineTimer told(10000);
    QString control;
    while (control.isEmpty() && !told.hasExpired() && keyring.waitForReadyRead(1000)) {
        while (keyring.canReadLine()) {
            const QString line = QString::fromUtf8(keyring.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("GNOME_KEYRING_CONTROL=")))
                control = line.section(u'=', 1);
        }
    }
    const auto stopKeyring = qScopeGuard([&] {
        keyring.terminate();
        keyring.waitForFinished();
    });
    QProcess probe;
    probe.setProcessEnvironment(environment);
    const auto keyringOnTheBus = [&] {
        probe.start(QStringLiteral("dbus-send"),
                    {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                     QStringLiteral("--dest=org.freedesktop.DBus"),
                     QStringLiteral("/org/freedesktop/DBus"),
                     QStringLiteral("org.freedesktop.DBus.NameHasOwner"),
                     QStringLiteral("string:org.freedesktop.secrets")});
        probe.waitForFinished();
        return probe.readAll().contains("boolean true");
    };
    QDeadlineTimer deadline(10000);
    while (!keyringOnTheBus() && !deadline.hasExpired())
        QThread::msleep(100);
    ASSERT_TRUE(keyringOnTheBus());

    demoEnvironment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    if (!control.isEmpty())
        demoEnvironment.insert(QStringLiteral("GNOME_KEYRING_CONTROL"), control);
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(waitForLines([this] { return readText(logPath()); },
                             {QStringLiteral("User credentials established"),
                              QStringLiteral("4 Google Contacts returned")}))
        << "output:\n"
        << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("scripts/demo: the keyring of this session would "
                                               "ask for a password")))
        << output.toStdString();
    // On its own bus the demo ends as Ctrl-C ends it.
    demo.terminate();
    ASSERT_TRUE(demo.waitForFinished(120000));
    output += QString::fromUtf8(demo.readAll());
    EXPECT_EQ(demo.exitCode(), 0) << output.toStdString();
}

} // namespace
