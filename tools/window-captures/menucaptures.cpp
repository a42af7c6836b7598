/*
 * Opens each menu of the shared menu set as a popup near the given window's top-left corner. It
 * grabs the menu under the file name at the matching position of names() and hides it before
 * opening the next. A missing menu is skipped, and its name stays uncaptured.
 */
#include "tools/window-captures/menucaptures.h"

#include "app/delegate/appdelegate.h"
#include "app/menus/menuset.h"
#include "browser/window/browserwindowcontroller.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace menucaptures {

namespace {

void pictureOpened(QMenu *menu, QWidget *window, const QString &name, const Capture &capture)
{
    if (!menu)
        return;
    // The point is 40 by 30 pixels inside the window, mapped to screen coordinates for popup().
    menu->popup(window->mapToGlobal(QPoint(40, 30)));
    // Lets the popup be shown and painted before it is grabbed.
    QCoreApplication::processEvents();
    capture(menu, name);
    menu->hide();
}

} // namespace

// run pairs each menu with a fixed index into this list, so the order here must follow run's
// calls.
const QStringList &names()
{
    static const QStringList all = {QStringLiteral("menu-google.png"),
                                    QStringLiteral("menu-address-book.png"),
                                    QStringLiteral("menu-address-book-delete.png"),
                                    QStringLiteral("menu-google-groups.png"),
                                    QStringLiteral("menu-file.png"),
                                    QStringLiteral("menu-view.png"),
                                    QStringLiteral("menu-help.png"),
                                    QStringLiteral("menu-group-table.png")};
    return all;
}

void run(QWidget *window, const Capture &capture)
{
    AppDelegate *const delegate = AppDelegate::shared();
    if (!delegate || !window->findChild<QMenuBar *>())
        return;
    // QList::value returns null for an index past the end, and pictureOpened skips a null menu.
    const MenuSet &menus = *delegate->menuSet();
    pictureOpened(menus.mainMenu().value(3), window, names().at(0), capture);
    pictureOpened(menus.mainMenu().value(4), window, names().at(1), capture);
    if (const QAction *const deletions = menus.actionWithTag(400))
        pictureOpened(deletions->menu(), window, names().at(2), capture);
    pictureOpened(menus.googleGroupNamesMenu(6), window, names().at(3), capture);
    pictureOpened(menus.mainMenu().value(1), window, names().at(4), capture);
    pictureOpened(menus.mainMenu().value(2), window, names().at(5), capture);
    pictureOpened(menus.mainMenu().value(5), window, names().at(6), capture);
    // The group table menu exists only on a browser window.
    if (auto *const browser =
            qobject_cast<BrowserWindowController *>(WindowController::forWindow(window)))
        pictureOpened(browser->prepareGroupContextMenu(), window, names().at(7), capture);
}

} // namespace menucaptures
