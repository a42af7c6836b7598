#include "platform/scripting/programwindow.h"

#include <QByteArray>
#include <QList>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace programwindow {
namespace {

// Replies of xcb are allocated with malloc and freed by the caller.
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

// A pager's request: window managers honour it whatever the focus-stealing rules of the moment,
// which is what a person who just saved in the panel expects.
constexpr uint32_t kSourceIndicationPager = 2;

// An atom nobody has named yet is made only where made says so.
xcb_atom_t atom(xcb_connection_t *connection, const char *name, bool made = false)
{
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, !made, uint16_t(std::strlen(name)), name),
        nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The windows the window manager lists as its clients; empty where none does.
std::vector<xcb_window_t> listedClients(xcb_connection_t *connection, xcb_window_t root)
{
    const xcb_atom_t clientList = atom(connection, "_NET_CLIENT_LIST");
    if (clientList == XCB_ATOM_NONE)
        return {};
    const auto reply = owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, root, clientList, XCB_ATOM_WINDOW, 0, UINT32_MAX / 4),
        nullptr));
    if (!reply || reply->format != 32)
        return {};
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
    return {windows, windows + xcb_get_property_value_length(reply.get()) / 4};
}

bool isShown(xcb_connection_t *connection, xcb_window_t window)
{
    const auto attributes = owned(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), nullptr));
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

// The shown children of the root: the programs' own windows where no window manager frames them.
std::vector<xcb_window_t> shownChildren(xcb_connection_t *connection, xcb_window_t root)
{
    const auto tree =
        owned(xcb_query_tree_reply(connection, xcb_query_tree(connection, root), nullptr));
    if (!tree)
        return {};
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    std::vector<xcb_window_t> shown;
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i)
        if (isShown(connection, children[i]))
            shown.push_back(children[i]);
    return shown;
}

// WM_CLASS is the instance name and the class name, each ended by a zero byte.
bool namesProgram(xcb_connection_t *connection, xcb_window_t window, const QString &programClass)
{
    const auto reply = owned(xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
        nullptr));
    if (!reply || reply->format != 8)
        return false;
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply.get())),
                           xcb_get_property_value_length(reply.get()));
    for (const QByteArray &name : value.split('\0'))
        if (!name.isEmpty() &&
            QString::fromLocal8Bit(name).compare(programClass, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void askToFront(xcb_connection_t *connection, xcb_window_t root, xcb_window_t window)
{
    xcb_client_message_event_t message = {};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "_NET_ACTIVE_WINDOW", true);
    message.data.data32[0] = kSourceIndicationPager;
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&message));
    // Without a window manager nobody hears the message: the window is put on top itself.
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(connection, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    xcb_flush(connection);
}

} // namespace

bool raise(const QString &programClass)
{
    if (programClass.isEmpty())
        return false;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool raised = raise(connection, programClass);
    xcb_disconnect(connection);
    return raised;
}

bool raise(xcb_connection_t *connection, const QString &programClass)
{
    if (!connection || xcb_connection_has_error(connection) || programClass.isEmpty())
        return false;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (!screens.rem)
        return false;
    const xcb_window_t root = screens.data->root;
    std::vector<xcb_window_t> windows = listedClients(connection, root);
    if (windows.empty())
        windows = shownChildren(connection, root);
    for (const xcb_window_t window : windows) {
        if (namesProgram(connection, window, programClass)) {
            askToFront(connection, root, window);
            return true;
        }
    }
    return false;
}

} // namespace programwindow
