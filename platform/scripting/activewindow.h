#pragma once

#include <QString>

struct xcb_connection_t;

// The program whose window is active, as the desktop tells it: on X11 the class of the window that
// the window manager names in the root window's _NET_ACTIVE_WINDOW (the second string of its
// WM_CLASS). Wayland tells no program which window another program shows in front, so there it is
// not known.
namespace activewindow {

// Empty when it is not known.
QString className();
// The same, asked over the given connection of the display's first screen.
QString className(xcb_connection_t *connection);

} // namespace activewindow
