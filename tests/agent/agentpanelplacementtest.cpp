// The real agent under a virtual X display with a window manager that decorates its windows: the
// quick-entry panel opens wholly on a screen 800 pixels high, and on one of 800 by 600, title bar
// and buttons and all, at its first opening as at the later ones.
#include "tests/agent/agenttest.h"

#include "foundation/log.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"
#include "tests/platform/scripting/xvfbdisplay.h"

#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {

constexpr uint32_t kTopPanelHeight = 84;

struct Screen
{
    const char *geometry;
    int height;
};

void PrintTo(const Screen &screen, std::ostream *os)
{
    *os << screen.geometry;
}

class AgentPanelPlacementTest : public AgentTest, public ::testing::WithParamInterface<Screen>
{
protected:
    void SetUp() override
    {
        AgentTest::SetUp();
        if (!XvfbDisplay::available() || QStandardPaths::findExecutable("openbox").isEmpty())
            GTEST_SKIP() << "Xvfb and openbox (Debian xvfb, openbox) are not installed";
        storePassword();
        ASSERT_TRUE(display.start(GetParam().geometry));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromLatin1(display.name()));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        windowManager.setProcessEnvironment(environment);
        windowManager.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(windowManager.waitForStarted(10000));
        ASSERT_TRUE(runUntil([this] { return managed(); }, 10000));
        agent.setProcessEnvironment(environment);
        agent.start(QStringLiteral(AGENT_PATH), {});
        ASSERT_TRUE(agent.waitForStarted(10000));
    }
    void TearDown() override
    {
        for (QProcess *process : {&agent, &windowManager})
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        AgentTest::TearDown();
    }

    // Whether the window manager has told the root it manages the screen.
    bool managed() { return !windows("_NET_SUPPORTING_WM_CHECK").empty(); }

    std::vector<xcb_window_t> windows(const char *property, xcb_window_t of = 0)
    {
        xcb_connection_t *connection = display.connection();
        if (!of)
            of = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, of, display.atom(property), XCB_ATOM_WINDOW, 0, 1024),
            nullptr);
        std::vector<xcb_window_t> found;
        if (reply && reply->format == 32) {
            const auto *values = static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
            found.assign(values, values + xcb_get_property_value_length(reply) / 4);
        }
        std::free(reply);
        return found;
    }

    QByteArray title(xcb_window_t window)
    {
        xcb_connection_t *connection = display.connection();
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, display.atom("_NET_WM_NAME"),
                             display.atom("UTF8_STRING"), 0, 64),
            nullptr);
        QByteArray text;
        if (reply)
            text = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)),
                              xcb_get_property_value_length(reply));
        std::free(reply);
        return text;
    }

    // The shown panel's frame on the screen, its decorations included.
    std::optional<QRect> panelFrame()
    {
        xcb_connection_t *connection = display.connection();
        for (const xcb_window_t window : windows("_NET_CLIENT_LIST")) {
            if (title(window) != "New Contact")
                continue;
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, window), nullptr);
            const bool shown = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            if (!shown)
                continue;
            const xcb_window_t root =
                xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
            xcb_get_geometry_reply_t *geometry =
                xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
            xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
                connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
            xcb_get_property_reply_t *extents = xcb_get_property_reply(
                connection,
                xcb_get_property(connection, 0, window, display.atom("_NET_FRAME_EXTENTS"),
                                 XCB_ATOM_CARDINAL, 0, 4),
                nullptr);
            std::optional<QRect> frame;
            if (geometry && place && extents && xcb_get_property_value_length(extents) == 16) {
                const auto *sides = static_cast<const uint32_t *>(xcb_get_property_value(extents));
                // left, right, top, bottom
                frame = QRect(place->dst_x - int(sides[0]), place->dst_y - int(sides[2]),
                              geometry->width + int(sides[0] + sides[1]),
                              geometry->height + int(sides[2] + sides[3]));
            }
            std::free(geometry);
            std::free(place);
            std::free(extents);
            return frame;
        }
        return std::nullopt;
    }

    // A desktop panel along the top of the screen, which the window manager keeps free: the
    // screen's available area starts below it.
    void addTopPanel()
    {
        xcb_connection_t *connection = display.connection();
        const xcb_window_t panel = display.windowOfClass(QByteArray("panel\0Panel\0", 12));
        const xcb_atom_t dock = display.atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, panel,
                            display.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
        const uint32_t strut[] = {0, 0, kTopPanelHeight, 0, 0, 0, 0, 0, 0, 1023, 0, 0};
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, panel,
                            display.atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12,
                            strut);
        xcb_map_window(connection, panel);
        xcb_flush(connection);
        runUntil([] { return false; }, 300);
    }

    // The agent's status window: the window standing in for the tray icon.
    xcb_window_t statusWindow()
    {
        for (const xcb_window_t window : windows("_NET_CLIENT_LIST"))
            if (title(window) == "Agent Tolvane")
                return window;
        return XCB_WINDOW_NONE;
    }

    int topOf(xcb_window_t window)
    {
        xcb_connection_t *connection = display.connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_translate_coordinates_reply_t *place = xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, root, 0, 0), nullptr);
        const int top = place ? place->dst_y : -1;
        std::free(place);
        return top;
    }

    // Moves the agent's status window as the user would drag it, its contents' top to top, and
    // waits until the agent has heard of the move.
    void moveStatusWindow(int top)
    {
        xcb_connection_t *connection = display.connection();
        const xcb_window_t window = statusWindow();
        const uint32_t place[] = {100, uint32_t(top)};
        xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
        xcb_flush(connection);
        ASSERT_TRUE(runUntil([&] { return topOf(window) == top; }, 5000)) << topOf(window);
        runUntil([] { return false; }, 300);
    }

    // Closes the panel as the window manager's close button does.
    void closePanel()
    {
        xcb_connection_t *connection = display.connection();
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        for (const xcb_window_t window : windows("_NET_CLIENT_LIST")) {
            if (title(window) != "New Contact")
                continue;
            xcb_client_message_event_t message = {};
            message.response_type = XCB_CLIENT_MESSAGE;
            message.format = 32;
            message.window = window;
            message.type = display.atom("_NET_CLOSE_WINDOW");
            message.data.data32[0] = XCB_CURRENT_TIME;
            message.data.data32[1] = 2;
            xcb_send_event(connection, 0, root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char *>(&message));
        }
        xcb_flush(connection);
    }

    XvfbDisplay display;
    QProcess windowManager;
    QProcess agent;
};

TEST_P(AgentPanelPlacementTest, TheQuickEntryOpensWhollyOnItsScreenEveryTime)
{
    const auto command = [](const QString &method, const QVariantList &arguments = {}) {
        return busprograms::sendCommand(agentcommands::kBundleIdentifier, agentcommands::kInterface,
                                        agentcommands::kPath, method, arguments);
    };
    // The agent answers its commands once it has started.
    ASSERT_TRUE(runUntil([&] { return command(agentcommands::kIsListening).errorInfo.isEmpty(); }));
    // The window standing in for the tray icon (there is no tray) wherever the user put it. Under
    // a window near the top the panel just fits, with its title bar: the first opening there is
    // the one whose frame the window manager has not told yet.
    for (const int itemTop : {20, 22, 0, 400}) {
        SCOPED_TRACE(itemTop);
        ASSERT_TRUE(runUntil([&] { return statusWindow() != XCB_WINDOW_NONE; }));
        moveStatusWindow(itemTop);
        const QString path =
            QDir(folder("tmp")).filePath(QStringLiteral("handover%1").arg(itemTop));
        QFile handOver(path);
        ASSERT_TRUE(handOver.open(QIODevice::WriteOnly));
        handOver.write("Ada Lovelace\n10 Downing Street\nLondon SW1A 2AA##$$####$$##");
        handOver.close();
        const ScriptReply reply =
            command(agentcommands::kCardzap, {QVariant::fromValue(QDBusVariant(path))});
        ASSERT_TRUE(reply.errorInfo.isEmpty()) << tlog::describe(reply.errorInfo).toStdString();
        // The window manager places and decorates the panel; time for a move after that to show.
        ASSERT_TRUE(runUntil([&] { return panelFrame().has_value(); }));
        runUntil([] { return false; }, 500);
        const std::optional<QRect> frame = panelFrame();
        ASSERT_TRUE(frame);
        EXPECT_GE(frame->top(), 0);
        EXPECT_LE(frame->bottom(), GetParam().height - 1)
            << "the panel's frame " << frame->top() << ".." << frame->bottom();
        closePanel();
        ASSERT_TRUE(runUntil([&] { return !panelFrame().has_value(); }));
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, AgentPanelPlacementTest,
                         ::testing::Values(Screen{"1024x800x24", 800}, Screen{"800x600x24", 600}));

} // namespace
