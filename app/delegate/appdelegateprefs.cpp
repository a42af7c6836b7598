/*
 * Builds and drives the preferences sheet for AppDelegate, and handles the browser toolbar's menu
 * actions. The sheet is made the first time it opens: makePrefSheet creates PrefSheet and
 * PrefPages, and setupToolbarForWindow fills the sheet's toolbar with one QAction per pane. Each
 * action is wired through kPaneActions to a member that may adjust defaults before selectPane
 * switches the sheet's selected item and tab. openPreferencesOn reloads login-item, group and
 * region state before every show. closePrefSheet records groups and regions back, synchronizes
 * UserDefaults and hides the sheet. The remaining members read address-book preferences, derive
 * the simple-update flag, return sort key lists, and customize or toggle the browser toolbar held
 * in m_browserToolbar.
 */
#include "app/delegate/appdelegate.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/vcards/vcardexportoptions.h"
#include "app/appkeys.h"
#include "app/prefs/customizedialog.h"
#include "app/prefs/prefkeys.h"
#include "app/prefs/prefpages.h"
#include "app/prefs/prefpanes.h"
#include "app/prefs/prefsheet.h"
#include "foundation/log.h"
#include "foundation/views/imagetext.h"
#include "google/push/tickedgroups.h"
#include "platform/addressbook/abconstants.h"
#include "platform/defaults/userdefaults.h"

#include <QAction>
#include <QActionGroup>
#include <QDesktopServices>
#include <QIcon>
#include <QMainWindow>
#include <QToolBar>
#include <QUrl>

namespace {

// Class name passed to every tlog call in this file, so its trace lines appear under AppDelegate.
const QString kClass = QStringLiteral("AppDelegate");

// Turns a flag into YES or NO for the log lines written by setCanDoSimpleAB.
QString yesNo(bool value)
{
    return value ? QStringLiteral("YES") : QStringLiteral("NO");
}

// Who performs each pane action.
using PaneAction = void (AppDelegate::*)();
// Pairs a pane identifier with the member to run when that pane's toolbar item is triggered;
// toolbarItemForItemIdentifier scans the whole table for matches.
struct PaneActionEntry
{
    // A reference, not a copy: each comparison reads the prefpanes string the entry was built
    // from.
    const QString &identifier;
    PaneAction action;
};
// An identifier with no entry still gets a labelled item, but triggering it runs nothing; an
// identifier listed twice would connect both members.
const PaneActionEntry kPaneActions[] = {
    {prefpanes::general, &AppDelegate::generalPrefs},
    {prefpanes::account, &AppDelegate::accountPrefs},
    {prefpanes::addressBook, &AppDelegate::abPrefs},
    {prefpanes::console, &AppDelegate::consolePrefs},
    {prefpanes::google, &AppDelegate::googlePrefs},
    {prefpanes::safari, &AppDelegate::safariPrefs},
    {prefpanes::updates, &AppDelegate::updatePrefs},
    {prefpanes::international, &AppDelegate::internationalPrefs},
    {prefpanes::vCard, &AppDelegate::vCardPrefs},
    {prefpanes::push, &AppDelegate::pushPrefs},
};

} // namespace

// Builds a fixed toolbar that cannot be moved or floated, with one item per default identifier in
// the order they are returned. Items listed as selectable become checkable and join one exclusive
// QActionGroup, so checking one unchecks the others; the rest stay plain buttons.
void AppDelegate::setupToolbarForWindow(PrefSheet *sheet)
{
    auto *const toolbar = new QToolBar(sheet);
    toolbar->setObjectName(prefpanes::toolbarIdentifier);
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar->setIconSize(QSize(32, 32));
    // Parented to the toolbar so it is deleted along with it.
    auto *const selectable = new QActionGroup(toolbar);
    selectable->setExclusive(true);
    const QStringList selectableItems = toolbarSelectableItemIdentifiers();
    for (const QString &identifier : toolbarDefaultItemIdentifiers()) {
        QAction *const item = toolbarItemForItemIdentifier(identifier);
        // Moves ownership of the action from the delegate to the toolbar, so the actions are
        // deleted with the sheet's toolbar instead of living as long as the delegate.
        item->setParent(toolbar);
        if (selectableItems.contains(identifier)) {
            item->setCheckable(true);
            selectable->addAction(item);
        }
        toolbar->addAction(item);
    }
    sheet->setToolbar(toolbar);
    // Starts on the general pane; later opens keep whatever pane was selected last.
    sheet->setSelectedItemIdentifier(prefpanes::general);
}

// Makes a QAction named after the identifier. An unknown identifier, for which definitionOf
// returns null, yields a bare action with no text, icon or connection. Otherwise the label,
// tooltip and icon come from the pane definition, and triggered is connected to every kPaneActions
// member listed for that identifier.
QAction *AppDelegate::toolbarItemForItemIdentifier(const QString &identifier)
{
    auto *const item = new QAction(this);
    item->setObjectName(identifier);
    const prefpanes::PaneDefinition *const pane = prefpanes::definitionOf(identifier);
    if (!pane)
        return item;
    item->setText(pane->label);
    item->setIconText(pane->label);
    item->setToolTip(pane->toolTip);
    item->setIcon(imagetext::iconNamed(pane->image));
    for (const PaneActionEntry &entry : kPaneActions) {
        if (entry.identifier == identifier)
            connect(item, &QAction::triggered, this, entry.action);
    }
    return item;
}

QStringList AppDelegate::toolbarDefaultItemIdentifiers()
{
    return prefpanes::defaultItemIdentifiers();
}

// Allowed and default identifiers are the same list, so the preferences toolbar offers nothing
// beyond what it already shows.
QStringList AppDelegate::toolbarAllowedItemIdentifiers()
{
    return prefpanes::defaultItemIdentifiers();
}

QStringList AppDelegate::toolbarSelectableItemIdentifiers()
{
    return prefpanes::selectableItemIdentifiers();
}

// Opens over the current key window; when keyWindow returns null the sheet opens without a parent
// and is not modal.
void AppDelegate::showPreferencePanel()
{
    openPreferencesOn(keyWindow());
}

// Creates the sheet on first use, then refreshes the login-item state, automatic groups, region
// data and selected-groups flag. These loads run before m_prefPages->reload, so the pages are
// rebuilt from the values just loaded.
void AppDelegate::openPreferencesOn(QWidget *window)
{
    tlog::trace(kClass, QStringLiteral("showPreferencePanel:"));
    if (!m_prefSheet)
        makePrefSheet();
    setIsLoginItem(loginItemExistsForPath(agentLoginItemPath()));
    loadAutoABGroups();
    loadRegionData();
    setHasSelectedGroups();
    m_prefPages->reload();
    // The browser's toolbar stays as it is: the sheet is a window of its own here, and a toolbar
    // that went while it was up left the user looking for it.
    const QString selected = m_prefSheet->selectedItemIdentifier();
    // An empty selection falls back to the general pane and its tab. Otherwise the tab follows the
    // remembered pane, and an unknown pane passes an empty tab name to showTab.
    if (selected.isEmpty()) {
        m_prefSheet->setSelectedItemIdentifier(prefpanes::general);
        m_prefSheet->showTab(prefpanes::generalTab);
    } else {
        const prefpanes::PaneDefinition *const pane = prefpanes::definitionOf(selected);
        m_prefSheet->showTab(pane ? pane->tab : QString());
    }
    // Reparents only when the host window has changed. Qt::Dialog is added so the sheet stays a
    // separate window instead of becoming a child widget of the host.
    if (m_prefSheet->parentWidget() != window)
        m_prefSheet->setParent(window, m_prefSheet->windowFlags() | Qt::Dialog);
    // Window-modal over a host blocks only that window; with no host the sheet is not modal at
    // all.
    m_prefSheet->setWindowModality(window ? Qt::WindowModal : Qt::NonModal);
    m_prefSheet->open();
}

// showPreferencePanel has to run first because it creates the sheet; otherwise selectPane would
// return early on the very first call.
void AppDelegate::reviewABPrefs()
{
    showPreferencePanel();
    selectPane(prefpanes::addressBook);
}

void AppDelegate::reviewGooglePrefs()
{
    showPreferencePanel();
    selectPane(prefpanes::google);
}

// Does nothing until makePrefSheet has run. An unknown identifier still becomes the selection, but
// showTab receives an empty tab name.
void AppDelegate::selectPane(const QString &identifier)
{
    if (!m_prefSheet)
        return;
    m_prefSheet->setSelectedItemIdentifier(identifier);
    const prefpanes::PaneDefinition *const pane = prefpanes::definitionOf(identifier);
    m_prefSheet->showTab(pane ? pane->tab : QString());
}

void AppDelegate::generalPrefs()
{
    selectPane(prefpanes::general);
}

void AppDelegate::accountPrefs()
{
    // Nothing here drives another program's interface, so interface scripting is always possible.
    UserDefaults::standard().setBool(true, appkeys::guiScriptingEnabled);
    selectPane(prefpanes::account);
}

void AppDelegate::abPrefs()
{
    selectPane(prefpanes::addressBook);
}

void AppDelegate::googlePrefs()
{
    selectPane(prefpanes::google);
}

void AppDelegate::updatePrefs()
{
    selectPane(prefpanes::updates);
}

void AppDelegate::safariPrefs()
{
    selectPane(prefpanes::safari);
}

void AppDelegate::consolePrefs()
{
    selectPane(prefpanes::console);
}

void AppDelegate::pushPrefs()
{
    selectPane(prefpanes::push);
}

void AppDelegate::internationalPrefs()
{
    selectPane(prefpanes::international);
}

void AppDelegate::vCardPrefs()
{
    // What the address book leaves out of its own vCards is left out of ours too; the user may
    // leave out more, and nothing here puts it back.
    UserDefaults &defaults = UserDefaults::standard();
    // These exclusions are only ever set to true here. For example, if the address book includes
    // photos, kVCardNotPicture keeps whatever value it already had.
    if (!isVCardPicABEnabled())
        defaults.setBool(true, kVCardNotPicture);
    if (!isVCardNoteABEnabled())
        defaults.setBool(true, kVCardNotNotes);
    selectPane(prefpanes::vCard);
}

// Ends the dialog as accepted, then records the automatic group keys and regions. Defaults are
// synchronized before the data mover is told to reload its address-book backing data, and the
// sheet is hidden last.
void AppDelegate::closePrefSheet()
{
    tlog::trace(kClass, QStringLiteral("closePrefSheet:"));
    if (m_prefSheet)
        m_prefSheet->done(QDialog::Accepted);
    recordAutoABGroupKeys();
    recordTolvaneRegions();
    UserDefaults::standard().synchronize();
    if (m_dataMoverWindowController)
        m_dataMoverWindowController->performCommand(QStringLiteral("setABBackingData"));
    prefSheetDidEnd();
}

void AppDelegate::prefSheetDidEnd()
{
    if (m_prefSheet)
        m_prefSheet->hide();
}

// A missing key counts as enabled: only a stored false in the address book's preference domain
// turns photos off.
bool AppDelegate::isVCardPicABEnabled()
{
    const QVariant photos =
        UserDefaults(kABPreferencesDomain).objectForKey(kABIncludePhotosInVCard);
    return !photos.isValid() || photos.toBool();
}

bool AppDelegate::isVCardNoteABEnabled()
{
    return UserDefaults(kABPreferencesDomain).boolForKey(kABIncludeNotesInVCard);
}

// canDoSimpleABUpdate is the OR of the two update flags: contacts YES with groups NO gives YES,
// and both NO gives NO. Both inputs and the result are logged.
void AppDelegate::setCanDoSimpleAB()
{
    UserDefaults &defaults = UserDefaults::standard();
    const bool contacts = defaults.boolForKey(prefkeys::abUpdateContacts);
    const bool groups = defaults.boolForKey(prefkeys::abUpdateGroups);
    const bool canDo = contacts || groups;
    defaults.setBool(canDo, prefkeys::canDoSimpleABUpdate);
    const QString op = QStringLiteral("setCanDoSimpleAB:");
    // Only builds the label text for the log line; nothing in it is evaluated.
    const auto reads = [](const QString &key) {
        return QStringLiteral("[[NSUserDefaults standardUserDefaults] boolForKey:@\"%1\"]")
            .arg(key);
    };
    tlog::value(kClass, op, reads(prefkeys::abUpdateContacts), yesNo(contacts));
    tlog::value(kClass, op, reads(prefkeys::abUpdateGroups), yesNo(groups));
    tlog::value(kClass, op, prefkeys::canDoSimpleABUpdate, yesNo(canDo));
}

// Sum of the stored people and company counts for Google updates; for example, 3 and 2 give 5.
int AppDelegate::gmUpdateContacts()
{
    UserDefaults &defaults = UserDefaults::standard();
    return defaults.integerForKey(abkeys::gmUpdatePeople) +
           defaults.integerForKey(abkeys::gmUpdateCompanies);
}

QList<AppDelegate::SortKey> AppDelegate::sortOrder()
{
    return {{QStringLiteral("sortOrder")}, {QStringLiteral("ABName")}};
}

QList<AppDelegate::SortKey> AppDelegate::lastNameSort()
{
    return {{QStringLiteral("lastName")}, {QStringLiteral("firstName")}};
}

QList<AppDelegate::SortKey> AppDelegate::nameSort()
{
    return {{QStringLiteral("name")}};
}

QList<AppDelegate::SortKey> AppDelegate::valueSort()
{
    return {{QStringLiteral("value")}};
}

// Opens the log file with the desktop's default handler; a failure is only logged, together with
// the path.
void AppDelegate::launchConsole()
{
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(logFilePath())))
        tlog::labelled(kClass, QStringLiteral("launchConsole:"), QStringLiteral("ERROR:"),
                       logFilePath());
}

// Asks the browser toolbar, through dynamic meta-method calls, for its allowed identifiers, its
// current identifiers and its palette labels. If any of the three calls fails, for example because
// the toolbar has no such invokable method, no dialog opens. Labels are converted to strings for
// the dialog, which deletes itself when closed.
void AppDelegate::customize()
{
    QToolBar *const toolbar = m_browserToolbar;
    if (!toolbar)
        return;
    QStringList allowed;
    QStringList shown;
    QVariantMap labels;
    if (!QMetaObject::invokeMethod(toolbar, "allowedItemIdentifiers",
                                   Q_RETURN_ARG(QStringList, allowed)) ||
        !QMetaObject::invokeMethod(toolbar, "itemIdentifiers", Q_RETURN_ARG(QStringList, shown)) ||
        !QMetaObject::invokeMethod(toolbar, "paletteLabels", Q_RETURN_ARG(QVariantMap, labels)))
        return;
    QHash<QString, QString> names;
    for (auto it = labels.cbegin(); it != labels.cend(); ++it)
        names.insert(it.key(), it.value().toString());
    auto *const dialog = new CustomizeDialog(allowed, names, shown, toolbar->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Using toolbar as the context object drops this connection if the toolbar is destroyed first.
    // On accept, the dialog's chosen identifiers are applied through setItemIdentifiers.
    connect(dialog, &QDialog::accepted, toolbar, [toolbar, dialog] {
        QMetaObject::invokeMethod(toolbar, "setItemIdentifiers",
                                  Q_ARG(QStringList, dialog->chosenIdentifiers()));
    });
    m_customizeDialog = dialog;
    dialog->open();
}

// Toggles visibility: a hidden toolbar is shown and a shown one is hidden.
void AppDelegate::showhide()
{
    if (m_browserToolbar)
        m_browserToolbar->setVisible(m_browserToolbar->isHidden());
}

// Menu text for the next toggle; with no toolbar it offers Show.
QString AppDelegate::toolbarMenuVerb() const
{
    return m_browserToolbar && !m_browserToolbar->isHidden() ? QStringLiteral("Hide Toolbar")
                                                             : QStringLiteral("Show Toolbar");
}

void AppDelegate::makePrefSheet()
{
    // The panes' images, found on the "images" search path.
    Q_INIT_RESOURCE(prefimages);
    m_prefSheet = new PrefSheet;
    // The pages get the delegate, the sheet and a lambda that returns a reference to
    // m_autoABGroups, so they work on the delegate's own list rather than a copy.
    m_prefPages = new PrefPages(*this, *m_prefSheet,
                                [this]() -> QList<AutoABGroup> & { return m_autoABGroups; });
    // Closing from the sheet goes through closePrefSheet, which is what records the preferences.
    connect(m_prefSheet, &PrefSheet::closeRequested, this, &AppDelegate::closePrefSheet);
    setupToolbarForWindow(m_prefSheet);
}

void AppDelegate::setHasSelectedGroups()
{
    // Recomputed on every open from the automatic groups and the standard defaults.
    m_hasSelectedGroups = tickedgroups::hasSelectedGroups(m_autoABGroups, UserDefaults::standard());
}

PrefSheet *AppDelegate::prefSheet() const
{
    return m_prefSheet;
}

PrefPages *AppDelegate::prefPages() const
{
    return m_prefPages;
}

void AppDelegate::setToolbar(QToolBar *toolbar)
{
    m_browserToolbar = toolbar;
}

QToolBar *AppDelegate::toolbar() const
{
    return m_browserToolbar;
}

CustomizeDialog *AppDelegate::customizeDialog() const
{
    return m_customizeDialog;
}
