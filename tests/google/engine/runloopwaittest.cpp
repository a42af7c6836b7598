// The engine's waits: they return when the callback clears the flag or when the give-up date has
// passed; the main program then goes on, the agent logs and fails the job. A quit signal ends a
// wait at once, and neither program goes on.

#include "google/engine/runloopwait.h"
#include "google/engine/googlecontacttool.h"
#include "platform/scripting/quitsignals.h"
#include "tests/support/logcapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

using Role = GoogleContactTool::Role;
using Outcome = RunLoopWait::Outcome;

// One of the engine's nine waits, by its operations.
struct WaitCase
{
    // Used as the parameter's printed name and as the method name inside the agent's log line,
    // formatted as "[GoogleContactTool name] - agentLine".
    const char *name;
    // Sets the give-up interval in seconds. The tests rely on this unit: an interval of 0.1 must
    // make the wait last at least 100 ms.
    void (GoogleContactTool::*arm)(double);
    // Returns whether the calling program goes on. The main program gets true at the deadline; the
    // agent gets false.
    bool (GoogleContactTool::*wait)();
    // Gives the RunLoopWait the wait depends on, so a test can clear it to answer or check that it
    // is still armed after giving up.
    RunLoopWait &(GoogleContactTool::*flag)();
    // The text the agent logs when it gives up. The main program must never log it.
    const char *agentLine;
};

// gtest uses this to print a parameter in test names and failure messages, so a case shows by its
// name instead of the raw bytes of its member pointers.
void PrintTo(const WaitCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each row pairs one wait's arm, wait and flag methods. The suite below runs all three
// parameterised tests on every row: 27 tests from nine rows.
const WaitCase kWaits[] = {
    {"tread", &GoogleContactTool::armTreadInterval, &GoogleContactTool::tread,
     &GoogleContactTool::treadWait, "Update Google Group data has timed out!"},
    {"restoreTread", &GoogleContactTool::armRestoreTreadInterval, &GoogleContactTool::restoreTread,
     &GoogleContactTool::restoreWait, "Restore Google data has timed out!"},
    {"refreshTread", &GoogleContactTool::armRefreshTreadInterval, &GoogleContactTool::refreshTread,
     &GoogleContactTool::refreshWait, "Google refresh data has timed out!"},
    {"pictureTread", &GoogleContactTool::armPictureTreadInterval, &GoogleContactTool::pictureTread,
     &GoogleContactTool::pictureWait, "Update Google picture has timed out!"},
    {"singleFetchTread", &GoogleContactTool::armSingleFetchTreadInterval,
     &GoogleContactTool::singleFetchTread, &GoogleContactTool::singleFetchWait,
     "Google single fetch has timed out!"},
    {"vCardTread", &GoogleContactTool::armVCardInterval, &GoogleContactTool::vCardTread,
     &GoogleContactTool::vCardWait, "Update Google vCard has timed out!"},
    {"singleInsertTread", &GoogleContactTool::armSingleInsertTreadInterval,
     &GoogleContactTool::singleInsertTread, &GoogleContactTool::singleInsertWait,
     "Google single insert has timed out!"},
    {"contactFeedTread", &GoogleContactTool::armContactFeedInterval,
     &GoogleContactTool::contactFeedTread, &GoogleContactTool::contactFeedWait,
     "Obtain Google Contact feed has timed out!"},
    {"groupFeedTread", &GoogleContactTool::armGroupFeedInterval, &GoogleContactTool::groupFeedTread,
     &GoogleContactTool::groupFeedWait, "Obtain Google Group feed has timed out!"},
};

// LogCaptureTest supplies lines(), the log lines captured during the test.
class EngineWaitTest : public LogCaptureTest, public ::testing::WithParamInterface<WaitCase>
{
};

// Armed for 0.1 s with no answer, the main program's wait must end between 100 ms and one second,
// with true and no agent line logged.
TEST_P(EngineWaitTest, NoAnswer_MainProgramGoesOnAtTheDeadline)
{
    const WaitCase &c = GetParam();
    GoogleContactTool engine(Role::MainProgram);
    QElapsedTimer clock;
    clock.start();
    (engine.*c.arm)(0.1);
    EXPECT_TRUE((engine.*c.wait)());
    // This lower bound shows the wait held until the give-up date rather than returning early.
    EXPECT_GE(clock.elapsed(), 100);
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE((engine.*c.flag)().isArmed()) << "giving up does not pretend an answer came";
    for (const QString &line : lines())
        EXPECT_FALSE(line.contains(QLatin1String(c.agentLine)));
}

// Armed for 0.05 s, the agent's wait returns false and logs exactly one formatted line, for
// example "[GoogleContactTool tread] - Update Google Group data has timed out!".
TEST_P(EngineWaitTest, NoAnswer_AgentLogsAndFailsTheJob)
{
    const WaitCase &c = GetParam();
    GoogleContactTool engine(Role::Agent);
    (engine.*c.arm)(0.05);
    EXPECT_FALSE((engine.*c.wait)());
    EXPECT_TRUE(
        lines().contains(QStringLiteral("[GoogleContactTool %1] - %2").arg(c.name, c.agentLine)));
}

// The give-up date is 3 s away and a timer clears the flag after 20 ms. Returning true in under a
// second shows the wait turns the event loop so the timer can fire; nothing is logged.
TEST_P(EngineWaitTest, AnswerDuringTheWait_ReturnsBeforeTheDeadline)
{
    const WaitCase &c = GetParam();
    GoogleContactTool engine(Role::Agent);
    (engine.*c.arm)(3.0);
    // With engine as the timer's context, Qt drops the functor if engine is destroyed before the
    // timer fires.
    QTimer::singleShot(20, &engine, [&] { (engine.*c.flag)().clear(); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE((engine.*c.wait)());
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_TRUE(lines().isEmpty());
}

// The fourth argument names each instance after its row, as in
// AllWaits/EngineWaitTest.NoAnswer_AgentLogsAndFailsTheJob/tread.
INSTANTIATE_TEST_SUITE_P(AllWaits, EngineWaitTest, ::testing::ValuesIn(kWaits),
                         [](const auto &info) { return std::string(info.param.name); });

// A flag cleared before the wait must give Answered within 50 ms, far short of the 3 s give-up
// date.
TEST(RunLoopWaitTest, ClearedBeforeTheWait_ReturnsAtOnce)
{
    RunLoopWait wait(QStringLiteral("w"));
    wait.arm(3.0);
    wait.clear();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(wait.wait(), Outcome::Answered);
    EXPECT_LT(clock.elapsed(), 50);
}

// A wait that was never armed counts as already answered.
TEST(RunLoopWaitTest, NeverArmed_ReturnsAtOnce)
{
    RunLoopWait wait(QStringLiteral("w"));
    EXPECT_EQ(wait.wait(), Outcome::Answered);
}

// A negative interval puts the give-up date in the past. The wait must report GaveUp and keep the
// flag armed without processing a single event; a zero-delay timer that must not have run checks
// this.
TEST(RunLoopWaitTest, GiveUpDateInThePast_ReturnsWithoutSpinning)
{
    RunLoopWait wait(QStringLiteral("w"));
    wait.arm(-1.0);
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    EXPECT_EQ(wait.wait(), Outcome::GaveUp);
    EXPECT_TRUE(wait.isArmed());
    EXPECT_FALSE(ran) << "no event was processed";
    // Delivers the pending timer while ran still exists. Left pending, it would fire during a
    // later test's event processing and write to a dead local.
    QCoreApplication::processEvents();
}

// Arming twice keeps the flag armed and replaces the give-up date: arming for 1 s and then 2 s
// leaves the later date.
TEST(RunLoopWaitTest, ArmingAgain_OnlyMovesTheGiveUpDate)
{
    RunLoopWait wait(QStringLiteral("w"));
    wait.arm(1.0);
    const QDateTime first = wait.giveUpDate();
    wait.arm(2.0);
    EXPECT_TRUE(wait.isArmed());
    EXPECT_GT(wait.giveUpDate(), first);
}

// At log level 1, arming the restore wait for 3 s logs exactly one line, which starts with the
// give-up-date prefix.
TEST(RunLoopWaitTest, RestoreArm_LogsTheGiveUpDate)
{
    LogCapture log;
    LogCapture::setLevel(1);
    GoogleContactTool engine(Role::MainProgram);
    engine.armRestoreTreadInterval(3.0);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().startsWith(
        "[GoogleContactTool armRestoreTreadInterval:] restoreGiveUpDate = "));
}

// The signal ends every event loop, so nothing could answer a wait any more. These run in a child
// process: once the signal has come, no event loop of the process turns again.
void receiveQuitSignal()
{
    // Installs the quit handlers, raises SIGTERM, then turns the loop until the request is seen,
    // so the caller's code runs only after the signal is known.
    quitsignals::install(QCoreApplication::instance());
    std::raise(SIGTERM);
    // WaitForMoreEvents blocks until an event arrives instead of spinning.
    while (!quitsignals::quitRequested())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// std::_Exit ends the child at once, without destructors or atexit handlers. The exit code alone
// carries the verdict, and the report on stderr explains a failure.
[[noreturn]] void exitReporting(bool passed, const QString &report)
{
    std::fprintf(stderr, "%s\n", qPrintable(report));
    std::_Exit(passed ? EXIT_SUCCESS : EXIT_FAILURE);
}

TEST(RunLoopWaitDeathTest, AQuitSignalDuringTheWait_EndsItAtOnce)
{
    // EXPECT_EXIT runs the block in a child process. The empty pattern accepts any stderr, so only
    // the exit code decides the test.
    EXPECT_EXIT(
        {
            RunLoopWait wait(QStringLiteral("w"));
            wait.arm(3.0);
            quitsignals::install(QCoreApplication::instance());
            QTimer::singleShot(20, [] { std::raise(SIGTERM); });
            QElapsedTimer clock;
            clock.start();
            const Outcome outcome = wait.wait();
            exitReporting(
                outcome == Outcome::Quitting && clock.elapsed() < 1000,
                QStringLiteral("outcome %1 after %2 ms").arg(int(outcome)).arg(clock.elapsed()));
        },
        ::testing::ExitedWithCode(EXIT_SUCCESS), "");
}

// After the signal, the pictureTread wait of both roles, armed for 3 s, must return false within a
// second, and the agent must log no time-out line.
TEST(RunLoopWaitDeathTest, AfterAQuitSignal_NeitherProgramGoesOnAndNothingTimedOut)
{
    EXPECT_EXIT(
        {
            receiveQuitSignal();
            LogCapture log;
            GoogleContactTool agent(Role::Agent);
            GoogleContactTool mainProgram(Role::MainProgram);
            agent.armPictureTreadInterval(3.0);
            mainProgram.armPictureTreadInterval(3.0);
            QElapsedTimer clock;
            clock.start();
            const bool agentGoesOn = agent.pictureTread();
            const bool mainGoesOn = mainProgram.pictureTread();
            exitReporting(!agentGoesOn && !mainGoesOn && clock.elapsed() < 1000 &&
                              log.lines().isEmpty(),
                          QStringLiteral("agent %1, main program %2, %3 ms, log: %4")
                              .arg(agentGoesOn)
                              .arg(mainGoesOn)
                              .arg(clock.elapsed())
                              .arg(log.lines().join(QStringLiteral(" | "))));
        },
        ::testing::ExitedWithCode(EXIT_SUCCESS), "");
}

} // namespace
