/*
 * Carries out the browser window's commands on the contacts and groups the window has selected:
 * deletions, group memberships, flags, bulk edits, merges, mail, maps, editor sheets and the
 * user's scripts. Most commands read the selection through the window's group set and contact
 * array controllers, turn it into rows or gID strings, and hand them to the window's Google tool.
 * Deletions first honour the never-remove preferences. Contact deletion also waits for the user's
 * confirmation and then looks its rows up again. Editor sheets are opened by method name on the
 * application delegate through Qt's meta-object system, so a delegate lacking that method leaves
 * the command doing nothing.
 */
#include "browser/actions/browseractions.h"

#include "app/confirm/changeconfirmation.h"
#include "app/delegate/appdelegate.h"
#include "browser/actions/actionkeys.h"
#include "browser/actions/actiontexts.h"
#include "browser/actions/functiontabview.h"
#include "browser/actions/selectionmail.h"
#include "browser/actions/userscripts.h"
#include "browser/inspector/contactinspector.h"
#include "browser/models/contactarraycontroller.h"
#include "browser/models/grouparraycontroller.h"
#include "browser/selection/groupsetcontroller.h"
#include "browser/window/browserwindowcontroller.h"
#include "foundation/log.h"
#include "foundation/mailcomposer.h"
#include "foundation/vozuveva/vozuvevaalerts.h"
#include "google/edits/contactflags.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/beep.h"
#include "platform/ui/prompter.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QJsonArray>
#include <QMetaObject>
#include <QUrl>
#include <QWidget>

#include <algorithm>

namespace {

// The class name written into the diagnostic log lines of editContact and executeScript.
const QString kClass = QStringLiteral("BrowserWindowController");
// Milliseconds passed as the time limit to userscripts::run, 60 * 1000 = 60000 by default; it is
// file-wide, so a change through setScriptTimeLimitForTesting affects every instance.
int g_scriptTimeLimit = 60 * 1000;

// True when target has any method with this signature; normalizing first lets spellings such as
// "QObject *" match the registered "QObject*". A null target offers nothing.
bool offers(QObject *target, const char *signature)
{
    return target &&
           target->metaObject()->indexOfMethod(QMetaObject::normalizedSignature(signature)) >= 0;
}

} // namespace

BrowserActions::BrowserActions(BrowserWindowController &window, QObject *parent)
    : QObject(parent)
    , m_window(window)
{}

BrowserActions::~BrowserActions() = default;

void BrowserActions::setScriptTimeLimitForTesting(int milliseconds)
{
    g_scriptTimeLimit = milliseconds;
}

// A set m_applicationDelegate wins; while it is null the shared AppDelegate is used instead.
QObject *BrowserActions::applicationDelegate() const
{
    return m_applicationDelegate ? m_applicationDelegate.data() : AppDelegate::shared();
}

// The selected contacts' arranged rows, in table order; empty when either controller is missing.
QList<QVariantMap> BrowserActions::selectedContactRows() const
{
    QList<QVariantMap> rows;
    GroupSetController *const groupSet = m_window.groupSetController();
    ContactArrayController *const contacts = m_window.contactArrayController();
    if (!groupSet || !contacts)
        return rows;
    QModelIndexList selected = groupSet->contactSelection()->selectedRows();
    // Sorting by row number makes the result follow the table rather than the order rows were
    // selected in, e.g. selecting row 5 then row 2 yields rows 2 and 5.
    std::sort(selected.begin(), selected.end(),
              [](const QModelIndex &a, const QModelIndex &b) { return a.row() < b.row(); });
    for (const QModelIndex &index : selected)
        rows.append(contacts->arrangedObject(index.row()));
    return rows;
}

// One entry per selected row, in table order; a row without a gID contributes an empty string
// rather than being skipped.
QStringList BrowserActions::selectedContactIDs() const
{
    QStringList ids;
    for (const QVariantMap &row : selectedContactRows())
        ids.append(row.value(QStringLiteral("gID")).toString());
    return ids;
}

// Deletes, memberships and flags.

void BrowserActions::refuseDeletion(const QString &message)
{
    // A one-button sheet on the window says why nothing was deleted; the empty callback means
    // nothing follows the answer.
    Prompter::current().beginSheet(
        Prompt{message, actiontexts::deletionRuleWhere, {actiontexts::ok}},
        m_window.WindowController::window(), [](int) {});
}

// Looks each gID up in the tool's current lists rather than in the selection, so the rows are as
// they are now; unknown gIDs are dropped and the rest keep the order of gIDs.
QList<QVariantMap> BrowserActions::rowsOfContacts(const QStringList &gIDs) const
{
    QList<QVariantMap> rows;
    GoogleContactTool *const tool = m_window.googleTool();
    if (!tool)
        return rows;
    // Of rows sharing an identifier, the last one; only the rows asked for read their addresses.
    const GoogleContactLists &lists = tool->lists();
    for (const QString &gID : gIDs) {
        const QList<int> positions = lists.browserRowPositions(gID);
        if (!positions.isEmpty())
            rows.append(lists.browserRow(positions.back()));
    }
    return rows;
}

// Refused outright under the never-remove-groups preference; otherwise the group array's first
// entry is taken out of the list before the batch delete.
void BrowserActions::deleteGroups(const QStringList &groupIDs)
{
    if (UserDefaults::standard().boolForKey(googlekeys::gmUpdateNeverRemoveGroups)) {
        refuseDeletion(actiontexts::noGroupDeletion);
        return;
    }
    GroupArrayController *const groups = m_window.groupArrayController();
    GoogleContactTool *const tool = m_window.googleTool();
    if (!groups || !tool)
        return;
    // With no groups listed allRow is empty, and removeAll then drops only empty identifiers.
    const QString allRow =
        groups->groupArray().isEmpty() ? QString() : groups->groupArray().front().identifier;
    QStringList identifiers = groupIDs;
    identifiers.removeAll(allRow);
    // No batch call is made when nothing is left, e.g. when only the first group was selected.
    if (!identifiers.isEmpty())
        tool->batchDeleteGroups(identifiers);
}

// Refused outright under the never-remove-contacts preference; otherwise nothing is deleted until
// the user confirms.
void BrowserActions::deleteContacts(const QStringList &gIDs)
{
    if (UserDefaults::standard().boolForKey(googlekeys::gmUpdateNeverRemoveContacts)) {
        refuseDeletion(actiontexts::noContactDeletion);
        return;
    }
    GoogleContactTool *const tool = m_window.googleTool();
    if (!tool)
        return;
    const QList<QVariantMap> rows = rowsOfContacts(gIDs);
    // Shows selected/total, e.g. "3/250" for three selected rows out of 250 built browser rows,
    // before the early return, so the message updates even when none of the gIDs is found.
    m_window.setInfoMessage(QStringLiteral("%1/%2")
                                .arg(selectedContactRows().size())
                                .arg(tool->lists().browserRowsAsBuilt().size()));
    if (rows.isEmpty())
        return;
    // The whole account, or most of it, is asked for again as the data loader asks, the backup
    // offered first; the contacts are looked up again once the user has answered.
    passcounts::PassCounts counts;
    // Deleted against total lets confirmGoogleDeletion judge how much of the account this is, e.g.
    // 40 of 50 contacts.
    counts.google.contactsDeleted = int(rows.size());
    counts.google.contacts = int(tool->lists().contacts().size());
    // Guarded pointer: if this object is destroyed while the prompt is open, the callback finds
    // self null and deletes nothing.
    const QPointer<BrowserActions> self(this);
    changeconfirmation::confirmGoogleDeletion(
        *tool, counts, m_window.WindowController::window(), [self, gIDs] {
            GoogleContactTool *const engine = self ? self->m_window.googleTool() : nullptr;
            // engine is non-null only when self is, so the lookup and the batch call below never
            // touch a destroyed object.
            const QList<QVariantMap> confirmed =
                engine ? self->rowsOfContacts(gIDs) : QList<QVariantMap>();
            if (!confirmed.isEmpty())
                engine->batchDeleteContacts(confirmed);
        });
}

// Removes each contact found from every listed group in one batch; nothing is sent when no gID is
// found or no group is given, though the info message still updates.
void BrowserActions::removeContactsFromGroups(const QStringList &gIDs, const QStringList &groupIDs)
{
    GoogleContactTool *const tool = m_window.googleTool();
    if (!tool)
        return;
    const QList<QVariantMap> rows = rowsOfContacts(gIDs);
    m_window.setInfoMessage(QStringLiteral("%1/%2")
                                .arg(selectedContactRows().size())
                                .arg(tool->lists().browserRowsAsBuilt().size()));
    if (!rows.isEmpty() && !groupIDs.isEmpty())
        tool->batchRemoveContactsFromGroups(rows, groupIDs);
}

// Applies one flag map to every selected contact; the four flagAs methods differ only in the map
// they take from contactflags.
void BrowserActions::flagSelection(const QMap<QString, QString> &flags)
{
    const QStringList ids = selectedContactIDs();
    if (!ids.isEmpty() && m_window.googleTool())
        m_window.googleTool()->batchFlagContactsWithFlags(ids, flags);
}

void BrowserActions::flagAsMale()
{
    flagSelection(contactflags::male);
}

void BrowserActions::flagAsFemale()
{
    flagSelection(contactflags::female);
}

void BrowserActions::flagAsPerson()
{
    flagSelection(contactflags::person);
}

void BrowserActions::flagAsCompany()
{
    flagSelection(contactflags::company);
}

// Removes every group membership of each selected contact, with no prompt and nothing done for an
// empty selection.
void BrowserActions::bulkRemoveMemberships()
{
    const QStringList ids = selectedContactIDs();
    if (!ids.isEmpty() && m_window.googleTool())
        m_window.googleTool()->removeAllGroupMembershipsForContacts(ids);
}

// Find and replace, and the merge.

void BrowserActions::applyBulkChanges()
{
    // Editing in the function panes is ended before the selected rows are read and sent.
    m_window.functionTabView()->endEditing();
    const QList<QVariantMap> rows = selectedContactRows();
    if (!rows.isEmpty() && m_window.googleTool())
        m_window.googleTool()->batchBulkUpdateContacts(rows);
}

// Tracks the merge master, the contact that was last selected alone. Widening the selection keeps
// that master, so the user picks the master first and then extends the selection. An empty
// selection forgets the ID, while m_mergeName stays.
void BrowserActions::contactSelectionChanged(const QStringList &selectedIDs)
{
    if (selectedIDs.size() == 1) {
        m_mergeMasterID = selectedIDs.first();
        // With one row selected, value(0) is that row; a missing row yields an empty name.
        m_mergeName = selectedContactRows().value(0).value(QStringLiteral("name")).toString();
    } else if (selectedIDs.isEmpty()) {
        m_mergeMasterID.clear();
    }
}

QString BrowserActions::mergeMenuTitle() const
{
    const qsizetype selected = selectedContactRows().size();
    // E.g. three rows selected with master "Ann": mergeTitle gets "Ann" and 2, the number of
    // contacts merged into it; with one row or none, mergeSelectedTitle gets the name only.
    return selected > 1 ? actiontexts::mergeTitle.arg(m_mergeName).arg(selected - 1)
                        : actiontexts::mergeSelectedTitle.arg(m_mergeName);
}

void BrowserActions::mergeContacts()
{
    GoogleContactTool *const tool = m_window.googleTool();
    if (!tool)
        return;
    const QList<QVariantMap> rows = selectedContactRows();
    // The master must still be in the selection; an empty master ID never matches, so a selection
    // never started from a single contact is refused with a hint.
    const bool masterSelected =
        std::any_of(rows.begin(), rows.end(), [this](const QVariantMap &row) {
            return !m_mergeMasterID.isEmpty() &&
                   row.value(QStringLiteral("gID")).toString() == m_mergeMasterID;
        });
    if (!masterSelected) {
        Prompter::current().beginSheet(Prompt{actiontexts::mergeMasterNotSelected,
                                              actiontexts::mergeMasterHint,
                                              {actiontexts::ok}},
                                       m_window.WindowController::window(), [](int) {});
        return;
    }
    // All selected rows, the master's included, are passed along with the master's gID.
    tool->batchMergeArray(rows, m_mergeMasterID);
}

// Editor sheets.

bool BrowserActions::openSheet(const char *operation)
{
    // Calls operation(QObject*) on the delegate with the window as argument; returns false when
    // the delegate lacks that method, otherwise invokeMethod's result.
    QObject *const delegate = applicationDelegate();
    // E.g. "editGoogleGroup" becomes "editGoogleGroup(QObject*)" for the lookup.
    const QByteArray signature = QByteArray(operation) + "(QObject*)";
    if (!offers(delegate, signature.constData()))
        return false;
    return QMetaObject::invokeMethod(delegate, operation, Q_ARG(QObject *, &m_window));
}

void BrowserActions::editContact()
{
    const QVariantMap current =
        m_window.inspector() ? m_window.inspector()->currentContact() : QVariantMap();
    // Logged only with diagnostics on, as "[BrowserWindowController editContact:] currentContact =
    // …".
    if (tlog::diagnostics())
        tlog::write(QStringLiteral("[%1 %2] %3 = %4")
                        .arg(kClass, QStringLiteral("editContact:"),
                             QStringLiteral("currentContact"), tlog::describe(current)));
    // Without a current contact or its gID there is nothing to edit, so the user gets a beep and
    // no sheet.
    if (current.isEmpty() || current.value(QStringLiteral("gID")).toString().isEmpty()) {
        beep::beep();
        return;
    }
    QObject *const delegate = applicationDelegate();
    // The delegate is given the contact first when it accepts one, so the sheet opened next can
    // show it; a delegate without setCurrentContact still gets the open call.
    if (offers(delegate, "setCurrentContact(QVariantMap)"))
        QMetaObject::invokeMethod(delegate, "setCurrentContact", Q_ARG(QVariantMap, current));
    openSheet("editGoogleContact");
}

void BrowserActions::editGoogleContact()
{
    openSheet("editGoogleContact");
}

void BrowserActions::editGroup()
{
    GroupSetController *const groupSet = m_window.groupSetController();
    const QModelIndexList rows =
        groupSet ? groupSet->groupSelection()->selectedRows() : QModelIndexList();
    // Only a single group can be edited, and never the first row; e.g. selecting row 0, or rows 2
    // and 3, gives a beep.
    if (rows.size() != 1 || rows.first().row() == 0) {
        beep::beep();
        return;
    }
    openSheet("editGoogleGroup");
}

void BrowserActions::newGroup()
{
    openSheet("newGoogleGroup");
}

void BrowserActions::newContact()
{
    openSheet("openNewGoogleContact");
}

// The function panes.

void BrowserActions::showBulkEdit()
{
    m_window.functionTabView()->selectTabViewItemWithIdentifier(actiontexts::bulk);
}

void BrowserActions::cancelBulkEdit()
{
    m_window.functionTabView()->selectTabViewItemWithIdentifier(actiontexts::multipleNote);
}

void BrowserActions::showMessage()
{
    m_window.functionTabView()->selectTabViewItemWithIdentifier(actiontexts::sendMessage);
}

void BrowserActions::cancelMessage()
{
    // Returns to the note pane matching the selection: the single note for exactly one row, the
    // multiple note otherwise, including when nothing is selected.
    m_window.functionTabView()->selectTabViewItemWithIdentifier(
        selectedContactRows().size() == 1 ? actiontexts::singleNote : actiontexts::multipleNote);
}

// Mail and maps.

void BrowserActions::sendMessage()
{
    FunctionTabView *const panes = m_window.functionTabView();
    panes->endEditing();
    UserDefaults &defaults = UserDefaults::standard();
    const QString subject = defaults.stringForKey(actionkeys::msgSubject);
    const QString body = panes->msgBodyString();
    const QVariantMap current =
        m_window.inspector() ? m_window.inspector()->currentContact() : QVariantMap();
    // recipients gets the inspector's contact, the selected rows and the saved address mode; an
    // empty optional ends the command with a beep.
    const std::optional<selectionmail::Recipients> to = selectionmail::recipients(
        current, selectedContactRows(), defaults.integerForKey(actionkeys::msgAddressMode));
    if (!to) {
        beep::beep();
        return;
    }
    // The subject comes from the saved preference and the body from the message pane.
    VozuVeva::sendMailTo(to->to, to->cc, to->bcc, subject, body);
}

// Opens the map link of the inspector's current contact, for the work address when work is true
// and the home address otherwise; no contact or an empty link gives a beep.
void BrowserActions::viewMap(bool work)
{
    const GDataEntryContactPtr entry =
        m_window.inspector() ? m_window.inspector()->currentTolvaneContact() : nullptr;
    const QString link = !entry ? QString()
                         : work ? tolvane::tolvaneMapURLForWork(*entry)
                                : tolvane::tolvaneMapURLForHome(*entry);
    if (link.isEmpty()) {
        beep::beep();
        return;
    }
    QDesktopServices::openUrl(QUrl(link));
}

// Builds the same link as viewMap and mails it inside mapBody, with the contact's name in the
// subject.
void BrowserActions::sendMap(bool work)
{
    const GDataEntryContactPtr entry =
        m_window.inspector() ? m_window.inspector()->currentTolvaneContact() : nullptr;
    const QString link = !entry ? QString()
                         : work ? tolvane::tolvaneMapURLForWork(*entry)
                                : tolvane::tolvaneMapURLForHome(*entry);
    const QString name = m_window.inspector()
                             ? m_window.inspector()->currentContact().value("name").toString()
                             : QString();
    const QString subject =
        (work ? actiontexts::mapToWorkSubject : actiontexts::mapToHomeSubject).arg(name);
    // The user addresses the message: a contact's address is never sent to anyone by default.
    VozuVeva::sendMailWithoutRecipient(subject, actiontexts::mapBody.arg(link));
}

// The user's scripts.

QString BrowserActions::scriptsFolderPath() const
{
    // Unlike applicationDelegate, this always asks the shared AppDelegate; a null one gives an
    // empty path.
    AppDelegate *const delegate = AppDelegate::shared();
    return delegate ? delegate->scriptsFolderPath() : QString();
}

QMenu *BrowserActions::buildScriptsMenu()
{
    // Each call replaces the menu, deleting the previous one with its actions, so a pointer
    // returned by an earlier call must not be kept.
    m_scriptsMenu = std::make_unique<QMenu>(QStringLiteral("__"));
    for (const userscripts::MenuItem &item : userscripts::menuItems(scriptsFolderPath())) {
        QAction *const action = m_scriptsMenu->addAction(item.title);
        // item is captured by value, so the connection keeps its title and file name after the
        // list returned by menuItems is gone.
        connect(action, &QAction::triggered, this,
                [this, item] { executeScript(item.title, item.fileName); });
    }
    return m_scriptsMenu.get();
}

void BrowserActions::showScriptAlert(const QString &message, const QString &scriptName)
{
    // A single OK button; the title names the script.
    VozuVeva::showAlertMsg(message, actiontexts::scriptError.arg(scriptName), actiontexts::ok,
                           QString(), QString(), false);
}

// Runs the script on the selected rows, each turned into a JSON record, in table order, and
// reports any result other than the agreed success text.
void BrowserActions::executeScript(const QString &title, const QString &fileName)
{
    const QString folder = scriptsFolderPath();
    // An empty fileName is resolved from the title within the scripts folder.
    const QString name =
        fileName.isEmpty() ? userscripts::fileNameForTitle(folder, title) : fileName;
    QJsonArray records;
    for (const QVariantMap &row : selectedContactRows())
        records.append(userscripts::scriptRecord(row));
    const userscripts::Outcome outcome =
        userscripts::run(QDir(folder).filePath(name), records, g_scriptTimeLimit);
    // A failure shows outcome.text and, with diagnostics on, logs a null result next to it.
    if (outcome.kind == userscripts::Outcome::Kind::Failed) {
        if (tlog::diagnostics()) {
            tlog::value(kClass, QStringLiteral("executeScript:"), QStringLiteral("thisResult"),
                        tlog::orNull(QString()));
            tlog::value(kClass, QStringLiteral("executeScript:"), QStringLiteral("errorDict"),
                        outcome.text);
        }
        showScriptAlert(outcome.text, name);
        return;
    }
    // The success text ends the command silently; any other output is shown, and an empty one is
    // reported as a null result.
    if (outcome.text == actiontexts::scriptSuccess)
        return;
    showScriptAlert(outcome.text.isEmpty() ? actiontexts::scriptReturnedNull
                                           : actiontexts::scriptReturned.arg(outcome.text),
                    name);
}
