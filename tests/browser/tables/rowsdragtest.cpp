#include "browser/tables/rowsdrag.h"

#include <QDrag>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(RowsDragTest, TheDragOfTheSelectedRowsShowsTheSmallVCard)
{
    QStandardItemModel model(3, 2);
    QTableView view;
    view.setModel(&model);
    EXPECT_EQ(rowsdrag::makeRowsDrag(view), nullptr) << "a drag of nothing";

    view.selectionModel()->select(model.index(1, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const std::unique_ptr<QDrag> drag(rowsdrag::makeRowsDrag(view));
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->mimeData()->formats(), model.mimeTypes());
    const QImage shown = drag->pixmap().toImage();
    EXPECT_EQ(shown.size(), QSize(rowsdrag::kImageSize, rowsdrag::kImageSize));
    const QImage vCard = QImage(QStringLiteral(":/images/small_vCard.tiff"))
                             .scaled(shown.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    ASSERT_FALSE(vCard.isNull());
    EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
              vCard.convertToFormat(QImage::Format_ARGB32));
}

} // namespace
