#include "service/activewindow.h"

#include <QProcess>
#include <QStandardPaths>

#include <cstring>
#include <memory>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace {

// A virtual X display of the test's own, with no window manager: the test sets the root window's
// _NET_ACTIVE_WINDOW itself, as a window manager does.
class ActiveWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            GTEST_SKIP() << "Xvfb (Debian xvfb) is not installed";
        server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "320x240x24"});
        ASSERT_TRUE(server.waitForReadyRead(10000));
        const QByteArray display = ":" + server.readLine().trimmed();
        connection = xcb_connect(display.constData(), nullptr);
        ASSERT_FALSE(xcb_connection_has_error(connection));
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    }
    void TearDown() override
    {
        if (connection)
            xcb_disconnect(connection);
        server.terminate();
        server.waitForFinished(5000);
    }

    xcb_atom_t atom(const char *name)
    {
        xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t value = reply->atom;
        std::free(reply);
        return value;
    }
    xcb_window_t windowOfClass(const QByteArray &wmClass)
    {
        const xcb_window_t window = xcb_generate_id(connection);
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, root, 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, uint32_t(wmClass.size()), wmClass.constData());
        return window;
    }
    void setActive(xcb_window_t window)
    {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, atom("_NET_ACTIVE_WINDOW"),
                            XCB_ATOM_WINDOW, 32, 1, &window);
        xcb_flush(connection);
    }

    QProcess server;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
};

TEST_F(ActiveWindowTest, TheActiveWindowsClassNamesTheProgram)
{
    EXPECT_EQ(activewindow::className(connection), QString()) << "no window manager told any";
    const xcb_window_t editor = windowOfClass(QByteArray("gedit\0org.gnome.gedit\0", 22));
    const xcb_window_t terminal = windowOfClass(QByteArray("xterm\0XTerm\0", 12));
    setActive(editor);
    EXPECT_EQ(activewindow::className(connection), QStringLiteral("org.gnome.gedit"));
    setActive(terminal);
    EXPECT_EQ(activewindow::className(connection), QStringLiteral("XTerm"));
    // A window without a class, or none active, names nobody.
    setActive(windowOfClass(QByteArray()));
    EXPECT_EQ(activewindow::className(connection), QString());
    setActive(XCB_WINDOW_NONE);
    EXPECT_EQ(activewindow::className(connection), QString());
}

TEST(ActiveWindow, WithoutAnX11DisplayNothingIsKnown)
{
    // The tests run on the offscreen platform, which has no X server, as Wayland tells nothing.
    EXPECT_EQ(activewindow::className(), QString());
    EXPECT_EQ(activewindow::className(nullptr), QString());
}

} // namespace
