// The name column's cells: a column as wide as the cell's size hint shows the whole name, drawn
// as in a cell wider than it needs.
#include "browser/window/namewithimagedelegate.h"

#include "google/browser/browserdictionary.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

constexpr int kRole = Qt::UserRole + 7;

TEST(NameWithImageDelegateTest, ACellAsWideAsItsSizeHintShowsTheWholeName)
{
    QTableView table;
    QStandardItemModel model(1, 1);
    for (const QString &image : {QString(), QStringLiteral("Blank32")}) {
        SCOPED_TRACE(image.toStdString());
        model.setData(
            model.index(0, 0),
            QVariant::fromValue(tolvane::NameWithImage{QStringLiteral("Erika Mustermann"), image}),
            kRole);
        NameWithImageDelegate delegate(kRole);
        QStyleOptionViewItem option;
        option.initFrom(&table);
        option.font = table.font();
        option.fontMetrics = table.fontMetrics();
        const QModelIndex index = model.index(0, 0);
        const QSize hint = delegate.sizeHint(option, index);
        // The same cell painted at the hinted width and with room to spare: the same pixels where
        // the narrow one has its name.
        const auto painted = [&](int width) {
            QImage canvas(width, hint.height(), QImage::Format_ARGB32);
            canvas.fill(Qt::white);
            QPainter painter(&canvas);
            option.rect = QRect(0, 0, width, hint.height());
            delegate.paint(&painter, option, index);
            painter.end();
            return canvas;
        };
        const QImage exact = painted(hint.width());
        EXPECT_EQ(exact, painted(hint.width() + 40).copy(0, 0, hint.width(), hint.height()));
    }
}

} // namespace
