#include "app/menus/menuset.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

namespace {

// Every item of the main menu that hangs a submenu, with the submenu, depth first.
void collectHangings(const QMenu &menu, QList<std::pair<QAction *, QMenu *>> &hangings)
{
    for (QAction *item : menu.actions()) {
        if (QMenu *const submenu = item->menu()) {
            hangings.append({item, submenu});
            collectHangings(*submenu, hangings);
        }
    }
}

// A submenu opened, as a hover opens it, leaves the name of the item that hangs it as it was: the
// group menus are rebuilt each time they open.
TEST(MenuSet, ItemsKeepTheirNamesOnceTheirSubmenusHaveOpened)
{
    MenuSet menus;
    menus.setGroupNames([](MenuSet::GroupSource) { return QStringList{"Work", "Family"}; });
    QList<std::pair<QAction *, QMenu *>> hangings;
    for (QMenu *menu : menus.mainMenu())
        collectHangings(*menu, hangings);
    QStringList before;
    for (const auto &[item, submenu] : hangings)
        before << item->text();
    ASSERT_TRUE(before.contains("Members of Group"));
    ASSERT_TRUE(before.contains("Members of Google Group"));

    for (int round = 0; round < 2; ++round) {
        for (const auto &[item, submenu] : hangings)
            emit submenu->aboutToShow();
    }
    QStringList after;
    for (const auto &[item, submenu] : hangings)
        after << item->text();
    EXPECT_EQ(after, before);
    // The group menus were rebuilt meanwhile.
    EXPECT_EQ(menus.abManualGroupNamesMenu(1)->actions().size(), 2);
}

} // namespace
