/*
 * Builds the application's menus and routes their commands to the code that carries them out.
 * setUpMenus creates the MenuSet and gives it callbacks for group names and item validation. It
 * connects the set's trigger signal so that each command is validated again and then dispatched by
 * performMenuCommand. Commands that forwardedcommands knows go to the data mover window
 * controller, and every other name is looked up in the static table in performOwnCommand.
 * validateMenuItem and commandIsEnabled set each item's enabled state from the key window, the
 * Google tools and the user defaults, and the remaining methods carry out single commands.
 */
#include "app/delegate/appdelegate.h"

#include "addressbook/groups/grouplists.h"
#include "addressbook/records/emaillookup.h"
#include "app/appkeys.h"
#include "app/apptexts.h"
#include "app/bundleinfo.h"
#include "app/menus/commandtexts.h"
#include "app/menus/forwardedcommands.h"
#include "app/windows/windowfactory.h"
#include "foundation/log.h"
#include "foundation/vozuveva/vozuvevaappcontrol.h"
#include "google/browser/pseudogroups.h"
#include "google/engine/googlecontacttool.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/prompter.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLayout>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <QWindow>

namespace {

// Source name passed to tlog::value when forwardToDataLoader logs a sender.
const QString kClass = QStringLiteral("AppDelegate");

// Returns the sender's text when it is a QAction and an empty string for any other object or null,
// so the log line never fails for lack of an item.
QString titleOf(QObject *sender)
{
    const auto *const item = qobject_cast<const QAction *>(sender);
    return item ? item->text() : QString();
}

} // namespace

void AppDelegate::setUpMenus()
{
    // The lambdas below capture this, and the delegate owns the set through this pointer, so the
    // set never runs a callback after the delegate has gone.
    m_menuSet = std::make_unique<MenuSet>();
    m_menuSet->setGroupNames(
        [this](MenuSet::GroupSource source) { return groupMenuNames(source); });
    m_menuSet->setValidator([this](const QAction &item) { return validateMenuItem(item); });
    connect(m_menuSet.get(), &MenuSet::commandTriggered, this,
            [this](const QString &command, QAction *item) {
                // An item enabled for the window that was in front does not run for another.
                if (!validateMenuItem(*item)) {
                    // The item stays disabled until validation next runs over it, for example on
                    // the next focus change.
                    item->setEnabled(false);
                    return;
                }
                performMenuCommand(command, item);
            });
    // The active window is known once the focus change has been handled whole.
    connect(qApp, &QGuiApplication::focusWindowChanged, m_menuSet.get(), [this] {
        // The zero-delay timer runs validation on a later pass of the event loop, and because its
        // context is the menu set the call is dropped if the set is destroyed first.
        QTimer::singleShot(0, m_menuSet.get(), [this] { m_menuSet->validateAll(); });
    });
    // The set operator item switches the main browser: as the View menu opens it names that
    // browser's other choice, whatever a browser of another account said last.
    connect(m_menuSet->mainMenu().at(2), &QMenu::aboutToShow, this, [this] {
        // With no main browser controller the title is left as it was last set.
        if (m_googleBrowserWindowController)
            setBrowserSetModeMenuTitle(m_googleBrowserWindowController->useIntersection()
                                           ? apptexts::changeToUnion
                                           : apptexts::changeToIntersection);
    });
    // Gives every item its first enabled state before any window has taken focus.
    m_menuSet->validateAll();
}

void AppDelegate::attachMenuBar(WindowController *controller)
{
    // A null controller, or one without a window, gets no menu bar.
    QWidget *const window = controller ? controller->window() : nullptr;
    if (!window)
        return;
    if (auto *const mainWindow = qobject_cast<QMainWindow *>(window)) {
        // Each window gets a menu bar newly built for it. QMainWindow::setMenuBar makes the window
        // the bar's owner.
        mainWindow->setMenuBar(m_menuSet->buildMenuBar(mainWindow));
        return;
    }
    // A window that is not a QMainWindow shows the bar through its layout, and a window without a
    // layout gets no bar.
    if (QLayout *const layout = window->layout())
        layout->setMenuBar(m_menuSet->buildMenuBar(window));
}

QMenu *AppDelegate::buildStatusMenu(QWidget *parent) const
{
    // m_menuSet is used unchecked here, so setUpMenus must have run first.
    return m_menuSet->buildStatusMenu(parent);
}

bool AppDelegate::performMenuCommand(const QString &command, QObject *sender)
{
    // Forwarded names are checked before the delegate's own table, so a name in both goes to the
    // data loader. It returns true even when no data mover window exists and the command does
    // nothing.
    if (forwardedcommands::lookup(command)) {
        forwardToDataLoader(command, sender);
        return true;
    }
    // Returns false for a name that neither the forwarded list nor the delegate's own table knows.
    return performOwnCommand(command, sender);
}

bool AppDelegate::performOwnCommand(const QString &command, QObject *sender)
{
    using Operation = std::function<void(AppDelegate &, QObject *)>;
    // The table is built once, on the first call. Its keys must match the command strings of the
    // MenuSet items exactly, colon included. Most entries ignore the sender; the refresh and
    // column entries pass it on.
    static const QHash<QString, Operation> operations = {
        {QStringLiteral("openDataMover:"),
         [](AppDelegate &d, QObject *) {
             d.openDataMover();
         }},
        {QStringLiteral("openBrowserView:"),
         [](AppDelegate &d, QObject *) {
             d.openBrowserView();
         }},
        {QStringLiteral("openBrowser2View:"),
         [](AppDelegate &d, QObject *) {
             d.openBrowser2View();
         }},
        {QStringLiteral("openWebView:"),
         [](AppDelegate &d, QObject *) {
             d.openWebView();
         }},
        {QStringLiteral("reviewGoogleNames:"),
         [](AppDelegate &d, QObject *) {
             d.reviewGoogleNames();
         }},
        {QStringLiteral("refreshGoogleState:"),
         [](AppDelegate &d, QObject *s) {
             // The sender may be a window controller, which refreshGoogleState prefers over the
             // key window.
             d.refreshGoogleState(s);
         }},
        {QStringLiteral("toggleGroupNav:"),
         [](AppDelegate &d, QObject *) {
             d.toggleGroupNav();
         }},
        {QStringLiteral("toggleBrowserImage:"),
         [](AppDelegate &d, QObject *) {
             d.toggleBrowserImage();
         }},
        {QStringLiteral("toggleNotes:"),
         [](AppDelegate &d, QObject *) {
             d.toggleNotes();
         }},
        {QStringLiteral("toggleSetOperator:"),
         [](AppDelegate &d, QObject *) {
             d.toggleSetOperator();
         }},
        {QStringLiteral("showTableColumnSheet:"),
         [](AppDelegate &d, QObject *) {
             d.showTableColumnSheet();
         }},
        {QStringLiteral("showTableColumn:"),
         [](AppDelegate &d, QObject *s) {
             // The triggering item's tag chooses which column is shown.
             d.chooseTableColumn(s, true);
         }},
        {QStringLiteral("hideTableColumn:"),
         [](AppDelegate &d, QObject *s) {
             d.chooseTableColumn(s, false);
         }},
        {QStringLiteral("verifyAB:"),
         [](AppDelegate &d, QObject *) {
             d.verifyAB();
         }},
        {QStringLiteral("startGoogleABSync:"),
         [](AppDelegate &d, QObject *) {
             d.startGoogleABSync();
         }},
        {QStringLiteral("quitTolvane:"),
         [](AppDelegate &d, QObject *) {
             d.quitTolvane();
         }},
        // Preferences, and the browser toolbar's commands; the show and hide item names what it
        // will do next.
        {QStringLiteral("showPreferencePanel:"),
         [](AppDelegate &d, QObject *) {
             d.showPreferencePanel();
         }},
        {QStringLiteral("customize:"),
         [](AppDelegate &d, QObject *) {
             d.customize();
         }},
        {QStringLiteral("showhide:"),
         [](AppDelegate &d, QObject *sender) {
             d.showhide();
             // The item is renamed only when the sender is a QAction, so that its text names the
             // next toggle.
             if (auto *const item = qobject_cast<QAction *>(sender))
                 item->setText(d.toolbarMenuVerb());
         }},
        {QStringLiteral("showAllAction:"),
         [](AppDelegate &d, QObject *) {
             // Passed on unchanged to the window in front; commandIsEnabled allows it only while a
             // browser is the key window.
             d.forwardCommand(QStringLiteral("showAllAction:"));
         }},
        // The editor sheets, on the browser in front.
        {QStringLiteral("openNewGoogleContact:"),
         [](AppDelegate &d, QObject *) {
             d.openNewGoogleContact();
         }},
        {QStringLiteral("cloneGoogleContact:"),
         [](AppDelegate &d, QObject *) {
             d.cloneGoogleContact();
         }},
        {QStringLiteral("newGoogleGroup:"),
         [](AppDelegate &d, QObject *) {
             d.newGoogleGroup();
         }},
        {QStringLiteral("editGoogleGroup:"),
         [](AppDelegate &d, QObject *) {
             d.editGoogleGroup();
         }},
        // Backups and restores of either side.
        {QStringLiteral("backupGMail:"),
         [](AppDelegate &d, QObject *) {
             d.backupGMail();
         }},
        {QStringLiteral("restoreGMail:"),
         [](AppDelegate &d, QObject *) {
             d.restoreGMail();
         }},
        {QStringLiteral("backupAddressBook:"),
         [](AppDelegate &d, QObject *) {
             d.backupAddressBook();
         }},
        {QStringLiteral("restoreAddressBook:"),
         [](AppDelegate &d, QObject *) {
             d.restoreAddressBook();
         }},
        // The account, the web pages and what the program is.
        {QStringLiteral("changeGoogleAccount:"),
         [](AppDelegate &d, QObject *) {
             d.changeGoogleAccount();
         }},
        {QStringLiteral("openHomePage:"),
         [](AppDelegate &d, QObject *) {
             d.openHomePage();
         }},
        {QStringLiteral("openManuaPage:"),
         [](AppDelegate &d, QObject *) {
             d.openManuaPage();
         }},
        {QStringLiteral("openFAQPage:"),
         [](AppDelegate &d, QObject *) {
             d.openFAQPage();
         }},
        {QStringLiteral("openSupportForum:"),
         [](AppDelegate &d, QObject *) {
             d.openSupportForum();
         }},
        {QStringLiteral("openGoogleContactPage:"),
         [](AppDelegate &d, QObject *) {
             d.openGoogleContactPage();
         }},
        {QStringLiteral("showAboutPanel:"),
         [](AppDelegate &d, QObject *) {
             d.showAboutPanel();
         }},
    };
    const auto found = operations.constFind(command);
    // An unknown name returns false, so the caller can tell that it went unhandled.
    if (found == operations.cend())
        return false;
    (*found)(*this, sender);
    return true;
}

void AppDelegate::forwardToDataLoader(const QString &command, QObject *sender)
{
    // The lookup gives the name the data loader receives and which object is passed as its
    // argument.
    const std::optional<forwardedcommands::Forwarded> forwarded =
        forwardedcommands::lookup(command);
    if (!forwarded)
        return;
    // This one command logs the title of the item that sent it, which for a group item is the
    // group's name.
    if (command == QLatin1String("uploadFromABABGroup:"))
        tlog::value(kClass, command, QStringLiteral("sender"), titleOf(sender));
    WindowController *const loader = m_dataMoverWindowController;
    // Without a data mover window the command is dropped silently; commandIsEnabled keeps these
    // items disabled in that case.
    if (!loader)
        return;
    QObject *const passed =
        forwarded->sender == forwardedcommands::Sender::MenuItem ? sender : this;
    loader->performCommand(forwarded->sentAs, QVariant::fromValue(passed));
}

void AppDelegate::chooseTableColumn(QObject *sender, bool shown)
{
    const auto *const item = qobject_cast<const QAction *>(sender);
    // Only a QAction sender acting on a browser in front changes a column.
    if (!item || !isBrowserFront())
        return;
    // The show and hide items of one column share the tag's last digit.
    const int column = 100 + MenuSet::tag(*item) % 10;
    forwardCommand(shown ? QStringLiteral("showTableColumn:") : QStringLiteral("hideTableColumn:"),
                   column);
}

bool AppDelegate::validateMenuItem(const QAction &item) const
{
    // Items whose command would do nothing in the present state are disabled, so that what the
    // menu offers is what runs.
    const QString command = MenuSet::command(item);
    // A command with its own rule in commandIsEnabled decides first; items with no rule fall
    // through to the tag checks.
    if (!command.isEmpty()) {
        if (const std::optional<bool> enabled = commandIsEnabled(command))
            return *enabled;
    }
    const int tag = MenuSet::tag(item);
    // Tags 99 to 128 mark column items, and all of them are disabled unless a browser is in front.
    const bool columnItem = tag >= 99 && tag <= 128;
    if (!isBrowserFront())
        return !columnItem;
    const bool showItem = tag >= 100 && tag <= 108;
    const bool hideItem = tag >= 120 && tag <= 128;
    // Tags 99 and 109 to 119 fall in the column range but are neither show nor hide items, so they
    // stay enabled while a browser is in front.
    if (!showItem && !hideItem)
        return true;
    // Indexed by the tag's last digit, 0 to 8: tag 125 gives index 5, workLocation, and tag 100
    // gives mobilePhone. Tags in the show and hide ranges never reach 9.
    static const QString identifiers[] = {
        QStringLiteral("mobilePhone"), QStringLiteral("org"),       QStringLiteral("job"),
        QStringLiteral("workPhone"),   QStringLiteral("workEmail"), QStringLiteral("workLocation"),
        QStringLiteral("homePhone"),   QStringLiteral("homeEmail"), QStringLiteral("homeLocation"),
    };
    // isBrowserFront was checked above, so a browser controller is in front here.
    const bool shownNow = keyWindowController()->hasContactTableColumn(identifiers[tag % 10]);
    // A show item is enabled only while its column is hidden, and a hide item only while it is
    // shown.
    return showItem ? !shownNow : shownNow;
}

std::optional<bool> AppDelegate::commandIsEnabled(const QString &command) const
{
    WindowController *const key = keyWindowController();
    // False when there is no key window controller, which disables every rule that needs a browser
    // in front.
    const bool browserFront = key && key->kind() == WindowController::Kind::Browser;
    // Gmail backup and restore need an archive engine that is logged in; a missing engine disables
    // both.
    if (command == QLatin1String("backupGMail:") || command == QLatin1String("restoreGMail:")) {
        const GoogleContactTool *const tool = archiveEngine();
        return tool && tool->isLoggedIn();
    }
    // The data loader alone answers the commands passed on to it: without it they would do
    // nothing, and say nothing.
    if (forwardedcommands::lookup(command))
        return m_dataMoverWindowController != nullptr;
    // The set operator acts on the main browser, so the item needs that controller and not just
    // any browser in front.
    if (command == QLatin1String("toggleSetOperator:"))
        return m_googleBrowserWindowController != nullptr;
    if (command == QLatin1String("showAllAction:"))
        return browserFront;
    // Cloning needs a current contact that carries a non-empty gID value.
    if (command == QLatin1String("cloneGoogleContact:"))
        return browserFront &&
               !key->currentContact().value(QStringLiteral("gID")).toString().isEmpty();
    // Editing needs a browser in front whose first selected group isRenamableGroup accepts.
    if (command == QLatin1String("editGoogleGroup:"))
        return browserFront && isRenamableGroup(key->firstSelectedGroup());
    // Each web page command is enabled only while its user default holds a non-empty string.
    static const QHash<QString, QString> pages = {
        {QStringLiteral("openHomePage:"), appkeys::homePage},
        {QStringLiteral("openManuaPage:"), appkeys::userManualPage},
        {QStringLiteral("openFAQPage:"), appkeys::faqPage},
        {QStringLiteral("openSupportForum:"), appkeys::supportForumPage},
        {QStringLiteral("openGoogleContactPage:"), appkeys::googleContactsPage},
    };
    const auto page = pages.constFind(command);
    if (page != pages.cend())
        return !UserDefaults::standard().stringForKey(*page).isEmpty();
    // No rule for this command: validateMenuItem goes on to its tag checks.
    return std::nullopt;
}

void AppDelegate::setBrowserSetModeMenuTitle(const QString &title)
{
    // The title is stored even when no menu set exists yet; the item is renamed only when the set
    // exists and has the action.
    m_browserSetModeMenuTitle = title;
    if (QAction *const item =
            m_menuSet ? m_menuSet->action(QStringLiteral("toggleSetOperator:")) : nullptr)
        item->setText(title);
}

void AppDelegate::showAboutPanel()
{
    // The detail text is filled with the bundle version and the folder that holds the log file.
    const Prompt about{bundleinfo::kBundleName,
                       commandtexts::aboutDetail.arg(
                           bundleinfo::version(), QFileInfo(m_folders.logFilePath).absolutePath()),
                       {apptexts::okButton}};
    // The sheet has one OK button, and its result is ignored.
    Prompter::current().beginSheet(about, keyWindow(), [](int) {});
}

QStringList AppDelegate::groupMenuNames(MenuSet::GroupSource source) const
{
    QStringList names;
    // Google group names come from the data mover's tool while that window exists, else from the
    // application's tool; with neither the list is empty.
    if (source == MenuSet::GroupSource::GoogleGroups) {
        // The groups of the account the commands go to.
        GoogleContactTool *tool = m_dataMoverWindowController
                                      ? m_dataMoverWindowController->googleTool()
                                      : m_appGoogleContactTool.get();
        if (!tool)
            return names;
        for (const GDataEntryContactGroupPtr &group :
             pseudogroups::nonSystemGroupsArray(tool->lists()))
            names << group->title().value_or(QString());
        return names;
    }
    // Any other source lists the smart or the non-smart address book groups by their name
    // property.
    const QList<GroupPtr> groups = source == MenuSet::GroupSource::SmartGroups
                                       ? AddressBookTool::smartABGroups()
                                       : AddressBookTool::nonSmartABGroups();
    for (const GroupPtr &group : groups)
        names << group->valueForProperty(kABGroupNameProperty).toString();
    return names;
}

void AppDelegate::verifyAB()
{
    // An empty list means no address book records share an email address.
    const QStringList duplicates = AddressBookTool::duplicatesByEmail();
    Prompt prompt;
    prompt.buttons = {apptexts::okButton};
    if (duplicates.isEmpty()) {
        prompt.message = commandtexts::compatibleAB;
        prompt.informativeText = commandtexts::mayProceed;
    } else {
        prompt.message = commandtexts::duplicatedEmails;
        // One duplicate per line, joined with carriage returns.
        prompt.informativeText = duplicates.join(u'\r');
    }
    Prompter::current().beginSheet(prompt, keyWindow(), [](int) {});
}

void AppDelegate::refreshGoogleState(QObject *sender)
{
    // A sender that is itself a window controller is refreshed in preference to the key window.
    WindowController *controller = qobject_cast<WindowController *>(sender);
    if (!controller)
        controller = keyWindowController();
    // The program's own main window has no controller: it shows the application's account, whose
    // failed first fetch it reports.
    GoogleContactTool *const tool = controller ? controller->googleTool()
                                               : (m_mainWindow && keyWindow() == m_mainWindow.data()
                                                      ? m_appGoogleContactTool.get()
                                                      : nullptr);
    // With no tool found, nothing is refreshed.
    if (tool)
        tool->refreshFeeds();
}

void AppDelegate::reviewGoogleNames()
{
    // Only one preview window is kept: an existing one is shown again instead of being rebuilt.
    if (m_googlePreviewWinController) {
        m_googlePreviewWinController->showWindow();
        return;
    }
    // Read before the preview opens, so that it is the window that was in front when the command
    // ran.
    WindowController *const key = keyWindowController();
    std::unique_ptr<WindowController> made = windowfactory::make(WindowController::Kind::Preview);
    // If the factory makes no controller, the command does nothing.
    if (!made)
        return;
    // Ownership passes from the unique_ptr to adoptController, and the member keeps only a plain
    // pointer.
    WindowController *const controller = made.release();
    adoptController(controller);
    m_googlePreviewWinController = controller;
    GoogleContactTool *tool = m_appGoogleContactTool.get();
    // A browser in front that has its own Google tool overrides the application's tool.
    if (key && key->kind() == WindowController::Kind::Browser && key->googleTool())
        tool = key->googleTool();
    controller->setGoogleTool(tool);
    controller->showWindow();
    // The title names the tool's user, or is filled with an empty string when there is no tool.
    controller->setWinTitle(commandtexts::previewTitle.arg(tool ? tool->user() : QString()));
    controller->performCommand(QStringLiteral("loadNamesForReview:"),
                               QVariant::fromValue<QObject *>(this));
}

void AppDelegate::startGoogleABSync()
{
    // Works as a toggle: the agent is launched when it is not running, and quit when it is.
    if (!VozuVeva::isApplicationRunning(bundleinfo::kAgentBundleIdentifier))
        VozuVeva::launchApplication(bundleinfo::kAgentBundleIdentifier);
    else
        VozuVeva::quitApplication(bundleinfo::kAgentBundleIdentifier);
}
