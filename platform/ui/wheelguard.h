// Keeps a turn of the mouse wheel from changing a setting that the pointer merely passes over.
// Under a guard, a combo box, spin box or slider takes the wheel only while it has the focus, and
// no longer takes the focus from the wheel; any other turn scrolls the pane it sits in.
#pragma once

class QWidget;

namespace wheelguard {

// Guards every combo box, spin box and slider inside the widget as it is now; called again for
// controls added later, it guards those too.
void guard(QWidget *root);

} // namespace wheelguard
