#include "google/engine/contactchanges.h"

#include <QHash>

#include <algorithm>

namespace {

// A held list not brought up to date for an hour is read whole again: the account's tombstones
// are not kept for ever.
constexpr qint64 kMostChangesAgeSeconds = 60 * 60;
// And once a day whatever happens, so that nothing the changes missed outlives a day.
constexpr qint64 kMostWholeListAgeSeconds = 24 * 60 * 60;

// What the next changes are asked since: a People list's sync token; on Atom, the time of the
// list (the time its first page was made). A change made while the list was read is stamped no
// earlier than that, on whichever page its contact stood. The newest stamp the list showed is no
// bound: a contact on an early page may change after it and before a later page is made, and a
// burst stamped ahead of the clock is only read again, which changes nothing.
std::optional<ContactChanges::Since> changesFrom(const GDataFeed &feed)
{
    if (!feed.syncToken().isEmpty())
        return ContactChanges::Since{{}, feed.syncToken()};
    const QDateTime listed = feed.updatedDate();
    if (!listed.isValid())
        return std::nullopt;
    return ContactChanges::Since{listed, {}};
}

bool isSameSource(const ContactChanges::Source &a, const ContactChanges::Source &b)
{
    return a.account == b.account && a.feedURL == b.feedURL &&
           a.writesNotInChanges == b.writesNotInChanges;
}

} // namespace

void ContactChanges::wholeListRead(const Source &source, const GDataFeed &list,
                                   const QDateTime &now)
{
    const std::optional<Since> from = changesFrom(list);
    if (!from) {
        forget();
        return;
    }
    m_base = Base{source, *from, now, now};
}

void ContactChanges::changesApplied(const GDataFeed &changes, const QDateTime &now)
{
    if (!m_base)
        return;
    const std::optional<Since> from = changesFrom(changes);
    if (!from || from->syncToken.isEmpty() != m_base->from.syncToken.isEmpty()) {
        forget();
        return;
    }
    // A token is the newer; a time only ever moves on.
    if (from->syncToken.isEmpty())
        m_base->from.time = std::max(m_base->from.time, from->time);
    else
        m_base->from = *from;
    m_base->readAt = now;
}

std::optional<ContactChanges::Since> ContactChanges::changesSince(const Source &source,
                                                                  const QDateTime &now) const
{
    if (!m_base || !isSameSource(m_base->source, source) ||
        m_base->readAt.secsTo(now) > kMostChangesAgeSeconds ||
        m_base->wholeListReadAt.secsTo(now) > kMostWholeListAgeSeconds)
        return std::nullopt;
    return m_base->from;
}

std::vector<GDataEntryContactPtr>
ContactChanges::applied(const std::vector<GDataEntryContactPtr> &held,
                        const std::vector<GDataEntryPtr> &changes, bool keepDeleted)
{
    QHash<QString, GDataEntryContactPtr> changed;
    // A person Google gave a new resource name is listed under it, with no tombstone for the old.
    QHash<QString, QString> renamed;
    changed.reserve(qsizetype(changes.size()));
    for (const GDataEntryPtr &entry : changes) {
        if (auto contact = std::dynamic_pointer_cast<GDataEntryContact>(entry)) {
            for (const QString &previous : contact->previousIdentifiers())
                renamed.insert(previous, contact->identifier());
            changed.insert(contact->identifier(), std::move(contact));
        }
    }
    std::vector<GDataEntryContactPtr> contacts;
    contacts.reserve(held.size() + changed.size());
    const auto keep = [&](const GDataEntryContactPtr &contact) {
        if (keepDeleted || !contact->isDeleted())
            contacts.push_back(contact);
    };
    for (const GDataEntryContactPtr &contact : held) {
        auto found = changed.constFind(contact->identifier());
        if (found == changed.cend())
            found = changed.constFind(renamed.value(contact->identifier()));
        if (found == changed.cend()) {
            contacts.push_back(contact);
            continue;
        }
        keep(*found);
        changed.erase(found);
    }
    // The new ones, in the order Google listed them.
    for (const GDataEntryPtr &entry : changes) {
        const auto found = changed.constFind(entry->identifier());
        if (found == changed.cend())
            continue;
        keep(*found);
        changed.erase(found);
    }
    return contacts;
}
