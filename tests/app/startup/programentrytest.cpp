#include "app/bundleinfo.h"
#include "foundation/log.h"
#include "platform/scripting/busapplication.h"
#include "platform/scripting/busprograms.h"
#include "tests/app/startup/programprocess.h"
#include "tests/support/app/mainprogramtest.h"
#include "tests/support/privatekeyring.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// The sanitizers make the program several times slower, and other test programs run beside it.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kEndMs = 8000;
#else
constexpr int kEndMs = 3000;
#endif

// The real program, started from the test's home against the loopback server, as a desktop starts
// it; other programs on the bus (a second start, scripts) ask it to quit or to open files.
class ProgramEntryTest : public MainProgramTest
{
protected:
    void TearDown() override
    {
        for (QProcess *program : {&first, &second})
            if (program->state() != QProcess::NotRunning) {
                program->kill();
                program->waitForFinished();
            }
        MainProgramTest::TearDown();
    }

    static bool ownsItsName()
    {
        return runUntil([] { return busprograms::isRunning(bundleinfo::kBundleIdentifier); },
                        60000);
    }

    // Asks over the bus, as scripts/demo's Ctrl-C does, and answers whether the program ended by
    // itself, in order, soon after.
    bool quitOverTheBusEndsIt(QProcess &program)
    {
        EXPECT_TRUE(busprograms::quit(bundleinfo::kBundleIdentifier)) << "the Quit was answered";
        const bool ended =
            runUntil([&] { return program.state() == QProcess::NotRunning; }, kEndMs);
        return ended && program.exitStatus() == QProcess::NormalExit && program.exitCode() == 0;
    }

    static QString logPath() { return tlog::logFilePath(bundleinfo::kBundleIdentifier); }

    QProcess first;
    QProcess second;
};

// Started at login before the keyring answers, the program waits for it in start-up, before its
// event loop runs: a Quit then ends it, and is not lost.
TEST_F(ProgramEntryTest, AQuitWhileStartUpWaitsForTheKeyring_EndsTheProgram)
{
    storePassword(kPassword);
    const privatekeyring::StoppedKeyring keyring;
    ASSERT_TRUE(keyring.isStopped());
    startProgramProcess(first);
    ASSERT_TRUE(ownsItsName());
    EXPECT_TRUE(quitOverTheBusEndsIt(first)) << first.readAllStandardError().toStdString();
}

// Any caller on the bus can open a notice on the program's window (a file without cards): one
// that asks nothing does not keep a Quit waiting for a click.
TEST_F(ProgramEntryTest, AQuitWithANoticeSheetOpen_EndsTheProgram)
{
    storePassword(kPassword);
    QTemporaryDir folder;
    const QString notes = folder.filePath("notes.vcf");
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just a note, no card\n");
    file.close();
    startProgramProcess(first);
    ASSERT_TRUE(ownsItsName());
    // Until its first window is up the program holds the files (and answers true); after, a file
    // without cards is answered false, with the notice open on the window.
    const auto openNotes = [&notes] {
        const ScriptReply reply = busprograms::sendCommand(
            bundleinfo::kBundleIdentifier, busprograms::kApplicationInterface,
            busprograms::kApplicationPath, QStringLiteral("OpenFiles"), {QStringList{notes}});
        return reply.succeeded() && !reply.result.booleanValue();
    };
    ASSERT_TRUE(runUntil(openNotes, 60000)) << first.readAllStandardError().toStdString();
    EXPECT_TRUE(quitOverTheBusEndsIt(first)) << first.readAllStandardError().toStdString();
}

// A second start hands over to the running program and ends: the running program's log stays the
// file it writes, with what it wrote, and the log of its last run stays where it was.
TEST_F(ProgramEntryTest, ASecondStartLeavesTheRunningProgramsLogAlone)
{
    BusApplication running(bundleinfo::kBundleIdentifier);
    ASSERT_TRUE(running.isRegistered());
    const std::pair<QString, QByteArray> logs[] = {
        {logPath(), "a line of the running program\n"},
        {tlog::previousLogFilePath(logPath()), "a line of the run before\n"},
    };
    for (const auto &[path, text] : logs) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile log(path);
        ASSERT_TRUE(log.open(QIODevice::WriteOnly));
        log.write(text);
    }

    startProgramProcess(second);
    ASSERT_TRUE(runUntil([&] { return second.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    for (const auto &[path, text] : logs) {
        QFile log(path);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_EQ(log.readAll(), text) << path.toStdString();
    }
}

} // namespace
