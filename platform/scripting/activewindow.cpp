#include "platform/scripting/activewindow.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace activewindow {
namespace {

// Replies of xcb are allocated with malloc and freed by the caller.
template <typename Reply> using ReplyPointer = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply> ReplyPointer<Reply> owned(Reply *reply)
{
    return ReplyPointer<Reply>(reply, &std::free);
}

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto reply = owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

ReplyPointer<xcb_get_property_reply_t> property(xcb_connection_t *connection, xcb_window_t window,
                                                xcb_atom_t name, xcb_atom_t type, uint32_t words)
{
    return owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, words), nullptr));
}

} // namespace

QString className()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return QString();
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? className(x11->connection()) : QString();
}

QString className(xcb_connection_t *connection)
{
    if (!connection || xcb_connection_has_error(connection))
        return QString();
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    if (!screens.rem)
        return QString();
    const xcb_atom_t activeAtom = atom(connection, "_NET_ACTIVE_WINDOW");
    if (activeAtom == XCB_ATOM_NONE)
        return QString();
    const auto active = property(connection, screens.data->root, activeAtom, XCB_ATOM_WINDOW, 1);
    if (!active || active->format != 32 || xcb_get_property_value_length(active.get()) < 4)
        return QString();
    const xcb_window_t window = *static_cast<xcb_window_t *>(xcb_get_property_value(active.get()));
    if (window == XCB_WINDOW_NONE)
        return QString();
    // WM_CLASS is the instance name and the class name, each ended by a zero byte.
    const auto wmClass = property(connection, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 64);
    if (!wmClass || wmClass->format != 8)
        return QString();
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(wmClass.get())),
                           xcb_get_property_value_length(wmClass.get()));
    const QList<QByteArray> parts = value.split('\0');
    return parts.size() >= 2 ? QString::fromLocal8Bit(parts.at(1)) : QString();
}

} // namespace activewindow
