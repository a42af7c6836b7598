/*
 * Checks that activewindow::className reports the class half of WM_CLASS for whichever window the
 * root's _NET_ACTIVE_WINDOW names, on an Xvfb server that the fixture starts for each test.
 * Windows come from XvfbDisplay::windowOfClass, and setActive writes the root property as a window
 * manager would. Without a connection, an empty string is expected.
 */
#include "platform/scripting/activewindow.h"
#include "tests/platform/scripting/xvfbdisplay.h"

#include <gtest/gtest.h>

namespace {

class ActiveWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XvfbDisplay::available())
            GTEST_SKIP() << "Xvfb (Debian xvfb) is not installed";
        ASSERT_TRUE(display.start());
    }

    XvfbDisplay display;
};

TEST_F(ActiveWindowTest, TheActiveWindowsClassNamesTheProgram)
{
    xcb_connection_t *connection = display.connection();
    // This runs before any setActive call, so the root has no _NET_ACTIVE_WINDOW yet, and that
    // must read as an empty class.
    EXPECT_EQ(activewindow::className(connection), QString()) << "no window manager told any";
    // 22 counts both closing zeros (5 + 1 + 15 + 1), so the QByteArray keeps the embedded zero
    // that a C string would stop at.
    const xcb_window_t editor = display.windowOfClass(QByteArray("gedit\0org.gnome.gedit\0", 22));
    const xcb_window_t terminal = display.windowOfClass(QByteArray("xterm\0XTerm\0", 12));
    display.setActive(editor);
    EXPECT_EQ(activewindow::className(connection), QStringLiteral("org.gnome.gedit"));
    display.setActive(terminal);
    EXPECT_EQ(activewindow::className(connection), QStringLiteral("XTerm"));
    // A window without a class, or none active, names nobody.
    display.setActive(display.windowOfClass(QByteArray()));
    EXPECT_EQ(activewindow::className(connection), QString());
    display.setActive(XCB_WINDOW_NONE);
    EXPECT_EQ(activewindow::className(connection), QString());
}

TEST(ActiveWindow, WithoutAnX11DisplayNothingIsKnown)
{
    // The tests run on the offscreen platform, which has no X server, as Wayland tells nothing.
    EXPECT_EQ(activewindow::className(), QString());
    EXPECT_EQ(activewindow::className(nullptr), QString());
}

} // namespace
