#include "platform/scripting/programwindow.h"
#include "tests/platform/scripting/xvfbdisplay.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class ProgramWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!XvfbDisplay::available())
            GTEST_SKIP() << "Xvfb (Debian xvfb) is not installed";
        ASSERT_TRUE(display.start());
        connection = display.connection();
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        // Hears what is sent to the root as a window manager does.
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection);
    }

    xcb_window_t shownWindowOfClass(const QByteArray &wmClass)
    {
        const xcb_window_t window = display.windowOfClass(wmClass);
        xcb_map_window(connection, window);
        xcb_flush(connection);
        return window;
    }

    // The window a _NET_ACTIVE_WINDOW message to the root asked for; none when none came.
    xcb_window_t askedToFront()
    {
        const xcb_atom_t active = display.atom("_NET_ACTIVE_WINDOW");
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2000) {
            xcb_generic_event_t *event = xcb_poll_for_event(connection);
            if (!event)
                continue;
            xcb_window_t asked = XCB_WINDOW_NONE;
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
                if (message->type == active)
                    asked = message->window;
            }
            std::free(event);
            if (asked != XCB_WINDOW_NONE)
                return asked;
        }
        return XCB_WINDOW_NONE;
    }

    XvfbDisplay display;
    xcb_connection_t *connection = nullptr;
    xcb_window_t root = 0;
};

TEST_F(ProgramWindowTest, AShownWindowOfTheProgramIsAskedToTheFront_NoneIsNotFound)
{
    EXPECT_FALSE(programwindow::raise(connection, "org.example.Editor"));
    // Hidden windows (a program's leader window) do not count where no window manager lists any.
    display.windowOfClass(QByteArray("editor\0org.example.Editor\0", 26));
    xcb_flush(connection);
    EXPECT_FALSE(programwindow::raise(connection, "org.example.Editor"));

    shownWindowOfClass(QByteArray("xterm\0XTerm\0", 12));
    const xcb_window_t editor = shownWindowOfClass(QByteArray("editor\0org.example.Editor\0", 26));
    // The class as the desktop entry names it, in any case, or the instance name.
    for (const char *name : {"org.example.Editor", "org.example.editor", "editor"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(programwindow::raise(connection, name));
        EXPECT_EQ(askedToFront(), editor);
    }
    EXPECT_FALSE(programwindow::raise(connection, "org.example"));
    EXPECT_FALSE(programwindow::raise(connection, QString()));
}

TEST_F(ProgramWindowTest, AWindowManagersClientListIsWhatCounts)
{
    // A minimised window is hidden, and still the program's window the manager lists.
    const xcb_window_t minimised = display.windowOfClass(QByteArray("mail\0Mail\0", 10));
    shownWindowOfClass(QByteArray("frame\0Frame\0", 12));
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, root, display.atom("_NET_CLIENT_LIST"),
                        XCB_ATOM_WINDOW, 32, 1, &minimised);
    xcb_flush(connection);
    EXPECT_TRUE(programwindow::raise(connection, "Mail"));
    EXPECT_EQ(askedToFront(), minimised);
    // A shown window the manager does not list is none of the programs' own (its frame).
    EXPECT_FALSE(programwindow::raise(connection, "Frame"));
}

TEST(ProgramWindow, WithoutADisplayNoWindowIsFound)
{
    EXPECT_FALSE(programwindow::raise(nullptr, "XTerm"));
}

} // namespace
