// The name column's cells: a column as wide as the cell's size hint shows the whole name, drawn
// as in a cell wider than it needs.
#include "browser/window/namewithimagedelegate.h"

#include "google/browser/browserdictionary.h"

#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

constexpr int kRole = Qt::UserRole + 7;

// Names at several sizes of the rows' font, most of whose widths fall between whole pixels, with
// and without the row's icon.
TEST(NameWithImageDelegateTest, ACellAsWideAsItsSizeHintShowsTheWholeName)
{
    QTableView table;
    QStandardItemModel model(1, 1);
    NameWithImageDelegate delegate(kRole);
    const QModelIndex index = model.index(0, 0);
    for (const double points : {9.0, 10.0, 11.0, 12.5, 14.0}) {
        QFont font = table.font();
        font.setPointSizeF(points);
        table.setFont(font);
        for (const QString &title :
             {QStringLiteral("Erika Mustermann"), QStringLiteral("Örjan Öberg"),
              QStringLiteral("Maximiliane Wolkenstein"), QStringLiteral("Ben Okafor")}) {
            for (const QString &image : {QString(), QStringLiteral("Blank32")}) {
                SCOPED_TRACE(
                    QStringLiteral("%1 pt, %2, %3").arg(points).arg(title, image).toStdString());
                model.setData(index, QVariant::fromValue(tolvane::NameWithImage{title, image}),
                              kRole);
                QStyleOptionViewItem option;
                option.initFrom(&table);
                option.font = table.font();
                option.fontMetrics = table.fontMetrics();
                const QSize hint = delegate.sizeHint(option, index);
                // The same cell painted at the hinted width and with room to spare: the same
                // pixels where the narrow one has its name.
                const auto painted = [&](int width) {
                    QImage canvas(width, hint.height(), QImage::Format_ARGB32);
                    canvas.fill(Qt::white);
                    QPainter painter(&canvas);
                    option.rect = QRect(0, 0, width, hint.height());
                    delegate.paint(&painter, option, index);
                    painter.end();
                    return canvas;
                };
                EXPECT_EQ(painted(hint.width()),
                          painted(hint.width() + 40).copy(0, 0, hint.width(), hint.height()));
            }
        }
    }
}

} // namespace
