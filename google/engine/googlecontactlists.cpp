/*
 * Holds the groups and contacts sorted by title, and keeps the caches derived from them in step:
 * the contact and group indexes, the browser rows with their contacts, the rows' search texts, a
 * map from gID to row positions, and one kept browser row per contact object. Replacing a list or
 * reporting an in-place change invalidates the indexes and then runs the change handler. Browser
 * rows are finished lazily: browserRow adds the address keys the first time a row is read. When
 * the row still shares its data with its contact's kept row, the finished row is copied back into
 * the kept row. Search texts are made on the first request and patched one row at a time when a
 * row is replaced.
 */
#include "google/engine/googlecontactlists.h"

#include "google/browser/browserdictionary.h"
#include "google/browser/browsersearchtext.h"
#include "google/engine/listkeys.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/groupaccessors.h"
#include "platform/defaults/userdefaults.h"

#include <QSet>

#include <algorithm>
#include <utility>

// Each index is constructed over the member list it searches. That list is declared before the
// index, so it already exists when the index is built.
GoogleContactLists::GoogleContactLists()
    : m_contactIndex(m_contacts)
    , m_groupIndex(m_groups)
{}

namespace {

// Ascending by title, as the browser lists them; entries with equal titles keep their order.
template <typename EntryPtr> std::vector<EntryPtr> sortedByTitle(std::vector<EntryPtr> entries)
{
    // Each title is computed once here, not again on every comparison the sort makes.
    std::vector<std::pair<QString, EntryPtr>> titled;
    titled.reserve(entries.size());
    for (EntryPtr &entry : entries)
        titled.emplace_back(tolvane::tolvaneTitle(*entry), std::move(entry));
    // QString's operator< compares UTF-16 code units, so the order is case-sensitive: "Zoe" sorts
    // before "adam".
    std::stable_sort(titled.begin(), titled.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<EntryPtr> sorted;
    sorted.reserve(titled.size());
    for (auto &[title, entry] : titled)
        sorted.push_back(std::move(entry));
    return sorted;
}

} // namespace

void GoogleContactLists::setGroups(std::vector<GDataEntryContactGroupPtr> groups)
{
    // The group index is invalidated before the handler runs, so a handler that looks something up
    // sees the new groups.
    m_groups = sortedByTitle(std::move(groups));
    m_groupIndex.invalidate();
    if (m_changed)
        m_changed();
}

void GoogleContactLists::setContacts(std::vector<GDataEntryContactPtr> contacts)
{
    m_contacts = sortedByTitle(std::move(contacts));
    m_contactIndex.invalidate();
    // Kept rows are keyed by the contact object's address. A contact that comes back as a new
    // object loses its kept row, as one built by ContactChanges::applied from a changed entry
    // does. An unchanged object keeps its row.
    QSet<const GDataEntryContact *> held;
    held.reserve(qsizetype(m_contacts.size()));
    for (const GDataEntryContactPtr &contact : m_contacts)
        held.insert(contact.get());
    for (auto kept = m_keptRows.begin(); kept != m_keptRows.end();)
        kept = held.contains(kept.key()) ? std::next(kept) : m_keptRows.erase(kept);
    if (m_changed)
        m_changed();
}

void GoogleContactLists::entriesChanged() const
{
    // The method is const but clears the mutable caches. Every kept row is dropped, because any of
    // them may show values that an entry no longer holds.
    m_contactIndex.invalidate();
    m_groupIndex.invalidate();
    m_keptRows.clear();
    if (m_changed)
        m_changed();
}

void GoogleContactLists::setGAllIDs()
{
    IdentifierIndex index = buildIdentifierIndex(m_groups, m_contacts);
    // Held as the last rebuild; later edits don't reach it until setGAllIDs runs again.
    m_gAllIDs = std::move(index.rows);
    // Written only when it changes: every write makes other readers read the preferences again.
    UserDefaults &defaults = UserDefaults::standard();
    // The validity check writes the count when the key was never stored, even when integerForKey
    // already equals the count.
    if (!defaults.objectForKey(listkeys::googleEmailOnlyCount).isValid() ||
        defaults.integerForKey(listkeys::googleEmailOnlyCount) != index.emailOnlyCount)
        defaults.setInteger(index.emailOnlyCount, listkeys::googleEmailOnlyCount);
}

void GoogleContactLists::setBrowserRows(QList<QVariantMap> rows,
                                        QList<GDataEntryContactPtr> contacts)
{
    // Rows and contacts must match position by position. The search texts and the gID map index
    // the old rows, so both are dropped and made again when next asked for.
    Q_ASSERT(rows.size() == contacts.size());
    m_browserRows = std::move(rows);
    m_browserRowContacts = std::move(contacts);
    m_browserSearchTexts.reset();
    m_browserRowsByID.reset();
}

void GoogleContactLists::replaceBrowserRow(int position, QVariantMap row)
{
    // The gID map is not reset, since the new row is for the same contact at the same position.
    // The search text is made through browserRow, so it includes the address keys.
    m_browserRows[position] = std::move(row);
    if (m_browserSearchTexts)
        (*m_browserSearchTexts)[position] = browsersearch::searchText(browserRow(position));
}

const QList<QVariantMap> &GoogleContactLists::browserRows() const
{
    // Each browserRow call adds the missing address keys to its row in place, so the returned list
    // is complete.
    for (int position = 0; position < int(m_browserRows.size()); ++position)
        browserRow(position);
    return m_browserRows;
}

const QVariantMap &GoogleContactLists::browserRow(int position) const
{
    // Reading through std::as_const avoids a detach of the implicitly shared QList; the non-const
    // operator[] would copy shared data.
    const QVariantMap &built = std::as_const(m_browserRows)[position];
    const GDataEntryContactPtr &contact = m_browserRowContacts[position];
    if (!contact || tolvane::hasBrowserAddresses(built))
        return built;
    // The kept row is found before the row is written. Once addBrowserAddresses changes the row,
    // it no longer shares data with the kept row, and keptRowOf would return nothing.
    KeptBrowserRow *const kept = keptRowOf(position);
    QVariantMap &row = m_browserRows[position];
    tolvane::addBrowserAddresses(row, *contact);
    // The contact's next list takes the kept row, which then reads nothing again.
    if (kept)
        kept->row = row;
    return row;
}

const QStringList &GoogleContactLists::browserSearchTexts() const
{
    if (!m_browserSearchTexts) {
        // Building the texts calls browserRow for every row, so the first search reads every
        // address.
        QStringList texts;
        texts.reserve(m_browserRows.size());
        for (int position = 0; position < int(m_browserRows.size()); ++position)
            texts.append(searchTextOf(position));
        m_browserSearchTexts = std::move(texts);
    }
    return *m_browserSearchTexts;
}

GoogleContactLists::KeptBrowserRow *GoogleContactLists::keptRowOf(int position) const
{
    const GDataEntryContactPtr &contact = m_browserRowContacts[position];
    // A row with no contact has no kept row.
    const auto found = contact ? m_keptRows.find(contact.get()) : m_keptRows.end();
    // A kept row counts only while the browser row is still the same shared data. A row replaced
    // or filled in since then no longer matches, so its values may differ from the kept row.
    if (found == m_keptRows.end() ||
        !found->kept.row.isSharedWith(std::as_const(m_browserRows)[position]))
        return nullptr;
    return &found->kept;
}

QString GoogleContactLists::searchTextOf(int position) const
{
    // browserRow runs first: it adds the address keys, and may update the kept row, before the
    // search text is made from the row.
    const QVariantMap &row = browserRow(position);
    KeptBrowserRow *const kept = keptRowOf(position);
    if (!kept)
        return browsersearch::searchText(row);
    // An empty text means it has not been made yet. A row whose text really is empty is therefore
    // made again on every call.
    if (kept->searchText.isEmpty())
        kept->searchText = browsersearch::searchText(row);
    return kept->searchText;
}

const GoogleContactLists::KeptBrowserRow *
GoogleContactLists::keptBrowserRow(const GDataEntryContact &contact) const
{
    const auto found = m_keptRows.constFind(&contact);
    return found == m_keptRows.cend() ? nullptr : &found->kept;
}

void GoogleContactLists::keepBrowserRow(const GDataEntryContactPtr &contact, KeptBrowserRow kept)
{
    // A second call for the same contact replaces its kept row. The shared pointer held with the
    // row keeps the entry alive, so its address can't be reused by another entry.
    m_keptRows.insert(contact.get(), KeptEntryRow{contact, std::move(kept)});
}

QList<int> GoogleContactLists::browserRowPositions(const QString &gID) const
{
    if (!m_browserRowsByID) {
        // The map is built on the first call. Rows without a "gID" value collect under the empty
        // string.
        m_browserRowsByID.emplace();
        for (int i = 0; i < int(m_browserRows.size()); ++i)
            (*m_browserRowsByID)[m_browserRows[i].value(QStringLiteral("gID")).toString()].append(
                i);
    }
    // An unknown gID gives an empty list.
    return m_browserRowsByID->value(gID);
}
