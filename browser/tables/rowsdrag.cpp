#include "browser/tables/rowsdrag.h"

#include <QAbstractItemView>
#include <QDrag>
#include <QItemSelectionModel>
#include <QPixmap>

static void initDragImage()
{
    Q_INIT_RESOURCE(rowimages);
}

namespace rowsdrag {

QDrag *makeRowsDrag(QAbstractItemView &view)
{
    QAbstractItemModel *const model = view.model();
    if (!model || !view.selectionModel())
        return nullptr;
    QModelIndexList indexes;
    for (const QModelIndex &index : view.selectionModel()->selectedIndexes()) {
        if (model->flags(index) & Qt::ItemIsDragEnabled)
            indexes.append(index);
    }
    if (indexes.isEmpty())
        return nullptr;
    QMimeData *const data = model->mimeData(indexes);
    if (!data)
        return nullptr;
    initDragImage();
    auto *const drag = new QDrag(&view);
    drag->setMimeData(data);
    drag->setPixmap(
        QPixmap(QStringLiteral(":/images/small_vCard.tiff"))
            .scaled(kImageSize, kImageSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    drag->setHotSpot(QPoint(kImageSize / 2, kImageSize / 2));
    return drag;
}

void startRowsDrag(QAbstractItemView &view, Qt::DropActions supportedActions)
{
    if (QDrag *const drag = makeRowsDrag(view))
        drag->exec(supportedActions, view.defaultDropAction());
}

} // namespace rowsdrag
