#include "google/push/googleabautoupdate.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/fields/personemail.h"
#include "addressbook/fields/personimages.h"
#include "addressbook/fields/persontitle.h"
#include "addressbook/google/linkproperties.h"
#include "addressbook/groups/grouplists.h"
#include "addressbook/groups/groupmembers.h"
#include "addressbook/records/changetracking.h"
#include "addressbook/records/recordlists.h"
#include "addressbook/records/recordlookup.h"
#include "addressbook/records/recordsaving.h"
#include "foundation/log.h"
#include "foundation/propertylist.h"
#include "google/batch/batchkeys.h"
#include "google/batch/batchwriteback.h"
#include "google/download/deletionseen.h"
#include "google/download/personlinks.h"
#include "google/engine/googleabautoupdatedelegate.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlecontacttooluidelegate.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/groupaccessors.h"
#include "google/lookups/contactlookups.h"
#include "google/lookups/grouplookups.h"
#include "google/photos/photojob.h"
#include "google/push/pendingfiles.h"
#include "google/push/picturefingerprints.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "google/upload/changedparts.h"
#include "google/upload/googleelementkeys.h"
#include "google/upload/membershipupdate.h"
#include "google/upload/uploaddecisions.h"
#include "google/upload/uploadkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <limits>

namespace {

const QString kClass = QStringLiteral("GoogleABAutoUpdate");
const QString kUpdateGoogle = QStringLiteral("updateGoogle");
constexpr int kFetchWatchMs = 50;
// How soon a retry of refused pictures looks again when it finds a push under way.
constexpr int kPictureRetryBusyMs = 1000;

// Kinds of change, as the pending files name them.
const QString &kInserted = pushkeys::kNewFile;
const QString &kChanged = pushkeys::kChangeFile;
const QString &kDeleted = pushkeys::kDeleteFile;

struct PendingFile
{
    const QString &name;
    const char *archivePrefix;
};
const PendingFile kPendingFiles[] = {
    {pushkeys::kNewFile, "googleABNewUpdates"},
    {pushkeys::kChangeFile, "googleABChangeUpdates"},
    {pushkeys::kDeleteFile, "googleABDeleteUpdates"},
};

// A deleted record can no longer be looked up: its identifier tells its kind.
bool isGroupIdentifier(const QString &identifier)
{
    return identifier.contains(QStringLiteral("ABGroup")) ||
           identifier.contains(QStringLiteral("ABSmartGroup"));
}

personlinks::PersonMatchKeys matchKeys(const PersonPtr &person)
{
    return {AddressBookTool::tryOrderedEmailAddressesForPerson(person),
            AddressBookTool::googleTitleForPerson(person, true)};
}

QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

bool accepted(const GDataEntryBase &entry)
{
    const auto status = entry.batchStatus();
    return status && status->code >= 200 && status->code < 300;
}

// A refusal that a later try can get past: Google busy or failing, an answer that never came, a
// stale version, or a contact not found under the name it was sent to because Google renamed it
// (the next push reads the account again and finds it under its new name). A refusal of the
// entry itself (malformed, forbidden) would meet the same answer, and waits for the next start.
bool passes(const std::optional<GDataBatchStatus> &status)
{
    if (!status)
        return true;
    const unsigned code = status->code;
    return code >= 500 || code == 404 || code == 408 || code == 409 || code == 412 || code == 429;
}

// An error status is Google's answer that it did not take the request; an answer that never came
// (a network error, a timeout) leaves open whether it did.
bool refusedOutright(const GDataError &error)
{
    return error.domain == QLatin1String(kGDataErrorDomainHTTP) && error.code >= 400 &&
           error.code < 600;
}

// Google's answer that it will not take the picture: a client error, other than the wait it asks
// for when busy (408, 429), or a request that cannot be sent at all. A server error or an answer
// that never came is Google failing, which says nothing of the picture: it goes again, after the
// same growing waits, until Google answers.
bool refusesPicture(const GDataError &error)
{
    if (error.domain == QLatin1String(kGDataErrorDomainNetwork))
        return error.code == kGDataErrorBadURL;
    return error.domain == QLatin1String(kGDataErrorDomainHTTP) && error.code >= 400 &&
           error.code < 500 && error.code != 408 && error.code != 429;
}

} // namespace

GoogleABAutoUpdate::GoogleABAutoUpdate(QObject *parent)
    : QObject(parent)
{
    registerSelector(kUpdateGoogle, [this] { updateGoogle(); });
    m_fetchWatch.setInterval(kFetchWatchMs);
    connect(&m_fetchWatch, &QTimer::timeout, this, &GoogleABAutoUpdate::watchFetch);
    m_pictureRetry.setSingleShot(true);
    connect(&m_pictureRetry, &QTimer::timeout, this, &GoogleABAutoUpdate::retryRefusedPictures);
}

GoogleABAutoUpdate::~GoogleABAutoUpdate()
{
    if (m_tool && m_tool->dataDelegate() == this)
        m_tool->setDataDelegate(nullptr);
}

void GoogleABAutoUpdate::setGoogleTool(GoogleContactTool *tool)
{
    m_tool = tool;
    if (!tool)
        return;
    m_runningAsStatusItem = tool->role() == GoogleContactTool::Role::Agent;
    tool->setDataDelegate(this);
}

QString GoogleABAutoUpdate::pendingFolder() const
{
    return m_tool ? m_tool->defaultValueForKey(googlekeys::pendingFolderPath).toString()
                  : UserDefaults::standard().stringForKey(googlekeys::pendingFolderPath);
}

QString GoogleABAutoUpdate::archiveFolder() const
{
    return m_tool ? m_tool->defaultValueForKey(pushkeys::pendingArchiveFolderPath).toString()
                  : UserDefaults::standard().stringForKey(pushkeys::pendingArchiveFolderPath);
}

void GoogleABAutoUpdate::autoABUpdateNew(const QStringList &inserted, const QStringList &changed,
                                         const QStringList &deleted)
{
    m_newIDs.unite(QSet<QString>(inserted.begin(), inserted.end()));
    m_changedIDs.unite(QSet<QString>(changed.begin(), changed.end()));
    m_deletedIDs.unite(QSet<QString>(deleted.begin(), deleted.end()));
    startPush();
}

void GoogleABAutoUpdate::updateGoogle()
{
    if (m_state == State::Fetching) {
        m_fetchWatch.stop();
        sendFlight();
        return;
    }
    startPush();
}

void GoogleABAutoUpdate::startPush()
{
    if (m_state != State::Idle)
        return;
    // Work the pending files could not take goes with this push; what it leaves is written, or
    // held, again as it ends.
    m_newIDs.unite(m_unsaved.inserted);
    m_changedIDs.unite(m_unsaved.changed);
    m_deletedIDs.unite(m_unsaved.deleted);
    m_unsaved = Work();
    if (m_newIDs.isEmpty() && m_changedIDs.isEmpty() && m_deletedIDs.isEmpty() &&
        m_flushedFiles.isEmpty())
        return;
    if (!m_tool || !m_tool->isLoggedIn()) {
        // Kept for the next login; the pending files a flush read stay where they are.
        writeLeftovers(sorted(m_newIDs), sorted(m_changedIDs), sorted(m_deletedIDs));
        m_newIDs.clear();
        m_changedIDs.clear();
        m_deletedIDs.clear();
        m_flushedFiles.clear();
        m_flushedPart = false;
        emit pushFailed(QStringLiteral("not logged in"));
        reportUnsaved();
        return;
    }
    m_flight = Flight();
    m_flight.inserted = sorted(m_newIDs);
    m_flight.changed = sorted(m_changedIDs);
    m_flight.deleted = sorted(m_deletedIDs);
    m_flight.carriedFiles = m_flushedFiles;
    m_flight.carriesPart = m_flushedPart;
    m_flushedPart = false;
    m_newIDs.clear();
    m_changedIDs.clear();
    m_deletedIDs.clear();
    m_flushedFiles.clear();
    // Decided against Google as it is now: a contact another client, the main program or an
    // earlier push made since the last fetch is updated, never added a second time.
    m_state = State::Fetching;
    m_tool->setGroupFetchError(std::nullopt);
    m_tool->setContactFetchError(std::nullopt);
    m_fetchWatch.start();
    m_tool->fetchAllGroupsAndContactsWithDidFinishSelector(kUpdateGoogle);
}

void GoogleABAutoUpdate::watchFetch()
{
    if (m_state != State::Fetching || !m_tool)
        return;
    const auto error =
        m_tool->groupFetchError() ? m_tool->groupFetchError() : m_tool->contactFetchError();
    if (!error)
        return;
    m_fetchWatch.stop();
    tlog::write(QStringLiteral("[%1 %2] - the fetch before the push failed: %3")
                    .arg(kClass, kUpdateGoogle, error->description));
    endPush(false, error->description);
}

void GoogleABAutoUpdate::sendFlight()
{
    m_state = State::Sending;
    UserDefaults &defaults = UserDefaults::standard();
    if (!m_runningAsStatusItem)
        defaults.setBool(false, batchkeys::showGoogleAlerts);
    defaults.setBool(false, pushkeys::dynUpdateSmartGroups);
    m_groupQueue.clear();
    m_contactQueue.clear();
    m_queuedGroups.clear();
    m_queuedContacts.clear();
    m_options = uploaddecisions::ContactDecisionOptions::fromPreferences();
    {
        // Each record's decision reads the same link property names.
        const PreferenceReadScope samePreferences;
        queueInserted();
        queueChanged();
        enforceStrictMemberships();
        queueDeleted();
    }
    abChangeManager();
    if (tlog::diagnostics())
        tlog::bare(QStringLiteral("[%1 %2] %3 = %4")
                       .arg(kClass, QStringLiteral("autoABUpdateNew:changed:deletedRecs:"),
                            QStringLiteral("newIDs"), sorted(m_newIDs).join(u',')));
    if (!m_groupQueue.empty()) {
        m_tool->initGroupResultsArrayWithCapacity(int(m_groupQueue.size()));
        m_tool->batchAdvancedABGroupActions(m_groupQueue);
        return;
    }
    tlog::message(kClass, QStringLiteral("autoABUpdateNew:changed:deletedRecs:"),
                  QStringLiteral("NO SimpleABGroup Actions are queued."));
    if (!m_contactQueue.empty()) {
        m_tool->initContactResultsArrayWithCapacity(int(m_contactQueue.size()));
        m_tool->batchAdvancedABContactActions(m_contactQueue);
        return;
    }
    tlog::message(kClass, QStringLiteral("autoABUpdateNew:changed:deletedRecs:"),
                  QStringLiteral("NO SimpleABContact Actions are queued."));
    defaults.setBool(false, googlekeys::waitingOnGoogle);
    if (!m_flight.picturesAlone.empty())
        sendPicturesAlone();
    else
        endPush(true);
}

void GoogleABAutoUpdate::sendPicturesAlone()
{
    m_flight.pictures = m_flight.picturesAlone;
    m_flight.contactsAnswered = true;
    m_tool->doPicturesElseSmart();
}

void GoogleABAutoUpdate::queueGroup(const RecordPtr &record, const GDataEntryPtr &entry,
                                    const QString &action, const QString &uid, const QString &kind)
{
    if (m_queuedGroups.contains(uid))
        return;
    m_queuedGroups.insert(uid);
    m_groupQueue.push_back({record, entry, action});
    const QString batchID = action == batchactions::remove && entry ? entry->identifier() : uid;
    m_flight.byBatchID.insert(batchID, {uid, kind});
}

void GoogleABAutoUpdate::queueContact(const RecordPtr &record, const GDataEntryPtr &entry,
                                      const QString &action, const QString &batchID,
                                      const QString &uid, const QString &kind,
                                      const std::optional<changedparts::Update> &update)
{
    if (m_queuedContacts.contains(uid))
        return;
    m_queuedContacts.insert(uid);
    if (update)
        m_contactQueue.push_back({record, entry, action, update->parts, update->merges});
    else
        m_contactQueue.push_back({record, entry, action});
    m_flight.byBatchID.insert(batchID, {uid, kind});
}

void GoogleABAutoUpdate::queueInserted()
{
    const GoogleContactLists &lists = m_tool->lists();
    const PersonPtr me = AddressBookTool::meAB();
    const bool neverMoveMe =
        m_tool->defaultValueForKey(googlekeys::gmUpdateNeverMoveMeCard).toBool();
    AddressBook *book = AddressBook::shared();
    for (const QString &uid : std::as_const(m_flight.inserted)) {
        const RecordPtr record = uid.isEmpty() ? RecordPtr() : book->recordForUniqueId(uid);
        if (const GroupPtr group = std::dynamic_pointer_cast<Group>(record)) {
            const GDataEntryContactGroupPtr google = personlinks::groupForABGroup(lists, group);
            if (google) {
                AddressBookTool::setGoogleID(google->identifier(), group);
                deletionseen::forget(*group);
            } else if (!leftDeletedOnGoogle(group)) {
                queueGroup(group, nullptr, batchactions::add, uid, kInserted);
            }
            if (AddressBookTool::isSmartGroup(uid))
                UserDefaults::standard().setBool(true, pushkeys::dynUpdateSmartGroups);
        } else if (const PersonPtr person = std::dynamic_pointer_cast<Person>(record)) {
            if (me && person->uniqueId() == me->uniqueId() && neverMoveMe)
                continue;
            queuePerson(person, kInserted);
        }
    }
}

void GoogleABAutoUpdate::queueChanged()
{
    const GoogleContactLists &lists = m_tool->lists();
    AddressBook *book = AddressBook::shared();
    const QString groupIDProperty = AddressBookTool::groupIDPropertyName();
    for (const QString &uid : std::as_const(m_flight.changed)) {
        const RecordPtr record = uid.isEmpty() ? RecordPtr() : book->recordForUniqueId(uid);
        if (const GroupPtr group = std::dynamic_pointer_cast<Group>(record)) {
            const GDataEntryContactGroupPtr google = personlinks::groupForABGroup(lists, group);
            if (!google) {
                if (!leftDeletedOnGoogle(group))
                    queueGroup(group, nullptr, batchactions::add, uid, kChanged);
                continue;
            }
            deletionseen::forget(*group);
            if (group->valueForProperty(groupIDProperty).toString() != google->identifier())
                AddressBookTool::setGoogleID(google->identifier(), group);
            // A name another client gave the group since Google took it from the book stays.
            if (group->valueForProperty(kABGroupNameProperty).toString() !=
                    tolvane::entryDisplayName(*google) &&
                !batchwriteback::isUnchangedSinceConfirmed(group))
                queueGroup(group, google, batchactions::update, uid, kChanged);
        } else if (const PersonPtr person = std::dynamic_pointer_cast<Person>(record)) {
            queuePerson(person, kChanged);
        }
    }
}

GDataEntryContactPtr GoogleABAutoUpdate::contactForPerson(const PersonPtr &person)
{
    const GoogleContactLists &lists = m_tool->lists();
    if (!deletionseen::wasOnGoogle(person))
        return personlinks::contactForABPerson(lists, person, matchKeys(person));
    // Tied to a contact once, the person is found by its links alone: with that contact deleted on
    // Google, one with the same e-mail address or name is someone else's (the client that deleted
    // it may have made it anew), and taking it over would overwrite it.
    const GDataEntryContactPtr contact = personlinks::linkedContactForABPerson(lists, person);
    if (contact)
        deletionseen::forget(*person);
    return contact;
}

void GoogleABAutoUpdate::queuePerson(const PersonPtr &person, const QString &kind)
{
    const GoogleContactLists &lists = m_tool->lists();
    const QString &uid = person->uniqueId();
    const GDataEntryContactPtr contact = contactForPerson(person);
    if (!contact) {
        if (waitsForAWholeList(person, kind))
            return;
        if (!leftDeletedOnGoogle(person))
            queueContact(person, nullptr, batchactions::add, uid, uid, kind);
        else
            dropRefusedPicture(person);
        return;
    }
    // Found under a name Google gave it since the link was written: the link follows.
    if (person->valueForProperty(AddressBookTool::contactIDPropertyName()).toString() !=
        contact->identifier())
        AddressBookTool::setGoogleID(contact->identifier(), person);
    // What the book did not change since Google last took it is not the push's to send, however
    // the record came into it (a retry, the comparison after a login, a link written back): a
    // change another client made since stays.
    const bool unchanged = batchwriteback::isUnchangedSinceConfirmed(person) ||
                           !uploaddecisions::recordChangedSinceWritten(*contact, person, m_options);
    if (unchanged) {
        // Groups that changed go as memberships alone, and a picture Google has not taken yet
        // (one it refused, one that never left) by itself: an update of the whole contact would
        // write back what another client changed.
        if (uploaddecisions::membershipsDiffer(*contact, person, lists, m_options))
            queueContact(nullptr, membershipupdate::withPersonsMemberships(*contact, person, lists),
                         batchactions::processUpdatedContact, contact->identifier(), uid, kind);
        if (pictureUnsent(person))
            m_flight.picturesAlone.push_back({person, contact, batchactions::update});
        return;
    }
    // Only what the book changed since Google last confirmed the person goes, onto Google's copy
    // as it is now: a change another client made to any other field stays.
    queueContact(person, contact, batchactions::update, uid, uid, kind,
                 changedparts::toUpdate(
                     person, *contact,
                     uploaddecisions::membershipsDiffer(*contact, person, lists, m_options)));
}

bool GoogleABAutoUpdate::waitsForAWholeList(const PersonPtr &person, const QString &kind)
{
    if (m_tool->lists().isContactListComplete() || !deletionseen::wasOnGoogle(person))
        return false;
    // Held back as a refusal a later try gets past: it goes to the pending files, and the retry
    // reads the account again.
    const QString &uid = person->uniqueId();
    m_flight.byBatchID.insert(uid, {uid, kind});
    m_flight.refused << uid;
    m_flight.retried << uid;
    tlog::message(kClass, QStringLiteral("autoABUpdateNew:changed:deletedRecs:"),
                  QStringLiteral("Not in a list that ended short, kept for the next: %1").arg(uid));
    return true;
}

bool GoogleABAutoUpdate::leftDeletedOnGoogle(const RecordPtr &record)
{
    // A record Google never held is new there. One whose entry another client deleted goes again
    // only for what the book changed after the deletion was seen: a change made before it (a retry
    // of a push that failed) would undo that client's delete.
    if (!deletionseen::wasOnGoogle(record) || deletionseen::changedSinceSeen(record))
        return false;
    tlog::message(
        kClass, QStringLiteral("autoABUpdateNew:changed:deletedRecs:"),
        QStringLiteral("Deleted on Google and unchanged since: %1").arg(record->uniqueId()));
    return true;
}

void GoogleABAutoUpdate::queueDeleted()
{
    const GoogleContactLists &lists = m_tool->lists();
    const AddressBook *const book = AddressBook::shared();
    for (const QString &uid : std::as_const(m_flight.deleted)) {
        // Missing from the book only because it could not be read: it is still stored, and its
        // Google entry may be the one copy left that can be read. Removed on purpose as damaged,
        // it was cleared, not deleted by the person: its Google entry stays all the same.
        if (book->isDamagedRecord(uid))
            continue;
        if (book->wasClearedAsDamaged(uid)) {
            tlog::write(
                QStringLiteral("[%1 %2] - Removed from the book as a damaged record, kept"
                               " on Google: %3")
                    .arg(kClass, QStringLiteral("autoABUpdateNew:changed:deletedRecs:"), uid));
            continue;
        }
        if (isGroupIdentifier(uid)) {
            if (const GDataEntryContactGroupPtr google = grouplookups::groupForABID(lists, uid))
                queueGroup(nullptr, google, batchactions::remove, uid, kDeleted);
            continue;
        }
        if (const GDataEntryContactPtr contact = contactlookups::contactForABID(lists, uid))
            queueContact(nullptr, contact, batchactions::remove, contact->identifier(), uid,
                         kDeleted);
    }
}

void GoogleABAutoUpdate::enforceStrictMemberships()
{
    UserDefaults &defaults = UserDefaults::standard();
    const int mode = pushmode::current();
    if (!defaults.boolForKey(pushkeys::autoABStrict) || (mode != 1 && mode != 2))
        return;
    QStringList groupIDs;
    if (mode == 1) {
        for (const GroupPtr &group : AddressBook::shared()->groups())
            groupIDs << group->uniqueId();
    } else if (m_delegate) {
        for (const AutoABGroup &row : m_delegate->autoABGroups())
            if (row.doSynch)
                groupIDs << row.abid;
    }
    QSet<QString> touched;
    for (const QStringList *list : {&m_flight.inserted, &m_flight.changed, &m_flight.deleted})
        touched.unite(QSet<QString>(list->begin(), list->end()));
    const bool nested = defaults.boolForKey(googlekeys::autoABSelectedGroupsIncludeNestedGroups);
    const GoogleContactLists &lists = m_tool->lists();
    for (const QString &groupID : std::as_const(groupIDs)) {
        const GroupPtr group = AddressBookTool::groupByABID(groupID);
        if (!group)
            continue;
        QList<PersonPtr> members =
            nested ? AddressBookTool::recursiveMembersOfGroupID(groupID, true, true)
                   : AddressBookTool::membersOfGroupID(groupID, true, true);
        members.removeIf([&](const PersonPtr &p) { return touched.contains(p->uniqueId()); });
        const GDataEntryContactGroupPtr google = personlinks::groupForABGroup(lists, group);
        QList<GDataEntryContactPtr> googleMembers;
        if (!google)
            queueGroup(group, nullptr, batchactions::add, groupID, kChanged);
        else
            googleMembers = contactlookups::membersOfGroupID(lists, google->identifier());
        // Pairs already in step on both sides need nothing.
        QList<PersonPtr> missing;
        for (const PersonPtr &member : std::as_const(members)) {
            const GDataEntryContactPtr contact = contactForPerson(member);
            if (!contact) {
                if (!waitsForAWholeList(member, kChanged) && !leftDeletedOnGoogle(member))
                    queueContact(member, nullptr, batchactions::add, member->uniqueId(),
                                 member->uniqueId(), kChanged);
                continue;
            }
            const qsizetype held = googleMembers.indexOf(contact);
            if (held >= 0) {
                googleMembers.removeAt(held);
                continue;
            }
            if (!google) {
                // The engine adds the membership once the group it is adding exists.
                queueContact(group, contact, batchactions::addNewGroupMembership,
                             contact->identifier(), member->uniqueId(), kChanged);
                continue;
            }
            GDataGroupMembershipInfo info =
                GDataGroupMembershipInfo::groupMembershipInfoWithHref(google->identifier());
            contact->addGroupMembershipInfo(info);
            queueContact(nullptr, contact, batchactions::processUpdatedContact,
                         contact->identifier(), member->uniqueId(), kChanged);
        }
        for (const GDataEntryContactPtr &stray : std::as_const(googleMembers)) {
            std::vector<GDataGroupMembershipInfo> kept;
            for (const GDataGroupMembershipInfo &info : stray->groupMembershipInfos())
                if (info.href != google->identifier())
                    kept.push_back(info);
            stray->setGroupMembershipInfos(kept);
            const QString uid = tolvane::tolvaneABID(*stray);
            queueContact(nullptr, stray, batchactions::processUpdatedContact, stray->identifier(),
                         uid.isEmpty() ? stray->identifier() : uid, kChanged);
        }
    }
}

void GoogleABAutoUpdate::abChangeManager()
{
    if (AddressBook::shared()->hasUnsavedChanges())
        AddressBookTool::abSave();
}

void GoogleABAutoUpdate::batchSendAnswered(bool groups, const std::vector<GDataEntryPtr> &results,
                                           bool ticketFailed)
{
    if (m_state != State::Sending)
        return;
    QStringList refusedNames;
    for (const GDataEntryPtr &entry : results) {
        const QString batchID = entry->batchID().value_or(QString());
        if (accepted(*entry)) {
            m_flight.reached.insert(batchID);
            continue;
        }
        m_flight.refused << batchID;
        const auto status = entry->batchStatus();
        if (passes(status))
            m_flight.retried << batchID;
        refusedNames << QStringLiteral("%1 (%2 %3)")
                            .arg(batchID)
                            .arg(status ? status->code : 0)
                            .arg(status ? status->reason : QString());
    }
    if (!refusedNames.isEmpty()) {
        const QString text = QStringLiteral("Google refused: %1").arg(refusedNames.join(u", "));
        tlog::write(
            QStringLiteral("[%1 %2] - %3").arg(kClass, QStringLiteral("batchSendAnswered"), text));
        m_flight.refusals << refusedNames;
    }
    if (!groups && !ticketFailed) {
        // The engine's photo step asks for the actions next: only pictures Google lacks go, and
        // a contact just made has none, whatever went to one made before.
        m_flight.pictures.clear();
        for (const BatchAction &action : std::as_const(m_contactQueue)) {
            const PersonPtr person = std::dynamic_pointer_cast<Person>(action.abObj);
            if (!person || !m_flight.reached.contains(person->uniqueId()))
                continue;
            if ((action.action == batchactions::add && pictureUnsent(person, true)) ||
                (action.action == batchactions::update && pictureUnsent(person)))
                m_flight.pictures.push_back(action);
        }
        m_flight.pictures.insert(m_flight.pictures.end(), m_flight.picturesAlone.cbegin(),
                                 m_flight.picturesAlone.cend());
        m_flight.contactsAnswered = true;
    }
    // A failed ticket ends the chain: the group failure sends no contacts, the contact failure
    // goes no further.
    if (ticketFailed)
        endPush(false, groups ? QStringLiteral("the group batch failed")
                              : QStringLiteral("the contact batch failed"));
    else if (!groups && m_contactQueue.empty())
        endPush(true);
}

void GoogleABAutoUpdate::listenForNotifications()
{
    if (m_state != State::Sending)
        return;
    // Only groups were sent: the pictures that go alone follow them.
    if (!m_flight.contactsAnswered && !m_flight.picturesAlone.empty())
        sendPicturesAlone();
    else
        endPush(true);
}

void GoogleABAutoUpdate::jobFailed(const GDataError &error)
{
    if (m_state == State::Idle)
        return;
    m_flight.photoRefused = refusedOutright(error);
    // The engine keeps the photo it stopped at first; after a refused sign-in it keeps none there,
    // but all of them for its next sign-in. Before the photo step its queue holds nothing of this
    // push.
    const bool photoStep = m_flight.contactsAnswered && !m_flight.pictures.empty();
    const size_t left = m_tool && photoStep ? m_tool->contactResultsArray().size() : 0;
    if (left > 0) {
        m_flight.refusedPicture =
            picturefingerprints::of(m_tool->contactResultsArray().front().data);
        m_flight.pictureFailed = !refusesPicture(error);
    }
    // A picture Google did not take waits out a retry of its own: the push failed only when
    // photos that never left wait for the retry of a failed push.
    const bool othersUnsent =
        left > 1 || (m_flight.photoRefused && m_tool && !m_tool->photosAfterSignIn().empty());
    if (!m_flight.refusedPicture.isEmpty() && !othersUnsent)
        endPush(true);
    else
        endPush(false, QStringLiteral("a photo upload failed"));
}

void GoogleABAutoUpdate::endPush(bool completed, const QString &failure)
{
    if (m_state == State::Idle)
        return;
    m_fetchWatch.stop();
    QStringList inserted, changed, deleted;
    if (m_state == State::Fetching) {
        // Nothing was sent.
        inserted = m_flight.inserted;
        changed = m_flight.changed;
        deleted = m_flight.deleted;
    } else {
        for (auto it = m_flight.byBatchID.cbegin(); it != m_flight.byBatchID.cend(); ++it) {
            if (m_flight.reached.contains(it.key()))
                continue;
            // Whatever was not answered as done, after a failed ticket, or a refusal.
            if (!completed || m_flight.refused.contains(it.key())) {
                const QString &kind = it.value().second;
                QStringList &list = kind == kInserted  ? inserted
                                    : kind == kChanged ? changed
                                                       : deleted;
                if (!list.contains(it.value().first))
                    list << it.value().first;
            }
        }
    }
    for (const QString &uid : notePicturesSent(completed))
        if (!changed.contains(uid))
            changed << uid;
    const qsizetype retried = m_flight.retried.size();
    m_state = State::Idle;
    // Shown once the push is over, so that the progress of its last steps does not replace it.
    if (!m_flight.refusals.isEmpty() && m_tool && m_tool->uiDelegate())
        m_tool->uiDelegate()->setLastAction(
            QStringLiteral("Google refused: %1").arg(m_flight.refusals.join(u", ")));
    writeLeftovers(inserted, changed, deleted);
    // Only now: a kill in between leaves a picture waiting in the pending files with a refusal
    // too few, never a refusal counted for a picture no pending file holds any more.
    writePictureFiles();
    const QString folder = pendingFolder();
    // A carried file goes once what it held is with Google or written to the files again; while
    // only it holds some of that work (the disk is full), it stays, so that not even a kill loses
    // the work.
    const QSet<QString> unsaved = m_unsaved.inserted + m_unsaved.changed + m_unsaved.deleted;
    for (const auto &[name, carried] : std::as_const(m_flight.carriedFiles)) {
        if (unsaved.intersects(QSet<QString>(carried.begin(), carried.end())))
            continue;
        if (!pendingfiles::removeCarried(folder, name, carried))
            tlog::write(QStringLiteral("[%1 %2] - cannot update the pending file %3")
                            .arg(kClass, QStringLiteral("flushPendingFiles"), name));
    }
    // The rest of a file read in part goes next, once Google took the part whole.
    const bool restOfAPart = m_flight.carriesPart && completed && retried == 0;
    m_lastPushSentNothing = completed && m_flight.byBatchID.isEmpty() &&
                            m_flight.pictures.empty() && m_flight.picturesAlone.empty();
    m_flight = Flight();
    m_groupQueue.clear();
    m_contactQueue.clear();
    emit pushEnded();
    if (!completed)
        emit pushFailed(failure);
    else if (retried > 0)
        // Waiting in the pending files for the retry of a failed push, not for the next start.
        emit pushFailed(QStringLiteral("Google did not take %1 of its changes").arg(retried));
    reportUnsaved();
    if (restOfAPart)
        QTimer::singleShot(0, this, &GoogleABAutoUpdate::flushPendingFiles);
    if (!m_newIDs.isEmpty() || !m_changedIDs.isEmpty() || !m_deletedIDs.isEmpty() ||
        !m_flushedFiles.isEmpty())
        QTimer::singleShot(0, this, &GoogleABAutoUpdate::startPush);
}

const QHash<QString, QString> &GoogleABAutoUpdate::sentPictures()
{
    if (!m_sentPictures)
        m_sentPictures = picturefingerprints::read(pendingFolder());
    return *m_sentPictures;
}

QHash<QString, picturefingerprints::Refusal> &GoogleABAutoUpdate::refusedPictures()
{
    if (!m_refusedPictures)
        m_refusedPictures = picturefingerprints::readRefused(pendingFolder());
    return *m_refusedPictures;
}

qint64 GoogleABAutoUpdate::pictureDueMs(const picturefingerprints::Refusal &refusal) const
{
    qint64 wait = m_pictureRetries.firstWaitMs;
    const int tries = refusal.refusals + refusal.failures;
    for (int i = 1; i < tries && wait < m_pictureRetries.lastWaitMs; ++i)
        wait *= 2;
    return refusal.lastMs + std::min<qint64>(wait, m_pictureRetries.lastWaitMs);
}

bool GoogleABAutoUpdate::pictureUnsent(const PersonPtr &person, bool newContact)
{
    // As the engine's photo step reads it.
    if (!UserDefaults::standard().boolForKey(googlekeys::gmUpdatePicture))
        return false;
    const QString fingerprint =
        picturefingerprints::of(AddressBookTool::imageDataABForPerson(person));
    if (fingerprint.isEmpty() ||
        (!newContact && sentPictures().value(person->uniqueId()) == fingerprint))
        return false;
    // A new picture of the person is tried whatever Google did with the one before.
    const auto refusal = refusedPictures().constFind(person->uniqueId());
    if (refusal == refusedPictures().cend() || refusal->fingerprint != fingerprint)
        return true;
    if (refusal->refusals >= m_pictureRetries.refusals)
        return false;
    if (QDateTime::currentMSecsSinceEpoch() < pictureDueMs(*refusal)) {
        m_flight.heldPictures.insert(person->uniqueId());
        return false;
    }
    return true;
}

QStringList GoogleABAutoUpdate::notePicturesSent(bool completed)
{
    QSet<QString> waiting = m_flight.heldPictures;
    // The push ended before its photo step: the pictures that were to go alone go with a later one.
    if (!m_flight.contactsAnswered)
        for (const BatchAction &action : std::as_const(m_flight.picturesAlone))
            waiting.insert(action.abObj->uniqueId());
    if (m_flight.contactsAnswered && !m_flight.pictures.empty()) {
        // A failed photo ends the engine's photo queue: it keeps that photo first, then those
        // that never left. The failed one goes again once it has waited out the failure, also
        // when its answer was lost (the same picture written twice is the picture); after a
        // refused sign-in the engine keeps them all for its next sign-in, which this run of the
        // agent may not see.
        QSet<QString> unsent;
        if (!completed && m_tool) {
            const std::vector<PhotoJob> &left = m_tool->contactResultsArray();
            for (size_t i = 1; i < left.size(); ++i)
                unsent.insert(picturefingerprints::of(left[i].data));
            if (m_flight.photoRefused)
                for (const PhotoJob &job : m_tool->photosAfterSignIn())
                    unsent.insert(picturefingerprints::of(job.data));
        }
        sentPictures();
        for (const BatchAction &action : std::as_const(m_flight.pictures)) {
            const PersonPtr person = std::dynamic_pointer_cast<Person>(action.abObj);
            const QString fingerprint =
                picturefingerprints::of(AddressBookTool::imageDataABForPerson(person));
            if (fingerprint == m_flight.refusedPicture) {
                m_flight.refusalsChanged = true;
                if (notePictureRefused(person, fingerprint, !m_flight.pictureFailed))
                    waiting.insert(person->uniqueId());
            } else if (unsent.contains(fingerprint)) {
                waiting.insert(person->uniqueId());
            } else {
                m_sentPictures->insert(person->uniqueId(), fingerprint);
                if (refusedPictures().remove(person->uniqueId()) > 0)
                    m_flight.refusalsChanged = true;
            }
        }
        m_flight.sentPicturesChanged = true;
    }
    armPictureRetry(waiting);
    return sorted(waiting);
}

void GoogleABAutoUpdate::writePictureFiles()
{
    const QString folder = pendingFolder();
    if (folder.isEmpty())
        return;
    const auto logUnwritten = [&folder](bool written, const QString &name) {
        if (!written)
            tlog::write(
                QStringLiteral("[%1 %2] - cannot write the pending file %3")
                    .arg(kClass, QStringLiteral("writePictureFiles"), QDir(folder).filePath(name)));
    };
    if (m_flight.sentPicturesChanged)
        logUnwritten(picturefingerprints::write(folder, sentPictures()),
                     picturefingerprints::kFileName);
    if (m_flight.refusalsChanged)
        logUnwritten(picturefingerprints::writeRefused(folder, refusedPictures()),
                     picturefingerprints::kRefusedFileName);
}

bool GoogleABAutoUpdate::notePictureRefused(const PersonPtr &person, const QString &fingerprint,
                                            bool refused)
{
    picturefingerprints::Refusal &refusal = refusedPictures()[person->uniqueId()];
    if (refusal.fingerprint != fingerprint)
        refusal = {fingerprint, 0, 0, 0};
    ++(refused ? refusal.refusals : refusal.failures);
    refusal.lastMs = QDateTime::currentMSecsSinceEpoch();
    if (refusal.refusals < m_pictureRetries.refusals)
        return true;
    // Told once the push has said how it ended, so that its own report does not hide this one.
    const QString name = AddressBookTool::googleTitleForPerson(person, true);
    const int refusals = refusal.refusals;
    QTimer::singleShot(0, this, [this, name, refusals] { emit pictureGivenUp(name, refusals); });
    return false;
}

void GoogleABAutoUpdate::dropRefusedPicture(const PersonPtr &person)
{
    if (refusedPictures().remove(person->uniqueId()) == 0)
        return;
    m_flight.refusalsChanged = true;
    tlog::write(QStringLiteral("[%1 %2] - the refused picture of %3 is dropped: its contact is "
                               "gone from Google")
                    .arg(kClass, QStringLiteral("queuePerson"), person->uniqueId()));
}

void GoogleABAutoUpdate::armPictureRetry(const QSet<QString> &waiting)
{
    qint64 first = std::numeric_limits<qint64>::max();
    for (const QString &uid : waiting) {
        const auto refusal = refusedPictures().constFind(uid);
        if (refusal != refusedPictures().cend() && refusal->refusals < m_pictureRetries.refusals)
            first = std::min(first, pictureDueMs(*refusal));
    }
    if (first == std::numeric_limits<qint64>::max())
        return;
    const int wait =
        int(std::clamp<qint64>(first - QDateTime::currentMSecsSinceEpoch(), 0, INT_MAX));
    if (!m_pictureRetry.isActive() || wait < m_pictureRetry.remainingTime())
        m_pictureRetry.start(wait);
}

void GoogleABAutoUpdate::retryRefusedPictures()
{
    // A push under way may not carry the people who wait: looked at again once it is over.
    if (isPushing()) {
        m_pictureRetry.start(kPictureRetryBusyMs);
        return;
    }
    // They wait in the pending files, which a login flushes anyway.
    if (m_tool && m_tool->isLoggedIn())
        flushPendingFiles();
}

void GoogleABAutoUpdate::savePendingWork()
{
    QStringList inserted = sorted(m_newIDs), changed = sorted(m_changedIDs),
                deleted = sorted(m_deletedIDs);
    if (m_state != State::Idle) {
        inserted << m_flight.inserted;
        changed << m_flight.changed;
        deleted << m_flight.deleted;
        m_fetchWatch.stop();
        m_state = State::Idle;
        m_flight = Flight();
        m_groupQueue.clear();
        m_contactQueue.clear();
    }
    m_newIDs.clear();
    m_changedIDs.clear();
    m_deletedIDs.clear();
    // The files a flush read still hold their identifiers: they stay for the next login.
    m_flushedFiles.clear();
    m_flushedPart = false;
    inserted.removeDuplicates();
    changed.removeDuplicates();
    deleted.removeDuplicates();
    writeLeftovers(inserted, changed, deleted);
    reportUnsaved();
}

qsizetype GoogleABAutoUpdate::unsavedCount() const
{
    return m_unsaved.size();
}

bool GoogleABAutoUpdate::holdsWork() const
{
    return isPushing() || !m_newIDs.isEmpty() || !m_changedIDs.isEmpty() ||
           !m_deletedIDs.isEmpty() || !m_flushedFiles.isEmpty() || m_unsaved.size() > 0;
}

void GoogleABAutoUpdate::writeLeftovers(const QStringList &inserted, const QStringList &changed,
                                        const QStringList &deleted)
{
    writeWithUnsaved(m_unsaved.inserted, inserted, pushkeys::kNewFile);
    writeWithUnsaved(m_unsaved.changed, changed, pushkeys::kChangeFile);
    writeWithUnsaved(m_unsaved.deleted, deleted, pushkeys::kDeleteFile);
}

void GoogleABAutoUpdate::writeWithUnsaved(QSet<QString> &unsaved, const QStringList &identifiers,
                                          const QString &fileName)
{
    QStringList all = identifiers;
    for (const QString &identifier : sorted(unsaved - QSet<QString>(all.begin(), all.end())))
        all << identifier;
    if (all.isEmpty())
        return;
    if (writeRecordsToPendingFile(all, fileName))
        unsaved.clear();
    else
        unsaved = QSet<QString>(all.begin(), all.end());
}

void GoogleABAutoUpdate::reportUnsaved()
{
    if (m_unsaved.size() > 0)
        emit pendingWorkNotSaved(m_unsaved.size(), pendingFolder());
}

bool GoogleABAutoUpdate::writeRecordsToPendingFile(const QStringList &identifiers,
                                                   const QString &fileName)
{
    const QString folder = pendingFolder();
    if (!pendingfiles::append(folder, fileName, identifiers)) {
        tlog::write(QStringLiteral("[%1 %2] - cannot write the pending file %3")
                        .arg(kClass, QStringLiteral("writeRecords:toPendingFile:"),
                             QDir(folder).filePath(fileName)));
        return false;
    }
    UserDefaults::standard().setBool(true, pushkeys::pendingFilesExist);
    return true;
}

void GoogleABAutoUpdate::flushPendingFiles()
{
    const QString folder = pendingFolder();
    if (folder.isEmpty())
        return;
    QStringList lists[3];
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        const PendingFile &file = kPendingFiles[i];
        if (!QFileInfo::exists(QDir(folder).filePath(file.name)))
            continue;
        // A flush already carries this file.
        bool carried = false;
        for (const auto &entry : std::as_const(m_flushedFiles))
            carried = carried || entry.first == file.name;
        for (const auto &entry : std::as_const(m_flight.carriedFiles))
            carried = carried || entry.first == file.name;
        if (carried)
            continue;
        const bool part =
            QFileInfo(QDir(folder).filePath(file.name)).size() > pendingfiles::kMaxBytes;
        const QStringList ids = pendingfiles::read(folder, file.name);
        if (ids.isEmpty())
            continue;
        if (pendingfiles::archive(folder, file.name, archiveFolder(),
                                  QString::fromLatin1(file.archivePrefix))
                .isEmpty())
            tlog::write(QStringLiteral("[%1 %2] - cannot archive the pending file %3")
                            .arg(kClass, QStringLiteral("flushPendingFiles"), file.name));
        m_flushedFiles << qMakePair(file.name, ids);
        m_flushedPart = m_flushedPart || part;
        lists[i] = ids;
        any = true;
    }
    if (!any)
        return;
    for (QStringList &list : lists)
        list.removeAll(QString());
    UserDefaults::standard().setBool(false, pushkeys::pendingFilesExist);
    autoABUpdateNew(lists[0], lists[1], lists[2]);
}

namespace {

QStringList uniqueIdsOf(const auto &records)
{
    QStringList ids;
    for (const auto &record : records)
        ids << record->uniqueId();
    return ids;
}

// A restart list holds an identifier of each record of the book, some sixty bytes each in the
// list: this is room for a million records. A list larger than that, or one whose values are no
// identifiers, was not written as a restart list.
constexpr qint64 kMaxRestartListBytes = 64 * 1024 * 1024;
constexpr quint64 kMaxIdentifierBytes = 1024;

// The identifiers of a restart list that no current record has. A list that cannot be read is
// left on disk as it is, and names no record as gone.
QStringList goneSince(const QString &folder, const QString &name, const QStringList &current)
{
    const QString path = QDir(folder).filePath(name);
    if (!QFileInfo::exists(path))
        return {};
    QString error;
    const std::optional<QVariant> list =
        propertylist::readFile(path, &error, kMaxRestartListBytes, kMaxIdentifierBytes);
    if (!list) {
        tlog::write(QStringLiteral("[%1 %2] - the restart list %3 is left unread: %4")
                        .arg(kClass, QStringLiteral("startupAnalyzer"), path, error));
        return {};
    }
    const QSet<QString> now(current.begin(), current.end());
    QStringList gone;
    for (const QVariant &id : list->toList())
        if (!now.contains(id.toString()))
            gone << id.toString();
    return gone;
}

} // namespace

void GoogleABAutoUpdate::startupAnalyzer()
{
    UserDefaults &defaults = UserDefaults::standard();
    // It pushes every change it finds, with no regard to groups: only while the push's record says
    // every change is pushed.
    if (pushmode::current() == pushmode::kEveryChange && AddressBookTool::hasABChangedSinceLast()) {
        // Changes within this margin of the stored date are the main program's own last saves.
        constexpr int kUpdateMarginSeconds = 100;
        QStringList inserted, changed;
        const QDateTime groupInsert = defaults.dateForKey(abkeys::lastABGroupInsert);
        if (groupInsert.isValid())
            inserted << uniqueIdsOf(AddressBookTool::groupsInsertedSince(groupInsert));
        const QDateTime personInsert = defaults.dateForKey(abkeys::lastABPersonInsert);
        if (personInsert.isValid())
            inserted << uniqueIdsOf(AddressBookTool::peopleInsertedSince(personInsert));
        const QDateTime groupUpdate = defaults.dateForKey(abkeys::lastABGroupUpdate);
        if (groupUpdate.isValid())
            changed << uniqueIdsOf(
                AddressBookTool::groupsChangedSince(groupUpdate.addSecs(kUpdateMarginSeconds)));
        const QDateTime personUpdate = defaults.dateForKey(abkeys::lastABPersonUpdate);
        if (personUpdate.isValid())
            changed << uniqueIdsOf(
                AddressBookTool::peopleChangedSince(personUpdate.addSecs(kUpdateMarginSeconds)));
        const QString restart =
            m_tool ? m_tool->defaultValueForKey(googlekeys::restartFolderPath).toString()
                   : defaults.stringForKey(googlekeys::restartFolderPath);
        QStringList deleted = goneSince(restart, QStringLiteral("ABGroups"),
                                        uniqueIdsOf(AddressBookTool::allGroups()));
        deleted << goneSince(restart, QStringLiteral("ABContacts"),
                             uniqueIdsOf(AddressBookTool::allRecords()));
        if (!inserted.isEmpty() || !changed.isEmpty() || !deleted.isEmpty())
            autoABUpdateNew(inserted, changed, deleted);
    }
    defaults.setBool(false, googlekeys::startMode);
}
