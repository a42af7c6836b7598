#include "platform/ui/onscreenwindows.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QScreen>

#include <gtest/gtest.h>

#include <memory>

namespace {

struct OpeningCase
{
    const char *what;
    QRect outer;
    bool hasPlace;
    QRect opened;
};

// A screen 1280 wide and 800 high, less a panel of 24 at the top.
TEST(OnScreenWindows, OpeningFrame_CentresWhatHasNoPlaceAndKeepsEveryWindowInside)
{
    const QRect available(0, 24, 1280, 776);
    const OpeningCase cases[] = {
        {"a placed window inside stays", {100, 80, 600, 400}, true, {100, 80, 600, 400}},
        {"a placed window below the screen moves up",
         {380, 215, 900, 630},
         true,
         {380, 170, 900, 630}},
        {"a window without a place is centred", {0, 0, 900, 630}, false, {190, 97, 900, 630}},
        {"one taller than the screen shrinks to it", {0, 0, 900, 900}, false, {190, 24, 900, 776}},
        {"a kept frame of a wider screen shrinks and moves in",
         {1500, 40, 1600, 700},
         true,
         {0, 40, 1280, 700}},
    };
    for (const OpeningCase &c : cases)
        EXPECT_EQ(onscreenwindows::openingFrame(c.outer, c.hasPlace, available), c.opened)
            << c.what;
}

class OnScreenWindowsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        keeper.reset(onscreenwindows::install(*qobject_cast<QApplication *>(qApp)));
        screen = QGuiApplication::primaryScreen()->availableGeometry();
    }

    std::unique_ptr<QObject> keeper;
    QRect screen;
};

// The screen of the test platform is small; a window whose default size is larger than it (the
// browser's 900 by 600 on a screen 600 high with its title bar) opens inside it all the same.
TEST_F(OnScreenWindowsTest, AWindowOpensWhollyOnItsScreenWhateverItsDefaultSizeOrKeptPlace)
{
    QMainWindow large;
    large.resize(screen.width() + 100, screen.height() + 100);
    large.show();
    EXPECT_TRUE(screen.contains(large.frameGeometry())) << "default size";

    QMainWindow small;
    small.resize(300, 200);
    small.show();
    EXPECT_EQ(small.geometry().center(), screen.center()) << "no place of its own";

    QMainWindow kept;
    kept.setGeometry(screen.right() - 100, screen.bottom() - 50, 300, 200);
    kept.show();
    // Moved the least, its decorations and all.
    EXPECT_EQ(kept.frameGeometry().bottomRight(), screen.bottomRight()) << "kept place partly off";
    EXPECT_EQ(kept.size(), QSize(300, 200));

    // Hidden and shown again where the user left it, inside the screen: it stays.
    kept.hide();
    kept.move(screen.x() + 20, screen.y() + 30);
    kept.show();
    EXPECT_EQ(kept.pos(), QPoint(screen.x() + 20, screen.y() + 30));
}

// A sheet stays over its window, where Qt places it, inside the screen: it is not centred on the
// screen as a window without a place would be.
TEST_F(OnScreenWindowsTest, ASheetOverAWindowAtTheEdgeStaysOverItOnTheScreen)
{
    QMainWindow parent;
    parent.setGeometry(screen.right() - 200, screen.y() + 20, 200, 150);
    parent.show();
    QDialog sheet(&parent);
    sheet.setWindowModality(Qt::WindowModal);
    sheet.resize(400, 300);
    sheet.show();
    EXPECT_TRUE(screen.contains(sheet.frameGeometry()));
    EXPECT_EQ(sheet.frameGeometry().right(), screen.right());
    EXPECT_LT(sheet.frameGeometry().top(), screen.center().y() - 150);
}

} // namespace
