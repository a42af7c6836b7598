#include "agent/statusappdelegate.h"

#include "addressbook/groups/groupancestry.h"
#include "addressbook/groups/grouplists.h"
#include "addressbook/groups/groupmembers.h"
#include "addressbook/records/changetracking.h"
#include "addressbook/records/recordcounts.h"
#include "addressbook/records/recordlists.h"
#include "addressbook/records/recordlookup.h"
#include "agent/agentkeys.h"
#include "agent/agenttexts.h"
#include "agent/configurationpanel.h"
#include "foundation/log.h"
#include "google/engine/googlecontacttool.h"
#include "google/lookups/contactlookups.h"
#include "google/lookups/grouplookups.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/monitoredrecords.h"
#include "google/push/pushanchor.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "google/push/snapshotadapters.h"
#include "google/push/tickedgroups.h"
#include "model/push/abpushrecord.h"
#include "model/push/abpushstatus.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/store/managedobjectcontext.h"

#include <QImage>

namespace {

const QString kClass = QStringLiteral("StatusAppDelegate");

QStringList idsOf(const auto &records)
{
    QStringList ids;
    for (const auto &record : records)
        ids << record->uniqueId();
    return ids;
}

QStringList listOf(const QVariantMap &info, const QString &key)
{
    return info.value(key).toStringList();
}

QString described(const QVariantMap &info, const QString &key)
{
    return tlog::describe(info.value(key));
}

QSet<QString> setOf(const QStringList &list)
{
    return QSet<QString>(list.begin(), list.end());
}

} // namespace

// Listening.

bool StatusAppDelegate::isListening() const
{
    return UserDefaults::standard().boolForKey(agentkeys::abNotifications);
}

void StatusAppDelegate::connectHandlers()
{
    AddressBook *book = AddressBook::shared();
    // Connected once, however often listening is switched on.
    if (!m_changedConnection)
        m_changedConnection =
            connect(book, &AddressBook::databaseChanged, this, &StatusAppDelegate::abChanged);
    if (!m_changedExternallyConnection)
        m_changedExternallyConnection = connect(book, &AddressBook::databaseChangedExternally, this,
                                                &StatusAppDelegate::abChangedExternally);
}

void StatusAppDelegate::disconnectHandlers()
{
    disconnect(m_changedConnection);
    disconnect(m_changedExternallyConnection);
    m_changedConnection = {};
    m_changedExternallyConnection = {};
}

void StatusAppDelegate::setABNotifications(bool on)
{
    AddressBook *book = AddressBook::shared();
    const bool wasConnected = bool(m_changedExternallyConnection);
    if (on) {
        if (!wasConnected) {
            // Saves made while silenced are read now, with nobody listening: the journal names
            // them to the push instead, which leaves out what the silencing program sent to
            // Google itself.
            book->checkForExternalChanges();
            connectHandlers();
            if (m_silenced)
                pushChangesMadeWhileSilenced();
            m_silenced = false;
        }
    } else {
        // Saves made before the silencing are still pushed.
        if (wasConnected)
            book->checkForExternalChanges();
        disconnectHandlers();
        m_silenced = true;
        m_changesUnheard = true;
    }
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setBool(on, agentkeys::abNotifications);
    defaults.synchronize();
    showStatus();
}

void StatusAppDelegate::pushChangesMadeWhileSilenced()
{
    readPushOptions();
    // A book replaced meanwhile is the next login's to deal with, unless the silencing program
    // (which restored it) stops the push and tells the person first: the alert here would hold
    // that program's command until answered. Nothing of it is pushed.
    if (!m_context || m_isPaused || m_pushMode == 0 ||
        pushanchor::bookReplaced(*AddressBook::shared(), pushanchor::current()))
        return;
    GoogleABAutoUpdate *push = sharedABUpdateTool();
    loadPendingABChanges();
    // With what a login made while silenced left in the pending files.
    push->flushPendingFiles();
    push->updateGoogle();
}

bool StatusAppDelegate::isRestoreNotice(const QVariantMap &info)
{
    // A restore or a rebuild replaces the whole book and is journalled without any record; the
    // book's identity tells the two apart.
    return listOf(info, kABInsertedRecords).isEmpty() &&
           listOf(info, kABUpdatedRecords).isEmpty() && listOf(info, kABDeletedRecords).isEmpty();
}

void StatusAppDelegate::abChanged(const QVariantMap &info)
{
    const QString sender = info.value(kABSenderProcessName).toString();
    if (sender == agentkeys::kApplicationName)
        return;
    tlog::write(agenttexts::changedInternally.arg(sender));
    tlog::write(agenttexts::insertedInternally.arg(described(info, kABInsertedRecords)));
    tlog::write(agenttexts::updatedInternally.arg(described(info, kABUpdatedRecords)));
    tlog::write(agenttexts::deletedInternally.arg(described(info, kABDeletedRecords)));
}

void StatusAppDelegate::abChangedExternally(const QVariantMap &info)
{
    tlog::write(agenttexts::changedExternally.arg(info.value(kABSenderProcessName).toString()));
    tlog::write(agenttexts::insertedExternally.arg(described(info, kABInsertedRecords)));
    tlog::write(agenttexts::updatedExternally.arg(described(info, kABUpdatedRecords)));
    tlog::write(agenttexts::deletedExternally.arg(described(info, kABDeletedRecords)));
    // The main program sets the mode when its push switch is ticked: the push follows the
    // preferences as they are when a change comes, not as they were at the start.
    readPushOptions();
    // Kept, not dropped, whatever the mode: the journal names it again once the push is on.
    if (m_isPaused || (m_pushMode != 1 && m_pushMode != 2)) {
        m_changesUnheard = true;
        return;
    }
    if (isRestoreNotice(info)) {
        // A rebuild of the same book names nothing to push.
        if (pushanchor::bookReplaced(*AddressBook::shared(), pushanchor::current()))
            restoreSeen();
        return;
    }
    GoogleABAutoUpdate *push = sharedABUpdateTool();
    const QStringList inserted = listOf(info, kABInsertedRecords);
    const QStringList updated = listOf(info, kABUpdatedRecords);
    const QStringList deleted = listOf(info, kABDeletedRecords);
    if (m_pushMode == 1) {
        push->autoABUpdateNew(inserted, updated, deleted);
        return;
    }
    // Deleted members are judged by the groups as they were before the change.
    const QSet<QString> monitoredBefore = setOf(m_monitoredContactIDs);
    loadAutoABGroups();
    recordAutoABGroupKeys();
    QSet<QString> newSet, changedSet, deletedSet;
    QStringList monitoredGroups = m_monitoredGroupIDs;
    const auto membersOf = [this](const QString &groupID) {
        return idsOf(m_abPushIncludeNestedGroups
                         ? AddressBookTool::recursiveMembersOfGroupID(groupID, true, true)
                         : AddressBookTool::membersOfGroupID(groupID, true, true));
    };
    for (const QString &id : inserted) {
        if (!AddressBookTool::abidIsGroup(id) || !m_abPushIncludeNewGroups)
            continue;
        if (!monitoredGroups.contains(id))
            monitoredGroups << id;
        newSet.insert(id);
        newSet.unite(setOf(membersOf(id)));
    }
    if (monitoredGroups != m_monitoredGroupIDs)
        setMonitoredGroupIDs(monitoredGroups);
    const QSet<QString> monitoredGroupSet = setOf(m_monitoredGroupIDs);
    const monitoredrecords::Selection selection = monitoredRecords();
    for (const QString &id : inserted)
        if (!AddressBookTool::abidIsGroup(id) && AddressBookTool::abidIsValidRecord(id) &&
            monitoredrecords::selects(selection, id))
            newSet.insert(id);
    const QSet<QString> monitoredContacts = setOf(m_monitoredContactIDs);
    for (const QString &id : updated) {
        if (AddressBookTool::abidIsGroup(id)) {
            if (monitoredGroupSet.contains(id)) {
                changedSet.insert(id);
                changedSet.unite(setOf(membersOf(id)));
            }
        } else if (AddressBookTool::abidIsValidRecord(id) && monitoredContacts.contains(id)) {
            changedSet.insert(id);
        }
    }
    for (const QString &id : deleted)
        if (monitoredBefore.contains(id) || monitoredContacts.contains(id))
            deletedSet.insert(id);
    if (newSet.isEmpty() && changedSet.isEmpty() && deletedSet.isEmpty())
        return;
    push->addToNewIDs(newSet);
    push->addToChangedIDs(changedSet);
    push->addToDeletedIDs(deletedSet);
    push->updateGoogle();
}

GoogleABAutoUpdate *StatusAppDelegate::sharedABUpdateTool()
{
    if (!m_googleABAutoUpdate) {
        m_googleABAutoUpdate = std::make_unique<GoogleABAutoUpdate>();
        m_googleABAutoUpdate->setGoogleTool(m_appGoogleContactTool.get());
        m_googleABAutoUpdate->setDelegate(this);
        connect(m_googleABAutoUpdate.get(), &GoogleABAutoUpdate::pushFailed, this,
                &StatusAppDelegate::pushFailed);
        connect(m_googleABAutoUpdate.get(), &GoogleABAutoUpdate::pendingWorkNotSaved, this,
                &StatusAppDelegate::pendingWorkNotSaved);
        connect(m_googleABAutoUpdate.get(), &GoogleABAutoUpdate::pictureGivenUp, this,
                &StatusAppDelegate::pictureGivenUp);
        connect(m_googleABAutoUpdate.get(), &GoogleABAutoUpdate::pushEnded, this,
                &StatusAppDelegate::pushEnded);
        // Queued: a push that failed has armed its retry by then.
        connect(m_googleABAutoUpdate.get(), &GoogleABAutoUpdate::pushEnded, this,
                &StatusAppDelegate::pushSettled, Qt::QueuedConnection);
    }
    return m_googleABAutoUpdate.get();
}

// Groups of push mode 2.

void StatusAppDelegate::loadAutoABGroups()
{
    m_ticksAsRead = tickedgroups::read();
    QList<AutoABGroup> rows = tickedgroups::rows(m_ticksAsRead);
    for (AutoABGroup &row : rows)
        row.image = QImage(row.isSmart ? QStringLiteral(":/images/Gear.png")
                                       : QStringLiteral(":/images/Blank32.png"));
    setMonitoredGroupIDs(tickedgroups::tickedIDs(rows));
    setAutoABGroups(rows);
}

void StatusAppDelegate::setAutoABGroups(const QList<AutoABGroup> &rows)
{
    m_autoABGroups = rows;
    setHasSelectedGroups();
}

void StatusAppDelegate::setGroupSynch(int row, bool doSynch)
{
    if (row < 0 || row >= m_autoABGroups.size())
        return;
    m_autoABGroups[row].doSynch = doSynch;
    setHasSelectedGroups();
}

void StatusAppDelegate::monitorTickedGroups()
{
    // Recorded even when the groups are the same, none included.
    m_monitoredContactIDs.clear();
    setMonitoredGroupIDs(tickedgroups::tickedIDs(m_autoABGroups));
}

void StatusAppDelegate::setMonitoredGroupIDs(const QStringList &ids)
{
    if (ids == m_monitoredGroupIDs && !m_monitoredContactIDs.isEmpty())
        return;
    m_monitoredGroupIDs = ids;
    recordAutoABGroupKeys();
    showStatus();
}

monitoredrecords::Selection StatusAppDelegate::monitoredRecords() const
{
    monitoredrecords::Selection selection;
    selection.groupIDs = setOf(m_monitoredGroupIDs);
    selection.allGroups = m_abPushAllGroups;
    selection.nestedGroups = m_abPushIncludeNestedGroups;
    selection.noGroupRecords = m_abPushIncludeNoGroupContacts;
    return selection;
}

QStringList StatusAppDelegate::computeMonitoredContactIDs() const
{
    return monitoredrecords::selectedRecordIDs(monitoredRecords());
}

void StatusAppDelegate::recordAutoABGroupKeys()
{
    m_monitoredContactIDs = computeMonitoredContactIDs();
    if (!tickedgroups::write(m_monitoredGroupIDs))
        tlog::write(agenttexts::cannotWritePreference.arg(
            kClass, QStringLiteral("recordAutoABGroupKeys"), pushkeys::autoABGroupKeys,
            pushkeys::kMainProgramDomain));
}

void StatusAppDelegate::setHasSelectedGroups()
{
    m_hasSelectedGroups = tickedgroups::hasSelectedGroups(m_autoABGroups, UserDefaults::standard());
}

void StatusAppDelegate::closeConfigure()
{
    readPushOptions();
    monitorTickedGroups();
    if (m_configurationPanel)
        m_configurationPanel->hide();
}

void StatusAppDelegate::togglePush()
{
    if (pushmode::current() != pushmode::kNoPush) {
        loadPendingABChanges();
        sharedABUpdateTool()->updateGoogle();
    }
    setHasSelectedGroups();
}

// The snapshot.

namespace {

// The store makes its status record with a date and nothing else: a record without counts holds
// no snapshot yet.
bool holdsSnapshot(const ABPushStatus &status)
{
    return !status.abContactCount().isNull() && !status.abGroupCount().isNull();
}

} // namespace

void StatusAppDelegate::takePushSnapshot()
{
    if (!m_context)
        return;
    ManagedObjectContext &context = *m_context;
    const std::vector<RecordSnapshot> groups = snapshotrows::ofGroups(AddressBookTool::allGroups());
    const std::vector<RecordSnapshot> people =
        snapshotrows::ofPeople(AddressBookTool::allRecords());
    std::vector<EntrySnapshot> googleGroups, contacts;
    GoogleContactTool *tool = m_appGoogleContactTool.get();
    if (tool) {
        googleGroups = snapshotrows::ofGroups(tool->groupArray());
        contacts = snapshotrows::ofContacts(tool->contactArray());
    }
    const auto records = [](const std::vector<RecordSnapshot> &list) {
        QList<const TolvaneRecord *> out;
        for (const RecordSnapshot &item : list)
            out << &item;
        return out;
    };
    const auto entries = [](const std::vector<EntrySnapshot> &list) {
        QList<const TolvaneAdditions *> out;
        for (const EntrySnapshot &item : list)
            out << &item;
        return out;
    };
    ABPushRecord::writeABGroupRecords(records(groups), context);
    ABPushRecord::writeABContactRecords(records(people), context);
    ABPushRecord::writeGoogleGroupRecords(entries(googleGroups), context);
    ABPushRecord::writeGoogleContactRecords(entries(contacts), context);
    ABPushStatus *status = ABPushStatus::sharedABPushStatusInContext(context);
    if (!status)
        return;
    status->setAsOfDate(QDateTime::currentDateTimeUtc());
    status->setAbContactLastInsertDate(AddressBookTool::lastPersonInsertDate());
    status->setAbContactLastModDate(AddressBookTool::lastPersonUpdateDate());
    status->setAbContactCount(AddressBookTool::personCount() + AddressBookTool::companyCount());
    status->setAbGroupLastInsertDate(AddressBookTool::lastGroupInsertDate());
    status->setAbGroupLastModDate(AddressBookTool::lastGroupUpdateDate());
    status->setAbGroupCount(AddressBookTool::groupCount());
    if (tool) {
        status->setGoogleContactLastInsertDate(tool->lastContactInsertDate());
        status->setGoogleContactLastModDate(tool->lastContactUpdateDate());
        status->setGoogleContactCount(qint64(tool->contactArray().size()));
        status->setGoogleGroupLastInsertDate(tool->lastGroupInsertDate());
        status->setGoogleGroupLastModDate(tool->lastGroupUpdateDate());
        status->setGoogleGroupCount(qint64(tool->groupArray().size()));
    }
    updateCoreData();
    UserDefaults(pushkeys::kAgentDomain)
        .setString(AddressBook::shared()->identity().id, pushkeys::autoABSnapshotBook);
}

void StatusAppDelegate::anchorAtStart()
{
    const AddressBook &book = *AddressBook::shared();
    pushanchor::Anchor anchor = pushanchor::current();
    if (anchor.position) {
        // An earlier version kept the position alone: it stands in the book as it is now (its
        // journal tells whether it ever reached the position).
        if (anchor.book.isEmpty()) {
            anchor.book = book.identity().id;
            pushanchor::set(anchor);
        }
        return;
    }
    // A start without position and with a snapshot lost its position: the records tell what
    // Google has not confirmed, at the login.
    ABPushStatus *status =
        m_context ? ABPushStatus::sharedABPushStatusInContext(*m_context) : nullptr;
    if (!status || holdsSnapshot(*status))
        return;
    // A first start: the book as it stands now is taken as pushed (a full upload is the data
    // loader's); every save from now on is read from the journal, whenever the login comes.
    pushanchor::set({book.identity().id, book.lastReadChange(), false});
}

void StatusAppDelegate::loadPending()
{
    loginEnded();
    // The program that silenced the agent writes to Google itself meanwhile: what changed waits
    // for listening to come back (a login the push's retry made must not race its writes).
    if (m_silenced)
        return;
    GoogleABAutoUpdate *push = sharedABUpdateTool();
    loadPendingABChanges();
    // The pending files join what the comparison found, so that one push sends both.
    push->flushPendingFiles();
    push->updateGoogle();
    notePushedThrough();
}

void StatusAppDelegate::loadPendingABChanges()
{
    if (!m_context || (m_pushMode != 1 && m_pushMode != 2))
        return;
    // Neither a restored book's state nor another copy's is pushed as edits.
    if (pushanchor::bookReplaced(*AddressBook::shared(), pushanchor::current())) {
        restoreSeen();
        return;
    }
    if (ABPushStatus *status = ABPushStatus::sharedABPushStatusInContext(*m_context);
        status && !holdsSnapshot(*status)) {
        tlog::write(agenttexts::firstSnapshot);
        takePushSnapshot();
    }
    // The journal names every save since the push's position, where it can: no counts or dates,
    // which a clock set back fools, and every deletion, also of a record added after the
    // snapshot. Where it cannot, and for a book from elsewhere, the records tell.
    QStringList inserted, changed, deleted;
    const bool journalTold = readChangesSincePushed(inserted, changed, deleted);
    if (!journalTold || pushanchor::current().compareWholeBook)
        findUnconfirmedChanges(inserted, changed, journalTold ? nullptr : &deleted);
    // Whatever was read in is handed over from here on; while silenced, what comes later is read
    // in unheard.
    if (!m_silenced)
        m_changesUnheard = false;
    if (m_pushMode == 2) {
        // The records are judged by their groups as they are now: the monitored contacts were
        // recorded before these changes.
        const QSet<QString> monitored =
            setOf(monitoredrecords::selectedRecordIDs(monitoredRecords()));
        const QSet<QString> groups = setOf(m_monitoredGroupIDs);
        const auto inScope = [&](const QString &id) {
            if (AddressBookTool::abidIsGroup(id))
                return m_abPushAllGroups || groups.contains(id);
            return monitored.contains(id);
        };
        inserted.removeIf([&](const QString &id) { return !inScope(id); });
        changed.removeIf([&](const QString &id) { return !inScope(id); });
        // A deleted record is in no group any more: its contact's Google groups tell.
        QSet<QString> monitoredGoogleGroups;
        const GoogleContactLists &lists = m_appGoogleContactTool->lists();
        for (const QString &groupID : std::as_const(m_monitoredGroupIDs))
            if (const auto google = grouplookups::groupForABID(lists, groupID))
                monitoredGoogleGroups.insert(google->identifier());
        deleted.removeIf([&](const QString &id) {
            if (groups.contains(id))
                return false;
            const GDataEntryContactPtr contact = contactlookups::contactForABID(lists, id);
            if (!contact)
                return true;
            for (const GDataGroupMembershipInfo &info : contact->groupMembershipInfos())
                if (monitoredGoogleGroups.contains(info.href))
                    return false;
            return true;
        });
    }
    GoogleABAutoUpdate *push = sharedABUpdateTool();
    push->addToNewIDs(setOf(inserted));
    push->addToChangedIDs(setOf(changed));
    push->addToDeletedIDs(setOf(deleted));
}
