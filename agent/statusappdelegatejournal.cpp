#include "agent/statusappdelegate.h"

#include "agent/agentkeys.h"
#include "agent/agenttexts.h"
#include "foundation/log.h"
#include "google/batch/batchwriteback.h"
#include "google/push/googleabautoupdate.h"
#include "platform/addressbook/addressbook.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/userdefaults.h"

namespace {

// The records of the list still in the book that Google has not confirmed in the version the book
// holds: what another program already sent (the data loader) is not sent again.
QStringList unconfirmed(const QStringList &ids)
{
    const PreferenceReadScope samePreferences;
    const AddressBook *const book = AddressBook::shared();
    QStringList kept;
    for (const QString &id : ids) {
        const RecordPtr record = book->recordForUniqueId(id);
        if (record && !batchwriteback::isUnchangedSinceConfirmed(record) && !kept.contains(id))
            kept << id;
    }
    return kept;
}

} // namespace

bool StatusAppDelegate::readChangesSincePushed(QStringList &inserted, QStringList &changed,
                                               QStringList &deleted)
{
    m_changesUnheard = false;
    const QVariant pushedThrough =
        UserDefaults::standard().objectForKey(agentkeys::autoABPushedThrough);
    if (!pushedThrough.isValid())
        return false;
    const std::optional<JournalEntry> saved =
        AddressBook::shared()->recordsSavedSince(pushedThrough.toLongLong());
    if (!saved)
        return false;
    inserted = unconfirmed(saved->inserted);
    changed = unconfirmed(saved->updated);
    // Whether Google still holds a deleted record's contact is the push's to find out, against
    // Google as it is then.
    deleted = saved->deleted;
    deleted.removeDuplicates();
    tlog::write(agenttexts::journalChanges.arg(pushedThrough.toLongLong())
                    .arg(inserted.size())
                    .arg(changed.size())
                    .arg(deleted.size()));
    return true;
}

void StatusAppDelegate::notePushedThrough()
{
    if (m_changesUnheard || m_silenced || m_restorePending || !m_googleABAutoUpdate ||
        m_googleABAutoUpdate->holdsWork())
        return;
    UserDefaults &defaults = UserDefaults::standard();
    const QVariant stored = defaults.objectForKey(agentkeys::autoABPushedThrough);
    const qint64 readThrough = AddressBook::shared()->lastReadChange();
    if (!stored.isValid() || stored.toLongLong() != readThrough)
        defaults.setObject(readThrough, agentkeys::autoABPushedThrough);
}
