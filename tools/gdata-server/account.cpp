/*
 * Keeps each account's contacts and groups in two vectors in the order they were put there, each
 * paired with a hash from local identifier to position, so lookup by identifier is direct while
 * the order is kept. Each append (restore, add) records the current size in the index and then
 * pushes back, and no code here removes from a vector, so stored positions stay valid. add and
 * renameContact take their identifiers from one counter shared by both collections.
 */
#include "tools/gdata-server/account.h"

#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/gdataconstants.h"

namespace {

struct SystemGroup
{
    const char *localId;
    const char *id;
    const char *title;
};

// Fixed local ids make the ETags built from them ("system-6" and so on) the same in every new
// account. Their updated date is set to the epoch.
constexpr SystemGroup kSystemGroups[] = {
    {"6", kGDataSystemGroupContacts, "System Group: My Contacts"},
    {"d", kGDataSystemGroupFriends, "System Group: Friends"},
    {"e", kGDataSystemGroupFamily, "System Group: Family"},
    {"f", kGDataSystemGroupCoworkers, "System Group: Coworkers"},
};

} // namespace

Account::Account(const QString &email, const QString &password, bool withSystemGroups)
    : m_email(email)
    , m_password(password)
{
    if (withSystemGroups)
        addSystemGroups();
}

void Account::restore(Collection collection, const StoredEntry &stored)
{
    // Uses the stored localId as it is and leaves m_nextId unchanged.
    auto &index = collection == Collection::Contacts ? m_contactIndex : m_groupIndex;
    index.insert(stored.localId, entries(collection).size());
    entries(collection).push_back(stored);
}

void Account::addSystemGroups()
{
    for (const SystemGroup &system : kSystemGroups) {
        auto group =
            GDataEntryContactGroup::contactGroupEntryWithTitle(QString::fromUtf8(system.title));
        group->setSystemGroup(QString::fromUtf8(system.id));
        group->setUpdatedDate(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
        group->setETag(QStringLiteral("\"system-%1\"").arg(QString::fromUtf8(system.localId)));
        restore(Collection::Groups, {QString::fromUtf8(system.localId), group, {}, {}});
    }
}

StoredEntry *Account::find(Collection collection, const QString &localId)
{
    const auto &index = collection == Collection::Contacts ? m_contactIndex : m_groupIndex;
    const auto found = index.constFind(localId);
    if (found == index.cend())
        return nullptr;
    // The pointer points into the vector, so a later add or restore that makes the vector grow can
    // leave it dangling.
    return &entries(collection)[*found];
}

StoredEntry &Account::add(Collection collection, const GDataEntryPtr &entry)
{
    auto &index = collection == Collection::Contacts ? m_contactIndex : m_groupIndex;
    auto &list = entries(collection);
    // With the counter at its starting 0x100, the id is "100" and the counter moves to 0x101.
    const QString localId = nextLocalId();
    ++m_nextId;
    index.insert(localId, list.size());
    list.push_back({localId, entry, {}, {}});
    return list.back();
}

StoredEntry *Account::renameContact(const QString &localId)
{
    const auto found = m_contactIndex.constFind(localId);
    if (found == m_contactIndex.cend())
        return nullptr;
    // The contact keeps its position, so creation order is kept, and from now on the old id finds
    // nothing.
    const size_t position = *found;
    m_contactIndex.erase(found);
    const QString renamed = nextLocalId();
    ++m_nextId;
    m_contactIndex.insert(renamed, position);
    m_contacts[position].localId = renamed;
    return &m_contacts[position];
}

int Account::liveContactCount() const
{
    int count = 0;
    for (const StoredEntry &stored : m_contacts)
        count += stored.entry->isDeleted() ? 0 : 1;
    return count;
}
