#include "foundation/panelplacement.h"

#include <gtest/gtest.h>

namespace {

// A screen of 1600 x 1000 pixels; the desktop's panel takes 40 pixels at one edge.
const QRect kBottomTray(0, 0, 1600, 960);
const QRect kTopTray(0, 40, 1600, 960);

TEST(PanelPlacement, PanelsOpenWhollyInsideTheAvailableGeometry)
{
    const struct
    {
        const char *name;
        QRect item;
        QSize panel;
        int leftOffset;
        QRect available;
        QRect expected;
    } cases[] = {
        // A tray at the top: under the icon, half the panel's width to its left.
        {"top tray", QRect(1000, 8, 24, 24), QSize(380, 480), 190, kTopTray,
         QRect(810, 40, 380, 480)},
        // A tray at the bottom: no room under the icon, so above it and above the desktop's panel,
        // the close button on screen.
        {"bottom tray", QRect(1000, 968, 24, 24), QSize(380, 480), 190, kBottomTray,
         QRect(810, 480, 380, 480)},
        {"bottom tray, right corner", QRect(1570, 968, 24, 24), QSize(460, 640), 230, kBottomTray,
         QRect(1140, 320, 460, 640)},
        {"top tray, left corner", QRect(4, 8, 24, 24), QSize(460, 640), 230, kTopTray,
         QRect(0, 40, 460, 640)},
        // The window standing in for a tray, low on the screen: above it, or at the top when it
        // does not fit there either.
        {"low window", QRect(200, 700, 440, 80), QSize(380, 480), 0, kBottomTray,
         QRect(200, 219, 380, 480)},
        {"tall panel", QRect(200, 300, 440, 80), QSize(380, 900), 0, kBottomTray,
         QRect(200, 0, 380, 900)},
        // A panel larger than the screen's room is cut to it.
        {"larger than the screen", QRect(1000, 968, 24, 24), QSize(1800, 1200), 900, kBottomTray,
         QRect(0, 0, 1600, 960)},
        // A second screen right of the first, its tray at the bottom.
        {"second screen", QRect(2500, 1048, 24, 24), QSize(460, 640), 230,
         QRect(1600, 0, 1920, 1040), QRect(2270, 400, 460, 640)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QRect frame = panelplacement::underItem(c.item, c.panel, c.leftOffset, c.available);
        EXPECT_EQ(frame, c.expected);
        EXPECT_TRUE(c.available.contains(frame));
    }
}

} // namespace
