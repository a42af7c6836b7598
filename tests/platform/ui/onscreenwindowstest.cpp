#include "platform/ui/onscreenwindows.h"

#include "tests/platform/scripting/xvfbdisplay.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QMainWindow>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

struct OpeningCase
{
    const char *what;
    QRect outer;
    bool hasPlace;
    QRect opened;
};

// A screen 1280 wide and 800 high, less a panel of 24 at the top.
TEST(OnScreenWindows, OpeningFrame_CentresWhatHasNoPlaceAndKeepsEveryWindowInside)
{
    const QRect available(0, 24, 1280, 776);
    const OpeningCase cases[] = {
        {"a placed window inside stays", {100, 80, 600, 400}, true, {100, 80, 600, 400}},
        {"a placed window below the screen moves up",
         {380, 215, 900, 630},
         true,
         {380, 170, 900, 630}},
        {"a window without a place is centred", {0, 0, 900, 630}, false, {190, 97, 900, 630}},
        {"one taller than the screen shrinks to it", {0, 0, 900, 900}, false, {190, 24, 900, 776}},
        {"a kept frame of a wider screen shrinks and moves in",
         {1500, 40, 1600, 700},
         true,
         {0, 40, 1280, 700}},
    };
    for (const OpeningCase &c : cases)
        EXPECT_EQ(onscreenwindows::openingFrame(c.outer, c.hasPlace, available), c.opened)
            << c.what;
}

class OnScreenWindowsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        keeper.reset(onscreenwindows::install(*qobject_cast<QApplication *>(qApp)));
        screen = QGuiApplication::primaryScreen()->availableGeometry();
    }

    std::unique_ptr<QObject> keeper;
    QRect screen;
};

// The screen of the test platform is small; a window whose default size is larger than it (the
// browser's 900 by 600 on a screen 600 high with its title bar) opens inside it all the same.
TEST_F(OnScreenWindowsTest, AWindowOpensWhollyOnItsScreenWhateverItsDefaultSizeOrKeptPlace)
{
    QMainWindow large;
    large.resize(screen.width() + 100, screen.height() + 100);
    large.show();
    EXPECT_TRUE(screen.contains(large.frameGeometry())) << "default size";

    QMainWindow small;
    small.resize(300, 200);
    small.show();
    EXPECT_EQ(small.geometry().center(), screen.center()) << "no place of its own";

    QMainWindow kept;
    kept.setGeometry(screen.right() - 100, screen.bottom() - 50, 300, 200);
    kept.show();
    // Moved the least, its decorations and all.
    EXPECT_EQ(kept.frameGeometry().bottomRight(), screen.bottomRight()) << "kept place partly off";
    EXPECT_EQ(kept.size(), QSize(300, 200));

    // Hidden and shown again where the user left it, inside the screen: it stays.
    kept.hide();
    kept.move(screen.x() + 20, screen.y() + 30);
    kept.show();
    EXPECT_EQ(kept.pos(), QPoint(screen.x() + 20, screen.y() + 30));
}

// A sheet stays over its window, where Qt places it, inside the screen: it is not centred on the
// screen as a window without a place would be.
TEST_F(OnScreenWindowsTest, ASheetOverAWindowAtTheEdgeStaysOverItOnTheScreen)
{
    QMainWindow parent;
    parent.setGeometry(screen.right() - 200, screen.y() + 20, 200, 150);
    parent.show();
    QDialog sheet(&parent);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.resize(400, 300);
    sheet.show();
    EXPECT_TRUE(screen.contains(sheet.frameGeometry()));
    EXPECT_EQ(sheet.frameGeometry().right(), screen.right());
    EXPECT_LT(sheet.frameGeometry().top(), screen.center().y() - 150);
}

} // namespace

namespace {

// The first window of a program on an 800 by 600 screen of a window manager that frames it (a
// title bar of its own height): placed before any window had decorations, it is placed again
// once it has them, so that its title bar is on the screen and nothing of it is outside.
TEST(OnScreenWindowsUnderAWindowManager, TheFirstWindowIsWhollyOnTheScreenWithItsTitleBar)
{
    if (!XvfbDisplay::available() || QStandardPaths::findExecutable("openbox").isEmpty())
        GTEST_SKIP() << "Xvfb and openbox (Debian xvfb, openbox) are not installed";
    XvfbDisplay display;
    ASSERT_TRUE(display.start("800x600x24"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", QString::fromLatin1(display.name()));
    environment.insert("QT_QPA_PLATFORM", "xcb");
    QProcess windowManager;
    windowManager.setProcessEnvironment(environment);
    windowManager.start("openbox", {"--sm-disable"});
    ASSERT_TRUE(windowManager.waitForStarted(10000));
    const auto stop = qScopeGuard([&] {
        windowManager.kill();
        windowManager.waitForFinished(5000);
    });
    // The window manager tells the root it manages the screen once it is up.
    const xcb_atom_t check = display.atom("_NET_SUPPORTING_WM_CHECK");
    const auto managed = [&] {
        xcb_connection_t *connection = display.connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        const bool found = reply && xcb_get_property_value_length(reply) > 0;
        std::free(reply);
        return found;
    };
    QDeadlineTimer deadline(10000);
    while (!managed() && !deadline.hasExpired())
        QThread::msleep(50);
    ASSERT_TRUE(managed());

    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(QStringLiteral(FRAMED_WINDOW_PATH), {});
    ASSERT_TRUE(window.waitForFinished(30000));
    const QStringList told = QString::fromUtf8(window.readAllStandardOutput()).split(u' ');
    ASSERT_EQ(told.size(), 10) << told.join(u' ').toStdString();
    const QRect frame(told[1].toInt(), told[2].toInt(), told[3].toInt(), told[4].toInt());
    const QRect available(told[6].toInt(), told[7].toInt(), told[8].toInt(), told[9].toInt());
    EXPECT_TRUE(available.contains(frame)) << "frame " << frame.x() << "," << frame.y() << " "
                                           << frame.width() << "x" << frame.height();
}

} // namespace
