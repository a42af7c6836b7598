#pragma once

#include <QRect>
#include <QSize>

// Where a panel opens beside the item it belongs to (a tray icon, or the window standing in for
// one), in the screen coordinates of Qt (origin at the top left, y growing downwards).
namespace panelplacement {

// The panel's frame under the item, its left edge at the item's x minus the given offset (half the
// panel's width for a tray icon), or above the item when there is no room below it, as with a
// tray at the bottom of the screen; then moved the least that keeps it wholly inside the available
// geometry of the item's screen (less the desktop's panels). A panel larger than that area is made
// as large as the area.
QRect underItem(const QRect &item, const QSize &panel, int leftOffset, const QRect &available);

} // namespace panelplacement
