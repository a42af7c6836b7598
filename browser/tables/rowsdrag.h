// A drag of the rows selected in one of the browser's tables. It shows a small vCard, whatever
// and however many rows go, rather than a picture of the rows themselves.
#pragma once

#include <Qt>

class QAbstractItemView;
class QDrag;

namespace rowsdrag {

// The edge of the drag's picture, in pixels.
constexpr int kImageSize = 32;

// The drag of the view's selected rows, with what the view's model offers for them; null when
// nothing is selected or the model lets the drag not start.
QDrag *makeRowsDrag(QAbstractItemView &view);
// Makes the drag and runs it until the drop.
void startRowsDrag(QAbstractItemView &view, Qt::DropActions supportedActions);

} // namespace rowsdrag
