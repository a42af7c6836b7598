// The full updates of the data loader window: their confirmation sheets, the fetch each pass runs
// on, the hand-over to the engine, and the one end of every process.
#include "loader/window/datamoverwindowcontroller.h"

#include "loader/window/bookchangetally.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/records/emaillookup.h"
#include "addressbook/records/recordcounts.h"
#include "addressbook/records/recordsaving.h"
#include "app/confirm/changeconfirmation.h"
#include "app/delegate/appdelegate.h"
#include "foundation/log.h"
#include "google/batch/batchkeys.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/entries/datamask.h"
#include "loader/loaderkeys.h"
#include "loader/loadertexts.h"
#include "loader/matching/movedserverlinks.h"
#include "loader/matching/recordmatching.h"
#include "loader/window/agentclient.h"
#include "platform/addressbook/addressbook.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/userdefaults.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace {

const QString &kClass = loadertexts::windowClass;
// The step name the engine reports when a pass's fetch ends; both proceedUpload and
// proceedDownload fetch with it.
const QString kPassStep = QStringLiteral("dataLoaderPassFetched");

// The heading of the engine's error report of a send; anything after it names a failed entry.
const QString kErrorReportHeading = QStringLiteral("\nTicket ERROR Report\n");

// Joins each entry of the error's info as 'key = value', separated by semicolons, in the map's key
// order; an empty map gives an empty string.
QString describe(const QVariantMap &info)
{
    QStringList parts;
    for (auto it = info.cbegin(); it != info.cend(); ++it)
        parts << QStringLiteral("%1 = %2").arg(it.key(), it.value().toString());
    return parts.join(QStringLiteral("; "));
}

} // namespace

// Confirmation.

void DataMoverWindowController::simpleUpdateGMail()
{
    beginUploadSheet(Pass::SimpleUpload);
}

void DataMoverWindowController::advancedUpdateGMail()
{
    beginUploadSheet(Pass::AdvancedUpload);
}

void DataMoverWindowController::simpleUpdateAddressBook()
{
    beginDownloadSheet(Pass::SimpleDownload);
}

void DataMoverWindowController::advancedUpdateAddressBook()
{
    beginDownloadSheet(Pass::AdvancedDownload);
}

void DataMoverWindowController::beginUploadSheet(Pass pass)
{
    // No second sheet while a process runs. A stored backup mode outside 0 to 2 shows nothing at
    // all, not even the switched-off notice.
    if (m_process.running)
        return;
    UserDefaults &ud = UserDefaults::standard();
    const bool simple = pass == Pass::SimpleUpload;
    const bool hasData = ud.boolForKey(googlekeys::googleHasData);
    const int mode = ud.integerForKey(loaderkeys::gmUpdateBackupMode);
    if (mode < 0 || mode > 2)
        return;
    if (refuseSwitchedOff(pass))
        return;
    QString message = simple ? loadertexts::simpleUploadCheck : loadertexts::advancedUploadCheck;
    QStringList buttons{loadertexts::stop, loadertexts::proceed};
    // With Google data and mode 1, the text stays plain and the buttons become stop,
    // backup-then-proceed and skip, so the second button means a backup. Every other case adds one
    // sentence and keeps stop and proceed.
    if (hasData && mode == 2)
        message +=
            simple ? loadertexts::simpleDataBackupAlways : loadertexts::advancedDataBackupAlways;
    else if (hasData && mode == 1)
        buttons = {loadertexts::stop, loadertexts::backupThenProceed, loadertexts::skipBackup};
    else if (hasData)
        message +=
            simple ? loadertexts::simpleDataBackupNever : loadertexts::advancedDataBackupNever;
    else if (mode == 2)
        message += simple ? loadertexts::simpleNoDataBackupAlways
                          : loadertexts::advancedNoDataBackupAlways;
    else if (mode == 1)
        message +=
            simple ? loadertexts::simpleNoDataBackupAsk : loadertexts::advancedNoDataBackupAsk;
    else
        message +=
            simple ? loadertexts::simpleNoDataBackupNever : loadertexts::advancedNoDataBackupNever;
    // The sheet's return code goes to proceedUpload, where the first button, stop, ends it.
    Prompter::current().beginSheet(
        Prompt{simple ? loadertexts::simpleUploadTitle : loadertexts::advancedUploadTitle, message,
               buttons},
        QApplication::activeWindow(), [this, pass](int code) { proceedUpload(pass, code); });
}

void DataMoverWindowController::beginDownloadSheet(Pass pass)
{
    if (m_process.running)
        return;
    UserDefaults &ud = UserDefaults::standard();
    const bool simple = pass == Pass::SimpleDownload;
    const bool hasData = ud.boolForKey(abkeys::addressBookHasData);
    const int mode = ud.integerForKey(loaderkeys::abUpdateBackupMode);
    // Download backup modes are only 0 and 1; anything else shows no sheet.
    if (mode < 0 || mode > 1)
        return;
    if (refuseSwitchedOff(pass))
        return;
    QString message = loadertexts::downloadCheck;
    QStringList buttons{loadertexts::stop, loadertexts::proceed};
    // With address book data and mode 1, the second button is the backup. A simple pass then
    // replaces the whole text rather than adding to it.
    if (hasData && mode == 1) {
        buttons = {loadertexts::stop, loadertexts::backupAddressBook, loadertexts::skipBackup};
        if (simple)
            message = loadertexts::simpleDownloadBackupAsk;
    } else if (hasData) {
        message += loadertexts::downloadBackupNever;
    } else if (mode == 1) {
        message += loadertexts::downloadNoDataBackupAsk;
    } else {
        message += loadertexts::downloadNoDataBackupNever;
    }
    Prompter::current().beginSheet(
        Prompt{simple ? loadertexts::simpleDownloadTitle : loadertexts::advancedDownloadTitle,
               message, buttons},
        QApplication::activeWindow(), [this, pass, hasData, mode](int code) {
            if (code == kAlertSecondButtonReturn && hasData && mode == 1) {
                // The backup takes the place of the update, which the user starts again after.
                AppDelegate::shared()->backupAddressBook();
                return;
            }
            proceedDownload(pass, code);
        });
}

void DataMoverWindowController::startProcess(Pass pass, const QString &name)
{
    // Resetting the whole record first drops the ticks, counts, pairing and flags of any earlier
    // process.
    m_process = Process{};
    m_process.running = true;
    m_process.pass = pass;
    m_process.name = name;
    takeEngineDelegates();
    // Silenced before anything is read or written: the agent's own pushes would race the pass.
    m_process.agentWasListening = agentclient::isAgentListening();
    // Only an agent found listening is silenced, and endProcess turns on only that one again.
    if (m_process.agentWasListening)
        agentclient::silenceAgentNotifications();
}

void DataMoverWindowController::proceedUpload(Pass pass, int returnCode)
{
    // The first button is stop. A process already running or a missing engine also returns without
    // a word.
    if (returnCode == kAlertFirstButtonReturn || m_process.running || !m_tool)
        return;
    UserDefaults &ud = UserDefaults::standard();
    const bool simple = pass == Pass::SimpleUpload;
    ud.setBool(true, googlekeys::waitingOnGoogle);
    const changeconfirmation::GoogleBackup backupMode = changeconfirmation::googleBackup();
    // A backup runs when the mode is always, or when it is ask and the user chose the second
    // button, backup-then-proceed.
    const bool backup = backupMode == changeconfirmation::GoogleBackup::Always ||
                        (backupMode == changeconfirmation::GoogleBackup::Ask &&
                         returnCode == kAlertSecondButtonReturn);
    startProcess(pass,
                 simple ? loadertexts::simpleGoogleUpdate : loadertexts::advancedGoogleUpdate);
    m_process.backup = backup;
    if (!simple) {
        quitAB();
        // The address book groups ticked now are kept by id and name before the fetch, and
        // planUpload works from this list rather than the table.
        for (const QVariantMap &row : m_localABGroupArray) {
            if (row.value(QStringLiteral("doGroupSync")).toInt() == 1)
                m_process.tickedAB << uploadplanner::TickedGroup{
                    row.value(QStringLiteral("groupABID")).toString(),
                    row.value(QStringLiteral("groupName")).toString()};
        }
    }
    setStatusMessage(loadertexts::obtainingLatestData);
    m_statusField->show();
    // Marks the coming fetch as this process's own, so passFetched and checkPassFetch each act on
    // it at most once.
    m_process.fetchPending = true;
    m_tool->fetchAllGroupsAndContactsWithDidFinishSelector(kPassStep);
}

void DataMoverWindowController::proceedDownload(Pass pass, int returnCode)
{
    if (returnCode == kAlertFirstButtonReturn || m_process.running || !m_tool)
        return;
    const bool simple = pass == Pass::SimpleDownload;
    startProcess(pass, simple ? loadertexts::simpleDownload : loadertexts::advancedDownload);
    quitAB();
    UserDefaults &ud = UserDefaults::standard();
    ud.setBool(true, googlekeys::waitingOnGoogle);
    ud.setBool(false, loaderkeys::isSynchProcess);
    recordmatching::setABDataMask();
    // Read once here and kept for both the preview and the run, so a preference changed while the
    // confirmation waits does not split them.
    m_process.downloadOptions = downloadpass::Options::fromPreferences();
    if (!simple) {
        // The pass's own fetch rebuilds the Google table and clears its ticks: the selection is
        // the one the user confirmed.
        for (const QVariantMap &row : m_googleGroupUIArray) {
            if (row.value(QStringLiteral("doGroupSync")).toInt() == 1)
                m_process.tickedGoogle << downloadpass::TickedGoogleGroup{
                    row.value(QStringLiteral("groupGoogleID")).toString(),
                    row.value(QStringLiteral("groupName")).toString()};
        }
    }
    setStatusMessage(loadertexts::obtainingLatestData);
    m_statusField->show();
    m_statusField->repaint();
    m_process.fetchPending = true;
    m_tool->fetchAllGroupsAndContactsWithDidFinishSelector(kPassStep);
}

// The pass's fetch.

void DataMoverWindowController::checkPassFetch()
{
    if (!m_tool)
        return;
    // A group fetch error is reported in place of a contact one when both exist.
    const std::optional<GDataError> error =
        m_tool->groupFetchError() ? m_tool->groupFetchError() : m_tool->contactFetchError();
    if (!error)
        return;
    // A refetch started by endProcess that fails with no process running is marked done here, and
    // nothing else happens for it.
    if (m_refetchPending && !m_process.running)
        m_refetchPending = false;
    // An error from a fetch that is not the pass's own ends nothing. The flag is cleared before
    // endProcess, so a second report of the same failure returns here.
    if (!m_process.fetchPending)
        return;
    m_process.fetchPending = false;
    // The engine has shown its sheet of the failed fetch; nothing has changed on either side.
    endProcess({m_process.name, QString(), error, true, true, false});
}

void DataMoverWindowController::passFetched()
{
    if (!m_process.fetchPending)
        return;
    m_process.fetchPending = false;
    const GoogleContactLists &lists = m_tool->lists();
    // A partial list ends the process as failed before anything is compared, since deletions
    // judged on it would be wrong.
    if (!lists.isGroupListComplete() || !lists.isContactListComplete()) {
        endProcess({m_process.name, loadertexts::incompleteLists, std::nullopt, true, false});
        return;
    }
    // Every road below finds the book's people by these links first.
    movedserverlinks::followMovedServer(lists);
    if (m_process.pass == Pass::SimpleUpload || m_process.pass == Pass::AdvancedUpload)
        runUpload();
    else
        runDownload();
}

int DataMoverWindowController::simpleProgressMaximum() const
{
    UserDefaults &ud = UserDefaults::standard();
    // m is the steps per person or company: three, one more with pictures, one more when Google
    // has data and backup is always on; groups take one fewer. With pictures on and no backup, m
    // is 4, so 10 groups and 100 people give 3*10 + 4*100 = 430.
    int m = 3;
    if (ud.boolForKey(loaderkeys::gmUpdatePictures))
        ++m;
    if (ud.boolForKey(googlekeys::googleHasData) && ud.boolForKey(loaderkeys::gmUpdateAlwaysBackup))
        ++m;
    int maximum = 0;
    if (ud.boolForKey(loaderkeys::gmUpdateGroups))
        maximum += (m - 1) * m_totalABGroups;
    if (ud.boolForKey(abkeys::gmUpdatePeople))
        maximum += m * m_totalABPeople;
    if (ud.boolForKey(abkeys::gmUpdateCompanies))
        maximum += m * m_totalABCompanies;
    return maximum;
}

void DataMoverWindowController::runUpload()
{
    const bool simple = m_process.pass == Pass::SimpleUpload;
    if (m_process.backup && !m_tool->backupGoogleContacts()) {
        // The backup has named what it could not write; without it the update does not start.
        endProcess({m_process.name, QString(), std::nullopt, true, true});
        return;
    }
    emit passStarting();
    uploadplanner::Plan plan;
    {
        // The comparison reads the same preferences for every record; the next pass reads them
        // anew.
        const PreferenceReadScope samePreferences;
        plan = planUpload(simple);
    }
    const passcounts::PassCounts counts = passcounts::ofUpload(
        plan.groupActions, plan.contactActions, int(m_tool->lists().contacts().size()),
        [](const QString &uid) { return AddressBook::shared()->wasClearedAsDamaged(uid); });
    confirmChanges(
        counts,
        [this, plan] {
            if (AddressBook::shared()->hasUnsavedChanges())
                AddressBookTool::abSave();
            handOver(plan);
        },
        [this] { stopBeforeChanges(); });
}

uploadplanner::Plan DataMoverWindowController::planUpload(bool simple)
{
    datamask::setGoogleDataMask();
    setTotals(AddressBookTool::bookTotals());
    const uploadplanner::Options options = uploadplanner::Options::fromPreferences();
    const uploadplanner::Progress progress = [this](const QString &message) {
        updateUserInfoWithMessage(message);
    };
    m_batchActionGroupArray.clear();
    m_batchActionContactArray.clear();
    uploadplanner::Plan plan;
    if (simple) {
        openUserInfoWithMessage(loadertexts::initializingUpload, simpleProgressMaximum());
        plan = uploadplanner::planSimple(m_tool->lists(), options, progress);
    } else {
        const QList<PersonPtr> selection =
            uploadplanner::advancedSelection(m_process.tickedAB, options);
        // An advanced upload's maximum is two or three steps per selected person plus two per
        // ticked group. With pictures, 40 people and 5 groups give 3*40 + 2*5 = 130.
        const int k = UserDefaults::standard().boolForKey(loaderkeys::gmUpdatePictures) ? 3 : 2;
        openUserInfoWithMessage(loadertexts::initializingUpload,
                                k * int(selection.size()) + 2 * int(m_process.tickedAB.size()));
        plan = uploadplanner::planAdvanced(m_tool->lists(), options, m_process.tickedAB, selection,
                                           progress);
    }
    return plan;
}

void DataMoverWindowController::handOver(const uploadplanner::Plan &plan)
{
    const bool simple = m_process.pass == Pass::SimpleUpload;
    const QString op = simple ? QStringLiteral("proceedSimpleGMail:returnCode:")
                              : QStringLiteral("proceedAdvancedGMail:returnCode:");
    m_batchActionGroupArray = plan.groupActions;
    m_batchActionContactArray = plan.contactActions;
    // With nothing to send, the process ends with no failure sheet. abChangeManager runs after it
    // and saves whatever the comparison left unsaved.
    if (m_batchActionGroupArray.empty() && m_batchActionContactArray.empty()) {
        tlog::message(kClass, op,
                      simple ? loadertexts::noSimpleGroupActions
                             : loadertexts::noAdvancedGroupActions);
        tlog::message(kClass, op,
                      simple ? loadertexts::noSimpleContactActions
                             : loadertexts::noAdvancedContactActions);
        endProcess({loadertexts::nothingToUpload, QString(), std::nullopt, false, false});
        abChangeManager();
        return;
    }
    // Groups go first when there are any. Contacts are handed over here only when no group action
    // exists; otherwise the engine asks for them later through batchActionContactArray.
    bool started = true;
    m_tool->initGroupResultsArrayWithCapacity(int(m_batchActionGroupArray.size()));
    if (!m_batchActionGroupArray.empty()) {
        m_process.groupsHandedOver = true;
        if (simple)
            started = m_tool->processGroupBatchArray(m_batchActionGroupArray, tickettypes::simple);
        else
            m_tool->batchAdvancedABGroupActions(m_batchActionGroupArray);
    } else {
        m_process.contactsHandedOver = true;
        m_tool->initContactResultsArrayWithCapacity(int(m_batchActionContactArray.size()));
        if (simple) {
            m_tool->setCurrentContactImagesArray({});
            started =
                m_tool->processContactBatchArray(m_batchActionContactArray, tickettypes::simple);
        } else {
            m_tool->batchAdvancedABContactActions(m_batchActionContactArray);
        }
    }
    // Only the simple senders report whether they started; an advanced hand-over is taken as
    // started.
    if (!started)
        endProcess({m_process.name, QString(), std::nullopt, true, false});
}

void DataMoverWindowController::runDownload()
{
    downloadpass::Preview preview;
    {
        // The preview finds each contact's person as the pass will, reading the same preferences
        // for each.
        const PreferenceReadScope samePreferences;
        preview = m_process.pass == Pass::SimpleDownload
                      ? downloadpass::previewSimple(m_tool->lists(), m_process.downloadOptions)
                      : downloadpass::previewAdvanced(m_tool->lists(), m_process.downloadOptions,
                                                      m_process.tickedGoogle);
    }
    // A pass that follows at once runs on the lists the preview read and takes what it found. One
    // that waits for the user's answer may run on lists fetched again meanwhile, and searches for
    // every contact's person itself.
    m_process.pairing = preview.pairing;
    m_process.countedRemovals = preview.removals;
    confirmChanges(
        preview.counts, [this] { applyDownload(); }, [this] { stopBeforeChanges(); });
    // Cleared once confirmChanges returns. countedRemovals stays, so a later answer still has the
    // counted removals.
    m_process.pairing = {};
}

void DataMoverWindowController::applyDownload()
{
    const bool simple = m_process.pass == Pass::SimpleDownload;
    emit passStarting();
    // Counts only the address book changes saved while this method runs, so the status line
    // reports this pass alone.
    const BookChangeTally tally;
    const downloadpass::Progress progress{
        [this](const QString &message, int maximum) { openUserInfoWithMessage(message, maximum); },
        [this](const QString &message) {
            updateUserInfoWithMessage(message);
        }};
    downloadpass::Outcome outcome;
    {
        // The pass reads the same preferences for every contact; the next pass reads them anew.
        const PreferenceReadScope samePreferences;
        if (simple)
            outcome = downloadpass::runSimple(*m_tool, m_process.downloadOptions, progress,
                                              m_process.countedRemovals, m_process.pairing);
        else
            outcome = downloadpass::runAdvanced(*m_tool, m_process.downloadOptions,
                                                m_process.tickedGoogle, progress,
                                                m_process.countedRemovals, m_process.pairing);
    }
    tellLeftAlone(outcome.leftAlone);
    setABBackingData();
    closeUserInfo();
    // The pass ran on the lists of its own fetch and changed nothing on Google: it ends here,
    // with no result sheet and no fetch after it, and the status line says what it did.
    const QString done = loadertexts::downloadOutcome.arg(
        m_process.name,
        loadertexts::counted(tally.added(), loadertexts::oneContact, loadertexts::contactsCount),
        QString::number(tally.changed()), QString::number(tally.deleted()));
    // The status text was built above because endProcess resets m_process, name included.
    endProcess({m_process.name, QString(), std::nullopt, false, false, false, false});
    setProgressMessage(done);
    m_statusField->show();
}

void DataMoverWindowController::tellLeftAlone(const QStringList &names)
{
    // Nothing left alone shows no sheet and writes no log line.
    if (names.isEmpty())
        return;
    // The counts said less would stay than did: the user learns which, whatever the alerts.
    const QString text = loadertexts::leftAloneText.arg(names.join(QStringLiteral(", ")));
    tlog::write(text);
    Prompter::current().beginSheet(
        Prompt{loadertexts::leftAloneTitle, text, {loadertexts::ok}, Prompt::Style::Informational},
        QApplication::activeWindow(), [](int) {});
}

// The end of every process.

QString DataMoverWindowController::failedEntriesReport() const
{
    // The report counts only for a running process whose contacts were handed over. Its heading is
    // cut so only failed entries remain, and an empty result means none failed.
    if (!m_tool || !m_process.running || !m_process.contactsHandedOver)
        return {};
    QString report = m_tool->lastBatchErrorReport();
    if (report.startsWith(kErrorReportHeading))
        report.remove(0, kErrorReportHeading.size());
    return report.trimmed();
}

void DataMoverWindowController::cleanupGUIforProcess(const QString &process,
                                                     const QString &subtitle,
                                                     const std::optional<GDataError> &error)
{
    // Entries Google refused are no success, though their send was answered.
    const QString refused = error ? QString() : failedEntriesReport();
    if (!refused.isEmpty()) {
        endProcess({process, refused, std::nullopt, true, false});
        return;
    }
    // With no refused entries, the process fails exactly when an error came, and that error
    // becomes the sheet's text.
    endProcess({process, subtitle, error, error.has_value(), false});
}

void DataMoverWindowController::listenForNotifications()
{
    // The engine's chain has ended. A process that nothing else ended (the reports mode's quiet
    // end, a failed refetch inside the chain) ends here.
    if (!m_process.running || m_process.fetchPending)
        return;
    // Either fetch error counts. The refused-entries report is read only when neither fetch
    // failed, so a fetch failure is not reported as refused entries.
    const bool fetchFailed = m_tool && (m_tool->groupFetchError() || m_tool->contactFetchError());
    const QString refused = fetchFailed ? QString() : failedEntriesReport();
    if (!refused.isEmpty()) {
        endProcess({m_process.name, refused, std::nullopt, true, false});
        return;
    }
    endProcess({m_process.name, QString(), std::nullopt, fetchFailed, fetchFailed, !fetchFailed});
}

BatchActionQueue DataMoverWindowController::batchActionContactArray()
{
    // Being asked for the queue is what afterGroupRefetch takes as proof that the group send went
    // on; a non-empty queue also counts as handed over.
    m_process.contactQueueAsked = true;
    m_process.contactsHandedOver =
        m_process.contactsHandedOver || !m_batchActionContactArray.empty();
    return m_batchActionContactArray;
}

void DataMoverWindowController::refreshGroupData()
{
    // Queued, so the engine's own chain can ask for the contact queue within the same answer
    // first; only if it has not by then does afterGroupRefetch end the process.
    if (m_process.running && m_process.groupsHandedOver && !m_process.contactQueueAsked)
        QMetaObject::invokeMethod(
            this, [this] { afterGroupRefetch(); }, Qt::QueuedConnection);
}

void DataMoverWindowController::afterGroupRefetch()
{
    // A group send that went on asked for the contact queue within the refetch's answer; one that
    // failed refetches its groups and stops.
    if (!m_process.running || !m_process.groupsHandedOver || m_process.contactQueueAsked)
        return;
    const bool simple = m_process.pass == Pass::SimpleUpload;
    // A simple send always shows the engine's sheet, and an advanced one only with Google alerts
    // on; endProcess shows its own sheet only when neither did.
    const bool engineShowedSheet =
        simple || UserDefaults::standard().boolForKey(batchkeys::showGoogleAlerts);
    endProcess({m_process.name, m_tool ? m_tool->lastBatchErrorReport() : QString(), std::nullopt,
                true, engineShowedSheet});
}

void DataMoverWindowController::endProcess(const ProcessEnd &end)
{
    // Read before the reset, which clears both values.
    const bool hadProcess = m_process.running;
    const bool agentWasListening = m_process.agentWasListening;
    m_process = Process{};
    closeUserInfo();
    UserDefaults &ud = UserDefaults::standard();
    ud.setBool(false, googlekeys::waitingOnGoogle);
    const std::function<void(int)> thenSafari = [this](int) {
        manageSafari();
    };
    // A failure gets a sheet here only when none was shown; its text is the subtitle or, lacking
    // one, the error with its info. A success gets one only when asked and alerts are on. Either
    // sheet leads to manageSafari once it closes.
    if (end.failed && !end.sheetShown) {
        QString text = end.subtitle;
        if (text.isEmpty() && end.error)
            text = loadertexts::googleReportedError.arg(end.error->description,
                                                        describe(end.error->userInfo));
        const QString title = end.process.isEmpty() ? loadertexts::aProcessFailed
                                                    : loadertexts::processFailed.arg(end.process);
        Prompter::current().beginSheet(Prompt{title, text, {loadertexts::ok}},
                                       QApplication::activeWindow(), thenSafari);
    } else if (!end.failed && end.resultSheet && ud.boolForKey(batchkeys::showGoogleAlerts)) {
        const QString title = end.process.isEmpty()
                                  ? loadertexts::aProcessSucceeded
                                  : loadertexts::processSucceeded.arg(end.process);
        Prompter::current().beginSheet(
            Prompt{title, end.subtitle, {loadertexts::ok}, Prompt::Style::Informational},
            QApplication::activeWindow(), thenSafari);
    }
    // The job's last address book save is behind us: the agent may listen again.
    if (hadProcess && agentWasListening)
        agentclient::turnOnAgentNotifications();
    if (m_tool)
        m_tool->lists().clearGAllIDs();
    // m_refetchPending lets checkPassFetch tell this fetch's failure apart when no process runs.
    if (m_tool && end.refetch) {
        m_refetchPending = true;
        m_tool->fetchAllGroupsWithUIRefresh(true, true);
    }
    if (hadProcess)
        emit processEnded();
    // The close is queued, so it comes after this call and processEnded have returned; the window
    // is checked again then.
    if (hadProcess && m_closeRequested && WindowController::window())
        QTimer::singleShot(0, this, [this] {
            if (WindowController::window())
                WindowController::window()->close();
        });
}

void DataMoverWindowController::abChangeManager()
{
    // Without unsaved changes neither the save nor the backing data refresh runs.
    if (!AddressBook::shared()->hasUnsavedChanges())
        return;
    AddressBookTool::abSave();
    setABBackingData();
}

// The window's other actions.

void DataMoverWindowController::checkAB()
{
    // Records sharing an email are listed one per carriage-return line; an empty list shows the
    // compatible notice instead.
    const QStringList duplicates = AddressBookTool::duplicatesByEmail();
    const Prompt prompt = duplicates.isEmpty() ? Prompt{loadertexts::compatibleTitle,
                                                        loadertexts::compatibleText,
                                                        {loadertexts::ok},
                                                        Prompt::Style::Informational}
                                               : Prompt{loadertexts::duplicatesTitle,
                                                        duplicates.join(QStringLiteral("\r")),
                                                        {loadertexts::ok}};
    Prompter::current().beginSheet(prompt, QApplication::activeWindow(), [](int) {});
}
