#include "agent/statusappdelegate.h"

#include "addressbook/google/linkproperties.h"
#include "agent/agenttexts.h"
#include "foundation/log.h"
#include "google/batch/batchwriteback.h"
#include "google/engine/googlecontacttool.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pushanchor.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "model/push/abpushrecord.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/userdefaults.h"

#include <QHash>
#include <QSet>

namespace {

const QString kClass = QStringLiteral("StatusAppDelegate");

// The records of the list still in the book that Google has not confirmed in the version the book
// holds, each once: what another program already sent (the data loader) is not sent again. A list
// of a whole import names a hundred thousand records, each looked at once.
QStringList unconfirmed(const QStringList &ids)
{
    const PreferenceReadScope samePreferences;
    const AddressBook *const book = AddressBook::shared();
    QSet<QString> seen;
    seen.reserve(ids.size());
    QStringList kept;
    for (const QString &id : ids) {
        if (seen.contains(id))
            continue;
        seen.insert(id);
        const RecordPtr record = book->recordForUniqueId(id);
        if (record && !batchwriteback::isUnchangedSinceConfirmed(record))
            kept << id;
    }
    return kept;
}

// The record was tied to a Google entry: it has Google's identifier, or Google confirmed it once.
bool isTiedToGoogle(const RecordPtr &record, const QString &idProperty)
{
    return !record->valueForProperty(idProperty).toString().isEmpty() ||
           batchwriteback::wasConfirmed(record);
}

// The modification date of each record of the snapshot, by identifier.
QHash<QString, QDateTime> snapshotVersions(ManagedObjectContext &context)
{
    QHash<QString, QDateTime> versions;
    for (const auto &rows : {ABPushRecord::allABGroupsInContext(context),
                             ABPushRecord::allABContactsInContext(context)})
        if (rows)
            for (const ABPushRecord *row : *rows)
                versions.insert(row->abid(), row->dateRecordModified());
    return versions;
}

bool sameDate(const QDateTime &a, const QDateTime &b)
{
    if (!a.isValid() || !b.isValid())
        return a.isValid() == b.isValid();
    return a.toMSecsSinceEpoch() == b.toMSecsSinceEpoch();
}

} // namespace

bool StatusAppDelegate::readChangesSincePushed(QStringList &inserted, QStringList &changed,
                                               QStringList &deleted)
{
    const pushanchor::Anchor anchor = pushanchor::current();
    if (!anchor.position)
        return false;
    const std::optional<JournalEntry> saved =
        AddressBook::shared()->recordsSavedSince(*anchor.position);
    if (!saved)
        return false;
    inserted = unconfirmed(saved->inserted);
    changed = unconfirmed(saved->updated);
    // Whether Google still holds a deleted record's contact is the push's to find out, against
    // Google as it is then.
    deleted = saved->deleted;
    deleted.removeDuplicates();
    tlog::write(agenttexts::journalChanges.arg(*anchor.position)
                    .arg(inserted.size())
                    .arg(changed.size())
                    .arg(deleted.size()));
    return true;
}

void StatusAppDelegate::findUnconfirmedChanges(QStringList &inserted, QStringList &changed,
                                               QStringList *deleted)
{
    const PreferenceReadScope samePreferences;
    AddressBook &book = *AddressBook::shared();
    // Records the snapshot took as they are were pushed, or taken as pushed, whichever book holds
    // them; but only a snapshot of this book tells that a record it lacks was deleted. One kept
    // by an earlier version names no book: it is this one's.
    const QString snapshotBook =
        UserDefaults(pushkeys::kAgentDomain).stringForKey(pushkeys::autoABSnapshotBook);
    const bool snapshotOfThisBook = !pushanchor::current().compareWholeBook &&
                                    (snapshotBook.isEmpty() || snapshotBook == book.identity().id);
    const QHash<QString, QDateTime> snapshot = snapshotVersions(*m_context);
    QSet<QString> named(inserted.begin(), inserted.end());
    named.unite(QSet<QString>(changed.begin(), changed.end()));
    const auto compare = [&](const RecordPtr &record, const QString &idProperty) {
        const QString &id = record->uniqueId();
        if (named.contains(id) || batchwriteback::isUnchangedSinceConfirmed(record))
            return;
        if (isTiedToGoogle(record, idProperty)) {
            changed << id;
            return;
        }
        // Never on Google: pushed unless the snapshot took it as it is (the book as it stood at
        // the agent's first start is taken as pushed; a full upload is the data loader's).
        const auto kept = snapshot.constFind(id);
        if (kept == snapshot.cend() ||
            !sameDate(*kept, record->valueForProperty(kABModificationDateProperty).toDateTime()))
            inserted << id;
    };
    const qsizetype before = inserted.size() + changed.size();
    const QString groupIDProperty = AddressBookTool::groupIDPropertyName();
    for (const GroupPtr &group : book.groups())
        compare(group, groupIDProperty);
    const qsizetype afterGroups = inserted.size() + changed.size();
    const QString contactIDProperty = AddressBookTool::contactIDPropertyName();
    for (const PersonPtr &person : book.people())
        compare(person, contactIDProperty);
    int deletions = 0;
    if (deleted && snapshotOfThisBook) {
        for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it)
            if (!book.recordForUniqueId(it.key()) && !book.wasClearedAsDamaged(it.key())) {
                *deleted << it.key();
                ++deletions;
            }
    }
    if (afterGroups == before)
        tlog::message(kClass, QStringLiteral("loadPendingABChanges"), agenttexts::noGroupChanges);
    if (inserted.size() + changed.size() == afterGroups)
        tlog::message(kClass, QStringLiteral("loadPendingABChanges"), agenttexts::noContactChanges);
    tlog::write(
        agenttexts::comparedChanges.arg(inserted.size()).arg(changed.size()).arg(deletions));
}

void StatusAppDelegate::notePushedThrough()
{
    if (m_changesUnheard || m_silenced || !m_googleABAutoUpdate ||
        m_googleABAutoUpdate->holdsWork())
        return;
    const AddressBook &book = *AddressBook::shared();
    pushanchor::Anchor anchor = pushanchor::current();
    // A book replaced meanwhile is dealt with first: nothing of it was handed over.
    if (pushanchor::bookReplaced(book, anchor))
        return;
    anchor.book = book.identity().id;
    anchor.position = book.lastReadChange();
    anchor.compareWholeBook = false;
    pushanchor::set(anchor);
}

void StatusAppDelegate::restoreSeen()
{
    tlog::write(agenttexts::restoreSeen);
    const bool restored =
        AddressBook::shared()->identity().origin == BookIdentity::Origin::Restored;
    // The stop and the alert go together, once per book, whichever program saw it first.
    const bool stopped = pushmode::stopForRestore();
    readPushOptions();
    if (!stopped)
        return;
    if (restored)
        postAlert(agenttexts::restoredAlert, agenttexts::restoredAlertSmall, false);
    else
        postAlert(agenttexts::replacedAlert, agenttexts::replacedAlertSmall, false);
}

void StatusAppDelegate::pushWhatWasKept()
{
    // The next login pushes it otherwise.
    if (!m_context || m_isPaused || m_silenced || !m_appGoogleContactTool ||
        !m_appGoogleContactTool->isLoggedIn())
        return;
    loadPendingABChanges();
    sharedABUpdateTool()->updateGoogle();
}
