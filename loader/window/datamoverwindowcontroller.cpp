/*
 * Runs the window that moves contacts between the local address book and a Google account: an
 * upload tab and a download tab, each with a table of groups, a select-all button, option boxes, a
 * counts line and action buttons. Controls carry integer tags, and every click or tick reaches
 * updateUI, which picks the handler by tag. Each table's rows are QVariantMaps kept both in a
 * GroupRowsModel and in a mirror array, with the ticked names remembered so ticks survive a
 * reload. Totals come from an address book census and from the Google tool's lists, and are shown
 * and written to UserDefaults. While the engine runs a process it drives the progress methods
 * here, which draw the bar and status line at a limited rate.
 */
#include "loader/window/datamoverwindowcontroller.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/linkproperties.h"
#include "addressbook/groups/bookcensus.h"
#include "addressbook/groups/grouplists.h"
#include "addressbook/groups/groupmembers.h"
#include "addressbook/records/recordcounts.h"
#include "addressbook/records/recordlists.h"
#include "addressbook/records/recordlookup.h"
#include "app/delegate/appdelegate.h"
#include "foundation/log.h"
#include "google/browser/pseudogroups.h"
#include "google/engine/googlecontacttool.h"
#include "google/entries/datamask.h"
#include "google/entries/groupaccessors.h"
#include "google/lookups/contactlookups.h"
#include "google/upload/deletecandidates.h"
#include "google/upload/googleelementkeys.h"
#include "loader/loaderkeys.h"
#include "loader/loadertexts.h"
#include "loader/window/grouprowsmodel.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/windowframe.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Used both as the controller's object name and as the class name in every log line.
const QString &kClass = loadertexts::windowClass;
// Row key holding 1 when the group is ticked and 0 when not; tickSum and tickedNames read it.
const QString kTick = QStringLiteral("doGroupSync");
const QString kName = QStringLiteral("groupName");
// Name of the dynamic property that holds a control's integer tag, read by controlWithTag and
// updateUI.
const QString kTagProperty = QStringLiteral("tag");
// The values stored under gsTabViewIdentifier: the upload tab, the download tab, or kSimple for
// the compact layout.
const QString kAtoG = QStringLiteral("AtoG");
const QString kGtoA = QStringLiteral("GtoA");
const QString kSimple = QStringLiteral("Simple");

// A book with this many people or fewer, the Me record among them, is a new user's: the start
// opens the data loader for it rather than the browser.
constexpr int kNewUserPeople = 2;

// The progress bar is not repainted more often than this while the engine reports many small
// steps (the browser rows of a big account).
constexpr int kProgressPaintEvery = 100;
// The least time between two steps shown: a person reads no more of them.
constexpr qint64 kStepShownMs = 100;

// Counts ticked rows by adding the 0/1 flags: ticks 1, 0, 1 give 2. A row without the key adds 0.
int tickSum(const QList<QVariantMap> &rows)
{
    int sum = 0;
    for (const QVariantMap &row : rows)
        sum += row.value(kTick).toInt();
    return sum;
}

// Only a flag of exactly 1 counts as ticked. The names kept here let groupRow tick the same groups
// again after the book is reloaded.
QStringList tickedNames(const QList<QVariantMap> &rows)
{
    QStringList names;
    for (const QVariantMap &row : rows) {
        if (row.value(kTick).toInt() == 1)
            names << row.value(kName).toString();
    }
    return names;
}

} // namespace

// The two zero-interval single-shot timers fold many requests made during one pass of the event
// loop into a single run once the loop is free. The window is built before they are connected,
// because showStep writes to its widgets.
DataMoverWindowController::DataMoverWindowController()
    : WindowController(Kind::DataMover)
{
    setObjectName(kClass);
    // Reset to 0 each time this controller is built.
    UserDefaults::standard().setInteger(0, abkeys::addressBookHasData);
    m_buttonLabel = loadertexts::selectAllGroups;
    m_googleButtonLabel = loadertexts::selectAllGroups;
    buildWindow();
    m_stepPending.setSingleShot(true);
    m_stepPending.setInterval(0);
    connect(&m_stepPending, &QTimer::timeout, this, &DataMoverWindowController::showStep);
    m_googleCountsPending.setSingleShot(true);
    m_googleCountsPending.setInterval(0);
    // A burst of listsChanged signals restarts this timer, so the lists are counted and shown once
    // per burst.
    connect(&m_googleCountsPending, &QTimer::timeout, this, [this] {
        countGoogleLists();
        showCounts();
    });
    // The engine calls these by name: the first hands control back to this window when a pass has
    // fetched, the second only records that a confirmed action's fetch has finished.
    GoogleContactToolUIDelegate::registerSelector(QStringLiteral("dataLoaderPassFetched"),
                                                  [this] { passFetched(); });
    GoogleContactToolUIDelegate::registerSelector(QStringLiteral("confirmedActionFetched"),
                                                  [this] { m_confirmedFetchDone = true; });
    // An address book restored from a backup is shown again at once.
    registerCommand(QStringLiteral("setABBackingData"),
                    [this](const QVariant &) { setABBackingData(); });
    registerMenuCommands();
}

// Opens the Address Book preferences through the shared app delegate; without one, nothing
// happens.
void DataMoverWindowController::reviewABPrefs()
{
    if (AppDelegate *const delegate = AppDelegate::shared())
        delegate->reviewABPrefs();
}

void DataMoverWindowController::reviewGooglePrefs()
{
    if (AppDelegate *const delegate = AppDelegate::shared())
        delegate->reviewGooglePrefs();
}

DataMoverWindowController::~DataMoverWindowController() = default;

// Stores the tag as a dynamic property. The tags in use: 25 and 50 the select-all buttons, 26 the
// smart groups box, 30 the layout box, 75 and 76 the no-group boxes, 300 and 400 the group tables.
void DataMoverWindowController::tagged(QObject *control, int tag)
{
    control->setProperty(kTagProperty.toUtf8().constData(), tag);
}

// Looks through the window's buttons first, then the login panel's, and returns the first whose
// tag matches. Returns null before the window exists. A button with no tag reads as 0.
QAbstractButton *DataMoverWindowController::controlWithTag(int tag) const
{
    if (!WindowController::window())
        return nullptr;
    for (QAbstractButton *button : WindowController::window()->findChildren<QAbstractButton *>()) {
        if (button->property(kTagProperty.toUtf8().constData()).toInt() == tag)
            return button;
    }
    if (m_loginPanel) {
        for (QAbstractButton *button : m_loginPanel->findChildren<QAbstractButton *>()) {
            if (button->property(kTagProperty.toUtf8().constData()).toInt() == tag)
                return button;
        }
    }
    return nullptr;
}

// The widgets in m_fullLayoutOnly are hidden in the compact layout. The window is handed to the
// base controller before the event filter is installed and before the login panel is built.
void DataMoverWindowController::buildWindow()
{
    auto *window = new QWidget;
    window->setObjectName(QStringLiteral("DataMover"));
    // No minimum of its own: the layout's, which every button's whole label sets, holds.
    window->resize(620, 520);
    auto *layout = new QVBoxLayout(window);

    auto *top = new QHBoxLayout;
    m_layoutControl = new QCheckBox(loadertexts::simpleLayout);
    tagged(m_layoutControl, 30);
    // The box's state is read again in updateUI, so the click only needs to name the box.
    connect(m_layoutControl, &QCheckBox::clicked, this, [this] { updateUI(m_layoutControl); });
    top->addWidget(m_layoutControl);
    top->addStretch();
    auto *relogin = new QPushButton(loadertexts::reLoginButton);
    connect(relogin, &QPushButton::clicked, this, &DataMoverWindowController::reLogin);
    top->addWidget(relogin);
    layout->addLayout(top);

    m_tabs = new QTabWidget;
    m_tabs->addTab(buildUploadTab(), loadertexts::atoGTab);
    m_tabs->widget(0)->setObjectName(kAtoG);
    m_tabs->addTab(buildDownloadTab(), loadertexts::gtoATab);
    m_tabs->widget(1)->setObjectName(kGtoA);
    connect(m_tabs, &QTabWidget::currentChanged, this, &DataMoverWindowController::tabSelected);
    layout->addWidget(m_tabs, 1);

    m_connectionErrorField = new QLabel;
    m_connectionErrorField->setStyleSheet(QStringLiteral("color: #a00000;"));
    m_connectionErrorField->hide();
    layout->addWidget(m_connectionErrorField);
    auto *progressRow = new QHBoxLayout;
    m_progress = new QProgressBar;
    m_progress->setTextVisible(false);
    m_progress->hide();
    progressRow->addWidget(m_progress, 1);
    m_cancelButton = new QPushButton(loadertexts::cancelButton);
    m_cancelButton->hide();
    progressRow->addWidget(m_cancelButton);
    layout->addLayout(progressRow);
    m_statusField = new QLabel;
    m_statusField->setWordWrap(true);
    m_statusField->hide();
    layout->addWidget(m_statusField);
    // Registered under this name once the window has its starting size.
    windowframe::keep(*window, QStringLiteral("tolvaneDataMover"));

    setWindow(window);
    // Ours runs before the base controller's: a close during a process only hides the window.
    window->installEventFilter(this);
    buildLoginPanel();
}

// Each tick in the model reaches updateUI with the table as sender, so the table's tag (300 or
// 400) sends it to rowsTicked for its own side.
QTableView *DataMoverWindowController::buildGroupTable(GroupRowsModel *model, const QString &name,
                                                       int tag)
{
    auto *table = new QTableView;
    table->setObjectName(name);
    table->setModel(model);
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->verticalHeader()->hide();
    table->setSelectionMode(QAbstractItemView::NoSelection);
    tagged(table, tag);
    connect(model, &GroupRowsModel::tickChanged, this, [this, table] { updateUI(table); });
    m_fullLayoutOnly << table;
    return table;
}

// The button carries no state of its own: updateUI reads its current label to decide whether to
// tick or clear every row.
void DataMoverWindowController::addSelectAll(QHBoxLayout *options, const QString &label,
                                             const QString &name, int tag)
{
    auto *selectAll = new QPushButton(label);
    selectAll->setObjectName(name);
    tagged(selectAll, tag);
    connect(selectAll, &QPushButton::clicked, this, [this, selectAll] { updateUI(selectAll); });
    options->addWidget(selectAll);
}

// The preference is written before updateUI runs, because the handlers it reaches
// (toggleSmartGroups, the recompute methods) read the new value from UserDefaults.
void DataMoverWindowController::addPreferenceBox(QHBoxLayout *options, const QString &text,
                                                 const QString &key, int tag)
{
    auto *box = new QCheckBox(text);
    tagged(box, tag);
    connect(box, &QCheckBox::clicked, this, [this, box, key](bool on) {
        UserDefaults::standard().setBool(on, key);
        updateUI(box);
    });
    options->addWidget(box);
}

// The stretch keeps the buttons and boxes to the left; the whole row is hidden in the compact
// layout.
void DataMoverWindowController::addOptionsRow(QVBoxLayout *layout, QHBoxLayout *options)
{
    options->addStretch();
    auto *optionsBox = new QWidget;
    optionsBox->setLayout(options);
    layout->addWidget(optionsBox);
    m_fullLayoutOnly << optionsBox;
}

// Only the simple upload button stays in the compact layout; the table, the options row and the
// advanced button are all in m_fullLayoutOnly.
QWidget *DataMoverWindowController::buildUploadTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    m_abModel = new GroupRowsModel(this);
    m_abTable = buildGroupTable(m_abModel, QStringLiteral("abGroupTable"), 300);
    layout->addWidget(m_abTable, 1);

    auto *options = new QHBoxLayout;
    addSelectAll(options, m_buttonLabel, QStringLiteral("abSelectAll"), 25);
    addPreferenceBox(options, loadertexts::includeSmartGroups, loaderkeys::gsIncludeSmartGroups,
                     26);
    addPreferenceBox(options, loadertexts::uploadNoGroup, loaderkeys::gsNoGroup, 75);
    addOptionsRow(layout, options);

    m_abCounts = new QLabel;
    m_abCounts->setObjectName(QStringLiteral("abCounts"));
    layout->addWidget(m_abCounts);
    auto *actions = new QHBoxLayout;
    m_simpleUpload = new QPushButton(loadertexts::simpleUploadButton);
    connect(m_simpleUpload, &QPushButton::clicked, this,
            &DataMoverWindowController::simpleUpdateGMail);
    actions->addWidget(m_simpleUpload);
    m_advancedUpload = new QPushButton(loadertexts::advancedUploadButton);
    connect(m_advancedUpload, &QPushButton::clicked, this,
            &DataMoverWindowController::advancedUpdateGMail);
    actions->addWidget(m_advancedUpload);
    // Hidden in the compact layout, together with the table and the options row.
    m_fullLayoutOnly << m_advancedUpload.data();
    m_checkAB = new QPushButton(loadertexts::checkABButton);
    connect(m_checkAB, &QPushButton::clicked, this, &DataMoverWindowController::checkAB);
    actions->addWidget(m_checkAB);
    actions->addStretch();
    // Preferences: the Google pane holds the options of the uploads.
    auto *const googlePrefs = new QPushButton(loadertexts::reviewPrefsButton);
    googlePrefs->setObjectName(QStringLiteral("reviewGooglePrefs"));
    connect(googlePrefs, &QPushButton::clicked, this,
            &DataMoverWindowController::reviewGooglePrefs);
    actions->addWidget(googlePrefs);
    layout->addLayout(actions);
    return tab;
}

// Built like the upload tab but with no smart groups box; the table, options row and advanced
// download are hidden in the compact layout.
QWidget *DataMoverWindowController::buildDownloadTab()
{
    auto *tab = new QWidget;
    auto *layout = new QVBoxLayout(tab);
    m_googleModel = new GroupRowsModel(this);
    m_googleTable = buildGroupTable(m_googleModel, QStringLiteral("googleGroupTable"), 400);
    layout->addWidget(m_googleTable, 1);

    auto *options = new QHBoxLayout;
    addSelectAll(options, m_googleButtonLabel, QStringLiteral("googleSelectAll"), 50);
    addPreferenceBox(options, loadertexts::downloadNoGroup, loaderkeys::abNoGroup, 76);
    addOptionsRow(layout, options);

    m_googleCounts = new QLabel;
    m_googleCounts->setObjectName(QStringLiteral("googleCounts"));
    layout->addWidget(m_googleCounts);
    auto *actions = new QHBoxLayout;
    m_simpleDownload = new QPushButton(loadertexts::simpleDownloadButton);
    connect(m_simpleDownload, &QPushButton::clicked, this,
            &DataMoverWindowController::simpleUpdateAddressBook);
    actions->addWidget(m_simpleDownload);
    m_advancedDownload = new QPushButton(loadertexts::advancedDownloadButton);
    connect(m_advancedDownload, &QPushButton::clicked, this,
            &DataMoverWindowController::advancedUpdateAddressBook);
    actions->addWidget(m_advancedDownload);
    m_fullLayoutOnly << m_advancedDownload.data();
    actions->addStretch();
    // Preferences: the Address Book pane holds the options of the downloads.
    auto *const abPrefs = new QPushButton(loadertexts::reviewPrefsButton);
    abPrefs->setObjectName(QStringLiteral("reviewABPrefs"));
    connect(abPrefs, &QPushButton::clicked, this, &DataMoverWindowController::reviewABPrefs);
    actions->addWidget(abPrefs);
    layout->addLayout(actions);
    return tab;
}

// The old tool is disconnected before the new one is connected, so only one tool's listsChanged
// restarts the recount. A null tool leaves no connection.
void DataMoverWindowController::setGoogleTool(GoogleContactTool *tool)
{
    if (m_tool)
        disconnect(m_tool, &GoogleContactTool::listsChanged, &m_googleCountsPending, nullptr);
    m_tool = tool;
    if (m_tool)
        connect(m_tool, &GoogleContactTool::listsChanged, &m_googleCountsPending,
                qOverload<>(&QTimer::start));
}

void DataMoverWindowController::showWindow()
{
    // Read before the base class shows the window, when it is still hidden. A window hidden by a
    // close during a process is loaded in full again when shown.
    const bool firstShow = WindowController::window() && !WindowController::window()->isVisible();
    // A new showing starts with no close pending.
    m_closeRequested = false;
    WindowController::showWindow();
    if (firstShow)
        windowDidLoad();
    else
        windowDidBecomeKey();
}

// The order matters: the address book totals must be set before openingTab reads m_totalABPeople,
// and the tab is chosen before manageWindowUI applies the layout and any stored type.
void DataMoverWindowController::windowDidLoad()
{
    tlog::trace(kClass, QStringLiteral("windowDidLoad"));
    windowDidBecomeKey();
    setABBackingData();
    determineGoogleGroupCounts();
    m_tabs->setCurrentIndex(openingTab());
    manageWindowUI();
}

// A remembered tab wins. Otherwise, for example with Simple stored and a book of 2 people, the
// download tab (index 1) opens; with 3 people, the upload tab.
int DataMoverWindowController::openingTab() const
{
    const QString remembered =
        UserDefaults::standard().stringForKey(loaderkeys::gsTabViewIdentifier);
    if (remembered == kAtoG || remembered == kGtoA)
        return remembered == kGtoA ? 1 : 0;
    // A new user's first pass is meant to bring the account's contacts down. Opened on the upload
    // side, its first button would make Google identical to a book that is all but empty.
    return m_totalABPeople <= kNewUserPeople ? 1 : 0;
}

// With no tool there are no defaults or delegates to take over.
void DataMoverWindowController::windowDidBecomeKey()
{
    if (!m_tool)
        return;
    m_tool->setGoogleUserDefaults();
    takeEngineDelegates();
}

// A close while no process runs, and every other event, goes on to the base controller.
bool DataMoverWindowController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == WindowController::window() && event->type() == QEvent::Close &&
        m_process.running) {
        // The engine is midway through the process and asks this window for its next steps: the
        // window goes, the controller stays until the process has ended.
        m_closeRequested = true;
        WindowController::window()->hide();
        event->ignore();
        return true;
    }
    // Each activation takes the engine's delegates back for this window.
    if (watched == WindowController::window() && event->type() == QEvent::WindowActivate)
        windowDidBecomeKey();
    return WindowController::eventFilter(watched, event);
}

// The address book side.

QVariantMap DataMoverWindowController::groupRow(const AddressBookTool::BookCensus &census,
                                                const GroupPtr &group, bool recursive, bool people,
                                                bool companies, bool tickKept) const
{
    // A row stays ticked only when keeping is asked for and a group of the same name was ticked
    // before, so groups that share a name share the tick. The count takes the kinds asked for:
    // with recursion on and subgroups present, the members are gathered through the subgroups.
    const QString name = group->valueForProperty(kABGroupNameProperty).toString();
    // Nested groups are rare: with them the members are gathered as the upload gathers them.
    const int count =
        recursive && AddressBookTool::groupHasSubGroups(group)
            ? int(AddressBookTool::recursiveMembersOfABGroup(group, people, companies).size())
            : census.membersOfKinds(group, people, companies);
    // groupIsSmart is 1 or 0; toggleSmartGroups filters on it.
    return {{kTick, tickKept && m_curABGroupSelections.contains(name)},
            {kName, name},
            {QStringLiteral("groupCount"), count},
            {QStringLiteral("groupABID"), group->uniqueId()},
            {QStringLiteral("groupIsSmart"), group->isSmartGroup() ? 1 : 0},
            {QStringLiteral("groupGoogleID"),
             group->valueForProperty(AddressBookTool::groupIDPropertyName()).toString()}};
}

// Rebuilds the upload table from the book. One census serves every row and the totals. Ticks are
// kept only when some group was ticked before.
void DataMoverWindowController::setABBackingData()
{
    tlog::trace(kClass, QStringLiteral("setABBackingData"));
    UserDefaults &ud = UserDefaults::standard();
    const bool recursive = ud.integerForKey(googlekeys::gmRecurseGroups) == 1;
    const bool people = ud.boolForKey(abkeys::gmUpdatePeople);
    const bool companies = ud.boolForKey(abkeys::gmUpdateCompanies);
    const bool keep = !m_curABGroupSelections.isEmpty();
    const AddressBookTool::BookCensus census;
    // Smart rows are kept apart so toggleSmartGroups can add or drop them without a new census.
    m_smartGroups.clear();
    for (const GroupPtr &group : AddressBookTool::smartABGroups())
        m_smartGroups << groupRow(census, group, recursive, people, companies, keep);
    QList<QVariantMap> rows;
    for (const GroupPtr &group : AddressBookTool::nonSmartABGroups())
        rows << groupRow(census, group, recursive, people, companies, keep);
    // Smart rows go after the manual ones, and only when the preference asks for them.
    if (ud.boolForKey(loaderkeys::gsIncludeSmartGroups))
        rows << m_smartGroups;
    setLocalABGroupArray(rows);
    // The button label and the group-selected flag go back to "none chosen".
    m_buttonLabel = loadertexts::selectAllGroups;
    setIsAGroupSelected(0);
    const AddressBookTool::BookTotals totals = AddressBookTool::bookTotals(census);
    setTotals(totals);
    AddressBookTool::setUserDefaultCounts(totals);
    showCounts();
}

// The mirror array and the model always get the same rows, so code that reads either one sees the
// same table.
void DataMoverWindowController::setLocalABGroupArray(const QList<QVariantMap> &rows)
{
    m_localABGroupArray = rows;
    m_abModel->setRows(rows);
    if (tlog::diagnostics())
        tlog::value(kClass, QStringLiteral("setLocalABGroupArray:"),
                    QStringLiteral("localABGroupArray"), QString::number(rows.size()));
}

// Sets the book totals and the 0/1 deletion flags. With 1 person who is the Me record and 3
// companies, people cannot be deleted and 3 contacts can; with 5 people and 2 companies, people
// can be deleted and 7 contacts can.
void DataMoverWindowController::setTotals(const AddressBookTool::BookTotals &totals)
{
    UserDefaults &ud = UserDefaults::standard();
    m_totalABGroups = totals.manualGroups + totals.smartGroups;
    m_totalABPeople = totals.kinds.people;
    m_totalABCompanies = totals.kinds.companies;
    m_totalABContacts = m_totalABPeople + m_totalABCompanies;
    // Only the company and contact totals are written here; the rest go through
    // setUserDefaultCounts.
    ud.setObjects({{loaderkeys::totalABCompanies, m_totalABCompanies},
                   {loaderkeys::totalABContacts, m_totalABContacts}});
    m_totalABNoGroups = totals.noGroup;
    m_canDeleteABGroups = m_totalABGroups > 0 ? 1 : 0;
    m_canDeleteABSmartGroups = totals.smartGroups > 0 ? 1 : 0;
    m_canDeleteABCompanies = m_totalABCompanies > 0 ? 1 : 0;
    // The book's Me record is in the book, so when it is a person and the book holds one, it is
    // that one.
    const bool onlyMe =
        m_totalABPeople == 1 && AddressBookTool::personIsPerson(AddressBookTool::meAB());
    m_canDeleteABPeople = (m_totalABPeople >= 2 || (m_totalABPeople == 1 && !onlyMe)) ? 1 : 0;
    m_canDeleteABContacts = onlyMe ? m_totalABCompanies : m_totalABPeople + m_totalABCompanies;
}

// Each widget is checked for null before use, because a control with the tag may not be found.
// Labels, select-all texts and the checked state of the boxes all come from the current counts and
// preferences.
void DataMoverWindowController::showCounts()
{
    using loadertexts::counted;
    if (m_abCounts)
        m_abCounts->setText(loadertexts::countsLine.arg(
            counted(m_totalABGroups, loadertexts::oneGroup, loadertexts::groupsCount),
            counted(m_totalABPeople, loadertexts::onePerson, loadertexts::peopleCount),
            counted(m_totalABCompanies, loadertexts::oneCompany, loadertexts::companiesCount),
            QString::number(m_totalABNoGroups)));
    // "In no group" is what the option beside the counts takes: on the data API no membership
    // at all, so that a contact of My Contacts alone is not counted, and the words say so.
    const bool atom =
        m_tool && m_tool->contactService()->protocol() == GDataServiceGoogleContact::Protocol::Atom;
    if (m_googleCounts)
        m_googleCounts->setText(
            (atom ? loadertexts::googleCountsLineAtom : loadertexts::googleCountsLine)
                .arg(counted(m_totalGoogleGroups, loadertexts::oneGroup, loadertexts::groupsCount),
                     counted(m_totalGoogleContacts, loadertexts::oneContact,
                             loadertexts::contactsCount),
                     QString::number(m_totalGoogleNoGroups)));
    if (QAbstractButton *button = controlWithTag(25))
        button->setText(m_buttonLabel);
    if (QAbstractButton *button = controlWithTag(50))
        button->setText(m_googleButtonLabel);
    UserDefaults &ud = UserDefaults::standard();
    if (QAbstractButton *button = controlWithTag(26))
        button->setChecked(ud.boolForKey(loaderkeys::gsIncludeSmartGroups));
    if (QAbstractButton *button = controlWithTag(75))
        button->setChecked(ud.boolForKey(loaderkeys::gsNoGroup));
    if (QAbstractButton *button = controlWithTag(76)) {
        button->setText(atom ? loadertexts::downloadNoGroupAtom : loadertexts::downloadNoGroup);
        button->setChecked(ud.boolForKey(loaderkeys::abNoGroup));
    }
}

// With no group chosen, the option to remove other groups is turned off, then the upload flag is
// worked out again.
void DataMoverWindowController::setIsAGroupSelected(int selected)
{
    m_isAGroupSelected = selected;
    if (selected == 0)
        UserDefaults::standard().setBool(false, loaderkeys::gsRemoveOtherGroups);
    recomputeWillContactBeUploaded();
}

void DataMoverWindowController::setIsAGoogleGroupSelected(int selected)
{
    m_isAGoogleGroupSelected = selected;
    if (selected == 0)
        UserDefaults::standard().setBool(false, loaderkeys::abRemoveOtherGroups);
    recomputeWillGoogleContactBeDownloaded();
}

// Adds the 0/1 group flag to the no-group preference: no group and the option off give 0, which
// turns off removing other contacts, because nothing would be uploaded.
void DataMoverWindowController::recomputeWillContactBeUploaded()
{
    m_willContactBeUploaded =
        m_isAGroupSelected + UserDefaults::standard().integerForKey(loaderkeys::gsNoGroup);
    if (m_willContactBeUploaded == 0)
        UserDefaults::standard().setBool(false, loaderkeys::gsRemoveOtherContacts);
}

// The same rule for downloads, using the Google group flag and abNoGroup.
void DataMoverWindowController::recomputeWillGoogleContactBeDownloaded()
{
    m_willGoogleContactBeDownloaded =
        m_isAGoogleGroupSelected + UserDefaults::standard().integerForKey(loaderkeys::abNoGroup);
    if (m_willGoogleContactBeDownloaded == 0)
        UserDefaults::standard().setBool(false, loaderkeys::abRemoveOtherContacts);
}

// Drops every smart row, then adds the stored smart rows back when the preference is on. Manual
// rows keep their ticks. The label and flag then follow whether any row is ticked.
void DataMoverWindowController::toggleSmartGroups()
{
    QList<QVariantMap> rows;
    for (const QVariantMap &row : m_localABGroupArray) {
        if (row.value(QStringLiteral("groupIsSmart")).toInt() == 0)
            rows << row;
    }
    if (UserDefaults::standard().boolForKey(loaderkeys::gsIncludeSmartGroups))
        rows << m_smartGroups;
    setLocalABGroupArray(rows);
    const bool any = tickSum(rows) > 0;
    m_buttonLabel = any ? loadertexts::deselectAllGroups : loadertexts::selectAllGroups;
    setIsAGroupSelected(any ? 1 : 0);
    showCounts();
}

// The model ticks or clears every row, and the mirror array, names, label and flag are then copied
// from the model, so both agree. Clearing leaves no names.
void DataMoverWindowController::selectAll(GroupRowsModel *model, bool google, bool tick)
{
    model->setAllTicked(tick);
    QList<QVariantMap> rows = model->rows();
    const QStringList names = tick ? tickedNames(rows) : QStringList();
    const QString label = tick ? loadertexts::deselectAllGroups : loadertexts::selectAllGroups;
    if (google) {
        m_googleGroupUIArray = rows;
        m_curGoogleGroupSelections = names;
        m_googleButtonLabel = label;
        setIsAGoogleGroupSelected(tick ? 1 : 0);
    } else {
        m_localABGroupArray = rows;
        m_curABGroupSelections = names;
        m_buttonLabel = label;
        setIsAGroupSelected(tick ? 1 : 0);
    }
    showCounts();
}

// The label reads Deselect only when every row is ticked. With 3 of 4 rows ticked it stays Select,
// but a group counts as chosen. With an empty table the sum is 0, so it reads Select.
void DataMoverWindowController::rowsTicked(GroupRowsModel *model, bool google)
{
    const QList<QVariantMap> rows = model->rows();
    const int sum = tickSum(rows);
    const QString label = sum > 0 && sum == rows.size() ? loadertexts::deselectAllGroups
                                                        : loadertexts::selectAllGroups;
    if (google) {
        m_googleGroupUIArray = rows;
        m_curGoogleGroupSelections = tickedNames(rows);
        m_googleButtonLabel = label;
        setIsAGoogleGroupSelected(sum > 0 ? 1 : 0);
    } else {
        m_localABGroupArray = rows;
        m_curABGroupSelections = tickedNames(rows);
        m_buttonLabel = label;
        setIsAGroupSelected(sum > 0 ? 1 : 0);
    }
    showCounts();
}

// Only item views, combo boxes and buttons are handled; any other sender, or an unknown tag, does
// nothing.
void DataMoverWindowController::updateUI(QObject *sender)
{
    if (!qobject_cast<QAbstractItemView *>(sender) && !qobject_cast<QComboBox *>(sender) &&
        !qobject_cast<QAbstractButton *>(sender))
        return;
    const int tag = sender->property(kTagProperty.toUtf8().constData()).toInt();
    tlog::value(kClass, QStringLiteral("updateUI:"),
                QString::fromLatin1(sender->metaObject()->className()), tag);
    switch (tag) {
    case 25:
    case 50: {
        const auto *button = qobject_cast<QAbstractButton *>(sender);
        // The comparison is case-sensitive: a label containing "Select" ticks every row, and any
        // other label, or a sender that is not a button, clears them.
        const bool tick = button && button->text().contains(QStringLiteral("Select"));
        selectAll(tag == 25 ? m_abModel : m_googleModel, tag == 50, tick);
        break;
    }
    case 26:
        toggleSmartGroups();
        break;
    case 30: {
        UserDefaults &ud = UserDefaults::standard();
        const bool simple = m_layoutControl && m_layoutControl->isChecked();
        // In the compact layout, Simple is stored; otherwise the tab now showing is stored.
        ud.setString(simple ? kSimple : (m_tabs->currentIndex() == 1 ? kGtoA : kAtoG),
                     loaderkeys::gsTabViewIdentifier);
        manageWindowUI();
        break;
    }
    case 75:
        recomputeWillContactBeUploaded();
        break;
    case 76:
        recomputeWillGoogleContactBeDownloaded();
        break;
    case 300:
        rowsTicked(m_abModel, false);
        break;
    case 400:
        rowsTicked(m_googleModel, true);
        break;
    case 1234:
        // Empties both the mirror array and the upload table.
        setLocalABGroupArray({});
        break;
    default:
        break;
    }
}

// While the compact layout is on, Simple stays stored and the tab change is not remembered.
void DataMoverWindowController::tabSelected(int index)
{
    UserDefaults &ud = UserDefaults::standard();
    if (ud.stringForKey(loaderkeys::gsTabViewIdentifier) != kSimple)
        ud.setString(index == 1 ? kGtoA : kAtoG, loaderkeys::gsTabViewIdentifier);
    tlog::trace(kClass, QStringLiteral("tabView:didSelectTabViewItem:"));
}

// Applies the layout stored under gsTabViewIdentifier: it shows or hides the full-layout widgets
// and resizes the window. Last, it writes the upload rows to autoABArray.
void DataMoverWindowController::manageWindowUI()
{
    tlog::trace(kClass, QStringLiteral("manageWindowUI"));
    UserDefaults &ud = UserDefaults::standard();
    QWidget *const window = WindowController::window();
    const bool simple = ud.stringForKey(loaderkeys::gsTabViewIdentifier) == kSimple;
    if (m_layoutControl)
        m_layoutControl->setChecked(simple);
    for (const QPointer<QWidget> &widget : m_fullLayoutOnly) {
        if (widget)
            widget->setVisible(!simple);
    }
    if (!simple) {
        // Back from the compact layout: the size the user had.
        if (window && m_fullSize.isValid()) {
            window->resize(m_fullSize);
            m_fullSize = QSize();
        }
        // Without a stored type the tab stays as it opened or as the user left it.
        const QVariant stored = ud.objectForKey(loaderkeys::gsType);
        // Checking that the key exists tells a missing type apart from a stored 0.
        const int type = stored.isValid() ? ud.integerForKey(loaderkeys::gsType) : -1;
        if (type == 0) {
            m_tabs->setCurrentIndex(0);
        } else if (type == 1) {
            // The feeds are not refreshed while a process is running.
            if (m_tool && !m_process.running)
                m_tool->refreshFeeds();
            m_tabs->setCurrentIndex(1);
        }
    } else if (window) {
        // The compact layout keeps the window's top left corner where it was.
        const QRect old = window->geometry();
        // Several calls in a row while compact keep the first full size, not a compact one.
        if (!m_fullSize.isValid())
            m_fullSize = old.size();
        window->adjustSize();
        // The compact size is the smallest the layout allows, but never below the window's set
        // minimum.
        const QSize size = window->minimumSizeHint().expandedTo(window->minimumSize());
        window->setGeometry(QRect(old.topLeft(), size));
        tlog::value(kClass, QStringLiteral("manageWindowUI"), QStringLiteral("thisWF"),
                    QStringLiteral("ox = %1; oy = %2; sw = %3; sh = %4")
                        .arg(old.x())
                        .arg(old.y())
                        .arg(old.width())
                        .arg(old.height()));
    }
    QVariantList rows;
    for (const QVariantMap &row : m_localABGroupArray)
        rows << row;
    ud.setObject(rows, loaderkeys::autoABArray);
}

// The Google side.

void DataMoverWindowController::determineGoogleGroupCounts()
{
    // Rebuilds the download table from the tool's lists, leaving out Google's system groups. Every
    // row starts unticked, and the label and flag are reset to match. Without a tool the table is
    // left as it was.
    if (!m_tool)
        return;
    const GoogleContactLists &lists = m_tool->lists();
    const QList<GDataEntryContactGroupPtr> groups = pseudogroups::nonSystemGroupsArray(lists);
    QList<QVariantMap> rows;
    for (const GDataEntryContactGroupPtr &group : groups) {
        const QString abid = tolvane::tolvaneABID(*group);
        rows << QVariantMap{{kTick, 0},
                            {kName, tolvane::entryDisplayName(*group)},
                            {QStringLiteral("groupCount"),
                             contactlookups::countOfMembersOfGroupID(lists, group->identifier())},
                            {QStringLiteral("groupGoogleID"), group->identifier()},
                            {QStringLiteral("groupGoogleABID"), abid},
                            {QStringLiteral("groupGoogleModDate"), group->updatedDate()}};
    }
    m_googleGroupUIArray = rows;
    m_googleModel->setRows(rows);
    m_googleButtonLabel = loadertexts::selectAllGroups;
    setIsAGoogleGroupSelected(0);
    countGoogleLists();
    showCounts();
}

// Counts contacts in no group using the rules of the service's protocol, together with the listed
// groups and all contacts. Without a tool the totals keep their old values.
void DataMoverWindowController::countGoogleLists()
{
    if (!m_tool)
        return;
    const GoogleContactLists &lists = m_tool->lists();
    const GDataServiceGoogleContact::Protocol protocol = m_tool->contactService()->protocol();
    m_totalGoogleNoGroups = 0;
    for (const GDataEntryContactPtr &contact : lists.contacts()) {
        if (deletecandidates::isInNoGroup(lists, *contact, protocol))
            ++m_totalGoogleNoGroups;
    }
    // The groups the Google table lists: Google's system groups are no rows of it.
    m_totalGoogleGroups = int(pseudogroups::nonSystemGroupsArray(lists).size());
    m_totalGoogleContacts = lists.contactCount();
    // Written only when they change: the lists change at every fetch, and every write makes the
    // other programs read the preferences again.
    UserDefaults &ud = UserDefaults::standard();
    QVariantMap changed;
    for (const auto &[key, value] :
         {std::pair{&loaderkeys::googleNoGroupCount, m_totalGoogleNoGroups},
          std::pair{&loaderkeys::totalGoogleGroups, m_totalGoogleGroups},
          std::pair{&loaderkeys::totalGoogleContacts, m_totalGoogleContacts}}) {
        // A key is written when it is missing or its stored number differs; all the changes go out
        // in one write.
        if (!ud.objectForKey(*key).isValid() || ud.integerForKey(*key) != value)
            changed.insert(*key, value);
    }
    if (!changed.isEmpty())
        ud.setObjects(changed);
}

// Progress.

void DataMoverWindowController::openUserInfoWithMessage(const QString &message, int progressMax)
{
    // The count starts at 1, so the first step already shows. The maximum is at least 1: with
    // progressMax 0 the bar runs 0 to 1 and shows full. Repainting draws the bar before control
    // goes back to the caller.
    m_updateTotalCount = progressMax;
    m_updateCount = 1;
    m_progress->setMinimum(0);
    m_progress->setMaximum(std::max(progressMax, 1));
    m_progress->setValue(std::min(m_updateCount, m_progress->maximum()));
    m_progress->show();
    m_progress->repaint();
    m_cancelButton->show();
    setStatusMessage(message);
    m_statusField->show();
    m_statusField->repaint();
}

void DataMoverWindowController::updateUserInfoWithMessage(const QString &message)
{
    // The message and count are always updated even when not shown, so the next step shown, or the
    // pending timer, shows the latest values.
    m_statusMessage = message;
    ++m_updateCount;
    // A pass steps through every record of the book while the event loop waits. Setting the line
    // and the bar for each record, let alone drawing them, took longer than a person can read
    // and a share of the pass: a step is shown at most every kStepShownMs, and the last one
    // passed over as soon as the event loop runs again.
    if (m_stepShown.isValid() && !m_stepShown.hasExpired(kStepShownMs)) {
        // The pending timer is started only once, so many skipped steps give one showStep.
        if (!m_stepPending.isActive())
            m_stepPending.start();
        return;
    }
    showStep();
}

void DataMoverWindowController::showStep()
{
    // Stops a pending run, so a step shown directly is not shown again by the timer.
    m_stepPending.stop();
    m_statusField->setText(m_statusMessage);
    // Clamped to the bar's maximum, so counts past the total show a full bar.
    m_progress->setValue(std::min(m_updateCount, m_progress->maximum()));
    // Drawn at once while a pass holds the event loop.
    if (m_process.running) {
        m_statusField->repaint();
        m_progress->repaint();
    }
    // The time starts again with every step shown, which is what updateUserInfoWithMessage
    // measures.
    m_stepShown.start();
}

// Only hides the widgets; the count and message stay for the next process.
void DataMoverWindowController::closeUserInfo()
{
    m_cancelButton->hide();
    m_progress->hide();
    m_statusField->hide();
}

// Queued so checkPassFetch runs after this call returns to the engine, not inside it.
void DataMoverWindowController::setStatusMessage(const QString &message)
{
    m_statusMessage = message;
    m_statusField->setText(message);
    // A failed fetch reports itself here first.
    if (m_process.fetchPending)
        QMetaObject::invokeMethod(
            this, [this] { checkPassFetch(); }, Qt::QueuedConnection);
}

void DataMoverWindowController::setProgressMessage(const QString &message)
{
    m_statusMessage = message;
    m_statusField->setText(message);
}

// The fraction is dropped; the bar's maximum is at least 1, like in openUserInfoWithMessage.
void DataMoverWindowController::setProgressMaxValue(double value)
{
    m_updateTotalCount = int(value);
    m_progress->setMaximum(std::max(int(value), 1));
}

void DataMoverWindowController::setProgressCurValue(double value)
{
    // Called once per row of a whole account: the bar takes the value, and is painted only now
    // and then.
    m_updateCount = int(value);
    // With a total of 250, the bar is set at 100, 200 and at every value from 250 on.
    if (m_updateCount % kProgressPaintEvery == 0 || m_updateCount >= m_updateTotalCount)
        m_progress->setValue(std::min(m_updateCount, m_progress->maximum()));
}

// Only the counts and labels are redrawn; the tables are left as they are.
void DataMoverWindowController::refreshView()
{
    showCounts();
}

void DataMoverWindowController::setGoogleDataMask()
{
    datamask::setGoogleDataMask();
}

// The rows are not used: their arrival only prompts a check of a pending pass fetch.
void DataMoverWindowController::setContactArray(const QList<QVariantMap> &)
{
    if (m_process.fetchPending)
        QMetaObject::invokeMethod(
            this, [this] { checkPassFetch(); }, Qt::QueuedConnection);
}

// This window never shows the contact browser's rows.
bool DataMoverWindowController::showsContactBrowserRows() const
{
    return false;
}

// Only clears the refetch flag; this window loads nothing here.
void DataMoverWindowController::loadPending()
{
    m_refetchPending = false;
}
