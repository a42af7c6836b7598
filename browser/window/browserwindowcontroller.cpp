/*
 * Builds the contact browser's window and ties its widgets to a contacts engine. The constructor
 * builds the widgets and the toolbar first, then registers named commands that the toolbar, the
 * menus and the context menus run through sendAction. setGoogleTool rebuilds the group list,
 * contact list, group-set selection and inspector on the new engine and binds them to the two
 * tables. Selection changes flow from the group set's selection models to showSelectedContact,
 * which updates the inspector, notes, portrait and count. Engine callbacks such as refreshView,
 * setGroupArray, cleanupGUIforProcess and the progress setters update the lists and status line,
 * and closing the window stores the row metrics and set operator in user defaults.
 */
#include "browser/window/browserwindowcontroller.h"

#include "app/appkeys.h"
#include "app/delegate/appdelegate.h"
#include "app/signin/googlesignin.h"
#include "app/signin/signintexts.h"
#include "browser/actions/actiontexts.h"
#include "browser/actions/browseractions.h"
#include "browser/actions/functiontabview.h"
#include "browser/columns/contacttablecolumns.h"
#include "browser/dragdrop/browserdragdrop.h"
#include "browser/dragdrop/contacttabledragdrop.h"
#include "browser/dragdrop/grouptabledragdrop.h"
#include "browser/inspector/contactinspector.h"
#include "browser/menus/contactcontextmenu.h"
#include "browser/menus/contactmenuitems.h"
#include "browser/menus/groupcontextmenu.h"
#include "browser/menus/groupmenuitems.h"
#include "browser/models/contactarraycontroller.h"
#include "browser/models/contactcolumns.h"
#include "browser/models/grouparraycontroller.h"
#include "browser/portrait/clickableimageview.h"
#include "browser/portrait/tolvanewindow.h"
#include "browser/selection/groupsetcontroller.h"
#include "browser/selection/selectiontexts.h"
#include "browser/splitview/browserimagesplitview.h"
#include "browser/splitview/groupnavsplitview.h"
#include "browser/splitview/notesplitview.h"
#include "browser/tables/contacttableview.h"
#include "browser/tables/grouptableview.h"
#include "browser/toolbar/applicationdelegatecalls.h"
#include "browser/toolbar/browsertoolbar.h"
#include "browser/toolbar/toolbarkeys.h"
#include "browser/window/namewithimagedelegate.h"
#include "browser/window/windowkeys.h"
#include "browser/window/windowtexts.h"
#include "foundation/log.h"
#include "foundation/scripting/applescripttool.h"
#include "foundation/text/showntime.h"
#include "foundation/views/imagetext.h"
#include "foundation/views/notelinks.h"
#include "foundation/views/resizegripbutton.h"
#include "foundation/views/tolvanepopuptableheader.h"
#include "foundation/views/tolvanesearchfield.h"
#include "google/batch/batchkeys.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "google/lookups/grouplookups.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/desktopsearch.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDBusConnection>
#include <QDateTime>
#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Object name of the controller and the class prefix of its trace and diagnostic log lines.
const QString kClass = QStringLiteral("BrowserWindowController");
// Name of the dynamic property under which configureTable stores each table's tag.
constexpr char kTagProperty[] = "tag";
// Used while the preferences hold no row metrics: a view of rows 0 points high shows nothing.
constexpr float kDefaultRowHeight = 18;
constexpr float kDefaultRowFontSize = 11;
constexpr float kDefaultNoteFontSize = 12;
// Cancelling the login sheet ends it with this code.
constexpr int kLoginCancelled = -1001;
// As high as the grip at its right end.
constexpr int kGroupPaneBarHeight = 25;

// Joins a map's entries as "key = value" pairs separated by "; ", in the map's key order. For
// example, {code: 5, reason: x} gives "code = 5; reason = x", and an empty map gives an empty
// string. Values with no text form show as empty after the "=".
QString describe(const QVariantMap &info)
{
    QStringList parts;
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        parts << QStringLiteral("%1 = %2").arg(it.key(), it.value().toString());
    return parts.join(QStringLiteral("; "));
}

// Reads a number from user defaults and falls back when the stored value is not above zero. For
// example, a stored row height of 0 or -3 yields the 18-point default, while 22.5 is returned as
// 22.5.
float storedOr(const QString &key, float fallback)
{
    const double value = UserDefaults::standard().doubleForKey(key);
    return value > 0 ? float(value) : fallback;
}

// The main window the browser lives in: its close is the controller's.
class BrowserWindow : public TolvaneWindow
{
public:
    using TolvaneWindow::TolvaneWindow;
};

} // namespace

// The order matters. buildWindow creates the tables, the function tab view and the toolbar before
// registerActions connects to them and enables drag and drop on them. Every command lambda
// captures this, so the commands must not outlive the controller.
BrowserWindowController::BrowserWindowController()
    : WindowController(Kind::Browser)
{
    setObjectName(kClass);
    buildWindow();
    // Registered by name so that the engine can ask for this step by its selector string.
    GoogleContactToolUIDelegate::registerSelector(QStringLiteral("manageSafari"),
                                                  [this] { manageSafari(); });
    registerCommand(QStringLiteral("toggleGroupNav:"),
                    [this](const QVariant &) { toggleGroupNav(); });
    registerCommand(QStringLiteral("toggleBrowserImage:"),
                    [this](const QVariant &) { toggleBrowserImage(); });
    registerCommand(QStringLiteral("toggleNotes:"), [this](const QVariant &) { toggleNotes(); });
    // The application delegate has set the operator already; the list follows it.
    registerCommand(QStringLiteral("toggleSetOperator:"), [this](const QVariant &) {
        // Refreshing is needed only when two or more groups are combined. With a single group,
        // union and intersection give the same rows.
        if (m_groupSet && m_groupSet->selectedGroupIdentifiers().size() >= 2)
            m_groupSet->refreshView();
    });
    // The main menu's Show All turns the control on.
    registerCommand(QStringLiteral("showAllAction:"), [this](const QVariant &) {
        if (!m_groupSet)
            return;
        {
            // The blocker keeps the checkbox's own toggled handler from running setShowAll and
            // showAllAction as well. This command then runs each of them once itself.
            const QSignalBlocker quiet(m_showAllBox);
            m_showAllBox->setChecked(true);
        }
        m_groupSet->setShowAll(true);
        m_groupSet->showAllAction();
    });
    registerCommand(QStringLiteral("chooseContactPicture:"),
                    [this](const QVariant &) { chooseContactPicture(); });
    // Closing saves the window's settings through windowWillClose.
    connect(this, &WindowController::windowClosing, this, [this] { windowWillClose(); });
    // Listens on the session bus for the agent's contacts-pushed signal from any sender. Because
    // the connection is made by SLOT name, agentPushedContacts must stay declared as a slot with a
    // QString argument, or the connection silently fails.
    QDBusConnection::sessionBus().connect(QString(), agentcommands::kPath,
                                          agentcommands::kInterface, agentcommands::kContactsPushed,
                                          this, SLOT(agentPushedContacts(QString)));
    registerActions();
}

// Ignores pushes for any account other than the logged-in user, compared without case.
// QString::compare returns nonzero when the names differ. A push for the right account refreshes
// the feeds only when no unshown contact fetch is running, so a second fetch is not stacked on the
// engine's own.
void BrowserWindowController::agentPushedContacts(const QString &account)
{
    if (!m_tool || !m_tool->isLoggedIn() || m_tool->user().compare(account, Qt::CaseInsensitive))
        return;
    if (contactFetchSettled())
        m_tool->refreshFeeds();
}

// The actions on the selection, by their command names.
void BrowserWindowController::registerActions()
{
    // m_actions owns the action handler. The lambdas below hold a raw pointer to it, which stays
    // valid as long as m_actions is not replaced.
    m_actions = std::make_unique<BrowserActions>(*this);
    BrowserActions *const actions = m_actions.get();
    // Maps each command name to a member function of BrowserActions. Adding an action needs only a
    // new row here.
    const std::pair<const char *, void (BrowserActions::*)()> commands[] = {
        {"editContact:", &BrowserActions::editContact},
        {"editGoogleContact:", &BrowserActions::editGoogleContact},
        {"editGroup:", &BrowserActions::editGroup},
        {"newGroup:", &BrowserActions::newGroup},
        {"newContact:", &BrowserActions::newContact},
        {"showBulkEdit:", &BrowserActions::showBulkEdit},
        {"cancelBulkEdit:", &BrowserActions::cancelBulkEdit},
        {"showMessage:", &BrowserActions::showMessage},
        {"cancelMessage:", &BrowserActions::cancelMessage},
        {"sendMessage:", &BrowserActions::sendMessage},
        {"viewMapToWork:", &BrowserActions::viewMapToWork},
        {"viewMapToHome:", &BrowserActions::viewMapToHome},
        {"sendMapToWork:", &BrowserActions::sendMapToWork},
        {"sendMapToHome:", &BrowserActions::sendMapToHome},
        {"flagAsMale:", &BrowserActions::flagAsMale},
        {"flagAsFemale:", &BrowserActions::flagAsFemale},
        {"flagAsPerson:", &BrowserActions::flagAsPerson},
        {"flagAsCompany:", &BrowserActions::flagAsCompany},
        {"bulkRemoveMemberships:", &BrowserActions::bulkRemoveMemberships},
        {"applyBulkChanges:", &BrowserActions::applyBulkChanges},
        {"mergeContacts:", &BrowserActions::mergeContacts},
    };
    // Each name gets a lambda that calls its member through the pointer-to-member. The command's
    // argument is ignored.
    for (const auto &[name, action] : commands)
        registerCommand(QString::fromLatin1(name),
                        [actions, action](const QVariant &) { (actions->*action)(); });
    // The function tab view's own buttons reach the same handlers as the menu commands.
    connect(m_functionTabView, &FunctionTabView::applyBulkChanges, actions,
            &BrowserActions::applyBulkChanges);
    connect(m_functionTabView, &FunctionTabView::cancelBulkEdit, actions,
            &BrowserActions::cancelBulkEdit);
    connect(m_functionTabView, &FunctionTabView::sendMessage, actions,
            &BrowserActions::sendMessage);
    connect(m_functionTabView, &FunctionTabView::cancelMessage, actions,
            &BrowserActions::cancelMessage);

    // Drags and drops of the two tables; the group copies' follow-up steps are named steps,
    // because the engine runs them by name once the groups exist.
    m_dragDrop = std::make_unique<BrowserDragDrop>(*this);
    // Points into the object owned by m_dragDrop, so the selector lambdas below depend on
    // m_dragDrop living as long as the registrations.
    GroupTableDragDrop *const groupDrops = &m_dragDrop->groupTable();
    GoogleContactToolUIDelegate::registerSelector(
        QStringLiteral("processGoogleGroups"), [groupDrops] { groupDrops->processGoogleGroups(); });
    GoogleContactToolUIDelegate::registerSelector(
        QStringLiteral("processGroupABGroups"),
        [groupDrops] { groupDrops->processGroupABGroups(); });
    GoogleContactToolUIDelegate::registerSelector(QStringLiteral("processGroupArrayVCards"),
                                                  [groupDrops] { groupDrops->processVCards(); });
    // Both tables both drag and accept drops, copying by default, so a drop does not remove rows
    // from the source table.
    for (QTableView *table : {m_groupsTable, m_contactsTable}) {
        table->setDragEnabled(true);
        table->setAcceptDrops(true);
        table->setDragDropMode(QAbstractItemView::DragDrop);
        table->setDefaultDropAction(Qt::CopyAction);
        table->setDropIndicatorShown(true);
    }
}

// Tears down in reverse dependency order. The inspector and the group set were built on references
// to the engine and to the group and contact lists (see buildLists), so they go before those
// lists.
BrowserWindowController::~BrowserWindowController()
{
    // The lists and the inspector read the engine; they go before a second account's engine.
    m_inspector.reset();
    m_groupSet.reset();
    m_contacts.reset();
    m_groups.reset();
    // m_ownTool is set only by setInternalGoogleTool. Its delegate pointers are detached before
    // the controller's members go away.
    if (m_ownTool) {
        m_ownTool->setUIDelegate(nullptr);
        m_ownTool->setDataDelegate(nullptr);
    }
    keepEngineForImageFetch();
}

// Building the window.

void BrowserWindowController::buildWindow()
{
    // The window is created bare here and handed to the base class by setWindow further down.
    auto *const window = new BrowserWindow;
    window->setWindowTitle(windowtexts::notLoggedIn);
    window->setMinimumSize(200, 120);
    window->resize(900, 600);

    m_groupNavSplitView = new GroupNavSplitView;
    m_browserImageSplitView = new BrowserImageSplitView;
    m_noteSplitView = new NoteSplitView;
    // The two split views are given to each other; each holds a pointer to the other.
    m_groupNavSplitView->setBrowserImageSplitView(m_browserImageSplitView);
    m_browserImageSplitView->setGroupNavSplitView(m_groupNavSplitView);

    // Left side of the navigation split: the group and portrait split view takes all spare height,
    // with the fixed-height grip bar under it. The right side holds the contacts and notes split.
    auto *const groupPane = new QVBoxLayout(m_groupNavSplitView->leftSubView());
    groupPane->setContentsMargins(0, 0, 0, 0);
    groupPane->setSpacing(0);
    groupPane->addWidget(m_browserImageSplitView, 1);
    groupPane->addWidget(buildGroupPaneBar());
    auto *const rightPane = new QVBoxLayout(m_groupNavSplitView->rightSubView());
    rightPane->setContentsMargins(0, 0, 0, 0);
    rightPane->addWidget(m_noteSplitView);

    m_groupsTable = new GroupTableView;
    configureTable(m_groupsTable, kGroupsTableTag);
    // One column of titles: a header would only name it.
    m_groupsTable->horizontalHeader()->hide();
    // The top of the group-and-portrait split holds the groups table with the Show All box below
    // it.
    auto *const groupList = new QVBoxLayout(m_browserImageSplitView->topSubview());
    groupList->setContentsMargins(0, 0, 0, 0);
    groupList->addWidget(m_groupsTable);
    m_showAllBox = new QCheckBox(windowtexts::showAll);
    m_showAllBox->setObjectName(QStringLiteral("showAll"));
    groupList->addWidget(m_showAllBox);
    // Before an engine is set there is no group set, so a click only changes the box. buildLists
    // later reads the box's state into the new group set.
    connect(m_showAllBox, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_groupSet)
            return;
        m_groupSet->setShowAll(on);
        m_groupSet->showAllAction();
    });
    auto *const imagePane = new QVBoxLayout(m_browserImageSplitView->bottomSubview());
    imagePane->setContentsMargins(0, 0, 0, 0);
    m_imageView = new ClickableImageView;
    imagePane->addWidget(m_imageView);

    auto *const contactArea = new QVBoxLayout(m_noteSplitView->topSubview());
    contactArea->setContentsMargins(0, 0, 0, 0);
    m_searchField = new TolvaneSearchField;
    m_searchField->setObjectName(QStringLiteral("searchField"));
    contactArea->addWidget(m_searchField);
    m_contactsTable = new ContactTableView;
    m_contactsTable->setHorizontalHeader(
        new TolvanePopupTableHeader(Qt::Horizontal, m_contactsTable));
    // A header put in place of the table's own does not take clicks until told: a click on a
    // column's title sorts by that column, a second one the other way round.
    m_contactsTable->horizontalHeader()->setSectionsClickable(true);
    // Configured after the header swap, so the stretch-last-section setting in configureTable
    // lands on the new header rather than the discarded one.
    configureTable(m_contactsTable, kContactsTableTag);
    // Clicking a column title sorts the model through the table. buildLists starts with ascending
    // order by name.
    m_contactsTable->setSortingEnabled(true);
    contactArea->addWidget(m_contactsTable);

    auto *const notesPane = new QVBoxLayout(m_noteSplitView->bottomSubview());
    notesPane->setContentsMargins(0, 0, 0, 0);
    m_notesView = new QPlainTextEdit;
    m_notesView->setObjectName(QStringLiteral("notes"));
    // The window controller filters the notes' events so that losing focus commits a pending note
    // edit (see eventFilter).
    m_notesView->installEventFilter(this);
    // The notes share their place with the find-and-replace and the message panes.
    m_functionTabView = new FunctionTabView(m_notesView);
    notesPane->addWidget(m_functionTabView);

    auto *const central = new QWidget;
    auto *const layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_groupNavSplitView, 1);
    layout->addWidget(buildStatusBar());
    window->setCentralWidget(central);

    // m_showingNotes is true while the code itself writes or formats the text, and such changes
    // are skipped. With several contacts selected the text becomes a shared note through
    // setMultiNote; with one or none it goes to textChange. The links are marked again after each
    // edit.
    connect(m_notesView, &QPlainTextEdit::textChanged, this, [this] {
        if (m_showingNotes || !m_inspector)
            return;
        if (m_groupSet && m_groupSet->selectedContactIDs().size() > 1)
            m_inspector->setMultiNote(m_notesView->toPlainText());
        else
            m_inspector->textChange(m_notesView->toPlainText());
        markNoteLinks();
    });
    // The field's text becomes the contact list's search string; before lists exist it is dropped.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_contacts)
            m_contacts->setSearchString(text);
    });
    // The event filter on the window watches activation and resize, and is installed after
    // setWindow so it watches the window actually shown.
    setWindow(window);
    window->installEventFilter(this);
    // Pictures dropped on the window go to the portrait editor.
    window->setAcceptDrops(true);
    buildImageMaker();

    // Load-time set-up.
    m_browserRowHeight = storedOr(windowkeys::browserRowHeight, kDefaultRowHeight);
    m_browserRowFontSize = storedOr(windowkeys::browserRowFontSize, kDefaultRowFontSize);
    m_browserNoteFontSize = storedOr(windowkeys::browserNoteFontSize, kDefaultNoteFontSize);
    // Runs after both tables exist, since it loops over both.
    applyRowHeight();
    QFont notesFont = m_notesView->font();
    notesFont.setPointSizeF(m_browserNoteFontSize);
    m_notesView->setFont(notesFont);
    setStatusMessage(windowtexts::dragHint);
    // The toolbar is built last: it reads the row metrics just loaded and takes the search field
    // created above.
    setupToolbarForWindow(window);
}

// The bar below the group pane, all of it one button whose right end is the grip that resizes the
// pane: the split view's divider is too thin to take hold of. The grip finds the split view three
// levels above itself, through the bar and the pane.
QWidget *BrowserWindowController::buildGroupPaneBar()
{
    // Holds the grip button alone. The button expands to the full width and has the bar's fixed
    // height.
    auto *const bar = new QWidget;
    bar->setFixedHeight(kGroupPaneBarHeight);
    auto *const layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    m_resizeGrip = new ResizeGripButton;
    m_resizeGrip->setObjectName(QStringLiteral("groupPaneGrip"));
    m_resizeGrip->setFlat(true);
    m_resizeGrip->setFocusPolicy(Qt::NoFocus);
    m_resizeGrip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_resizeGrip->setFixedHeight(kGroupPaneBarHeight);
    layout->addWidget(m_resizeGrip);
    return bar;
}

// Holds, left to right, the portrait toggle, the status text, the progress text, the progress bar
// and the selection count. The progress parts stay hidden until openUserInfoWithMessage shows
// them.
QWidget *BrowserWindowController::buildStatusBar()
{
    auto *const bar = new QWidget;
    auto *const layout = new QHBoxLayout(bar);
    layout->setContentsMargins(6, 2, 6, 2);
    m_toggleImageButton = new QPushButton;
    m_toggleImageButton->setFlat(true);
    m_toggleImageButton->setFixedSize(20, 20);
    connect(m_toggleImageButton, &QPushButton::clicked, this, [this] { toggleBrowserImage(); });
    layout->addWidget(m_toggleImageButton);
    m_statusField = new QLabel;
    m_statusField->setObjectName(QStringLiteral("status"));
    layout->addWidget(m_statusField, 1);
    m_progressField = new QLabel;
    m_progressField->setObjectName(QStringLiteral("progress"));
    m_progressField->hide();
    layout->addWidget(m_progressField, 1);
    m_progressBar = new QProgressBar;
    m_progressBar->setMaximumWidth(160);
    m_progressBar->setTextVisible(false);
    m_progressBar->hide();
    layout->addWidget(m_progressBar);
    m_infoField = new QLabel;
    layout->addWidget(m_infoField);
    return bar;
}

// Both tables select whole rows, and Shift or Ctrl clicks select several rows at once.
void BrowserWindowController::configureTable(QTableView *table, int tag)
{
    // The tag lets code tell the two tables apart through the property alone.
    table->setProperty(kTagProperty, tag);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->verticalHeader()->hide();
    // Uniform, fixed row heights: no view measures its rows.
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table->horizontalHeader()->setStretchLastSection(true);
}

// Pushes the stored row height and row font size onto both tables; the setters below call it after
// every change.
void BrowserWindowController::applyRowHeight()
{
    for (QTableView *table : {m_groupsTable, m_contactsTable}) {
        // Lowers the minimum section size so that small heights are honoured. Otherwise the
        // header's default minimum would raise, for example, a 12-point height.
        table->verticalHeader()->setMinimumSectionSize(1);
        // The int conversion truncates: a height of 18.7 gives rows 18 pixels high.
        table->verticalHeader()->setDefaultSectionSize(int(m_browserRowHeight));
        QFont font = table->font();
        font.setPointSizeF(m_browserRowFontSize);
        table->setFont(font);
    }
}

// Drops the old lists in the same order as the destructor before building new ones. With no
// engine, the window stays with no models. The group set is built from references to the groups
// and contacts, so those two are created first.
void BrowserWindowController::buildLists()
{
    m_inspector.reset();
    m_groupSet.reset();
    m_contacts.reset();
    m_groups.reset();
    if (!m_tool)
        return;
    m_groups = std::make_unique<GroupArrayController>();
    // The Google groups that the agent fills from address book groups show as bound rows.
    m_groups->setAutoABGroupsSource([] {
        AppDelegate *const delegate = AppDelegate::shared();
        if (!delegate)
            return QList<AutoABGroup>();
        delegate->loadAutoABGroups();
        return delegate->autoABGroups();
    });
    m_contacts = std::make_unique<ContactArrayController>(m_tool->lists());
    m_groupSet = std::make_unique<GroupSetController>(*m_tool, *m_groups, *m_contacts);
    m_inspector = std::make_unique<ContactInspector>(*m_tool);
    // The union or intersection choice is restored from user defaults; the Show All state is taken
    // from the box.
    m_groupSet->setUseIntersection(
        UserDefaults::standard().boolForKey(windowkeys::multipleGroupsUseIntersection));
    m_groupSet->setShowAll(m_showAllBox->isChecked());
    // The blocker keeps the box's toggled handler from feeding the change back into setShowAll.
    connect(m_groupSet.get(), &GroupSetController::showAllChanged, m_showAllBox, [this](bool on) {
        const QSignalBlocker quiet(m_showAllBox);
        m_showAllBox->setChecked(on);
    });
    // The main menu's set operator item names what choosing it changes to.
    connect(
        m_groupSet.get(), &GroupSetController::setModeMenuTitle, this,
        [](const QString &title) { applicationdelegatecalls::setBrowserSetModeMenuTitle(title); });

    m_contacts->setDragDrop(&m_dragDrop->contactTable());
    m_groups->setDragDrop(&m_dragDrop->groupTable());
    // setModel installs a fresh selection model. The group set's own selection model is therefore
    // set afterwards; swapping these two steps would leave the table with a selection the group
    // set never sees.
    m_groupsTable->setModel(m_groups.get());
    m_groupsTable->setSelectionModel(m_groupSet->groupSelection());
    m_groupsTable->setItemDelegateForColumn(
        0, new NameWithImageDelegate(GroupArrayController::NameWithImageRole, m_groupsTable));
    m_contactsTable->setModel(m_contacts.get());
    m_contactsTable->setSelectionModel(m_groupSet->contactSelection());
    // The name column draws the name with its picture and is the initial sort key, ascending.
    const int nameColumn = contactcolumns::columnOf(QStringLiteral("name"));
    m_contactsTable->setItemDelegateForColumn(
        nameColumn,
        new NameWithImageDelegate(ContactArrayController::NameWithImageRole, m_contactsTable));
    m_contactsTable->sortByColumn(nameColumn, Qt::AscendingOrder);
    // Needs m_tableColumns, made in setupToolbarForWindow, and the group set made above.
    connectToolbarToLists();

    // A new contact selection, a refreshed list and a changed filter all reshow the inspector,
    // notes and portrait.
    connect(m_groupSet->contactSelection(), &QItemSelectionModel::selectionChanged, this,
            [this] { showSelectedContact(); });
    connect(m_groupSet.get(), &GroupSetController::listRefreshed, this,
            [this] { showSelectedContact(); });
    // A finished refresh closes the progress display and shows the time of the data.
    connect(m_groupSet.get(), &GroupSetController::viewRefreshed, this,
            [this] { closeUserInfo(); });
    // Clearing the field under a blocker keeps its textChanged handler from setting the contact
    // search again.
    connect(m_groupSet.get(), &GroupSetController::searchCleared, this, [this] {
        const QSignalBlocker quiet(m_searchField);
        m_searchField->clear();
    });
    connect(m_contacts.get(), &ContactArrayController::filterChanged, this,
            [this] { showSelectedContact(); });
}

// Setting the same engine again does nothing. Otherwise the lists are rebuilt on the new engine
// and the window loads from it.
void BrowserWindowController::setGoogleTool(GoogleContactTool *tool)
{
    if (tool == m_tool)
        return;
    m_tool = tool;
    buildLists();
    windowDidLoad();
}

// The lists are rebuilt on the new engine before the move into m_ownTool destroys any engine owned
// before. By then buildLists has already dropped every list built on the old one.
void BrowserWindowController::setInternalGoogleTool()
{
    auto tool = std::make_unique<GoogleContactTool>(GoogleContactTool::Role::MainProgram);
    GoogleContactTool *const made = tool.get();
    setGoogleTool(made);
    // The engine the lists were built on is kept; the one before it, if any, goes.
    m_ownTool = std::move(tool);
}

// Needs an engine. It builds the scripts menu, takes the engine's delegate roles and shows what
// the engine holds.
void BrowserWindowController::windowDidLoad()
{
    if (!m_tool)
        return;
    m_actions->buildScriptsMenu();
    takeEngineDelegates();
    // The first fetch may have come already: the window shows what the engine holds. Before any
    // groups came there are no rows to choose from: the program's own rows alone would leave one
    // of them selected once the account's groups arrive.
    refreshView();
    // The contacts table takes focus only when it has rows to act on.
    if (m_contacts->rowCount() > 0)
        m_contactsTable->setFocus();
}

// Runs once, from the first showWindow, after the window has its size.
void BrowserWindowController::openPanes()
{
    // The panes are laid out in the window's size, known once it shows: the group pane at its
    // full width with the portrait below it, and the notes under the contacts. The first launch
    // keeps the portrait pane closed.
    m_groupNavSplitView->setLeftWidth(GroupNavSplitView::kLeftWidthMax);
    // Both the notes and the portrait are opened first. The portrait is then closed again when
    // user defaults flag a newly created preference file.
    if (!m_noteSplitView->noteIsVisible())
        m_noteSplitView->toggle();
    if (!m_browserImageSplitView->imageIsVisible())
        m_browserImageSplitView->toggle();
    if (m_browserImageSplitView->imageIsVisible() &&
        UserDefaults::standard().boolForKey(appkeys::newPrefFileCreated))
        m_browserImageSplitView->toggle();
    // The icon names the direction of the next toggle: imageDown while the portrait shows, imageUp
    // while it is hidden.
    m_toggleImageButtonImage =
        m_browserImageSplitView->imageIsVisible() ? windowtexts::imageDown : windowtexts::imageUp;
    m_toggleImageButton->setIcon(QIcon(imagetext::imagePath(m_toggleImageButtonImage)));
    if (m_browserImageSplitView->imageIsVisible())
        showPortraitPane();
}

// Each show reclaims the engine through windowDidBecomeKey; only the first show lays out the
// panes.
void BrowserWindowController::showWindow()
{
    WindowController::showWindow();
    if (!m_panesOpened) {
        m_panesOpened = true;
        openPanes();
    }
    windowDidBecomeKey();
}

// Runs on every show and every window activation. This window sets the engine's user defaults and
// takes the delegate roles each time it comes to the front.
void BrowserWindowController::windowDidBecomeKey()
{
    if (!m_tool)
        return;
    m_tool->setGoogleUserDefaults();
    takeEngineDelegates();
}

// Never consumes an event: every event also goes to the base class filter.
bool BrowserWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // Leaving the notes commits a pending edit to the inspector.
    if (watched == m_notesView && event->type() == QEvent::FocusOut && m_inspector)
        m_inspector->doUpdate();
    if (watched == WindowController::window() && event->type() == QEvent::WindowActivate)
        windowDidBecomeKey();
    // The window's layout gives the tables their new sizes only after this filter: the scroll
    // waits until they have them.
    if (watched == WindowController::window() && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(this, &BrowserWindowController::windowDidResize,
                                  Qt::QueuedConnection);
    return WindowController::eventFilter(watched, event);
}

// Keeps the selection in view after a resize by scrolling to the selected row with the highest
// number. For example, with rows 3, 9 and 5 selected it scrolls to row 9. With no selection it
// does nothing.
void BrowserWindowController::windowDidResize()
{
    const QItemSelectionModel *const selection =
        m_contactsTable ? m_contactsTable->selectionModel() : nullptr;
    const QModelIndexList rows = selection ? selection->selectedRows() : QModelIndexList();
    if (rows.isEmpty())
        return;
    const int last =
        std::max_element(rows.begin(), rows.end(), [](const QModelIndex &a, const QModelIndex &b) {
            return a.row() < b.row();
        })->row();
    // A table does not scroll to a cell of a hidden column, and the first columns may be hidden:
    // the row is shown through the column in view.
    m_contactsTable->scrollTo(m_contactsTable->model()->index(last, m_contactsTable->columnAt(0)));
}

// Commits a pending note edit before anything else. It then stores the name column's width, the
// three metrics and the set operator.
void BrowserWindowController::windowWillClose()
{
    if (m_inspector)
        m_inspector->doUpdate();
    UserDefaults &ud = UserDefaults::standard();
    const int nameColumn = contactcolumns::columnOf(QStringLiteral("name"));
    ud.setDouble(m_contactsTable->columnWidth(nameColumn), windowkeys::browserNameColumnWidth);
    ud.setDouble(m_browserRowHeight, windowkeys::browserRowHeight);
    ud.setDouble(m_browserRowFontSize, windowkeys::browserRowFontSize);
    ud.setDouble(m_browserNoteFontSize, windowkeys::browserNoteFontSize);
    // useIntersection is false when no lists exist, so closing before login stores false.
    ud.setBool(useIntersection(), windowkeys::multipleGroupsUseIntersection);
    // The application delegate forgets this window alone, and takes back the engine's delegate
    // roles where they point here.
}

// False when the identifier has no column, when the table does not exist yet, or when the column
// is hidden.
bool BrowserWindowController::hasContactTableColumn(const QString &identifier) const
{
    const int column = contactcolumns::columnOf(identifier);
    return m_contactsTable && column >= 0 && !m_contactsTable->isColumnHidden(column);
}

bool BrowserWindowController::useIntersection() const
{
    return m_groupSet && m_groupSet->useIntersection();
}

// Keeps the group set and the toolbar's operator control in step; either may still be missing.
void BrowserWindowController::setUseIntersection(bool intersection)
{
    if (m_groupSet)
        m_groupSet->setUseIntersection(intersection);
    if (m_toolbar)
        m_toolbar->setUseIntersection(intersection);
}

// Sets up the credentials, writes the engine's service line to the log when diagnostics are on,
// and then fetches all groups with UI refresh.
void BrowserWindowController::loadGoogleTool()
{
    if (!m_tool)
        return;
    m_tool->establishUserCredentials();
    if (tlog::diagnostics())
        tlog::write(QStringLiteral("[%1 %2] %3 = %4")
                        .arg(kClass, QStringLiteral("loadGoogleTool"), windowtexts::serviceInfoLine,
                             m_tool->serviceInfo()));
    m_tool->fetchAllGroupsWithUIRefresh(true, true);
}

void BrowserWindowController::setInfoMessage(const QString &message)
{
    m_infoField->setText(message);
}

// The inspector.

void BrowserWindowController::showSelectedContact()
{
    // Sends the selected identifiers to the inspector and the actions. It then switches the notes
    // tab, updates the count, and reshows the notes and the portrait.
    if (!m_inspector || !m_groupSet)
        return;
    const QStringList selected = m_groupSet->selectedContactIDs();
    m_inspector->showContacts(selected);
    m_actions->contactSelectionChanged(selected);
    // No contact or a single contact uses the single-note tab; two or more use the shared-note
    // tab.
    m_functionTabView->selectTabViewItemWithIdentifier(
        selected.size() < 2 ? actiontexts::singleNote : actiontexts::multipleNote);
    // Shows the selection over the rows listed; for example, 3 of 120 rows gives "3/120".
    m_infoField->setText(QStringLiteral("%1/%2").arg(selected.size()).arg(m_contacts->rowCount()));
    showNotes();
    showCurrentPicture();
}

// While the inspector still has an unsaved edit, the typed text is kept rather than overwritten.
// Identical text is left alone, so the cursor does not jump.
void BrowserWindowController::showNotes()
{
    const QString shown =
        m_inspector->updateRequired() ? m_notesView->toPlainText() : m_inspector->notes();
    if (m_notesView->toPlainText() == shown)
        return;
    const bool several = m_groupSet->selectedContactIDs().size() > 1;
    // The flag makes the textChanged handler skip this programmatic change. With several contacts
    // selected the view is left empty.
    m_showingNotes = true;
    m_notesView->setPlainText(several ? QString() : shown);
    m_showingNotes = false;
    markNoteLinks();
}

// The rollback restores the flag's earlier value when the function ends, not plain false.
void BrowserWindowController::markNoteLinks()
{
    // Formats change the document too: the notes handler must not take that for an edit.
    const QScopedValueRollback quiet(m_showingNotes, true);
    notelinks::markNoteLinks(*m_notesView->document(), m_notesView->palette().link());
}

// The panes.

void BrowserWindowController::toggleGroupNav()
{
    // Stores whether the group pane is collapsed after the toggle.
    m_groupNavSplitView->toggle();
    UserDefaults::standard().setBool(m_groupNavSplitView->isLeftSubViewCollapsed(),
                                     windowkeys::groupNavHidden);
}

// The portrait lives inside the group pane, so a collapsed pane is opened first. The icon is
// chosen from the state before the toggle: a visible portrait is about to hide, so the icon
// becomes imageUp.
void BrowserWindowController::toggleBrowserImage()
{
    if (m_groupNavSplitView->isLeftSubViewCollapsed())
        toggleGroupNav();
    m_toggleImageButtonImage =
        m_browserImageSplitView->imageIsVisible() ? windowtexts::imageUp : windowtexts::imageDown;
    m_toggleImageButton->setIcon(QIcon(imagetext::imagePath(m_toggleImageButtonImage)));
    // The portrait is filled before its pane opens.
    if (!m_browserImageSplitView->imageIsVisible())
        showPortraitPane();
    m_browserImageSplitView->toggle();
    // Stores whether the portrait is visible after the toggle.
    UserDefaults::standard().setBool(m_browserImageSplitView->imageIsVisible(),
                                     windowkeys::browserImageHidden);
}

void BrowserWindowController::toggleNotes()
{
    m_noteSplitView->toggle();
    // Stores whether the notes are visible after the toggle.
    UserDefaults::standard().setBool(m_noteSplitView->noteIsVisible(), windowkeys::noteHidden);
}

// The status line and the progress display.

void BrowserWindowController::openStatusBarMessage(const QString &message)
{
    setStatusMessage(message);
    m_statusField->show();
    // repaint draws at once, so the message shows even while a long step blocks the event loop.
    m_statusField->repaint();
}

void BrowserWindowController::closeStatusBarMessage()
{
    m_statusField->hide();
}

void BrowserWindowController::closeProgress()
{
    m_progressBar->hide();
    m_statusField->hide();
    m_progressField->hide();
}

// The bar's maximum is at least 1, so a total of 0 still shows a bar rather than a busy indicator.
// The count starts at 1: with progressMax 10 the bar opens at 1 of 10, and with 0 it opens full at
// 1 of 1.
void BrowserWindowController::openUserInfoWithMessage(const QString &message, int progressMax)
{
    m_statusField->hide();
    m_statusField->repaint();
    m_progressBar->setMinimum(0);
    m_progressBar->setMaximum(std::max(progressMax, 1));
    m_updateTotalCount = progressMax;
    m_updateCount = 1;
    m_progressBar->setValue(std::min(m_updateCount, m_progressBar->maximum()));
    m_progressBar->show();
    m_progressBar->repaint();
    setProgressMessage(message);
    m_progressField->show();
    m_progressField->repaint();
}

// Each message advances the count by one. The bar stops at its maximum, so the 12th message of 10
// still shows 10.
void BrowserWindowController::updateUserInfoWithMessage(const QString &message)
{
    setProgressMessage(message);
    ++m_updateCount;
    m_progressBar->setValue(std::min(m_updateCount, m_progressBar->maximum()));
}

// Replaces the progress display with the status line, showing the current day and time.
void BrowserWindowController::closeUserInfo()
{
    setStatusMessage(windowtexts::asOf.arg(showntime::dayAndTime(QDateTime::currentDateTime())));
    m_statusField->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_progressBar->hide();
    m_progressField->hide();
    m_statusField->show();
}

void BrowserWindowController::setStatusMessage(const QString &message)
{
    m_statusMessage = message;
    m_statusField->setText(message);
}

void BrowserWindowController::setProgressMessage(const QString &message)
{
    m_progressMessage = message;
    m_progressField->setText(message);
}

void BrowserWindowController::setProgressMaxValue(double value)
{
    // The value is truncated: 7.9 gives a total of 7. The bar's maximum is still at least 1.
    m_updateTotalCount = int(value);
    m_progressBar->setMaximum(std::max(int(value), 1));
}

void BrowserWindowController::setProgressCurValue(double value)
{
    m_updateCount = int(value);
    m_progressBar->setValue(std::min(m_updateCount, m_progressBar->maximum()));
}

void BrowserWindowController::setLastAction(const QString &action)
{
    tlog::trace(kClass, QStringLiteral("setLastAction: %1").arg(action));
}

void BrowserWindowController::setGoogleDataMask() {}

// Needs an engine. It is true when no contact fetch is out, when the outstanding ticket is the one
// refreshView last recorded, or when that fetch ended in error. The ticket is compared by pointer
// identity.
bool BrowserWindowController::contactFetchSettled() const
{
    const GDataServiceTicketPtr asked = m_tool->contactFetchTicket();
    return !asked || asked.get() == m_shownContactFetch || m_tool->contactFetchError();
}

// Closes the progress display and clears the waiting-on-Google flag. It then reports the outcome
// on the active window, or on this window when none is active.
void BrowserWindowController::cleanupGUIforProcess(const QString &process, const QString &subtitle,
                                                   const std::optional<GDataError> &error)
{
    closeUserInfo();
    UserDefaults &ud = UserDefaults::standard();
    ud.setBool(false, googlekeys::waitingOnGoogle);
    const std::function<void(int)> thenSafari = [this](int) {
        manageSafari();
    };
    QWidget *const sheetWindow =
        QApplication::activeWindow() ? QApplication::activeWindow() : WindowController::window();
    if (error) {
        // A given subtitle replaces the engine's error description and details; the title names
        // the process when one is given.
        const QString text = subtitle.isNull() ? windowtexts::googleReportedError.arg(
                                                     error->description, describe(error->userInfo))
                                               : subtitle;
        const QString title = process.isNull() ? windowtexts::aProcessFailed
                                               : windowtexts::processFailed.arg(process);
        Prompter::current().beginSheet(Prompt{title, text, {windowtexts::ok}}, sheetWindow,
                                       thenSafari);
    } else if (ud.boolForKey(batchkeys::showGoogleAlerts)) {
        const QString title = process.isNull() ? windowtexts::aProcessSucceeded
                                               : windowtexts::processSucceeded.arg(process);
        Prompter::current().beginSheet(Prompt{title,
                                              subtitle.isNull() ? QStringLiteral("") : subtitle,
                                              {windowtexts::ok},
                                              Prompt::Style::Informational},
                                       sheetWindow, thenSafari);
    }
    if (!m_tool)
        return;
    // The job changed Google: the lists take its groups and then its contacts, once. A job whose
    // own chain is fetching the contacts already is not fetched a second time.
    if (contactFetchSettled())
        m_tool->refreshFeeds();
    else
        m_tool->lists().clearGAllIDs();
}

void BrowserWindowController::manageSafari()
{
    AppleScriptTool::manageSafari();
}

// The lists.

void BrowserWindowController::refreshView()
{
    if (!m_groupSet)
        return;
    m_shownContactFetch = m_tool->contactFetchTicket().get();
    // The engine tells no window of a group fetch of its own (a second account's login): the rows
    // follow its groups here, an unchanged list changing nothing.
    if (!m_tool->groupArray().empty())
        m_groupSet->setGroupArray(m_tool->groupArray());
    m_groupSet->refreshView();
}

void BrowserWindowController::setContactArray(const QList<QVariantMap> &)
{
    // The engine's rows of every contact: the list shown still follows the group selection.
    refreshView();
}

// Updates one contact's row by its identifier, then reshows the selection in case that contact is
// shown.
void BrowserWindowController::contactBrowserRowReplaced(const QString &gID)
{
    if (!m_contacts)
        return;
    m_contacts->contactRowReplaced(gID);
    showSelectedContact();
}

void BrowserWindowController::setGroupArray(const std::vector<GDataEntryContactGroupPtr> &groups)
{
    if (m_groupSet)
        m_groupSet->setGroupArray(groups);
}

// The second account's login sheet.

void BrowserWindowController::buildLoginPanel()
{
    m_loginPanel =
        new LoginSheet({QString(), QString(), windowtexts::user}, WindowController::window());
    userTextField()->setMinimumWidth(260);
    connect(userTextField(), &QLineEdit::textChanged, this, [this] { updateCanLogin(); });
    connect(pwTextField(), &QLineEdit::textChanged, this, [this] { updateCanLogin(); });
    connect(m_loginPanel, &LoginSheet::loginRequested, this, [this] { login(); });
    connect(m_loginPanel, &LoginSheet::cancelRequested, this, [this] { cancelLogin(); });
    connect(m_loginPanel, &LoginSheet::browserCancelRequested, this, [this] {
        if (m_signIn)
            m_signIn->cancel();
    });
    updateCanLogin();
}

// Browser sign-in needs a user name, a sign-in client, and no sign-in already running. Password
// sign-in needs both a user name and a password.
void BrowserWindowController::updateCanLogin()
{
    if (m_loginPanel->signsInWithBrowser())
        m_canLogin = !userTextField()->text().isEmpty() && m_hasClient &&
                     !(m_signIn && m_signIn->isRunning());
    else
        m_canLogin = !userTextField()->text().isEmpty() && !pwTextField()->text().isEmpty();
    m_loginPanel->loginButton()->setEnabled(m_canLogin);
}

// The password is cleared on every open. The sign-in mode and the client check are read again each
// time, since either may have changed since the last open.
void BrowserWindowController::openLoginPanel()
{
    if (!m_loginPanel)
        buildLoginPanel();
    pwTextField()->clear();
    const bool browser = AppDelegate::signsInWithBrowser();
    m_hasClient = browser && GoogleSignIn::hasClient();
    m_loginPanel->setSignsInWithBrowser(browser, m_hasClient);
    m_loginPanel->setWaitingForBrowser(false);
    m_loginPanel->showMessage(QString());
    updateCanLogin();
    m_loginPanel->open();
}

void BrowserWindowController::openLoginPanel(GoogleContactTool *)
{
    openLoginPanel();
}

void BrowserWindowController::login()
{
    // Nothing happens while the button's conditions fail or there is no engine.
    if (!m_canLogin || !m_tool)
        return;
    const QString user = userTextField()->text();
    if (m_loginPanel->signsInWithBrowser()) {
        browserLogin(user);
        return;
    }
    const QString password = pwTextField()->text();
    // The sheet closes and the password field is cleared before the credentials go to the engine.
    m_loginPanel->accept();
    pwTextField()->clear();
    m_tool->establishUser2CredentialsForUser(user, password);
    setWinTitle(m_tool->user());
}

// The second account signs in through the browser like the first, but its credential is handed
// to the engine as the code of the sign-in and never stored.
void BrowserWindowController::browserLogin(const QString &user)
{
    if (!m_signIn)
        m_signIn = new GoogleSignIn(this);
    const QString account = GoogleSignIn::completedAccount(user);
    m_loginPanel->showMessage(QString());
    m_loginPanel->setWaitingForBrowser(true);
    m_signIn->start(account, QString(), [this, user](const GoogleSignIn::Outcome &outcome) {
        if (!m_loginPanel)
            return;
        m_loginPanel->setWaitingForBrowser(false);
        updateCanLogin();
        if (!outcome.signedIn) {
            m_loginPanel->showMessage(outcome.message);
            return;
        }
        m_loginPanel->accept();
        if (!m_tool)
            return;
        m_tool->establishUser2CredentialsForUser(user, outcome.credentialText);
        setWinTitle(m_tool->user());
    });
    // Called once the sign-in is running, so the login button stays disabled until the callback
    // ends it.
    updateCanLogin();
}

// Stops any browser sign-in, ends the sheet with the cancel code, and then closes the whole
// browser window.
void BrowserWindowController::cancelLogin()
{
    if (m_signIn)
        m_signIn->cancel();
    m_loginPanel->done(kLoginCancelled);
    if (WindowController::window())
        WindowController::window()->close();
}

// The toolbar, the contact table's columns, and the tables' keys.

GroupTableView *BrowserWindowController::groupTableView() const
{
    // The table was created as a GroupTableView in buildWindow, which the cast relies on.
    return static_cast<GroupTableView *>(m_groupsTable);
}

ContactTableView *BrowserWindowController::contactTableView() const
{
    // The table was created as a ContactTableView in buildWindow, which the cast relies on.
    return static_cast<ContactTableView *>(m_contactsTable);
}

// The toolbar starts from the metrics and the set operator loaded at build time. The main menu's
// operator item is given the title of the change it would make.
void BrowserWindowController::setupToolbarForWindow(QMainWindow *window)
{
    const BrowserToolbar::Metrics metrics{m_browserRowHeight, m_browserRowFontSize,
                                          m_browserNoteFontSize};
    const bool intersection =
        UserDefaults::standard().boolForKey(windowkeys::multipleGroupsUseIntersection);
    m_toolbar = new BrowserToolbar(*m_searchField, metrics, intersection, window);
    window->addToolBar(m_toolbar);
    applicationdelegatecalls::setToolbar(m_toolbar);
    applicationdelegatecalls::setToolbarMenuVerb(QStringLiteral("ignored"));
    applicationdelegatecalls::setBrowserSetModeMenuTitle(
        intersection ? selectiontexts::changeToUnion : selectiontexts::changeToIntersection);
    // The toolbar's copy of the search field is the one the user types into.
    if (m_toolbar->searchField())
        m_searchField->hide();
    connect(m_toolbar, &BrowserToolbar::itemActivated, this, [this](const QString &action) {
        // The Reload item's target is the application delegate.
        if (action == QStringLiteral("refreshGoogleState:"))
            applicationdelegatecalls::refreshGoogleState(this);
        else
            sendAction(action);
    });
    connect(m_toolbar, &BrowserToolbar::searchChanged, this, [this](const QString &text) {
        if (m_searchField->text() != text)
            m_searchField->setText(text);
    });
    connect(m_searchField, &QLineEdit::textChanged, m_toolbar, &BrowserToolbar::setSearchText);
    connect(m_toolbar, &BrowserToolbar::setOperatorChosen, this, [this] {
        if (m_groupSet)
            m_groupSet->toggleSetOperator();
    });
    connect(m_toolbar, &BrowserToolbar::rowHeightChanged, this,
            &BrowserWindowController::setBrowserRowHeight);
    connect(m_toolbar, &BrowserToolbar::rowFontSizeChanged, this,
            &BrowserWindowController::setBrowserRowFontSize);
    connect(m_toolbar, &BrowserToolbar::noteFontSizeChanged, this,
            &BrowserWindowController::setBrowserNoteFontSize);

    // The columns controller supplies the header's popup menu of columns.
    m_tableColumns = new ContactTableColumns(*m_contactsTable, this);
    static_cast<TolvanePopupTableHeader *>(m_contactsTable->horizontalHeader())
        ->setMenu(m_tableColumns->tableColumnsMenu());

    contactTableView()->setGroupsTableView(groupTableView());
    connect(contactTableView(), &ContactTableView::editRequested, this,
            [this] { sendAction(QStringLiteral("editGoogleContact:")); });
    // A double click opens the editor of what was clicked, as Return and Inspect do for a
    // contact; only the account's own groups have a name to edit.
    connect(m_contactsTable, &QAbstractItemView::doubleClicked, this,
            [this] { sendAction(QStringLiteral("editGoogleContact:")); });
    connect(m_groupsTable, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &at) {
        // Checks the row is in range, then compares the group type as text: only types that sort
        // at or after "d" open the group editor.
        if (m_groups && at.row() >= 0 && at.row() < m_groups->groupArray().size() &&
            m_groups->groupArray()[at.row()].groupType >= QLatin1String("d"))
            sendAction(groupmenuitems::editGroup);
    });
    // The confirmed sheets name their contacts and groups by identifier, so a fetch between the
    // question and the answer cannot turn the answer onto other rows.
    connect(contactTableView(), &ContactTableView::deleteContactsConfirmed, this,
            [this](const QStringList &gIDs) { m_actions->deleteContacts(gIDs); });
    connect(contactTableView(), &ContactTableView::removeContactsConfirmed, this,
            [this](const QStringList &gIDs, const QStringList &groups) {
                m_actions->removeContactsFromGroups(gIDs, groups);
            });
    connect(groupTableView(), &GroupTableView::deleteGroupsConfirmed, this,
            [this](const QStringList &identifiers) { m_actions->deleteGroups(identifiers); });

    // The menu's contents are rebuilt from the current selection each time it opens (see
    // prepareContactContextMenu).
    m_contextMenu = new ContactContextMenu(this);
    m_contactsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_contactsTable, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        prepareContactContextMenu()->popup(m_contactsTable->viewport()->mapToGlobal(at));
    });
    connect(m_contextMenu, &ContactContextMenu::itemActivated, this, [this](const QString &action) {
        // The menu's own choice of operator, as the toolbar's segments make it.
        if (action == QStringLiteral("toggleSetOperator:")) {
            if (m_groupSet)
                m_groupSet->toggleSetOperator();
            m_toolbar->setUseIntersection(useIntersection());
            return;
        }
        sendAction(action);
    });
    connect(m_contextMenu, &ContactContextMenu::spotlightChosen, this, [this](const QString &text) {
        sendAction(contactmenuitems::showSpotlightWindow, text);
    });
    // An empty text opens no search.
    registerCommand(contactmenuitems::showSpotlightWindow, [](const QVariant &text) {
        if (!text.toString().isEmpty())
            desktopsearch::show(text.toString());
    });

    m_groupContextMenu = new GroupContextMenu(this);
    m_groupsTable->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_groupsTable, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        prepareGroupContextMenu()->popup(m_groupsTable->viewport()->mapToGlobal(at));
    });
    connect(m_groupContextMenu, &GroupContextMenu::itemActivated, this,
            [this](const QString &action) {
                // Deleting goes through the group table, which asks for confirmation before the
                // deletion runs through deleteGroupsConfirmed.
                if (action == groupmenuitems::deleteGroups) {
                    groupTableView()->deleteGroups();
                } else if (action == groupmenuitems::toggleSetOperator) {
                    if (m_groupSet)
                        m_groupSet->toggleSetOperator();
                    m_toolbar->setUseIntersection(useIntersection());
                } else {
                    sendAction(action);
                }
            });

    registerCommand(QStringLiteral("deleteItems:"), [this](const QVariant &) { deleteItems(); });
    registerCommand(QStringLiteral("changeBrowserDataField:"),
                    [this](const QVariant &tag) { changeBrowserDataField(tag.toInt()); });
    registerCommand(QStringLiteral("showTableColumnSheet:"),
                    [this](const QVariant &) { showTableColumnSheet(); });
    // The main menu's column items, with the column's tag.
    registerCommand(QStringLiteral("showTableColumn:"), [this](const QVariant &tag) {
        m_tableColumns->chooseColumn(tag.toInt(), true);
    });
    registerCommand(QStringLiteral("hideTableColumn:"), [this](const QVariant &tag) {
        m_tableColumns->chooseColumn(tag.toInt(), false);
    });
}

// m_isGroupSelection records which table's selection changed last. deleteItems and the toolbar use
// it to decide whether groups or contacts are the target.
void BrowserWindowController::connectToolbarToLists()
{
    m_tableColumns->setupTableColumns();
    // A group chosen may clear the search: the toolbar's field too.
    connect(m_groupSet.get(), &GroupSetController::searchCleared, m_toolbar,
            [this] { m_toolbar->setSearchText(QString()); });
    connect(m_groupSet->groupSelection(), &QItemSelectionModel::selectionChanged, this, [this] {
        m_isGroupSelection = true;
        revalidateToolbar();
    });
    connect(m_groupSet->contactSelection(), &QItemSelectionModel::selectionChanged, this, [this] {
        m_isGroupSelection = false;
        revalidateToolbar();
    });
    revalidateToolbar();
}

// Gathers the selected group types, the number of selected contacts and the last-active table, and
// passes them to the toolbar. The set operator item is enabled only for two or more selected
// groups.
void BrowserWindowController::revalidateToolbar()
{
    if (!m_groupSet)
        return;
    ToolbarSelection selection;
    selection.isGroupSelection = m_isGroupSelection;
    for (const GroupRow &row : groupTableView()->selectedGroupRows())
        selection.selectedGroupTypes.append(row.groupType);
    selection.selectedContacts = int(m_groupSet->selectedContactIDs().size());
    m_toolbar->validateToolbarItems(selection);
    if (QAction *const setOperator = m_toolbar->setOperatorToolbarItem())
        setOperator->setEnabled(selection.selectedGroupTypes.size() >= 2);
}

// A name with no registered command is dropped without notice.
void BrowserWindowController::sendAction(const QString &action, const QVariant &argument)
{
    if (respondsToCommand(action))
        performCommand(action, argument);
}

void BrowserWindowController::hideToolbar()
{
    m_toolbar->setVisible(false);
}

void BrowserWindowController::showToolbar()
{
    m_toolbar->setVisible(true);
}

// Changes the table's data column and then relabels from the stored choice.
void BrowserWindowController::changeBrowserDataField(int tag)
{
    m_tableColumns->changeBrowserDataField(tag);
    setDataLabel();
}

// The stored field picks a label counting from 1; for example, 3 gives "Location". Any value
// outside 1 to 3 leaves the earlier label in place.
void BrowserWindowController::setDataLabel()
{
    static const QStringList labels = {QStringLiteral("Email"), QStringLiteral("Phonel"),
                                       QStringLiteral("Location")};
    const int field = int(UserDefaults::standard().integerForKey(toolbarkeys::browserDataField));
    if (field >= 1 && field <= labels.size())
        m_dataLabel = labels[field - 1];
}

void BrowserWindowController::showTableColumnSheet()
{
    m_tableColumns->showTableColumnSheet(WindowController::window());
}

void BrowserWindowController::closeTableColumnSheet()
{
    m_tableColumns->closeTableColumnSheet();
}

QVariantMap BrowserWindowController::currentContact() const
{
    return m_inspector ? m_inspector->currentContact() : QVariantMap();
}

// Reports the first of the selected group rows as a map of name, identifier and type; with no
// selection it returns an empty map.
QVariantMap BrowserWindowController::firstSelectedGroup() const
{
    const QList<GroupRow> rows =
        groupTableView() ? groupTableView()->selectedGroupRows() : QList<GroupRow>();
    if (rows.isEmpty())
        return {};
    return {{QStringLiteral("groupName"), rows.front().groupName},
            {QStringLiteral("identifier"), rows.front().identifier},
            {QStringLiteral("groupType"), rows.front().groupType}};
}

// Deletes groups when the group table's selection changed last, and contacts otherwise.
void BrowserWindowController::deleteItems()
{
    if (m_isGroupSelection)
        groupTableView()->deleteGroups();
    else
        contactTableView()->deleteContacts();
}

// Row height and row font size both reapply to both tables; the note font size touches only the
// notes.
void BrowserWindowController::setBrowserRowHeight(float value)
{
    m_browserRowHeight = value;
    applyRowHeight();
}

void BrowserWindowController::setBrowserRowFontSize(float value)
{
    m_browserRowFontSize = value;
    applyRowHeight();
}

void BrowserWindowController::setBrowserNoteFontSize(float value)
{
    m_browserNoteFontSize = value;
    QFont notesFont = m_notesView->font();
    notesFont.setPointSizeF(value);
    m_notesView->setFont(notesFont);
}

// The map, email and picture items depend on the inspector's current contact. They are checked
// only when one exists and at least one contact is selected. Memberships marked deleted are left
// out of the groups submenu's checks.
QMenu *BrowserWindowController::prepareContactContextMenu()
{
    ContactMenuSelection selection;
    selection.selectedGroupRows = int(groupTableView()->selectedGroupRows().size());
    selection.countOfSelectedContacts = int(contactTableView()->selectedContactIDs().size());
    QStringList memberships;
    const GDataEntryContactPtr current =
        m_inspector ? m_inspector->currentTolvaneContact() : GDataEntryContactPtr();
    if (current && selection.countOfSelectedContacts > 0) {
        selection.hasWorkMap = !tolvane::tolvaneMapURLForWork(*current).isEmpty();
        selection.hasHomeMap = !tolvane::tolvaneMapURLForHome(*current).isEmpty();
        selection.hasEmail = !tolvane::tolvaneHomeEmail(*current).isEmpty() ||
                             !tolvane::tolvaneWorkEmail(*current).isEmpty();
        selection.hasPhotoLink = canChoosePicture();
        for (const GDataGroupMembershipInfo &membership : current->groupMembershipInfos()) {
            if (!membership.deleted)
                memberships.append(membership.href);
        }
    }
    const QList<GroupRow> noRows;
    m_contextMenu->buildGroupsMenu(m_groups ? m_groups->groupArray() : noRows,
                                   m_tool ? grouplookups::myContactsID(m_tool->lists()) : QString(),
                                   memberships);
    // Asked each time the menu opens: the desktop's search may have started or ended since.
    m_contextMenu->buildSpotlightMenu(currentContact(), desktopsearch::isOffered());
    // The scripts menu is the one the actions built in windowDidLoad.
    m_contextMenu->setScriptsMenu(m_actions->scriptsMenu());
    m_contextMenu->setSetOperatorTitle(useIntersection() ? selectiontexts::changeToUnion
                                                         : selectiontexts::changeToIntersection);
    m_contextMenu->validate(selection);
    return m_contextMenu->contactContextMenu();
}

// Passes the selected group types and the current operator to the group menu, which enables its
// items to match.
QMenu *BrowserWindowController::prepareGroupContextMenu()
{
    GroupMenuSelection selection;
    for (const GroupRow &row : groupTableView()->selectedGroupRows())
        selection.selectedGroupTypes.append(row.groupType);
    selection.useIntersection = useIntersection();
    m_groupContextMenu->validate(selection);
    return m_groupContextMenu->menu();
}
