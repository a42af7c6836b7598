// Every command a person can find: the main program's menu bar, the browser's toolbar and the
// context menus of its tables and portrait are walked in the states the commands are meant for,
// and each command must have an enabled item there. Then what the newly reachable items do: the
// double clicks, the group table's menu, Show All, the set operator's title and a picked photo.

#include "app/menus/menuset.h"
#include "app/sheets/contactsheet.h"
#include "app/sheets/groupsheet.h"
#include "app/windows/windowfactory.h"
#include "browser/menus/groupcontextmenu.h"
#include "browser/menus/groupmenuitems.h"
#include "browser/models/contactarraycontroller.h"
#include "browser/models/contactcolumns.h"
#include "browser/models/grouparraycontroller.h"
#include "browser/selection/groupsetcontroller.h"
#include "browser/selection/selectiontexts.h"
#include "browser/tables/grouptableview.h"
#include "browser/toolbar/browsertoolbar.h"
#include "browser/toolbar/toolbaritems.h"
#include "browser/window/browserwindowcontroller.h"
#include "browser/window/windowkeys.h"
#include "google/engine/googlekeys.h"
#include "google/engine/listkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/searchelement.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/beep.h"

#include "tests/support/app/mainprogramtest.h"
#include "tests/support/google/googleentrybuilders.h"
#include "tests/support/scriptedfilechooser.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMultiHash>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Starts the main program signed in to a seeded account, drives its browser into five selection
// states and gathers, for each, every command that an enabled item sends, then checks the state's
// listed commands against them. Items are gathered by recursively walking the menu bar, the
// toolbar's defined items and the browser's three context menus; each menu is first sent
// aboutToShow so that it validates as it would when opened. enter() changes the selection on the
// one browser without resetting anything, so each state builds on what the one before it left
// behind. The other tests trigger the items directly and watch a beep counter, the prompter and
// the server's request log.
constexpr int kContacts = 4;
// The only group seeded on the account. It is seeded with an empty identifier, so tests look up
// its identifier by this title in the group table.
const QString kGroupTitle = QStringLiteral("Cyclists");

// The enabled items found, by the command each sends, with where they were found.
using Routes = QMultiHash<QString, QString>;

// Items from the main program's menu set carry a command that MenuSet reports; any other item
// falls back to its object name. An item with neither yields an empty string, and walkMenu does
// not record it.
QString commandOf(const QAction &item)
{
    const QString command = MenuSet::command(item);
    // The browser's own menus name their items for what they send.
    return command.isEmpty() ? item.objectName() : command;
}

// Records each enabled, visible leaf item under its command, with a path of item texts joined by "
// > ". A command found in several places gets one entry per place, since QMultiHash keeps
// duplicates.
void walkMenu(QMenu &menu, const QString &path, Routes &routes)
{
    // Opened as the user opens it: validated, group menus listed anew.
    emit menu.aboutToShow();
    // The actions are read after aboutToShow, so items that the show handler adds, enables or
    // hides are seen as they are.
    for (QAction *item : menu.actions()) {
        // A disabled or hidden submenu is skipped whole, so none of its items count as reachable,
        // as for a user.
        if (item->isSeparator() || !item->isEnabled() || !item->isVisible())
            continue;
        const QString where = path + QStringLiteral(" > ") + item->text();
        if (item->menu())
            walkMenu(*item->menu(), where, routes);
        else if (!commandOf(*item).isEmpty())
            routes.insert(commandOf(*item), where);
    }
}

// This returns void because gtest's ASSERT macros return from the enclosing function on failure.
// Only bar entries that have a menu are walked.
void walkMenuBar(QWidget *window, Routes &routes)
{
    auto *const bar = window->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr) << "no menu bar on " << window->objectName().toStdString();
    for (QAction *item : bar->actions()) {
        if (item->menu())
            walkMenu(*item->menu(), item->text(), routes);
    }
}

// Toolbar items are matched to their definitions by object name, and items with no definition are
// skipped. The path uses the definition's label, not the item's text.
void walkToolbar(const BrowserToolbar &toolbar, Routes &routes)
{
    for (QAction *item : toolbar.actions()) {
        const toolbaritems::ItemDefinition *const definition =
            toolbaritems::definitionOf(item->objectName());
        if (!definition || !item->isEnabled() || !item->isVisible())
            continue;
        // The set-operator control has no single action of its own. It is recorded under the
        // command the menus use for it, so either place satisfies the toggleSetOperator: check.
        const QString command = definition->control == toolbaritems::Control::SetOperator
                                    ? QStringLiteral("toggleSetOperator:")
                                    : definition->action;
        if (!command.isEmpty())
            routes.insert(command, QStringLiteral("toolbar > ") + definition->label);
    }
}

// Listed in the order in which kRoutes enters them.
enum class State { OneContact, TwoContacts, OneGoogleGroup, TwoGroups, DataLoaderInFront };

// Used only in failure messages. The final return is reached only for a value outside the
// enumerators.
const char *nameOf(State state)
{
    switch (state) {
    case State::OneContact:
        return "one contact selected";
    case State::TwoContacts:
        return "two contacts selected";
    case State::OneGoogleGroup:
        return "one group of the account selected";
    case State::TwoGroups:
        return "two groups selected";
    case State::DataLoaderInFront:
        return "data loader in front";
    }
    return "";
}

// A state, and the commands that must each have at least one enabled item once the state is
// entered. A command such as deleteItems: appears under several states because each state selects
// something different for it to act on.
struct Route
{
    State state;
    std::vector<const char *> commands;
};

// What each state offers, by the commands the program lists for its menus and toolbars.
const Route kRoutes[] = {
    {State::OneContact,
     {"openDataMover:",
      "openBrowserView:",
      "openBrowser2View:",
      "openWebView:",
      "reviewGoogleNames:",
      "refreshGoogleState:",
      "startGoogleABSync:",
      "showPreferencePanel:",
      "changeGoogleAccount:",
      "toggleGroupNav:",
      "toggleBrowserImage:",
      "toggleNotes:",
      "showTableColumnSheet:",
      "showAllAction:",
      "openNewGoogleContact:",
      "newGoogleGroup:",
      "cloneGoogleContact:",
      "editGoogleContact:",
      "deleteItems:",
      "chooseContactPicture:",
      "backupGMail:",
      "restoreGMail:",
      "backupAddressBook:",
      "restoreAddressBook:",
      "verifyAB:",
      "showAboutPanel:"}},
    {State::TwoContacts, {"mergeContacts:", "showBulkEdit:", "deleteItems:"}},
    {State::OneGoogleGroup, {"editGoogleGroup:", "editGroup:", "newGroup:", "deleteItems:"}},
    {State::TwoGroups, {"toggleSetOperator:"}},
    {State::DataLoaderInFront,
     {"uploadFromABGoogleGroupMembers:",
      "uploadFromABAllGoogleContacts:",
      "uploadFromABABGMs:",
      "uploadFromABAllCompanies:",
      "uploadFromABAllPeople:",
      "uploadFromABABGroup:",
      "uploadFromABAllManualGroups:",
      "uploadFromABAllSmartGroups:",
      "removeABAllGoogleGroups:",
      "removeABAllGoogleContacts:",
      "removeABGoogleGroup:",
      "removeABGoogleGroupMembers:",
      "removeABGoogleOnlyEmailContacts:",
      "removeABGoogleNoGroupContacts:",
      "removeABAllSmartGroups:",
      "removeABAllManualGroups:",
      "removeABGroup:",
      "removeABGroupMembers:",
      "removeABAllPeople:",
      "removeABAllCompanies:",
      "removeGoogleGoogleGroupMembers:",
      "removeGoogleGoogleOnlyEmailContacts:",
      "removeGoogleGoogleNoGroupContacts:",
      "removeGoogleAllGoogleContacts:",
      "removeGoogleABGroupMembers:",
      "removeGoogleAllPeople:",
      "removeGoogleAllCompanies:",
      "removeGoogleAllGoogleGroups:",
      "removeGoogleGoogleGroup:",
      "downloadFromGoogleGoogleGroupMembers:",
      "downloadFromGoogleNoGroupContacts:",
      "downloadFromGoogleOnlyEmailContacts:",
      "downloadFromGoogleAllGoogleContacts:",
      "downloadFromGoogleABGroupMembers:",
      "downloadFromGoogleCompanies:",
      "downloadFromGooglePeople:",
      "downloadFromGoogleGoogleGroup:",
      "downloadFromGoogleAllGroups:",
      "backupGMail:",
      "restoreGMail:",
      "backupAddressBook:",
      "restoreAddressBook:"}},
};

// The main program signed in to an account of four contacts and one group, with three people,
// a group and a smart group in the address book: the start-up opens the browser.
class CommandRoutesTest : public MainProgramTest
{
protected:
    void SetUp() override
    {
        // The window maker is registered before the program starts, so the browser created at
        // start-up is a BrowserWindowController and browser() can cast it.
        MainProgramTest::SetUp();
        windowfactory::setMaker(WindowController::Kind::Browser,
                                [] { return std::make_unique<BrowserWindowController>(); });
        storePassword(kPassword);
        // The account gets kContacts contacts; openBrowser waits for exactly that many rows.
        server.generateContacts(kAccount, kContacts);
        server.seedGroups(kAccount, {makeGroup(QString(), kGroupTitle)});
        AddressBook *const book = AddressBook::shared();
        // All three people share the last name Lee, so the smart group created below matches each
        // of them.
        for (int i = 0; i < 3; ++i) {
            const PersonPtr person = Person::create();
            person->setValueForProperty(QStringLiteral("Reader%1").arg(i), kABFirstNameProperty);
            person->setValueForProperty(QStringLiteral("Lee"), kABLastNameProperty);
            ASSERT_TRUE(book->addRecord(person));
        }
        const GroupPtr group = Group::create();
        group->setValueForProperty(QStringLiteral("Neighbours"), kABGroupNameProperty);
        ASSERT_TRUE(book->addRecord(group));
        const GroupPtr smart = Group::createSmartGroup(
            SearchElement::forProperty(RecordClass::Person, kABLastNameProperty, {}, {},
                                       QStringLiteral("Lee"), SearchElement::Comparison::Equal));
        smart->setValueForProperty(QStringLiteral("Lees"), kABGroupNameProperty);
        ASSERT_TRUE(book->addRecord(smart));
        // Saved before the program starts, so the address book it opens already holds these
        // records.
        ASSERT_TRUE(book->save());
        UserDefaults::standard().setInteger(1, QStringLiteral("systemGroupUseAll"));
        // Cleared so that no value left by an earlier test carries over into this one.
        UserDefaults::standard().removeObjectForKey(toolbaritems::toolbarIdentifier);
        // With this cleared, the set operator starts as union, which is what the set-operator
        // tests expect the item's first text to show.
        UserDefaults::standard().removeObjectForKey(windowkeys::multipleGroupsUseIntersection);
        // Beeps are counted instead of sounded. The previous handler is kept so TearDown can put
        // it back.
        previousBeep = beep::setHandler([this] { ++beeps; });
    }

    void TearDown() override
    {
        // The handler is restored before the base teardown so later tests do not call back into
        // this destroyed fixture. The operator key is cleared again because tests switch it.
        beep::setHandler(previousBeep);
        UserDefaults::standard().removeObjectForKey(windowkeys::multipleGroupsUseIntersection);
        MainProgramTest::TearDown();
    }

    BrowserWindowController *browser() const
    {
        // Null until start-up has made the browser; openBrowser polls until it is not.
        return qobject_cast<BrowserWindowController *>(delegate->googleBrowserWindowController());
    }

    bool openBrowser()
    {
        // Returns false if start-up fails, if the wait times out or if the browser cannot be made
        // the key window. Waiting for all rows and the seeded group ensures both tables are loaded
        // before any test selects in them.
        if (!startProgram())
            return false;
        return runUntil([this] {
                   return browser() && browser()->contactArrayController() &&
                          browser()->contactArrayController()->rowCount() == kContacts &&
                          !groupIdentifier(kGroupTitle).isEmpty();
               }) &&
               makeKey(browser());
    }

    QString groupIdentifier(const QString &title) const
    {
        // A linear search that returns the first row with this title, or an empty string if there
        // is none. openBrowser treats the empty result as "not loaded yet".
        for (const GroupRow &row : browser()->groupArrayController()->groupArray()) {
            if (row.groupName == title)
                return row.identifier;
        }
        return {};
    }

    int groupRow(const QString &identifier) const
    {
        // Returns the table row holding the identifier, or -1 if no row does.
        const QList<GroupRow> &rows = browser()->groupArrayController()->groupArray();
        for (int row = 0; row < rows.size(); ++row) {
            if (rows[row].identifier == identifier)
                return row;
        }
        return -1;
    }

    static QString companies()
    {
        // The identifier of the program's own group, read from the user defaults. Tests use it as
        // "a group of the program", in contrast to the account's group.
        return UserDefaults::standard().stringForKey(listkeys::systemGroupCompany);
    }

    static void selectRows(QTableView *table, const QList<int> &rows)
    {
        // Only column 0 of each row is selected, and the Rows flag widens it to the full row.
        // ClearAndSelect replaces any earlier selection, so rows {0, 2} leave row 1 unselected.
        QItemSelection chosen;
        for (const int row : rows)
            chosen.select(table->model()->index(row, 0), table->model()->index(row, 0));
        table->selectionModel()->select(chosen, QItemSelectionModel::ClearAndSelect |
                                                    QItemSelectionModel::Rows);
    }

    // Every enabled item of the window in front: its menu bar and, in a browser, its toolbar and
    // the context menus of its tables and portrait.
    Routes routesOf(WindowController *controller)
    {
        Routes routes;
        // Every window has a menu bar; only a browser also adds its toolbar and context menus, so
        // the data loader is judged by its menu bar alone.
        walkMenuBar(controller->window(), routes);
        if (auto *const shown = qobject_cast<BrowserWindowController *>(controller)) {
            walkToolbar(*shown->toolbar(), routes);
            // Each prepare call builds its menu for the current selection and returns it; walkMenu
            // then also sends aboutToShow.
            walkMenu(*shown->prepareContactContextMenu(), QStringLiteral("contact menu"), routes);
            walkMenu(*shown->prepareGroupContextMenu(), QStringLiteral("group menu"), routes);
            walkMenu(*shown->preparePortraitMenu(), QStringLiteral("portrait menu"), routes);
        }
        return routes;
    }

    WindowController *enter(State state)
    {
        // Returns the controller that should be in front for the state. The caller makes it key,
        // because menus validate against the window in front.
        GroupSetController *const groups = browser()->groupSetController();
        switch (state) {
        case State::OneContact:
            selectRows(browser()->contactsTableView(), {1});
            return browser();
        case State::TwoContacts:
            selectRows(browser()->contactsTableView(), {0, 2});
            return browser();
        case State::OneGoogleGroup:
            groups->selectGroupIdentifiers({groupIdentifier(kGroupTitle)});
            return browser();
        case State::TwoGroups:
            // The account's group combined with the program's group: the set operator is meant to
            // be offered only for two groups or more.
            groups->selectGroupIdentifiers({groupIdentifier(kGroupTitle), companies()});
            return browser();
        case State::DataLoaderInFront:
            // The data loader opens over the browser and leaves its selection as it was.
            delegate->openDataMover();
            return delegate->dataMoverWindowController();
        }
        return nullptr;
    }

    // Counts the beeps made since SetUp; the double-click test expects none.
    int beeps = 0;
    // The handler that was in place before SetUp, returned by beep::setHandler.
    std::function<void()> previousBeep;
};

TEST_F(CommandRoutesTest, EveryCommandHasAnEnabledItemInTheStateItIsFor)
{
    ASSERT_TRUE(openBrowser());
    // The states run in table order. Missing commands use EXPECT, so every gap in a state is
    // reported, while a missing window stops the test.
    for (const Route &route : kRoutes) {
        WindowController *const front = enter(route.state);
        ASSERT_NE(front, nullptr) << nameOf(route.state);
        ASSERT_TRUE(makeKey(front)) << nameOf(route.state);
        const Routes routes = routesOf(front);
        for (const char *command : route.commands)
            EXPECT_TRUE(routes.contains(QLatin1String(command)))
                << command << " has no enabled item with " << nameOf(route.state);
    }
}

TEST_F(CommandRoutesTest, ItemsThatWouldDoNothingAreDisabled)
{
    ASSERT_TRUE(openBrowser());
    // The All row has no name at Google to change.
    browser()->groupSetController()->selectGroupIdentifiers(
        {browser()->groupArrayController()->groupArray().front().identifier});
    const Routes routes = routesOf(browser());
    for (const char *command : {"editGoogleGroup:", "editGroup:"})
        EXPECT_FALSE(routes.contains(QLatin1String(command))) << command;

    // Without a browser in front the browser's commands are not offered.
    delegate->openDataMover();
    ASSERT_TRUE(makeKey(delegate->dataMoverWindowController()));
    const Routes loader = routesOf(delegate->dataMoverWindowController());
    for (const char *command : {"cloneGoogleContact:", "editGoogleGroup:", "showAllAction:"})
        EXPECT_FALSE(loader.contains(QLatin1String(command))) << command;
}

TEST_F(CommandRoutesTest, DoubleClicksOpenTheEditorOfWhatWasClicked)
{
    ASSERT_TRUE(openBrowser());
    QTableView *const contacts = browser()->contactsTableView();
    // The plain click first makes the cell's row selected, so the double click that follows acts
    // on that row.
    const auto doubleClick = [](QTableView *table, int row, int column) {
        const QRect cell = table->visualRect(table->model()->index(row, column));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    };
    doubleClick(contacts, 1, contactcolumns::columnOf(QStringLiteral("name")));
    ASSERT_TRUE(runUntil([this] {
        return delegate->editContactPanel() && delegate->editContactPanel()->isVisible();
    }));
    // The panel must show the contact in row 1, matched by its Google identifier.
    EXPECT_EQ(delegate->currentContact().value(QStringLiteral("gID")),
              browser()->currentContact().value(QStringLiteral("gID")));
    // Cancelled so the contact panel is closed before the group clicks.
    delegate->cancelEditGoogleContact();

    // Only a group of the account opens the group sheet; the rows of the program and Google's
    // own do not.
    QTableView *const groups = browser()->groupsTableView();
    const int own = groupRow(companies());
    doubleClick(groups, own, 0);
    // One pass of the event loop gives any queued opening a chance to run before the check that
    // the panel stayed closed.
    QCoreApplication::processEvents();
    // The panel may never have been created, or it may exist but be hidden; both pass.
    EXPECT_TRUE(!delegate->newGroupPanel() || !delegate->newGroupPanel()->isVisible());
    const int cyclists = groupRow(groupIdentifier(kGroupTitle));
    doubleClick(groups, cyclists, 0);
    ASSERT_TRUE(runUntil(
        [this] { return delegate->newGroupPanel() && delegate->newGroupPanel()->isVisible(); }));
    // The sheet opened to edit the existing group, not to create a new one.
    EXPECT_FALSE(delegate->newGroupFlag());
    EXPECT_EQ(delegate->newGroupPanel()->groupName()->text(), kGroupTitle);
    // Neither double click, including the one on the program's row, may beep.
    EXPECT_EQ(beeps, 0);
}

TEST_F(CommandRoutesTest, TheGroupMenuIsEnabledByTheSelectedRows)
{
    ASSERT_TRUE(openBrowser());
    struct Case
    {
        const char *what;
        QStringList rows;
        bool edit;
        bool remove;
        bool setOperator;
    };
    // The All row is the front row of the group table.
    const QString all = browser()->groupArrayController()->groupArray().front().identifier;
    const QString cyclists = groupIdentifier(kGroupTitle);
    // For example, the account's group alone enables Edit and Delete, but adding the program's
    // group disables both and enables the set operator instead.
    const Case cases[] = {
        {"the All row", {all}, false, false, false},
        {"a group of the program", {companies()}, false, false, false},
        {"a group of the account", {cyclists}, true, true, false},
        {"a group of the account and one of the program",
         {cyclists, companies()},
         false,
         false,
         true},
    };
    for (const Case &c : cases) {
        browser()->groupSetController()->selectGroupIdentifiers(c.rows);
        // The menu is re-validated for each selection before its items are read.
        browser()->prepareGroupContextMenu();
        GroupContextMenu *const menu = browser()->groupContextMenu();
        EXPECT_TRUE(menu->item(groupmenuitems::newGroup)->isEnabled()) << c.what;
        EXPECT_EQ(menu->item(groupmenuitems::editGroup)->isEnabled(), c.edit) << c.what;
        EXPECT_EQ(menu->item(groupmenuitems::deleteGroups)->isEnabled(), c.remove) << c.what;
        EXPECT_EQ(menu->item(groupmenuitems::toggleSetOperator)->isEnabled(), c.setOperator)
            << c.what;
    }
    // Deleting is refused by the preferences as the toolbar's Delete is.
    UserDefaults::standard().setBool(true, googlekeys::gmUpdateNeverRemoveGroups);
    browser()->groupSetController()->selectGroupIdentifiers({groupIdentifier(kGroupTitle)});
    browser()->prepareGroupContextMenu();
    EXPECT_FALSE(browser()->groupContextMenu()->item(groupmenuitems::deleteGroups)->isEnabled());
    UserDefaults::standard().removeObjectForKey(googlekeys::gmUpdateNeverRemoveGroups);

    // Its Delete asks before the selected group goes.
    browser()->prepareGroupContextMenu();
    browser()->groupContextMenu()->item(groupmenuitems::deleteGroups)->trigger();
    // Only checks that a prompt appeared. It is never answered, so the group is not removed within
    // this test.
    ASSERT_TRUE(runUntil([this] { return !prompter.shown().isEmpty(); }));
}

TEST_F(CommandRoutesTest, ShowAllListsEveryContactWithNoGroupSelected)
{
    ASSERT_TRUE(openBrowser());
    GroupSetController *const groups = browser()->groupSetController();
    groups->selectGroupIdentifiers({groupIdentifier(kGroupTitle)});
    // The seeded group has no members, so selecting it empties the contact list.
    ASSERT_EQ(browser()->contactArrayController()->rowCount(), 0);

    // Checking the box clears the group selection and lists all four contacts.
    browser()->showAllBox()->setChecked(true);
    EXPECT_TRUE(groups->showAll());
    EXPECT_TRUE(groups->selectedGroupIdentifiers().isEmpty());
    EXPECT_EQ(browser()->contactArrayController()->rowCount(), kContacts);

    // A group chosen turns the control off; off with nothing chosen goes back to the All row.
    groups->selectGroupIdentifiers({groupIdentifier(kGroupTitle)});
    EXPECT_FALSE(browser()->showAllBox()->isChecked());
    EXPECT_FALSE(groups->showAll());
    EXPECT_EQ(browser()->contactArrayController()->rowCount(), 0);
    // Switched on and then off again, with no group chosen, so the off case falls back to the All
    // row.
    browser()->showAllBox()->setChecked(true);
    browser()->showAllBox()->setChecked(false);
    EXPECT_EQ(groups->selectedGroupIdentifiers(),
              QStringList{browser()->groupArrayController()->groupArray().front().identifier});
    EXPECT_EQ(browser()->contactArrayController()->rowCount(), kContacts);

    // The main menu's item turns it on.
    groups->selectGroupIdentifiers({groupIdentifier(kGroupTitle)});
    // The main menu's item, unlike the box, is triggered through its action.
    delegate->menuSet()->action(QStringLiteral("showAllAction:"))->trigger();
    EXPECT_TRUE(browser()->showAllBox()->isChecked());
    EXPECT_TRUE(groups->selectedGroupIdentifiers().isEmpty());
    EXPECT_EQ(browser()->contactArrayController()->rowCount(), kContacts);
}

TEST_F(CommandRoutesTest, TheSetOperatorItemNamesTheOtherChoiceWhereverItWasSwitched)
{
    ASSERT_TRUE(openBrowser());
    QAction *const item = delegate->menuSet()->action(QStringLiteral("toggleSetOperator:"));
    // The operator starts as union because SetUp cleared the key, so the item offers intersection.
    EXPECT_EQ(item->text(), selectiontexts::changeToIntersection);
    // The toolbar's control combines two groups or more.
    browser()->groupSetController()->selectGroupIdentifiers(
        {groupIdentifier(kGroupTitle), companies()});
    // Clicking this segment switches the browser to intersection, as the next check shows, and the
    // menu item's text follows it at once.
    browser()->toolbar()->segment(true)->click();
    EXPECT_TRUE(browser()->useIntersection());
    EXPECT_EQ(item->text(), selectiontexts::changeToUnion);
    // Triggering the item switches back, and its text updates in the same call.
    item->trigger();
    EXPECT_FALSE(browser()->useIntersection());
    EXPECT_EQ(item->text(), selectiontexts::changeToIntersection);
}

TEST_F(CommandRoutesTest, TheSetOperatorItemNamesTheMainBrowsersChoiceAsItsMenuOpens)
{
    ASSERT_TRUE(openBrowser());
    QAction *const item = delegate->menuSet()->action(QStringLiteral("toggleSetOperator:"));
    delegate->openBrowser2View();
    // Only the second browser is held in this cache; the main browser is not.
    ASSERT_EQ(delegate->browserControllerCache().size(), 1u);
    auto *const second =
        qobject_cast<BrowserWindowController *>(delegate->browserControllerCache().begin()->second);
    ASSERT_NE(second, nullptr);
    // The second browser's sign-in is dismissed, so it stays unsigned while its operator is
    // switched.
    second->loginPanel()->reject();
    // The other account's browser switches its own operator; the item switches the main one's.
    second->groupSetController()->toggleSetOperator();
    // The item's text first follows the browser that switched last, even though the main browser
    // is still on union.
    EXPECT_EQ(item->text(), selectiontexts::changeToUnion);
    ASSERT_FALSE(browser()->useIntersection());
    // Opening the third top-level menu re-reads the main browser's operator and resets the item's
    // text from it.
    emit delegate->menuSet()->mainMenu().at(2)->aboutToShow();
    EXPECT_EQ(item->text(), selectiontexts::changeToIntersection);
}

TEST_F(CommandRoutesTest, APickedPictureGoesUnchangedToTheSelectedContactsPhoto)
{
    ASSERT_TRUE(openBrowser());
    // An 8 by 8 PNG, saved to a path that the chooser is scripted to answer with.
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString path = library(QStringLiteral("picked.png"));
    ASSERT_TRUE(picture.save(path));

    selectRows(browser()->contactsTableView(), {1});
    // The last segment of the contact's Google identifier; the photo upload's URL ends with it.
    const QString localId =
        browser()->currentContact().value(QStringLiteral("gID")).toString().section(u'/', -1);
    ScriptedFileChooser chooser;
    chooser.answer(path);
    // The log is cleared so that the search below sees only requests made after the pick.
    server.clearRequestLog();
    QMenu *const menu = browser()->preparePortraitMenu();
    // The first item of the portrait menu chooses a picture; it must be enabled with one contact
    // selected.
    ASSERT_TRUE(menu->actions().front()->isEnabled());
    menu->actions().front()->trigger();
    ASSERT_EQ(chooser.shown().size(), 1);
    EXPECT_EQ(chooser.shown().front().choice.prompt, QStringLiteral("Set"));
    // Returns the first logged request to the photo media URL for this contact, or an empty object
    // until one has been logged.
    const auto upload = [this, &localId]() -> QJsonObject {
        for (const QJsonValue &request : server.requestLog()) {
            const QJsonObject entry = request.toObject();
            if (entry.value("url").toString().contains(QStringLiteral("/photos/media/")) &&
                entry.value("url").toString().endsWith(localId))
                return entry;
        }
        return {};
    };
    ASSERT_TRUE(runUntil([&upload] { return !upload().isEmpty(); }));
    EXPECT_EQ(upload().value("method").toString(), QStringLiteral("PUT"));
    // The file's own bytes, where a picture of the portrait editor is made into a JPEG.
    const QString body = upload().value("body").toString();
    // PNG chunk names in the body show that the file's bytes were sent as they are, and the
    // missing JFIF marker shows they were not re-encoded as JPEG.
    EXPECT_TRUE(body.contains(QStringLiteral("IHDR")) && body.contains(QStringLiteral("IEND")));
    EXPECT_FALSE(body.contains(QStringLiteral("JFIF")));

    // Several contacts selected: no one contact to choose for.
    selectRows(browser()->contactsTableView(), {0, 2});
    // With rows 0 and 2 selected there is no one contact to set a photo for, so the item is
    // disabled.
    EXPECT_FALSE(browser()->preparePortraitMenu()->actions().front()->isEnabled());
}

} // namespace
