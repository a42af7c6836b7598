#pragma once

#include <QString>

struct xcb_connection_t;

// A running program's window brought to the front, as a pager does it: on X11 the window whose
// WM_CLASS names the program (its instance or its class, in any case) among the windows the window
// manager lists in the root window's _NET_CLIENT_LIST (the shown children of the root where no
// window manager lists them), asked to the front with a _NET_ACTIVE_WINDOW message to the root.
// Wayland shows no program another program's windows, so there none is ever found.
namespace programwindow {

// False when the program has no window on the display of $DISPLAY (or there is no display).
bool raise(const QString &programClass);
// The same over the given connection, to the display's first screen.
bool raise(xcb_connection_t *connection, const QString &programClass);

} // namespace programwindow
