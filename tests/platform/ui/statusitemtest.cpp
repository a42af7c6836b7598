#include "platform/ui/statusitem.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// Whether the label shows its whole text within its own rectangle.
bool showsWholeText(const QLabel *label)
{
    const QRect room = label->contentsRect();
    if (label->wordWrap())
        return label->heightForWidth(label->width()) <= label->height() && room.width() > 0;
    return label->fontMetrics().horizontalAdvance(label->text()) <= room.width();
}

// The window that stands in for a tray shows both lines whole, however long, without leaving the
// screen.
TEST(StatusItem, TheWindowShowsLongLinesWholeWithinTheScreen)
{
    StatusItem::setTrayAvailableForTesting(false);
    QMenu menu;
    StatusItem item(QIcon(), QStringLiteral("tip"), QStringLiteral("Agent"), &menu);
    QWidget *const window = item.window();
    ASSERT_NE(window, nullptr);
    const QString lines[] = {
        QStringLiteral("Push ended"),
        QStringLiteral("Processing Google responses...Alexandra Konstantinopoulou-Vanderbilt"),
        QStringLiteral("The push did not reach Google (the contact fetch failed: Host "
                       "unreachable after several attempts): its changes wait for the next "
                       "login (Dec 13, 02:15:00 PM)"),
    };
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        item.setStatusLine(QStringLiteral("Status: Listening"));
        item.setLastActionLine(line);
        QTest::qWait(20);
        QLabel *shown = nullptr;
        for (QLabel *label : window->findChildren<QLabel *>()) {
            if (label->text() == line)
                shown = label;
        }
        ASSERT_NE(shown, nullptr);
        EXPECT_TRUE(showsWholeText(shown)) << shown->width() << "x" << shown->height() << " in "
                                           << window->width() << "x" << window->height();
        EXPECT_LE(window->frameGeometry().width(), screen.width());
        EXPECT_TRUE(shown->geometry().right() < window->width());
    }
    StatusItem::setTrayAvailableForTesting(std::nullopt);
}

} // namespace
