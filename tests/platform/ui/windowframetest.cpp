#include "platform/ui/windowframe.h"

#include "platform/defaults/userdefaults.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct InsideCase
{
    const char *what;
    QRect frame;
    QRect kept;
};

TEST(WindowFrame, KeptInside_MovesThenShrinksOnlyWhatLiesOutside)
{
    const QRect available(0, 0, 1280, 760);
    const InsideCase cases[] = {
        {"inside stays", {100, 80, 600, 400}, {100, 80, 600, 400}},
        {"past the right edge moves left", {1000, 80, 600, 400}, {680, 80, 600, 400}},
        {"below the panel moves up", {100, 600, 600, 400}, {100, 360, 600, 400}},
        {"left of the screen moves right", {-300, 80, 600, 400}, {0, 80, 600, 400}},
        {"above the screen moves down", {100, -50, 600, 400}, {100, 0, 600, 400}},
        {"larger than the screen shrinks", {-10, -10, 2000, 1000}, {0, 0, 1280, 760}},
        {"on a screen gone away comes back", {3000, 2000, 500, 300}, {780, 460, 500, 300}},
    };
    for (const InsideCase &c : cases)
        EXPECT_EQ(windowframe::keptInside(c.frame, available), c.kept) << c.what;
}

TEST(WindowFrame, KeepsSizeAndPlaceAcrossWindows_BackOnScreen)
{
    const QString name = QStringLiteral("frameTest");
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    {
        QWidget first;
        EXPECT_FALSE(windowframe::restore(first, name)) << "nothing kept yet";
        windowframe::keep(first, name);
        first.setGeometry(screen.x() + 40, screen.y() + 30, 300, 200);
        first.show();
        first.close();
    }
    QWidget second;
    windowframe::keep(second, name);
    EXPECT_EQ(second.geometry(), QRect(screen.x() + 40, screen.y() + 30, 300, 200));

    // The screen shrank, or the window was left on another one.
    UserDefaults::standard().setString(QStringLiteral("5000 4000 300 200"),
                                       windowframe::key(name));
    QWidget third;
    ASSERT_TRUE(windowframe::restore(third, name));
    EXPECT_TRUE(screen.contains(third.geometry())) << "restored off screen";
    EXPECT_EQ(third.size(), QSize(300, 200));
}

TEST(WindowFrame, DamagedOrEmptyFrame_LeavesTheWindowAsItIs)
{
    const QString name = QStringLiteral("damagedFrame");
    for (const char *stored : {"", "1 2 3", "a b c d", "10 10 0 200", "10 10 -5 -5"}) {
        UserDefaults::standard().setString(QString::fromLatin1(stored), windowframe::key(name));
        QWidget window;
        window.resize(321, 123);
        EXPECT_FALSE(windowframe::restore(window, name)) << stored;
        EXPECT_EQ(window.size(), QSize(321, 123)) << stored;
    }
}

} // namespace
