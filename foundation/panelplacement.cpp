/*
 * Places a panel below an item, or above it when it would run past the available area's bottom,
 * then clamps it inside the available area.
 */
#include "foundation/panelplacement.h"

#include <algorithm>

namespace panelplacement {

QRect underItem(const QRect &item, const QSize &panel, int leftOffset, const QRect &available)
{
    const QSize size = panel.boundedTo(available.size());
    // QRect's bottom() and right() are the last pixel row and column inside, hence the + 1 on each
    // edge here.
    int top = item.bottom() + 1;
    if (top + size.height() > available.bottom() + 1)
        top = item.top() - 1 - size.height();
    QRect frame(QPoint(item.x() - leftOffset, top), size);
    frame.moveLeft(
        std::clamp(frame.left(), available.left(), available.right() + 1 - size.width()));
    frame.moveTop(std::clamp(frame.top(), available.top(), available.bottom() + 1 - size.height()));
    return frame;
}

} // namespace panelplacement
