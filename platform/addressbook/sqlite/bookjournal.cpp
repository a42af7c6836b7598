// What the book's file keeps of its journal beside the entries: the book's identity, the
// readers' positions, and the journal kept short.

#include "platform/addressbook/sqlite/addressbookdatabase.h"

#include "platform/addressbook/sqlite/bookidentity.h"

#include <QScopeGuard>

#include <sqlite3.h>

BookIdentity AddressBookDatabase::identity() const
{
    if (!m_db)
        return {};
    return bookidentity::read(*m_statements, m_path, m_journal.lastSequence());
}

bool AddressBookDatabase::setJournalReader(const QString &reader, qint64 sequence)
{
    if (!m_db || isReadOnly() || !soundBeforeWrite())
        return false;
    // What it leaves in the files, committed or not, is this program's own: the next save or
    // open has nothing to check again for it.
    const auto ownWrite = qScopeGuard([this] { recordOwnWrite(); });
    if (!exec("BEGIN IMMEDIATE"))
        return false;
    if ((!m_tablesMissing || createMissingTables()) &&
        m_journal.setReaderPosition(reader, sequence) && exec("COMMIT")) {
        m_tablesMissing = false;
        return true;
    }
    qWarning("address book: %s: the journal position of %s cannot be written: %s",
             qPrintable(m_path), qPrintable(reader), qPrintable(sqliteReason()));
    if (!sqlite3_get_autocommit(m_db))
        exec("ROLLBACK");
    return false;
}

std::optional<qint64> AddressBookDatabase::journalSave(const JournalEntry &entry)
{
    if (!m_journal.identitySettled()) {
        // Asked again at the next save while it wrote something here, which a rollback undoes.
        bool own = false;
        if (!bookidentity::settle(*m_statements, m_path, m_journal.lastSequence(), &own))
            return std::nullopt;
        if (own)
            m_journal.setIdentitySettled();
    }
    const std::optional<qint64> sequence = m_journal.append(entry);
    if (!sequence || !m_journal.compactIfDue(*sequence))
        return std::nullopt;
    return sequence;
}
