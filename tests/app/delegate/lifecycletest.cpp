#include "app/appkeys.h"
#include "app/bundleinfo.h"
#include "app/delegate/appdelegate.h"
#include "app/windows/mainwindow.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/busapplication.h"
#include "platform/ui/statusitem.h"
#include "tests/support/app/mainprogramtest.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <ostream>

namespace {

class LifeCycleTest : public MainProgramTest
{
protected:
    void SetUp() override
    {
        MainProgramTest::SetUp();
        storePassword(kPassword);
    }
    void TearDown() override
    {
        StatusItem::setTrayAvailableForTesting(std::nullopt);
        MainProgramTest::TearDown();
    }
    // Starts the program a second time for the same home and waits for it to end; false, with the
    // reason, when it ran on.
    static ::testing::AssertionResult startASecondCopy()
    {
        QProcess second;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", "detect_leaks=0");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        second.setProcessEnvironment(environment);
        second.start(QStringLiteral(TOLVANE_PROGRAM), {});
        if (!second.waitForStarted())
            return ::testing::AssertionFailure() << "the second start did not start";
        const bool ended = runUntil([&] { return second.state() == QProcess::NotRunning; }, 30000);
        if (!ended) {
            second.kill();
            second.waitForFinished();
            return ::testing::AssertionFailure() << "the second start ran on";
        }
        if (second.exitStatus() != QProcess::NormalExit || second.exitCode() != 0)
            return ::testing::AssertionFailure()
                   << "the second start ended with " << second.exitCode() << ": "
                   << second.readAllStandardError().toStdString();
        return ::testing::AssertionSuccess();
    }
};

struct LastWindowCase
{
    const char *name;
    bool statusItem;
    // The main window that stands in after a failed first fetch, else the data loader.
    bool failedStart;
    bool quits;
};

std::ostream &operator<<(std::ostream &out, const LastWindowCase &c)
{
    return out << c.name;
}

class LastWindowTest : public LifeCycleTest, public ::testing::WithParamInterface<LastWindowCase>
{
};

// In window mode the program ends with its last window, through the quit's steps, so it never
// runs on with nothing to show; in status-item mode the tray item stays and so does the program.
TEST_P(LastWindowTest, ClosingTheLastWindowQuitsOnlyInWindowMode)
{
    const LastWindowCase &c = GetParam();
    UserDefaults::standard().setBool(c.statusItem, appkeys::runAsStatusItem);
    StatusItem::setTrayAvailableForTesting(c.statusItem);
    QWidget *window = nullptr;
    if (c.failedStart) {
        server.stop();
        ASSERT_TRUE(startProgram());
        ASSERT_TRUE(runUntil(
            [this] { return delegate->mainWindow() && delegate->mainWindow()->isVisible(); }));
        window = delegate->mainWindow();
    } else {
        ASSERT_TRUE(startAndLogIn());
        ASSERT_TRUE(delegate->dataMoverWindowController());
        window = delegate->dataMoverWindowController()->window();
    }
    ASSERT_EQ(delegate->statusItem() != nullptr, c.statusItem);
    const QString restartList = library("restart/ABContacts");
    QFile::remove(restartList);

    EXPECT_EQ(quitsWithin([window] { window->close(); }, 3000), c.quits);
    // The quit's restart lists are there exactly when the program quit.
    EXPECT_EQ(QFileInfo::exists(restartList), c.quits);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, LastWindowTest,
    ::testing::Values(LastWindowCase{"WindowMode", false, false, true},
                      LastWindowCase{"StatusItemMode", true, false, false},
                      LastWindowCase{"MainWindowAfterAFailedStart", false, true, true},
                      LastWindowCase{"MainWindowAfterAFailedStartAsStatusItem", true, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

// A second start for the same home finds the first on the session bus, brings it to the front
// and ends, instead of running a second program on the same data.
TEST_F(LifeCycleTest, ASecondStartBringsTheRunningProgramToTheFrontAndEnds)
{
    ASSERT_TRUE(startAndLogIn());
    BusApplication bus(bundleinfo::kBundleIdentifier);
    ASSERT_TRUE(bus.isRegistered());
    int activations = 0;
    bus.setActivateHandler([this, &activations] {
        ++activations;
        delegate->comeToFront();
    });

    EXPECT_TRUE(startASecondCopy());
    EXPECT_EQ(activations, 1);
    EXPECT_TRUE(delegate->dataMoverWindowController()->window()->isVisible());
}

// A window the user minimised comes back: shown as it was, raised and active.
TEST_F(LifeCycleTest, ASecondStartBringsBackAMinimisedWindow)
{
    ASSERT_TRUE(startAndLogIn());
    BusApplication bus(bundleinfo::kBundleIdentifier);
    ASSERT_TRUE(bus.isRegistered());
    bus.setActivateHandler([this] { delegate->comeToFront(); });
    QWidget *const window = delegate->dataMoverWindowController()->window();
    ASSERT_NE(window, nullptr);
    window->showMinimized();
    ASSERT_TRUE(runUntil([window] { return window->isMinimized(); }));

    EXPECT_TRUE(startASecondCopy());
    EXPECT_TRUE(runUntil([window] { return !window->isMinimized() && window->isActiveWindow(); }))
        << "minimised " << window->isMinimized() << ", active " << window->isActiveWindow();
    EXPECT_TRUE(window->isVisible());
}

} // namespace
