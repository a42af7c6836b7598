// The browser window of the main program against the loopback server, with its toolbar, the
// contact table's columns and the tables' keys: what the selection enables, what the keys and the
// toolbar's Delete ask, the sliders and the set operator stored when the window closes, and the
// column commands the application delegate passes on.

#include "app/windows/windowfactory.h"
#include "browser/actions/browseractions.h"
#include "browser/actions/functiontabview.h"
#include "browser/columns/contacttablecolumns.h"
#include "browser/inspector/contactinspector.h"
#include "browser/menus/contactcontextmenu.h"
#include "browser/menus/contactmenuitems.h"
#include "browser/models/contactarraycontroller.h"
#include "browser/models/contactcolumns.h"
#include "browser/models/grouparraycontroller.h"
#include "browser/selection/groupsetcontroller.h"
#include "browser/tables/contacttableview.h"
#include "browser/tables/grouptableview.h"
#include "browser/toolbar/browsertoolbar.h"
#include "browser/toolbar/toolbaritems.h"
#include "browser/toolbar/toolbarkeys.h"
#include "browser/window/browserwindowcontroller.h"
#include "browser/window/windowkeys.h"
#include "foundation/views/tolvanepopuptableheader.h"
#include "foundation/views/tolvanesearchfield.h"
#include "google/engine/listkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/desktopsearch.h"
#include "platform/ui/beep.h"

#include "tests/support/app/mainprogramtest.h"
#include "tests/support/desktopsearchstandin.h"
#include "tests/support/google/googleentrybuilders.h"

#include <QAbstractItemModelTester>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Number of contacts the server holds for the account at the start. openBrowser waits until the
// contact list shows exactly this many, and the delete test expects one fewer once a contact is
// confirmed gone.
constexpr int kContacts = 4;
// Title of the one Google group seeded on the server. groupIdentifier finds it by this title, so
// an empty identifier for it means the group is no longer in the list.
const QString kGroupTitle = QStringLiteral("Cyclists");

// Starts the main program against the loopback server with one account's contacts and one group.
// Beeps are counted through a replaced handler, and model testers are attached to the browser's
// two list controllers once both lists are filled.
class BrowserToolbarWindowTest : public MainProgramTest
{
protected:
    void SetUp() override
    {
        MainProgramTest::SetUp();
        // The maker is registered before any test starts the program. That way a browser window
        // made by the factory is a BrowserWindowController, and the qobject_cast in mainBrowser
        // can return it instead of null.
        windowfactory::setMaker(WindowController::Kind::Browser,
                                [] { return std::make_unique<BrowserWindowController>(); });
        storePassword(kPassword);
        // The contacts and the group are on the server before openBrowser starts the program, so
        // the lists openBrowser waits for can fill.
        server.generateContacts(kAccount, kContacts);
        server.seedGroups(kAccount, {makeGroup(QString(), kGroupTitle)});
        // Adds people with the last name Person to the address book. The other fixture's test that
        // removes them shows that the program then opens the data loader instead of the browser.
        addReadersToBook(QStringLiteral("Person"));
        // With 1 here the All row holds every generated contact, so all of them reach the list
        // openBrowser waits for.
        UserDefaults::standard().setInteger(1, QStringLiteral("systemGroupUseAll"));
        // The default items, whatever a test before stored.
        UserDefaults::standard().removeObjectForKey(toolbaritems::toolbarIdentifier);
        // Removed so that each test starts from the default set operator, unless it stores one
        // itself before opening, as the Closing test does.
        UserDefaults::standard().removeObjectForKey(windowkeys::multipleGroupsUseIntersection);
        // Each beep now raises beeps instead of sounding. The handler in place before is kept so
        // TearDown can put it back.
        previousBeep = beep::setHandler([this] { ++beeps; });
    }

    void TearDown() override
    {
        // Restored first, so a later test's beep never calls a lambda that captured this finished
        // fixture.
        beep::setHandler(previousBeep);
        // The program's tests share one preferences file when they run in one process.
        for (const ContactColumn &column : contactcolumns::columns)
            UserDefaults::standard().removeObjectForKey(column.preference);
        // The Closing test stores its own toolbar items. Removing them keeps the next test on the
        // default items, which include the toolbar's search field.
        UserDefaults::standard().removeObjectForKey(toolbaritems::toolbarIdentifier);
        // The testers go before MainProgramTest::TearDown, so they stop watching the controllers'
        // models before the base fixture's own teardown runs.
        testers.clear();
        MainProgramTest::TearDown();
    }

    // Null before the program has made its browser, and null when the delegate's controller is of
    // another class, since qobject_cast yields null in both cases.
    BrowserWindowController *mainBrowser() const
    {
        return qobject_cast<BrowserWindowController *>(delegate->googleBrowserWindowController());
    }

    // Returns false when the program does not start or the lists never fill within runUntil's
    // wait. It waits for all kContacts rows and for the seeded group's row, so every test starts
    // with both lists loaded.
    bool openBrowser()
    {
        if (!startProgram())
            return false;
        if (!runUntil([this] {
                return mainBrowser() && mainBrowser()->contactArrayController() &&
                       mainBrowser()->contactArrayController()->rowCount() == kContacts &&
                       groupIdentifier(kGroupTitle).size() > 0;
            }))
            return false;
        // The testers attach only after the lists are full. In Fatal mode, a model that breaks the
        // item-model rules while a test drives it stops the test at once.
        for (QAbstractItemModel *model :
             {static_cast<QAbstractItemModel *>(mainBrowser()->contactArrayController()),
              static_cast<QAbstractItemModel *>(mainBrowser()->groupArrayController())})
            testers.push_back(std::make_unique<QAbstractItemModelTester>(
                model, QAbstractItemModelTester::FailureReportingMode::Fatal));
        return true;
    }

    // The program's own group of companies, by the title the preferences give it.
    static QString companies()
    {
        // The returned preference value is passed as a group identifier to selectGroupIdentifiers
        // beside the Google group's, which makes a selection of two groups.
        return UserDefaults::standard().stringForKey(listkeys::systemGroupCompany);
    }

    // Scans the group rows in order and returns the first whose name matches. No match gives an
    // empty string, which openBrowser waits past and the delete test waits for.
    QString groupIdentifier(const QString &title) const
    {
        for (const GroupRow &row : mainBrowser()->groupArrayController()->groupArray()) {
            if (row.groupName == title)
                return row.identifier;
        }
        return {};
    }

    // A click on these rows of a table, as the user selects them.
    static void selectRows(QTableView *table, const QList<int> &rows)
    {
        // Each row goes in by its column-0 index; the Rows flag widens it to the whole row, and
        // ClearAndSelect drops whatever was selected before. For example, {0, 2} selects rows 0
        // and 2 but not 1, and an empty list leaves nothing selected.
        QItemSelection chosen;
        for (const int row : rows)
            chosen.select(table->model()->index(row, 0), table->model()->index(row, 0));
        table->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
    }

    // One tester per controller, alive from openBrowser until TearDown clears them.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
    // A running total since SetUp, so each test compares against the sum of every beep so far.
    int beeps = 0;
    // The handler replaced in SetUp, put back in TearDown.
    std::function<void()> previousBeep;
};

TEST_F(BrowserToolbarWindowTest, Toolbar_FollowsTheSelection)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    BrowserToolbar *const toolbar = browser->toolbar();
    ASSERT_NE(toolbar, nullptr);
    EXPECT_TRUE(toolbar->isVisibleTo(browser->window()));
    // The same actions are checked after each selection below, and their enabled state follows
    // whatever is selected at that moment.
    QAction *const inspect = toolbar->item(toolbaritems::inspector);
    QAction *const remove = toolbar->deleteToolbarItem();
    QAction *const merge = toolbar->item(toolbaritems::merge);
    QAction *const setOperator = toolbar->setOperatorToolbarItem();

    // The All row chosen: nothing to delete, and one group does not combine.
    browser->groupSetController()->selectGroupIdentifiers({groupIdentifier(kGroupTitle)});
    // The front row of the group array is the All row, which the second-account test also checks
    // through the front row's identifier.
    browser->groupSetController()->selectGroupIdentifiers(
        {browser->groupArrayController()->groupArray().front().identifier});
    // isGroupSelection is true while the group table holds the latest selection; the row click
    // below turns it false.
    EXPECT_TRUE(browser->isGroupSelection());
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(inspect->isEnabled());
    EXPECT_FALSE(setOperator->isEnabled());

    // One contact chosen.
    selectRows(browser->contactsTableView(), {1});
    EXPECT_FALSE(browser->isGroupSelection());
    // One contact enables Inspect and Delete. Merge stays off until two or more are chosen, as the
    // next selection of rows 0 and 2 shows, and Inspect goes off again there.
    EXPECT_TRUE(inspect->isEnabled());
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(merge->isEnabled());
    selectRows(browser->contactsTableView(), {0, 2});
    EXPECT_FALSE(inspect->isEnabled());
    EXPECT_TRUE(merge->isEnabled());
    // Bulk edit is on while the two contacts are chosen.
    EXPECT_TRUE(toolbar->item(toolbaritems::bulkEdit)->isEnabled());

    // A Google group of the account alone, then with a program's own group.
    const QString cyclists = groupIdentifier(kGroupTitle);
    browser->groupSetController()->selectGroupIdentifiers({cyclists});
    // The account's Google group alone can be deleted and has no set operator. Adding the
    // program's companies group turns that round: Delete goes off and the operator comes on, since
    // two groups combine.
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_FALSE(setOperator->isEnabled());
    browser->groupSetController()->selectGroupIdentifiers({cyclists, companies()});
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_TRUE(setOperator->isEnabled());

    // Hidden and shown again.
    browser->hideToolbar();
    // isVisibleTo tests the toolbar against its window, so the check holds whether or not the
    // window is on screen.
    EXPECT_FALSE(toolbar->isVisibleTo(browser->window()));
    browser->showToolbar();
    EXPECT_TRUE(toolbar->isVisibleTo(browser->window()));
}

TEST_F(BrowserToolbarWindowTest, Keys_BeepOrAskByWhatIsSelected)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    GroupTableView *const groups = browser->groupTableView();
    ContactTableView *const contacts = browser->contactTableView();

    // The All row cannot be deleted.
    selectRows(groups, {0});
    // Backspace works as a delete key on this table, as Delete does on the contacts table below.
    QTest::keyClick(groups, Qt::Key_Backspace);
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(prompter.shown().isEmpty());

    // Contacts of the All row are deleted, by the name of the one selected.
    selectRows(contacts, {2});
    // The name is read at row 2 of the arranged list before the key is pressed, since the prompt's
    // text must name that same contact.
    const QString name =
        browser->contactArrayController()->arrangedObject(2).value(u"name"_qs).toString();
    // The reply is queued before the key. The prompt is raised inside keyClick, so shown() already
    // holds it on the next line.
    prompter.answer(kAlertSecondButtonReturn);
    QTest::keyClick(contacts, Qt::Key_Delete);
    ASSERT_EQ(prompter.shown().size(), 1);
    // The contact's name stands in quotes, and the alert is attached to the browser's own window.
    EXPECT_EQ(prompter.shown().back().prompt.informativeText,
              u"Permanently DELETE  \"%1\" ?"_qs.arg(name));
    EXPECT_EQ(prompter.shown().back().window, browser->window());

    // The toolbar's Delete asks the table touched last: the group of the account, which has no
    // members yet.
    browser->groupSetController()->selectGroupIdentifiers({groupIdentifier(kGroupTitle)});
    // The seeded group has no members, so choosing it leaves the contact list empty.
    ASSERT_EQ(browser->contactArrayController()->rowCount(), 0);
    ASSERT_TRUE(browser->toolbar()->deleteToolbarItem()->isEnabled());
    prompter.answer(kAlertSecondButtonReturn);
    browser->toolbar()->deleteToolbarItem()->trigger();
    ASSERT_EQ(prompter.shown().size(), 2);
    // The message names the kind of record, and the informative text gives the group's title.
    EXPECT_EQ(prompter.shown().back().prompt.message, u"Permanently DELETE a Google Group"_qs);
    EXPECT_EQ(prompter.shown().back().prompt.informativeText,
              u"Permanently DELETE  \"%1\" ?"_qs.arg(kGroupTitle));
    // With no contact in the group, the contacts' Delete beeps.
    QTest::keyClick(contacts, Qt::Key_Backspace);
    // One beep from the All row and one from this key.
    EXPECT_EQ(beeps, 2);
}

TEST_F(BrowserToolbarWindowTest, Closing_StoresTheSlidersAndTheSetOperatorChosenInTheToolbar)
{
    UserDefaults &ud = UserDefaults::standard();
    // The toolbar items are stored before the program starts. The toolbar is then built with the
    // set-operator control and the three sliders but no search item, which the search-field check
    // below relies on.
    ud.setObject(QStringList{toolbaritems::setLogic, toolbaritems::rowHeight,
                             toolbaritems::rowFontSize, toolbaritems::noteFontSize},
                 toolbaritems::toolbarIdentifier);
    // Stored as union, so a true read back after closing can come only from the segment clicked
    // below.
    ud.setBool(false, windowkeys::multipleGroupsUseIntersection);
    ASSERT_TRUE(openBrowser());
    QPointer<BrowserWindowController> browser = mainBrowser();
    BrowserToolbar *const toolbar = browser->toolbar();
    ASSERT_NE(toolbar->rowHeightSlider(), nullptr);
    // Each slider applies at once: the row height becomes the contact table's default section
    // size, and the row font size becomes its font's point size. Both are checked before the
    // window closes.
    toolbar->rowHeightSlider()->setValue(31);
    toolbar->rowFontSizeSlider()->setValue(14);
    toolbar->noteFontSizeSlider()->setValue(17);
    EXPECT_EQ(browser->contactsTableView()->verticalHeader()->defaultSectionSize(), 31);
    EXPECT_EQ(browser->contactsTableView()->font().pointSizeF(), 14);
    // The operator applies to two groups or more.
    browser->groupSetController()->selectGroupIdentifiers(
        {groupIdentifier(kGroupTitle), companies()});
    // segment(true) is the intersection segment. Clicking it while two groups are chosen sets
    // useIntersection, which the window stores on closing.
    QTest::mouseClick(toolbar->segment(true), Qt::LeftButton);
    EXPECT_TRUE(browser->useIntersection());
    // Without a search item in the toolbar the window's own field stays.
    EXPECT_FALSE(browser->searchField()->isHidden());

    browser->window()->close();
    // The QPointer turns null once the controller object is deleted, so this waits for closing to
    // finish before the stored preferences are read.
    ASSERT_TRUE(runUntil([&browser] { return browser.isNull(); }));
    // Each value is read back as the closing window wrote it, for example 31 for the row height
    // set on the slider.
    EXPECT_EQ(ud.doubleForKey(windowkeys::browserRowHeight), 31);
    EXPECT_EQ(ud.doubleForKey(windowkeys::browserRowFontSize), 14);
    EXPECT_EQ(ud.doubleForKey(windowkeys::browserNoteFontSize), 17);
    EXPECT_TRUE(ud.boolForKey(windowkeys::multipleGroupsUseIntersection));
}

TEST_F(BrowserToolbarWindowTest, TheToolbarsSearchFieldSearches)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    QLineEdit *const search = browser->toolbar()->searchField();
    ASSERT_NE(search, nullptr);
    // With the default items the toolbar has its own search field, and the window's field is
    // hidden.
    EXPECT_TRUE(browser->searchField()->isHidden());
    const QString name =
        browser->contactArrayController()->arrangedObject(0).value(u"name"_qs).toString();
    // The name typed in upper case still matches, so the search ignores case. It leaves at least
    // that contact and fewer than all of them.
    QTest::keyClicks(search, name.toUpper());
    EXPECT_GE(browser->contactArrayController()->rowCount(), 1);
    EXPECT_LT(browser->contactArrayController()->rowCount(), kContacts);
    search->clear();
    // Clearing the field brings back all kContacts rows.
    EXPECT_EQ(browser->contactArrayController()->rowCount(), kContacts);

    // A group chosen clears the search where the preferences say so, in the field shown too.
    UserDefaults::standard().setBool(true, u"clearSearchOnGroupSelect"_qs);
    // This preference is removed at the end of the test, since TearDown does not clear it from the
    // shared preferences.
    QTest::keyClicks(search, name.toUpper());
    browser->groupSetController()->selectGroupIdentifiers({companies()});
    // The search is cleared in both places: the toolbar field that shows it and the controller's
    // search string.
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_TRUE(browser->contactArrayController()->searchString().isEmpty());
    UserDefaults::standard().removeObjectForKey(u"clearSearchOnGroupSelect"_qs);
}

TEST_F(BrowserToolbarWindowTest, ColumnCommandsOfTheApplicationReachTheKeyBrowser)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    QHeaderView *const header = browser->contactsTableView()->horizontalHeader();
    // The contact table's header is a TolvanePopupTableHeader whose menu is the columns menu.
    EXPECT_EQ(static_cast<TolvanePopupTableHeader *>(header)->menu(),
              browser->tableColumns()->tableColumnsMenu());
    // A right click on the header opens the columns menu there.
    browser->showWindow();
    QMenu *const menu = browser->tableColumns()->tableColumnsMenu();
    // The window is shown first so the header is laid out. The right press ten pixels from its
    // left, halfway down, then lands on a section.
    QTest::mousePress(header->viewport(), Qt::RightButton, {}, QPoint(10, header->height() / 2));
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    // The factory's choice: the home phone hidden.
    const int homePhone = contactcolumns::columnOf(u"homePhone"_qs);
    EXPECT_TRUE(header->isSectionHidden(homePhone));
    EXPECT_FALSE(header->isSectionHidden(contactcolumns::columnOf(u"name"_qs)));

    browser->window()->activateWindow();
    // Waits until the delegate sees this browser in front, since the application's column command
    // goes to the browser in front.
    ASSERT_TRUE(runUntil([this] { return delegate->isBrowserFront(); }));
    UserDefaults::standard().setBool(true, u"tableColHomePhone"_qs);
    // With tableColHomePhone stored true, the command shows the home phone column and moves it to
    // the last visual place, count() - 1.
    delegate->browserChangeDataField(106);
    EXPECT_FALSE(header->isSectionHidden(homePhone));
    EXPECT_EQ(header->visualIndex(homePhone), header->count() - 1);

    delegate->showTableColumnSheet();
    QDialog *const sheet = browser->tableColumns()->tableColumnSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    // The sheet is parented to the browser window, and closeTableColumnSheet on the browser hides
    // it.
    EXPECT_EQ(sheet->parentWidget(), browser->window());
    browser->closeTableColumnSheet();
    EXPECT_FALSE(sheet->isVisible());
}

TEST_F(BrowserToolbarWindowTest, ContextMenu_FollowsTheSelectionAndSwitchesTheOperator)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    ContactContextMenu *const menu = browser->contextMenu();
    // With a custom context menu policy the table only signals the request. The menu comes from
    // prepareContactContextMenu, which returns the QMenu it filled.
    ASSERT_EQ(browser->contactsTableView()->contextMenuPolicy(), Qt::CustomContextMenu);

    selectRows(browser->contactsTableView(), {1});
    ASSERT_EQ(browser->prepareContactContextMenu(), menu->contactContextMenu());
    // The generated contacts are in My Contacts alone.
    EXPECT_FALSE(menu->item(contactmenuitems::kGroups)->isEnabled());
    EXPECT_FALSE(menu->item(contactmenuitems::kMerge)->isEnabled());
    EXPECT_TRUE(menu->item(contactmenuitems::kFlags)->isEnabled());
    // With only one group chosen, the set-operator item is off, as on the toolbar.
    EXPECT_FALSE(menu->item(contactmenuitems::kSetOperator)->isEnabled());
    selectRows(browser->contactsTableView(), {0, 1});
    browser->prepareContactContextMenu();
    // Merge comes on once two contacts are chosen, read after a new prepareContactContextMenu
    // call.
    EXPECT_TRUE(menu->item(contactmenuitems::kMerge)->isEnabled());
    // Its items and the toolbar's run the window's actions.
    menu->item(contactmenuitems::kFindReplace)->trigger();
    EXPECT_EQ(browser->functionTabView()->selectedIdentifier(), u"Bulk"_qs);
    // Another tab is chosen first, so the toolbar's bulk-edit item is seen to bring the Bulk tab
    // back, just as the menu's find-and-replace item did.
    browser->functionTabView()->selectTabViewItemWithIdentifier(u"MultipleNote"_qs);
    browser->toolbar()->item(toolbaritems::bulkEdit)->trigger();
    EXPECT_EQ(browser->functionTabView()->selectedIdentifier(), u"Bulk"_qs);

    browser->groupSetController()->selectGroupIdentifiers(
        {groupIdentifier(kGroupTitle), companies()});
    browser->prepareContactContextMenu();
    QAction *const setOperator = menu->item(contactmenuitems::kSetOperator);
    EXPECT_TRUE(setOperator->isEnabled());
    // The item's text names the operator it switches to: union is in force, so it offers
    // intersection. Triggering it also checks the toolbar's intersection segment, and the next
    // preparation offers union.
    EXPECT_EQ(setOperator->text(), u"Change to Intersection"_qs);
    setOperator->trigger();
    EXPECT_TRUE(browser->useIntersection());
    EXPECT_TRUE(browser->toolbar()->segment(true)->isChecked());
    browser->prepareContactContextMenu();
    EXPECT_EQ(setOperator->text(), u"Change to Union"_qs);
}

// The desktop search submenu of one contact: its values, searched where Plasma's search is on the
// bus, disabled with the reason where no search is.
TEST_F(BrowserToolbarWindowTest, ContextMenu_SearchesTheDesktopForAValueWhereTheDesktopCan)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    ContactContextMenu *const menu = browser->contextMenu();
    selectRows(browser->contactsTableView(), {1});
    // The chosen contact's name is what the submenu's first item shows and what the search
    // receives.
    const QString name = browser->currentContact().value(u"name"_qs).toString();
    ASSERT_FALSE(name.isEmpty());
    // The tests' bus finds the services this machine installed, Plasma's among them.
    if (desktopsearch::isOffered())
        GTEST_SKIP() << "This machine's session bus starts Plasma's search itself.";

    // With no search service on the bus, the submenu still lists the value but disables it. Both
    // that item and the parent item give the reason as their tool tip, while the parent itself
    // stays enabled.
    browser->prepareContactContextMenu();
    QAction *const search = menu->item(contactmenuitems::kSpotlight);
    ASSERT_EQ(search->menu(), menu->spotlightMenu());
    EXPECT_TRUE(search->isEnabled());
    ASSERT_FALSE(menu->spotlightMenu()->isEmpty());
    QAction *const first = menu->spotlightMenu()->actions().front();
    EXPECT_EQ(first->text(), name);
    EXPECT_FALSE(first->isEnabled());
    EXPECT_EQ(first->toolTip(), desktopsearch::kNoSearchReason);
    EXPECT_EQ(search->toolTip(), desktopsearch::kNoSearchReason);

    DesktopSearchStandIn krunner;
    ASSERT_TRUE(krunner.isRegistered());
    browser->prepareContactContextMenu();
    QAction *const offered = menu->spotlightMenu()->actions().front();
    EXPECT_TRUE(offered->isEnabled());
    EXPECT_NE(search->toolTip(), desktopsearch::kNoSearchReason);
    offered->trigger();
    ASSERT_TRUE(runUntil([&] { return !krunner.queries().isEmpty(); }, 5000));
    EXPECT_EQ(krunner.queries(), QStringList{name});

    // Two contacts chosen: nothing to search for.
    selectRows(browser->contactsTableView(), {0, 1});
    browser->prepareContactContextMenu();
    // With two contacts chosen, the whole desktop search item is off.
    EXPECT_FALSE(search->isEnabled());
}

// The editor sheets open on what the window shows: its inspector's contact and its first chosen
// group.
TEST_F(BrowserToolbarWindowTest, TheSheetsGetTheShownContactAndTheFirstChosenGroup)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    selectRows(browser->contactsTableView(), {1});
    const QString shown = browser->contactArrayController()->gIDAt(1);
    // The shown contact follows the selection through events, so the test waits for its gID before
    // comparing it with the inspector's.
    ASSERT_TRUE(runUntil([&] {
        return browser->currentContact().value(QStringLiteral("gID")).toString() == shown;
    }));
    EXPECT_EQ(browser->currentContact(), browser->inspector()->currentContact());

    browser->groupSetController()->selectGroupIdentifiers({groupIdentifier(kGroupTitle)});
    // firstSelectedGroup gives the group as a map with identifier and groupName keys; with one
    // group chosen, it is that group.
    const QVariantMap group = browser->firstSelectedGroup();
    EXPECT_EQ(group.value(QStringLiteral("identifier")).toString(), groupIdentifier(kGroupTitle));
    EXPECT_EQ(group.value(QStringLiteral("groupName")).toString(), kGroupTitle);
}

// The merge item's title names the contact chosen alone and counts the others; the data label
// follows the data field preference and keeps itself for a value it does not know.
TEST_F(BrowserToolbarWindowTest, MergeTitleAndDataLabelFollowTheSelectionAndThePreference)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    ContactArrayController *const contacts = browser->contactArrayController();
    selectRows(browser->contactsTableView(), {1});
    const QString master = contacts->arrangedObject(1).value(u"name"_qs).toString();
    // The title follows the selection after events, hence the waits, and on failure the title last
    // seen is printed. It names row 1's contact both alone and with rows 0 and 2, counting those
    // two as others.
    ASSERT_TRUE(runUntil([&] {
        return browser->actions()->mergeMenuTitle() == master + u" selected"_qs;
    })) << browser->actions()->mergeMenuTitle().toStdString();
    selectRows(browser->contactsTableView(), {0, 1, 2});
    ASSERT_TRUE(runUntil([&] {
        return browser->actions()->mergeMenuTitle() == u"Merge "_qs + master + u" and 2 other"_qs;
    })) << browser->actions()->mergeMenuTitle().toStdString();

    // Order matters: field 9 expects the label left by field 2, since an unknown value keeps the
    // label it had. After field 1 sets Email, field 3 gives Location, and setDataLabel reads the
    // preference on each call.
    for (const auto &[field, label] : {std::pair{2, "Phonel"}, std::pair{9, "Phonel"},
                                       std::pair{1, "Email"}, std::pair{3, "Location"}}) {
        UserDefaults::standard().setInteger(field, toolbarkeys::browserDataField);
        browser->setDataLabel();
        EXPECT_EQ(browser->dataLabel(), QString::fromLatin1(label)) << field;
    }
}

// The live entries of that kind on the server.
int liveEntries(GDataTestServer &server, const QString &account, GDataEntryBase::Kind kind)
{
    // A missing feed counts as zero. Entries marked deleted are skipped, so a deleted contact
    // lowers the count even while it stays in the feed.
    int count = 0;
    if (const GDataFeedPtr feed = server.entries(account, kind)) {
        for (const GDataEntryPtr &entry : feed->entries())
            count += entry->isDeleted() ? 0 : 1;
    }
    return count;
}

TEST_F(BrowserToolbarWindowTest, ConfirmedDeleteKeys_DeleteOnGoogleAndTheListsFollow)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    ContactArrayController *const contacts = browser->contactArrayController();
    // Counted before deleting, since the server may hold groups besides the seeded one.
    const int groupsBefore = liveEntries(server, kAccount, GDataEntryBase::Kind::ContactGroup);

    selectRows(browser->contactsTableView(), {1});
    const QString gone = contacts->gIDAt(1);
    // Here the first button confirms the deletion, which then reaches the server.
    prompter.answer(kAlertFirstButtonReturn);
    QTest::keyClick(browser->contactTableView(), Qt::Key_Backspace);
    // The wait ends only when the server has one live contact fewer and the list shows the same
    // count.
    ASSERT_TRUE(runUntil([&] {
        return liveEntries(server, kAccount, GDataEntryBase::Kind::Contact) == kContacts - 1 &&
               contacts->rowCount() == kContacts - 1;
    }));
    // The removed gID appears in none of the remaining rows.
    for (int row = 0; row < contacts->rowCount(); ++row)
        EXPECT_NE(contacts->gIDAt(row), gone);

    browser->groupSetController()->selectGroupIdentifiers({groupIdentifier(kGroupTitle)});
    prompter.answer(kAlertFirstButtonReturn);
    QTest::keyClick(browser->groupTableView(), Qt::Key_Delete);
    // The group must be gone from the server and from the group list, where groupIdentifier then
    // returns empty.
    ASSERT_TRUE(runUntil([&] {
        return liveEntries(server, kAccount, GDataEntryBase::Kind::ContactGroup) ==
                   groupsBefore - 1 &&
               groupIdentifier(kGroupTitle).isEmpty();
    }));
    // Neither confirmed delete raises a beep.
    EXPECT_EQ(beeps, 0);
}

} // namespace
