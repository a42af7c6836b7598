// A window's size and place kept in the preferences under a name, so it opens where the user left
// it, and on screen whatever became of the screens meanwhile.
#pragma once

#include <QRect>
#include <QString>

class QWidget;

namespace windowframe {

// The frame moved, and shrunk where it is larger, so that it lies wholly inside the available
// area: a window whose screen shrank or went away comes back where it can be seen and closed.
QRect keptInside(const QRect &frame, const QRect &available);

// Puts the window at the size and place kept under the name, inside the available geometry of the
// screen nearest to it; answers false, changing nothing, when none is kept or what is kept cannot
// be read.
bool restore(QWidget &window, const QString &name);

// Restores the window as above, then keeps its size and place under the name each time it is
// hidden or closed.
void keep(QWidget &window, const QString &name);

// The preference key of the name's frame.
QString key(const QString &name);

} // namespace windowframe
