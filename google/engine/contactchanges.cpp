#include "google/engine/contactchanges.h"

#include <QHash>

#include <algorithm>

namespace {

// A held list not brought up to date for an hour is read whole again: the account's tombstones
// are not kept for ever.
constexpr qint64 kMostChangesAgeSeconds = 60 * 60;
// And once a day whatever happens, so that nothing the changes missed outlives a day.
constexpr qint64 kMostWholeListAgeSeconds = 24 * 60 * 60;

// Google stamps a burst of writes at most this far ahead of its clock.
constexpr qint64 kMostAheadMs = 1000;

// The time the next changes are asked from. Google stamps a change with a time no earlier than
// the list it answered before it (the feed's time) nor than the last change that list showed; a
// burst is stamped ahead of the clock, so the feed's time alone would read the burst again. A
// change stamped further ahead than a burst is (a clock set back since) is not trusted.
QDateTime changesFrom(const GDataFeed &feed)
{
    const QDateTime listed = feed.updatedDate();
    if (!listed.isValid())
        return listed;
    const QDateTime mostAhead = listed.addMSecs(kMostAheadMs);
    QDateTime from = listed;
    for (const GDataEntryPtr &entry : feed.entries())
        from = std::max(from, std::min(entry->updatedDate(), mostAhead));
    return from;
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
    const QDateTime from = changesFrom(list);
    if (!from.isValid()) {
        forget();
        return;
    }
    m_base = Base{source, from, now, now};
}

void ContactChanges::changesApplied(const GDataFeed &changes, const QDateTime &now)
{
    if (!m_base)
        return;
    const QDateTime from = changesFrom(changes);
    if (!from.isValid()) {
        forget();
        return;
    }
    m_base->from = std::max(m_base->from, from);
    m_base->readAt = now;
}

std::optional<QDateTime> ContactChanges::changesSince(const Source &source,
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
    changed.reserve(qsizetype(changes.size()));
    for (const GDataEntryPtr &entry : changes) {
        if (auto contact = std::dynamic_pointer_cast<GDataEntryContact>(entry))
            changed.insert(contact->identifier(), std::move(contact));
    }
    std::vector<GDataEntryContactPtr> contacts;
    contacts.reserve(held.size() + changed.size());
    const auto keep = [&](const GDataEntryContactPtr &contact) {
        if (keepDeleted || !contact->isDeleted())
            contacts.push_back(contact);
    };
    for (const GDataEntryContactPtr &contact : held) {
        const auto found = changed.constFind(contact->identifier());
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
