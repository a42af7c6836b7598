// Every window of a program opens wholly on the screen it opens on, title bar and all: a window the
// window system would place partly off it (a cascade below the window in front, on a screen
// shorter than the window's default size), or one kept from a larger screen, comes up inside the
// screen's available area, less the desktop's panels.
#pragma once

#include <QMargins>
#include <QRect>

class QApplication;
class QObject;

namespace onscreenwindows {

// Where a window opens, its decorations included: one that has no place of its own yet (the
// window system would choose one) is centred on the available area; any window is then moved,
// and shrunk where it is larger, into that area. outer is the window's frame as it stands.
QRect openingFrame(const QRect &outer, bool hasPlace, const QRect &available);

// Places each window as openingFrame says as it is shown, before the window system maps it, and
// keeps it inside again once the window system has framed a window it showed before its
// decorations were known. Menus, tool tips and maximised or full-screen windows are left to the
// window system. Installed once, on the application, before the first window shows; the
// application owns what it answers, and deleting that ends the placing.
QObject *install(QApplication &application);

} // namespace onscreenwindows
