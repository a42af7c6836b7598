#include "addressbook/addressbookkeys.h"
#include "app/apptexts.h"
#include "app/bundleinfo.h"
#include "foundation/log.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/busprograms.h"
#include "tests/support/app/mainprogramtest.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

namespace {

// A logout or a shutdown ends Tolvane with SIGTERM, a terminal with SIGINT: either ends it at once
// through its quit steps, which write what it holds, whatever it was doing.
class QuitSignalTest : public MainProgramTest, public ::testing::WithParamInterface<int>
{
protected:
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        MainProgramTest::TearDown();
    }

    void start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(TOLVANE_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted());
    }

    // Sends the signal and answers whether the program ended by itself within two seconds.
    bool endsWithinTwoSeconds(int signal)
    {
        ::kill(pid_t(program.processId()), signal);
        const QDeadlineTimer deadline(2000);
        return runUntil([&] { return program.state() == QProcess::NotRunning; },
                        int(deadline.remainingTime()));
    }

    QProcess program;
};

TEST_P(QuitSignalTest, OnceItRuns_TheSignalEndsItThroughItsQuitSteps)
{
    storePassword(kPassword);
    UserDefaults::standard().removeObjectForKey(abkeys::lastABPersonCount);
    start();
    // Running: it has signed in and asked for the contacts.
    ASSERT_TRUE(runUntil([&] { return !requestsTo(QStringLiteral("contacts")).isEmpty(); }, 60000))
        << program.readAllStandardError().toStdString();
    ASSERT_TRUE(runUntil([] { return busprograms::isRunning(bundleinfo::kBundleIdentifier); }));

    ASSERT_TRUE(endsWithinTwoSeconds(GetParam()));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The quit steps counted the book, the Me record in it.
    EXPECT_EQ(UserDefaults::standard().objectForKey(abkeys::lastABPersonCount).toInt(), 1);
}

TEST_P(QuitSignalTest, UnderTheLoginSheetOfAFirstStart_TheSignalEndsIt)
{
    // No password: the program waits on its login sheet once it has asked for one.
    start();
    const QString logPath = tlog::logFilePath(bundleinfo::kBundleIdentifier);
    const auto logText = [&logPath] {
        QFile log(logPath);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    ASSERT_TRUE(runUntil([&] { return logText().contains(apptexts::promptingForCredentials); },
                         60000))
        << program.readAllStandardError().toStdString() << logText().toStdString();
    ASSERT_TRUE(endsWithinTwoSeconds(GetParam()));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto &info) {
                             return std::string(info.param == SIGTERM ? "Sigterm" : "Sigint");
                         });

} // namespace
