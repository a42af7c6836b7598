#include "platform/addressbook/sqlite/changejournal.h"

#include "platform/addressbook/sqlite/sqlitestatement.h"
#include "platform/addressbook/sqlite/sqlitestatementcache.h"

#include <QSet>

#include <algorithm>

#include <sqlite3.h>

namespace {

// Compaction waits for this many entries at least, and for as many as the last one kept: each
// entry is then read a bounded number of times however long the journal grows.
constexpr qint64 kCompactionStep = 1000;

const char kTrimmedThrough[] = "trimmedThrough";
const char kCompactedThrough[] = "compactedThrough";
const char kCompactedAt[] = "compactedAt";
const char kKeptAfterCompaction[] = "keptAfterCompaction";

// Unique identifiers never hold a line break, so one text column holds a list.
QString joined(const QStringList &ids)
{
    return ids.join(u'\n');
}

QStringList split(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// The identifiers of the list that no later entry names; the list's own join the later ones.
QStringList notNamedLater(const QStringList &ids, QSet<QString> &namedLater)
{
    QStringList kept;
    for (const QString &id : ids)
        if (!namedLater.contains(id))
            kept << id;
    for (const QString &id : ids)
        namedLater.insert(id);
    return kept;
}

} // namespace

const char *ChangeJournal::createTableSql()
{
    return "CREATE TABLE IF NOT EXISTS changelog ("
           " seq INTEGER PRIMARY KEY AUTOINCREMENT, time INTEGER NOT NULL,"
           " sender_pid INTEGER NOT NULL, sender_name TEXT NOT NULL, sender_token TEXT NOT NULL,"
           " inserted TEXT NOT NULL, updated TEXT NOT NULL, deleted TEXT NOT NULL);"
           "CREATE TABLE IF NOT EXISTS journal_readers (reader TEXT PRIMARY KEY,"
           " seq INTEGER NOT NULL);"
           "CREATE TABLE IF NOT EXISTS journal_state (key TEXT PRIMARY KEY,"
           " value INTEGER NOT NULL)";
}

qint64 ChangeJournal::lastSequence() const
{
    SqliteStatement query(*m_statements, "SELECT COALESCE(MAX(seq), 0) FROM changelog");
    return query.next() ? query.integer(0) : 0;
}

QList<JournalEntry> ChangeJournal::entriesAfter(qint64 sequence) const
{
    SqliteStatement query(*m_statements, "SELECT seq, time, sender_pid, sender_name, sender_token,"
                                         " inserted, updated, deleted FROM changelog WHERE seq > ?1"
                                         " ORDER BY seq");
    query.bind(1, sequence);
    QList<JournalEntry> entries;
    while (query.next()) {
        JournalEntry entry;
        entry.sequence = query.integer(0);
        entry.time = QDateTime::fromMSecsSinceEpoch(query.integer(1), Qt::UTC);
        entry.processId = query.integer(2);
        entry.processName = query.text(3);
        entry.senderToken = query.text(4);
        entry.inserted = split(query.text(5));
        entry.updated = split(query.text(6));
        entry.deleted = split(query.text(7));
        entries.append(entry);
    }
    return entries;
}

std::optional<qint64> ChangeJournal::append(const JournalEntry &entry)
{
    SqliteStatement insert(*m_statements, "INSERT INTO changelog (time, sender_pid, sender_name,"
                                          " sender_token, inserted, updated, deleted)"
                                          " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
    insert.bind(1, entry.time.toMSecsSinceEpoch());
    insert.bind(2, entry.processId);
    insert.bind(3, entry.processName);
    insert.bind(4, entry.senderToken);
    insert.bind(5, joined(entry.inserted));
    insert.bind(6, joined(entry.updated));
    insert.bind(7, joined(entry.deleted));
    if (!insert.run())
        return std::nullopt;
    // The sequence is the row's own identifier.
    return sqlite3_last_insert_rowid(m_statements->database());
}

bool ChangeJournal::holdsSideTables() const
{
    // A book of an earlier version lacks them until its first save here (a full disk may keep it
    // from taking them at open): reads then take them for empty.
    if (!m_sideTables) {
        SqliteStatement query(*m_statements,
                              "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN"
                              " ('journal_readers', 'journal_state')");
        m_sideTables = query.next() && query.integer(0) == 2;
    }
    return m_sideTables;
}

std::optional<qint64> ChangeJournal::stateValue(const char *key) const
{
    if (!holdsSideTables())
        return std::nullopt;
    SqliteStatement query(*m_statements, "SELECT value FROM journal_state WHERE key = ?1");
    query.bind(1, QString::fromLatin1(key));
    if (!query.next())
        return std::nullopt;
    return query.integer(0);
}

bool ChangeJournal::setStateValue(const char *key, qint64 value)
{
    SqliteStatement upsert(*m_statements, "INSERT OR REPLACE INTO journal_state (key, value)"
                                          " VALUES (?1, ?2)");
    upsert.bind(1, QString::fromLatin1(key));
    upsert.bind(2, value);
    return upsert.run();
}

qint64 ChangeJournal::trimmedThrough() const
{
    if (const std::optional<qint64> trimmed = stateValue(kTrimmedThrough))
        return *trimmed;
    // Earlier versions dropped the oldest entries by their age and kept no account of it: the
    // oldest entry left tells how far. Sequences have no gaps of their own (the key only grows,
    // and rolled back rows take their number back).
    SqliteStatement query(*m_statements, "SELECT MIN(seq) FROM changelog");
    return query.next() && query.integer(0) > 0 ? query.integer(0) - 1 : 0;
}

bool ChangeJournal::keepEarlierTrims()
{
    return stateValue(kTrimmedThrough) || setStateValue(kTrimmedThrough, trimmedThrough());
}

qint64 ChangeJournal::compactedThrough() const
{
    return stateValue(kCompactedThrough).value_or(0);
}

bool ChangeJournal::setReaderPosition(const QString &reader, qint64 sequence)
{
    SqliteStatement upsert(*m_statements, "INSERT OR REPLACE INTO journal_readers (reader, seq)"
                                          " VALUES (?1, ?2)");
    upsert.bind(1, reader);
    upsert.bind(2, sequence);
    if (!upsert.run())
        return false;
    // Below every reader's position, and never the newest entry, which tells the last position.
    SqliteStatement floor(*m_statements,
                          "SELECT MIN(MIN(r.seq), (SELECT COALESCE(MAX(seq), 0) FROM changelog))"
                          " FROM journal_readers r");
    if (!floor.next())
        return !floor.failed();
    const qint64 below = floor.integer(0);
    if (below - 1 <= trimmedThrough())
        return true;
    if (!keepEarlierTrims())
        return false;
    SqliteStatement trim(*m_statements, "DELETE FROM changelog WHERE seq < ?1");
    trim.bind(1, below);
    return trim.run() && setStateValue(kTrimmedThrough, below - 1);
}

bool ChangeJournal::markLostThrough(qint64 sequence)
{
    return sequence <= trimmedThrough() || setStateValue(kTrimmedThrough, sequence);
}

bool ChangeJournal::compactIfDue(qint64 last)
{
    const auto dueAt = [this] {
        return stateValue(kCompactedAt).value_or(0) +
               std::max(kCompactionStep, stateValue(kKeptAfterCompaction).value_or(0));
    };
    if (m_compactionDue == 0 || last >= m_compactionDue)
        // Read again before compacting: another program may have compacted since.
        m_compactionDue = dueAt();
    if (last < m_compactionDue)
        return true;
    if (!compact())
        return false;
    m_compactionDue = dueAt();
    return true;
}

bool ChangeJournal::compact()
{
    if (!keepEarlierTrims())
        return false;
    QList<JournalEntry> entries = entriesAfter(0);
    QSet<QString> namedLater;
    qint64 cutThrough = compactedThrough();
    qint64 kept = 0;
    SqliteStatement drop(*m_statements, "DELETE FROM changelog WHERE seq = ?1");
    SqliteStatement cut(*m_statements, "UPDATE changelog SET inserted = ?2, updated = ?3,"
                                       " deleted = ?4 WHERE seq = ?1");
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        // A change of the whole book names nothing to drop, and every reader must meet it.
        if (entry->isWholeBookChange()) {
            ++kept;
            continue;
        }
        const qsizetype before =
            entry->inserted.size() + entry->updated.size() + entry->deleted.size();
        // Each kind keeps the record's last change in it: a record later deleted goes as deleted.
        const QStringList deleted = notNamedLater(entry->deleted, namedLater);
        const QStringList updated = notNamedLater(entry->updated, namedLater);
        const QStringList inserted = notNamedLater(entry->inserted, namedLater);
        const qsizetype after = inserted.size() + updated.size() + deleted.size();
        if (after == before) {
            ++kept;
            continue;
        }
        cutThrough = std::max(cutThrough, entry->sequence);
        if (after == 0) {
            drop.reset();
            drop.bind(1, entry->sequence);
            if (!drop.run())
                return false;
            continue;
        }
        ++kept;
        cut.reset();
        cut.bind(1, entry->sequence);
        cut.bind(2, joined(inserted));
        cut.bind(3, joined(updated));
        cut.bind(4, joined(deleted));
        if (!cut.run())
            return false;
    }
    return setStateValue(kCompactedThrough, cutThrough) &&
           setStateValue(kCompactedAt, entries.isEmpty() ? 0 : entries.back().sequence) &&
           setStateValue(kKeptAfterCompaction, kept);
}

bool ChangeJournal::missesEntriesAfter(qint64 sequence) const
{
    return sequence < trimmedThrough();
}

bool ChangeJournal::holdsOtherSendersAfter(qint64 sequence, const QString &senderToken) const
{
    // An entry cut down by the compaction may have named another sender's save.
    if (sequence > lastSequence() || missesEntriesAfter(sequence) || sequence < compactedThrough())
        return true;
    SqliteStatement query(*m_statements, "SELECT 1 FROM changelog WHERE seq > ?1"
                                         " AND sender_token <> ?2 LIMIT 1");
    query.bind(1, sequence);
    query.bind(2, senderToken);
    return query.next() || query.failed();
}

std::optional<JournalEntry> ChangeJournal::recordsSavedBetween(qint64 after, qint64 through) const
{
    if (after > lastSequence() || missesEntriesAfter(after))
        return std::nullopt;
    JournalEntry records;
    for (const JournalEntry &entry : entriesAfter(after)) {
        if (entry.sequence > through)
            break;
        records.inserted << entry.inserted;
        records.updated << entry.updated;
        records.deleted << entry.deleted;
    }
    return records;
}
