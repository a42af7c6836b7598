#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class SqliteStatementCache;

// One save as the journal keeps it. A row whose three lists are all empty stands for a change
// of the whole book (a restore from a backup, or a rebuild), which every reader reads whole again.
struct JournalEntry
{
    qint64 sequence = 0;
    QDateTime time;
    qint64 processId = 0;
    QString processName;
    // Tells apart two books open in one process, whose process ids are the same.
    QString senderToken;
    QStringList inserted;
    QStringList updated;
    QStringList deleted;

    bool isWholeBookChange() const
    {
        return inserted.isEmpty() && updated.isEmpty() && deleted.isEmpty();
    }
};

// The journal of saves in the database, which every program reads to learn what the others
// changed. Appending is part of the caller's transaction.
//
// Nothing a reader still needs is dropped, whatever the clock says: entries go only below the
// position every registered reader (the agent's push) has passed (setReaderPosition). While a
// reader stays behind, or none is registered, the journal keeps to about one entry per record
// instead: an older mention of a record that a later entry names again is dropped, and an entry
// left naming nothing goes (compactIfDue). Every reader then still learns every record saved after
// its position, each by its last change.
class ChangeJournal
{
public:
    explicit ChangeJournal(SqliteStatementCache *statements)
        : m_statements(statements)
    {}

    // The journal's tables: its entries, the readers' positions and what was dropped.
    static const char *createTableSql();

    qint64 lastSequence() const;
    QList<JournalEntry> entriesAfter(qint64 sequence) const;
    // The new entry's sequence number, or nullopt when it could not be written.
    std::optional<qint64> append(const JournalEntry &entry);
    // Keeps the journal to about one entry per record once enough entries were written since it
    // last did; last is the journal's last sequence. Part of the caller's transaction.
    bool compactIfDue(qint64 last);
    // The reader has passed that position; the entries below the position of every reader go.
    // Part of the caller's transaction.
    bool setReaderPosition(const QString &reader, qint64 sequence);
    // Entries up to that sequence may be missing (a rebuild could not read them all): a reader
    // behind it learns what changed from the records. Part of the caller's transaction.
    bool markLostThrough(qint64 sequence);
    // True when entries after that sequence were dropped before a reader at that sequence read
    // them: such a reader must read the whole book again to learn what it missed.
    bool missesEntriesAfter(qint64 sequence) const;
    // True unless every entry after that sequence was written by the sender of that token and
    // none was dropped or cut down; also true when the journal never reached the sequence
    // (another file).
    bool holdsOtherSendersAfter(qint64 sequence, const QString &senderToken) const;
    // The records of every save after the first sequence up to the second, each kind in one list
    // in the order saved; nullopt when the journal cannot name them all: entries were dropped, or
    // it never reached the first sequence (another file). A change of the whole book names no
    // record: whether it replaced the book is the book's identity's to tell.
    std::optional<JournalEntry> recordsSavedBetween(qint64 after, qint64 through) const;

    // Whether this connection has made the book's identity its own (bookidentity::settle): once is
    // enough, the connection writes into the file it opened whatever is put at its path later.
    bool identitySettled() const { return m_identitySettled; }
    void setIdentitySettled() { m_identitySettled = true; }

private:
    // The highest sequence dropped below the readers' positions, or by earlier versions, which
    // dropped entries by their age.
    qint64 trimmedThrough() const;
    // The highest sequence an entry was cut down or dropped at by the compaction.
    qint64 compactedThrough() const;
    std::optional<qint64> stateValue(const char *key) const;
    bool setStateValue(const char *key, qint64 value);
    // The state's first row keeps what earlier versions dropped.
    bool keepEarlierTrims();
    bool compact();
    bool holdsSideTables() const;

    SqliteStatementCache *m_statements;
    // The sequence at which compaction is due, as this connection last read it; 0: not read.
    qint64 m_compactionDue = 0;
    mutable bool m_sideTables = false;
    bool m_identitySettled = false;
};
