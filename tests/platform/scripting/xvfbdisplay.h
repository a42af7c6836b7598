#pragma once

#include <QByteArray>
#include <QProcess>

#include <xcb/xcb.h>

// A virtual X display of the test's own, with no window manager: the test sets the root window's
// _NET_ACTIVE_WINDOW itself, as a window manager does.
class XvfbDisplay
{
public:
    XvfbDisplay() = default;
    XvfbDisplay(const XvfbDisplay &) = delete;
    XvfbDisplay &operator=(const XvfbDisplay &) = delete;
    ~XvfbDisplay();

    static bool available();
    // Starts the server with a screen of that size ("width"x"height"x"depth") and connects to
    // it; false when either failed.
    bool start(const QByteArray &screen = "320x240x24");

    // The DISPLAY text that names it.
    QByteArray name() const { return m_name; }
    xcb_connection_t *connection() const { return m_connection; }

    xcb_atom_t atom(const char *name);
    // A window of the root with that WM_CLASS value (instance and class, each ended by a zero).
    xcb_window_t windowOfClass(const QByteArray &wmClass);
    void setActive(xcb_window_t window);

private:
    QProcess m_server;
    QByteArray m_name;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = 0;
};
