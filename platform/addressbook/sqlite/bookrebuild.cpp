// The rebuild of a damaged book file from what can be read of it.

#include "platform/addressbook/sqlite/addressbookdatabase.h"

#include "platform/addressbook/sqlite/bookidentity.h"
#include "platform/addressbook/sqlite/sqlitestatement.h"
#include "platform/defaults/privatepaths.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstring>
#include <limits>

#include <sqlite3.h>

namespace {

constexpr int kBusyTimeoutMs = 10000;
constexpr int kBusyTries = 200;
constexpr int kBusyPauseMs = 50;

QString reasonOf(sqlite3 *db)
{
    QString reason = QString::fromUtf8(sqlite3_errmsg(db));
    if (const int error = sqlite3_system_errno(db); error != 0)
        reason += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    return reason;
}

// A connection of the rebuild's own, closed as it goes out of scope.
class Connection
{
public:
    Connection(const QString &path, int mode)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, mode | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            m_error = QStringLiteral("cannot open %1: %2").arg(path, reasonOf(m_db));
            sqlite3_close(m_db);
            m_db = nullptr;
            return;
        }
        sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    }
    ~Connection() { sqlite3_close(m_db); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    sqlite3 *db() const { return m_db; }
    const QString &error() const { return m_error; }

private:
    sqlite3 *m_db = nullptr;
    QString m_error;
};

// Every page of source into dest's file, in one transaction of dest: page for page, the damaged
// ones as they are, since no tree is read.
bool copyPages(sqlite3 *source, sqlite3 *dest, QString *error)
{
    sqlite3_backup *backup = sqlite3_backup_init(dest, "main", source, "main");
    if (!backup) {
        *error = reasonOf(dest);
        return false;
    }
    int rc = SQLITE_OK;
    for (int tries = 0; tries < kBusyTries; ++tries) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(kBusyPauseMs);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        *error =
            QStringLiteral("%1: %2").arg(QString::fromUtf8(sqlite3_errstr(rc)), reasonOf(dest));
        return false;
    }
    return true;
}

// A statement of the rebuild's own, finalized as it goes out of scope.
class Statement
{
public:
    Statement(sqlite3 *db, const QByteArray &sql)
    {
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &m_statement, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    sqlite3_stmt *get() const { return m_statement; }

private:
    sqlite3_stmt *m_statement = nullptr;
};

// A name beside the file that no file holds yet.
QString keptPathFor(const QString &path)
{
    const QString stem = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = stem;
    for (int n = 2; QFileInfo::exists(kept); ++n)
        kept = stem + QStringLiteral("-%1").arg(n);
    return kept;
}

void removeBookFiles(const QString &path)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
}

} // namespace

std::optional<AddressBookDatabase::Rebuilt> AddressBookDatabase::rebuild(const QString &path,
                                                                         const JournalEntry &entry,
                                                                         const QString &archivePath,
                                                                         QString *error)
{
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("%1 cannot be rebuilt: there is no such file").arg(path);
        return std::nullopt;
    }
    Rebuilt rebuilt;
    const QString freshPath =
        path + QStringLiteral(".rebuilt-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        AddressBookDatabase damaged;
        if (!damaged.open(path, OpenCheck::Always)) {
            *error = damaged.errorString();
            return std::nullopt;
        }
        if (!damaged.isReadOnly()) {
            *error = QStringLiteral("%1 is sound: SQLite's check finds no damage, and there is"
                                    " nothing to rebuild")
                         .arg(path);
            return std::nullopt;
        }
        // The damaged file first, whole: whatever the rebuild cannot read stays in it.
        rebuilt.keptPath = keptPathFor(path);
        bool kept = privatepaths::createFile(rebuilt.keptPath);
        if (kept) {
            Connection copy(rebuilt.keptPath, SQLITE_OPEN_READWRITE);
            kept = copy.db() && copyPages(damaged.m_db, copy.db(), error);
        }
        if (!kept) {
            QFile::remove(rebuilt.keptPath);
            *error = QStringLiteral("cannot keep a copy of %1 as %2: %3; nothing was changed")
                         .arg(path, rebuilt.keptPath, *error);
            return std::nullopt;
        }
        AddressBookDatabase fresh;
        bool made = fresh.open(freshPath, OpenCheck::Always) &&
                    fresh.copyReadableRows(damaged.m_db, &rebuilt);
        if (made && !archivePath.isEmpty()) {
            made = fresh.restoreArchive(archivePath, entry).has_value();
        } else if (made) {
            // The same book, its journal going on: every program that holds it open reads it
            // again, and what the journal names before the rebuild stays named.
            made = fresh.m_journal.append(entry).has_value();
        }
        // Its pages go into the damaged file, which stays the book's file.
        made = made && bookidentity::placeIn(*fresh.m_statements, path);
        if (!made)
            *error = fresh.errorString().isEmpty() ? fresh.sqliteReason() : fresh.errorString();
        fresh.close();
        if (!made) {
            removeBookFiles(freshPath);
            QFile::remove(rebuilt.keptPath);
            *error = QStringLiteral("%1 could not be rebuilt: %2; nothing was changed")
                         .arg(path, *error);
            return std::nullopt;
        }
    }
    // The new book's pages replace the damaged file's in one transaction under SQLite's locks,
    // so a program that reads the book meanwhile reads the one or the other, never a mix, and the
    // file stays the one every program holds open.
    bool placed = false;
    {
        Connection source(freshPath, SQLITE_OPEN_READONLY);
        Connection target(path, SQLITE_OPEN_READWRITE);
        if (!source.db() || !target.db()) {
            *error = source.db() ? target.error() : source.error();
        } else if (copyPages(source.db(), target.db(), error)) {
            placed = true;
            sqlite3_wal_checkpoint_v2(target.db(), nullptr, SQLITE_CHECKPOINT_FULL, nullptr,
                                      nullptr);
        }
    }
    removeBookFiles(freshPath);
    if (!placed) {
        *error = QStringLiteral("%1 could not be rebuilt: %2; the damaged file is kept as %3")
                     .arg(path, *error, rebuilt.keptPath);
        return std::nullopt;
    }
    return rebuilt;
}

bool AddressBookDatabase::copyReadableRows(sqlite3 *source, Rebuilt *rebuilt)
{
    // The new file is no program's book yet: a failure leaves it to be removed, no rollback is
    // needed, and one transaction spares a commit for each row.
    if (!exec("BEGIN"))
        return false;
    // The tables of a book of this version, each filled from the same one of the damaged file;
    // the new book's own schema version stands.
    QStringList tables;
    {
        SqliteStatement query(m_db, "SELECT name FROM sqlite_master WHERE type = 'table'"
                                    " AND name NOT LIKE 'sqlite_%' AND name <> 'schema_version'");
        while (query.next())
            tables << query.text(0);
    }
    for (const QString &table : std::as_const(tables)) {
        QStringList columns;
        {
            const QByteArray sql = "PRAGMA table_info(" + table.toUtf8() + ")";
            SqliteStatement info(m_db, sql.constData());
            while (info.next())
                columns << info.text(1);
        }
        const QByteArray list = columns.join(QStringLiteral(", ")).toUtf8();
        QByteArray places = "?1";
        for (qsizetype i = 0; i < columns.size(); ++i)
            places += ", ?" + QByteArray::number(i + 2);
        // In the order of the table's own tree, never through an index, which may be what is
        // damaged. A record stored twice under one identifier keeps its later row.
        const QByteArray readSql = "SELECT rowid, " + list + " FROM " + table.toUtf8() +
                                   " WHERE rowid > ?1 ORDER BY rowid";
        const QByteArray writeSql = "INSERT OR REPLACE INTO " + table.toUtf8() + " (rowid, " +
                                    list + ") VALUES (" + places + ")";
        const Statement reader(source, readSql);
        const Statement writer(m_db, writeSql);
        sqlite3_stmt *const read = reader.get();
        sqlite3_stmt *const write = writer.get();
        // A table the damaged file never held (a book of an earlier version) stays empty.
        if (!read)
            continue;
        if (!write)
            return false;
        qint64 after = std::numeric_limits<qint64>::min();
        qint64 jump = 1;
        bool unread = false;
        for (;;) {
            sqlite3_reset(read);
            sqlite3_bind_int64(read, 1, after);
            int rc = SQLITE_ROW;
            while ((rc = sqlite3_step(read)) == SQLITE_ROW) {
                sqlite3_reset(write);
                for (int column = 0; column <= int(columns.size()); ++column)
                    sqlite3_bind_value(write, column + 1, sqlite3_column_value(read, column));
                if (sqlite3_step(write) != SQLITE_DONE)
                    return false;
                after = sqlite3_column_int64(read, 0);
                jump = 1;
            }
            if (rc == SQLITE_DONE)
                break;
            // A damaged page: the read goes on past it, a wider step each time the next try
            // meets it again; the rows it held are lost, and still in the kept file.
            unread = true;
            const qint64 from = after == std::numeric_limits<qint64>::min() ? 0 : after;
            if (jump > std::numeric_limits<qint64>::max() / 2 ||
                from > std::numeric_limits<qint64>::max() - jump)
                break;
            after = from + jump;
            jump *= 2;
        }
        if (unread) {
            qWarning("address book: rows of the table %s of the damaged file could not be read",
                     qPrintable(table));
            rebuilt->unreadTables << table;
        }
    }
    // A picture whose record could not be read would make every backup of the book refused.
    if (!exec("DELETE FROM images WHERE uid NOT IN (SELECT uid FROM records)"))
        return false;
    // The journal goes on after the last position any program read, even where its last rows
    // could not be read: a program that finds no entry after its own would not read the book
    // again.
    {
        const Statement last(source, "SELECT seq FROM sqlite_sequence WHERE name = 'changelog'");
        if (last.get() && sqlite3_step(last.get()) == SQLITE_ROW) {
            // sqlite_sequence holds no key: its row is replaced by hand.
            SqliteStatement keep(m_db, "INSERT INTO sqlite_sequence (name, seq) SELECT"
                                       " 'changelog', MAX(?1, COALESCE((SELECT MAX(seq) FROM"
                                       " changelog), 0))");
            keep.bind(1, qint64(sqlite3_column_int64(last.get(), 0)));
            if (!exec("DELETE FROM sqlite_sequence WHERE name = 'changelog'") || !keep.run())
                return false;
        }
    }
    // Entries that could not be read leave a hole, as far as the last any program wrote: a reader
    // before it learns what changed from the records.
    if (rebuilt->unreadTables.contains(QStringLiteral("changelog"))) {
        SqliteStatement last(m_db, "SELECT COALESCE(MAX(seq), 0) FROM sqlite_sequence"
                                   " WHERE name = 'changelog'");
        if (!last.next() || !m_journal.markLostThrough(last.integer(0)))
            return false;
    }
    SqliteStatement count(m_db, "SELECT count(*) FROM records");
    rebuilt->records = count.next() ? count.integer(0) : 0;
    return exec("COMMIT");
}

std::optional<qint64> AddressBookDatabase::restoreIntoDamaged(const QString &archivePath,
                                                              const JournalEntry &entry)
{
    const QString path = m_path;
    close();
    QString error;
    const std::optional<Rebuilt> rebuilt = rebuild(path, entry, archivePath, &error);
    // Open again whatever came of it: sound once rebuilt, else as damaged as before.
    const bool reopened = open(path);
    if (!rebuilt) {
        fail(error);
        return std::nullopt;
    }
    qWarning("address book: %s was restored from %s; the damaged file is kept as %s",
             qPrintable(path), qPrintable(archivePath), qPrintable(rebuilt->keptPath));
    if (!reopened)
        return std::nullopt;
    return m_journal.lastSequence();
}
