#include "platform/addressbook/sqlite/addressbookdatabase.h"

#include "platform/addressbook/damagedfile.h"
#include "platform/addressbook/damagedrecord.h"
#include "platform/addressbook/record.h"
#include "platform/addressbook/sqlite/recordcodec.h"
#include "platform/addressbook/sqlite/sqlitestatement.h"

#include "platform/defaults/durablefile.h"
#include "platform/defaults/privatepaths.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>

#include <sqlite3.h>
#include <unistd.h>

namespace {

constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 10000;
constexpr int kFirstOpenAttempts = 100;
constexpr unsigned long kFirstOpenRetryMs = 50;
// The log is written into the database file once it holds this many pages (about 1 MB), not
// only at the default of 1,000: a book whose log holds most of its data loses it with the log.
const char kConnectionPragmas[] = "PRAGMA synchronous=FULL; PRAGMA wal_autocheckpoint=256";
// While many saves follow each other: the log is flushed, and written into the file, every 16 MB.
const char kBulkPragmas[] = "PRAGMA synchronous=NORMAL; PRAGMA wal_autocheckpoint=4096";
const char kMeKey[] = "me";

const char *const kTables[] = {
    "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
    "CREATE TABLE IF NOT EXISTS records (uid TEXT PRIMARY KEY, kind INTEGER NOT NULL,"
    " body BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS images (uid TEXT PRIMARY KEY, data BLOB NOT NULL)",
    "CREATE TABLE IF NOT EXISTS properties (class INTEGER NOT NULL, name TEXT NOT NULL,"
    " type INTEGER NOT NULL, PRIMARY KEY (class, name))",
    "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)",
    "CREATE TABLE IF NOT EXISTS cleared_damaged (uid TEXT PRIMARY KEY)",
};
// Records' bodies are read under a length limit of the largest stored form a record may have:
// SQLite refuses a longer value before it reads any of it, where a body of 200 MB would be read
// whole at every start. Each body is handed over where SQLite holds it (one that goes through an
// expression is copied first, which made the whole book's read half as long again).
const char kReadRecords[] = "SELECT uid, kind, body FROM records ORDER BY rowid";
const char kReadRecordsAfter[] =
    "SELECT uid, kind, body FROM records WHERE rowid > ?1 ORDER BY rowid";
// The row a read of every record stopped at: the one after the first ?2 rows past rowid ?1.
// length() tells the size of a body without reading it.
const char kRecordTooLarge[] = "SELECT uid, kind, length(body), rowid FROM records"
                               " WHERE rowid > ?1 ORDER BY rowid LIMIT 1 OFFSET ?2";
const char kReadRecord[] = "SELECT uid, kind, body FROM records WHERE uid = ?1";
const char kRecordSize[] = "SELECT uid, kind, length(body) FROM records WHERE uid = ?1";

// While it lives, no value larger than the largest stored form of a record is read on the
// connection.
class LengthLimit
{
public:
    explicit LengthLimit(sqlite3 *db)
        : m_db(db)
        , m_previous(sqlite3_limit(db, SQLITE_LIMIT_LENGTH, int(RecordCodec::kMaxStoredBytes)))
    {}
    ~LengthLimit() { sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, m_previous); }
    LengthLimit(const LengthLimit &) = delete;
    LengthLimit &operator=(const LengthLimit &) = delete;

private:
    sqlite3 *m_db;
    int m_previous;
};

QString storageClassName(int type)
{
    switch (type) {
    case SQLITE_TEXT:
        return QStringLiteral("text");
    case SQLITE_INTEGER:
        return QStringLiteral("integer");
    case SQLITE_FLOAT:
        return QStringLiteral("real");
    default:
        return QStringLiteral("null");
    }
}

// The record the statement stands on (uid, kind, body), its body left out and given in *body.
StoredRecord storedRow(const SqliteStatement &row, QByteArrayView *body)
{
    // Asked first: reading the bytes of a value of another class may convert it.
    const int type = row.type(2);
    *body = row.blobView(2);
    StoredRecord stored{row.text(0), int(row.integer(1)), {}, body->size(), {}};
    if (type != SQLITE_BLOB) [[unlikely]]
        stored.unread = damagedrecordtexts::notStoredForm.arg(storageClassName(type));
    return stored;
}

// The record the statement stands on (uid, kind, the body's size), whose body was too large to
// be read.
StoredRecord tooLargeRow(const SqliteStatement &row)
{
    const qint64 size = row.integer(2);
    return {row.text(0),
            int(row.integer(1)),
            {},
            size,
            damagedrecordtexts::tooLarge.arg(RecordCodec::kMaxStoredBytes)};
}

// The tables above and the journal's: a book that holds them all needs nothing written at open.
constexpr const char *kTableNames[] = {"schema_version",  "records",       "images",
                                       "properties",      "meta",          "changelog",
                                       "cleared_damaged", "book_identity", "journal_readers",
                                       "journal_state",   "edit_times"};
// Tables a later version added, which a book of an earlier one lacks and reads take for empty:
// a book that cannot take them at open (a full disk) is read all the same.
constexpr const char *kLaterTableNames[] = {"cleared_damaged", "book_identity", "journal_readers",
                                            "journal_state", "edit_times"};
// The first findings of SQLite's check are enough to tell the person what is damaged.
const char kIntegrityCheck[] = "PRAGMA integrity_check(5)";

// A transaction that rolls back unless committed.
class WriteTransaction
{
public:
    explicit WriteTransaction(SqliteStatementCache &statements)
        : m_statements(statements)
    {
        // IMMEDIATE takes the write lock at once, so a busy database waits here under the busy
        // timeout instead of failing half way through.
        m_open = SqliteStatement(m_statements, "BEGIN IMMEDIATE").run();
        if (!m_open)
            qWarning("address book: cannot begin a save: %s",
                     sqlite3_errmsg(m_statements.database()));
    }
    ~WriteTransaction()
    {
        if (m_open)
            SqliteStatement(m_statements, "ROLLBACK").run();
    }
    bool isOpen() const { return m_open; }
    bool commit()
    {
        if (!SqliteStatement(m_statements, "COMMIT").run()) {
            qWarning("address book: cannot commit: %s", sqlite3_errmsg(m_statements.database()));
            // A commit the disk refused may have rolled the transaction back already.
            m_open = !sqlite3_get_autocommit(m_statements.database());
            return false;
        }
        m_open = false;
        return true;
    }

private:
    SqliteStatementCache &m_statements;
    bool m_open = false;
};

} // namespace

AddressBookDatabase::~AddressBookDatabase()
{
    close();
}

void AddressBookDatabase::close()
{
    if (!m_db)
        return;
    // The last connection to close checkpoints by itself; another program may still hold one, so
    // what this program wrote goes into the database file now. A damaged file's connection
    // writes nothing, its log included.
    const bool writes = !isReadOnly();
    if (writes) {
        unchangedBehindBack();
        if (!writeLogIntoFile())
            qWarning("address book: %s is closed with saves held only in its -wal file",
                     qPrintable(m_path));
    }
    // A connection with statements left open does not close.
    m_statements.reset();
    m_journal = ChangeJournal(nullptr);
    m_editTimes = EditTimes(nullptr);
    sqlite3_close(m_db);
    m_db = nullptr;
    // After SQLite's own checkpoint and the log's removal by the last connection to close.
    m_recordEachWrite = true;
    if (writes)
        recordOwnWrite();
    m_knownSound.reset();
}

bool AddressBookDatabase::reopen()
{
    if (!isReadOnly() || !integrityFindings().isEmpty())
        return true;
    const QString path = m_path;
    const QString damage = m_damage;
    close();
    if (open(path))
        return true;
    // Read on as before rather than not at all.
    const QString why = m_error;
    openDamaged(path, damage);
    m_error = why;
    return false;
}

bool AddressBookDatabase::setFlushEachCommit(bool flush)
{
    if (!m_db)
        return false;
    if (isReadOnly())
        return true;
    m_recordEachWrite = flush;
    if (!flush)
        return exec(kBulkPragmas);
    unchangedBehindBack();
    // The checkpoint flushes the log first, so every commit made meanwhile is on the disk.
    const bool flushed = exec(kConnectionPragmas) && writeLogIntoFile();
    recordOwnWrite();
    return flushed;
}

bool AddressBookDatabase::writeLogIntoFile()
{
    // FULL waits, under the busy timeout, for a save under way and for programs still reading an
    // older state of the book, which a passive checkpoint would leave the newer pages for: those
    // pages would live only in the log, and a log lost or left out of a copy takes them along.
    int logFrames = 0;
    int writtenFrames = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_FULL, &logFrames,
                                             &writtenFrames);
    return rc == SQLITE_OK && writtenFrames >= logFrames;
}

void AddressBookDatabase::writeSaveIntoFile()
{
    if (isReadOnly())
        return;
    unchangedBehindBack();
    // Without waiting: a program that reads at this moment only leaves the pages for the next
    // save's checkpoint, or for the one as the book closes.
    sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    recordOwnWrite();
}

bool AddressBookDatabase::fail(const QString &what)
{
    m_error = what;
    qWarning("address book: %s", qPrintable(what));
    return false;
}

QString AddressBookDatabase::sqliteReason() const
{
    QString reason = QString::fromUtf8(sqlite3_errmsg(m_db));
    // SQLite's text for a full disk or a failed read is general; the system's says which.
    if (const int error = sqlite3_system_errno(m_db); error != 0)
        reason += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    return reason;
}

bool AddressBookDatabase::checked(const SqliteStatement &statement) const
{
    if (!statement.failed())
        return true;
    if (!m_readFailed) {
        m_readFailed = true;
        m_error = QStringLiteral("%1 cannot be read: %2")
                      .arg(m_path, QString::fromUtf8(sqlite3_errmsg(m_db)));
        qWarning("address book: %s", qPrintable(m_error));
    }
    return false;
}

bool AddressBookDatabase::open(const QString &path, OpenCheck check)
{
    m_path = path;
    m_damage.clear();
    m_tablesMissing = false;
    m_knownSound.reset();
    m_files.reset();
    m_keepsRecord = check == OpenCheck::WhenChangedBehindBack;
    m_recordEachWrite = true;
    if (!privatepaths::makePath(QFileInfo(path).absolutePath()))
        return fail(QStringLiteral("cannot make the folder of %1").arg(path));
    if (!QFileInfo::exists(path) && !createFile(path))
        return false;
    m_files.emplace(path);
    // As the files were left, before this connection reads them.
    const std::optional<BookFileState> before = m_files->state();
    m_opened = before ? before->book : BookFileState::File();
    // The schema is looked at before anything is written, so a file that holds no book is left
    // exactly as it is. Opening a whole book only reads: a write would wait for any save under
    // way, and fail as "database is locked" behind one that takes longer than the busy timeout.
    if (!openConnection(path) || !checkSchema()) {
        close();
        return false;
    }
    // Asked before anything is written: the index of the identifiers is what a save finds its
    // row by, and a damaged one made saves write into the wrong row. The whole check, not the
    // quick one, since only it compares the indexes with the table.
    if (const QString findings = findingsAtOpen(before); !findings.isEmpty())
        return openDamaged(path, findings);
    if (!prepareConnection()) {
        close();
        return false;
    }
    const std::optional<QStringList> missing = missingTables();
    if (!missing) {
        close();
        return false;
    }
    if (!missing->isEmpty() && !createTables(false)) {
        const bool onlyLater =
            std::all_of(missing->cbegin(), missing->cend(), [](const QString &n) {
                return std::any_of(std::begin(kLaterTableNames), std::end(kLaterTableNames),
                                   [&n](const char *later) { return n == QLatin1String(later); });
            });
        if (!onlyLater) {
            close();
            return false;
        }
        qWarning("address book: %s is read without its tables %s, which are made at the first"
                 " save",
                 qPrintable(m_path), qPrintable(missing->join(QStringLiteral(", "))));
        m_error.clear();
        m_tablesMissing = true;
    }
    return true;
}

bool AddressBookDatabase::openDamaged(const QString &path, const QString &findings)
{
    // A connection that can only read: SQLite itself then refuses every write, and it never
    // writes the log into the file as it closes.
    close();
    if (!openConnection(path, true)) {
        close();
        return false;
    }
    m_damage = findings;
    qWarning("address book: %s", qPrintable(damagedfiletexts::damaged.arg(path, findings)));
    return true;
}

QString AddressBookDatabase::integrityFindings() const
{
    SqliteStatement check(m_db, kIntegrityCheck);
    QStringList findings;
    while (check.next()) {
        // One row may hold several lines, the first naming the database, always "main" here.
        for (const QString &line : check.text(0).split(u'\n', Qt::SkipEmptyParts)) {
            if (line != QStringLiteral("ok") && !line.startsWith(QStringLiteral("*** ")))
                findings << line;
        }
    }
    // A check that cannot read its way through the file finds it damaged all the same.
    if (check.failed())
        findings << sqliteReason();
    return findings.join(QStringLiteral("; "));
}

QString AddressBookDatabase::findingsAtOpen(const std::optional<BookFileState> &before)
{
    // The check reads the whole file, seconds for a large book that is not in memory, at every
    // start of every program; files only the programs' own writes changed since it last passed
    // are as sound as it found them.
    if (m_keepsRecord && before && m_files->recorded() == before) {
        m_knownSound = before;
        return {};
    }
    const QString findings = integrityFindings();
    if (findings.isEmpty() && before) {
        m_knownSound = before;
        if (m_keepsRecord)
            m_files->record(*before);
    }
    return findings;
}

bool AddressBookDatabase::unchangedBehindBack()
{
    const std::optional<BookFileState> now = m_files ? m_files->state() : std::nullopt;
    if (now && now == m_knownSound)
        return true;
    // Another program saved since, and recorded what it left.
    if (now && m_keepsRecord && m_files->recorded() == now) {
        m_knownSound = now;
        return true;
    }
    m_knownSound.reset();
    return false;
}

bool AddressBookDatabase::soundBeforeWrite()
{
    if (unchangedBehindBack())
        return true;
    // Pages this connection read before the change may no longer be the file's, and SQLite
    // cannot tell where the bytes were changed under it: the check, and the write after it,
    // read them from the file again.
    sqlite3_db_release_memory(m_db);
    const std::optional<BookFileState> before = m_files->state();
    if (const QString findings = integrityFindings(); !findings.isEmpty()) {
        holdWrites(findings);
        return false;
    }
    m_knownSound = before;
    return true;
}

void AddressBookDatabase::recordOwnWrite()
{
    if (!m_knownSound)
        return;
    m_knownSound = m_files->state();
    // A file put in the book's place while it was open holds none of this write, and nobody
    // checked it: it is not vouched for.
    if (m_knownSound && (m_knownSound->book.device != m_opened.device ||
                         m_knownSound->book.inode != m_opened.inode))
        m_knownSound.reset();
    if (m_knownSound && m_keepsRecord && m_recordEachWrite)
        m_files->record(*m_knownSound);
}

void AddressBookDatabase::holdWrites(const QString &findings)
{
    m_damage = findings;
    m_knownSound.reset();
    exec("PRAGMA query_only=ON");
    sqlite3_db_config(m_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    qWarning("address book: %s", qPrintable(damagedfiletexts::damaged.arg(m_path, findings)));
}

bool AddressBookDatabase::createFile(const QString &path)
{
    // A new book is made whole beside its place and linked there in one step: no program ever
    // opens a book half made, and of several programs that start at once exactly one makes it.
    const QString partial =
        path + QStringLiteral(".new-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!privatepaths::createFile(partial))
        return fail(QStringLiteral("cannot create %1").arg(partial));
    const bool made = openConnection(partial) && prepareConnection() && createTables(true);
    close();
    const QByteArray from = QFile::encodeName(partial);
    const QByteArray to = QFile::encodeName(path);
    const bool linked = made && ::link(from.constData(), to.constData()) == 0;
    const int linkError = errno;
    ::unlink(from.constData());
    if (linked) {
        m_isNew = true;
        return true;
    }
    if (made && linkError == EEXIST)
        return true; // another program made it first
    return fail(m_error.isEmpty() ? QStringLiteral("cannot create %1").arg(path) : m_error);
}

bool AddressBookDatabase::openConnection(const QString &path, bool readOnly)
{
    m_path = path;
    const int mode = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    // The file exists by now; a file removed meanwhile is an error, not a new book.
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, mode | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        fail(QStringLiteral("cannot open %1: %2").arg(path, sqliteReason()));
        sqlite3_close(m_db);
        m_db = nullptr;
        return false;
    }
    m_statements = std::make_unique<SqliteStatementCache>(m_db);
    m_journal = ChangeJournal(m_statements.get());
    m_editTimes = EditTimes(m_statements.get());
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    return true;
}

int AddressBookDatabase::retriedWhileBusy(const std::function<int()> &step)
{
    // Some locks of a first open (changing the journal mode, recovering a log) are not waited for
    // by the busy timeout; programs that open the book at the same moment meet them, so such a
    // step is tried again for a while.
    for (int attempt = 1;; ++attempt) {
        const int rc = step();
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || attempt == kFirstOpenAttempts)
            return rc;
        QThread::msleep(kFirstOpenRetryMs);
    }
}

bool AddressBookDatabase::prepareConnection()
{
    QByteArray mode;
    const auto readMode = [](void *out, int, char **values, char **) {
        *static_cast<QByteArray *>(out) = values[0];
        return 0;
    };
    const int rc = retriedWhileBusy([&] {
        int result = sqlite3_exec(m_db, "PRAGMA journal_mode=WAL", readMode, &mode, nullptr);
        if (result == SQLITE_OK)
            result = sqlite3_exec(m_db, kConnectionPragmas, nullptr, nullptr, nullptr);
        return result;
    });
    if (rc != SQLITE_OK)
        return fail(QStringLiteral("cannot open %1: %2").arg(m_path, sqliteReason()));
    if (mode.toLower() != "wal")
        return fail(QStringLiteral("%1 cannot be shared: its journal mode stays %2")
                        .arg(m_path, QString::fromLatin1(mode)));
    return true;
}

bool AddressBookDatabase::checkSchema()
{
    qint64 version = -1;
    const int rc = retriedWhileBusy([&] {
        sqlite3_stmt *statement = nullptr;
        int result =
            sqlite3_prepare_v2(m_db, "SELECT version FROM schema_version", -1, &statement, nullptr);
        if (result == SQLITE_OK) {
            result = sqlite3_step(statement);
            if (result == SQLITE_ROW) {
                version = sqlite3_column_int64(statement, 0);
                result = SQLITE_OK;
            }
        }
        sqlite3_finalize(statement);
        return result;
    });
    // No such table, no row, or no database at all: the file holds no book.
    if (rc == SQLITE_ERROR || rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT || rc == SQLITE_DONE ||
        (rc == SQLITE_OK && version < 0)) {
        return fail(QStringLiteral("%1 holds no address book: it is damaged or was not written"
                                   " whole (a lost or damaged -wal file beside it); it is left as"
                                   " it is")
                        .arg(m_path));
    }
    if (rc != SQLITE_OK)
        return fail(QStringLiteral("cannot read %1: %2").arg(m_path, sqliteReason()));
    if (version > kSchemaVersion)
        return fail(
            QStringLiteral("%1 was written by a newer version of the address book").arg(m_path));
    return true;
}

bool AddressBookDatabase::exec(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        qWarning("address book: \"%s\" failed: %s", sql, error ? error : "");
        sqlite3_free(error);
        return false;
    }
    return true;
}

std::optional<QStringList> AddressBookDatabase::missingTables()
{
    SqliteStatement query(m_db, "SELECT name FROM sqlite_master WHERE type = 'table'");
    QSet<QString> names;
    while (query.next())
        names.insert(query.text(0));
    if (query.failed()) {
        fail(QStringLiteral("cannot read %1: %2").arg(m_path, sqliteReason()));
        return std::nullopt;
    }
    QStringList missing;
    for (const char *name : kTableNames) {
        if (!names.contains(QString::fromLatin1(name)))
            missing << QString::fromLatin1(name);
    }
    return missing;
}

bool AddressBookDatabase::holdsTable(const char *name) const
{
    SqliteStatement query(m_db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    query.bind(1, QString::fromLatin1(name));
    return query.next();
}

bool AddressBookDatabase::createMissingTables()
{
    for (const char *sql : kTables) {
        if (!exec(sql))
            return false;
    }
    return exec(ChangeJournal::createTableSql()) && exec(EditTimes::createTableSql()) &&
           exec(bookidentity::createTableSql()) && bookidentity::give(*m_statements, m_path);
}

bool AddressBookDatabase::createTables(bool fresh)
{
    const auto failed = [this] {
        return fail(QStringLiteral("cannot write %1: %2").arg(m_path, sqliteReason()));
    };
    WriteTransaction transaction(*m_statements);
    if (!transaction.isOpen() || !createMissingTables())
        return failed();
    if (fresh) {
        SqliteStatement version(m_db, "INSERT INTO schema_version (version) VALUES (?1)");
        version.bind(1, qint64(kSchemaVersion));
        if (!version.run())
            return failed();
    }
    return transaction.commit() || failed();
}

bool AddressBookDatabase::beginRead()
{
    return exec("BEGIN");
}

void AddressBookDatabase::endRead()
{
    // A read that met a damaged page can leave the commit failing: the transaction still ends,
    // or the book would go on reading that moment's state and hold every checkpoint back.
    if (!exec("COMMIT") && !sqlite3_get_autocommit(m_db))
        exec("ROLLBACK");
}

QList<StoredRecord> AddressBookDatabase::records() const
{
    QList<StoredRecord> result;
    forEachRecord([&result](const StoredRecord &stored, QByteArrayView body) {
        result.append(stored);
        result.back().body = body.toByteArray();
    });
    return result;
}

bool AddressBookDatabase::forEachRecord(
    const std::function<void(const StoredRecord &stored, QByteArrayView body)> &visit) const
{
    const LengthLimit limit(m_db);
    // Where the read goes on past a body too large to read: the rows after that one's rowid.
    std::optional<SqliteStatement> rest;
    SqliteStatement all(m_db, kReadRecords);
    SqliteStatement *query = &all;
    qint64 after = std::numeric_limits<qint64>::min();
    qint64 readAfter = 0;
    for (;;) {
        QByteArrayView body;
        while (query->next()) {
            visit(storedRow(*query, &body), body);
            ++readAfter;
        }
        if (!query->failedOnTooLarge())
            return checked(*query);
        SqliteStatement tooLarge(m_db, kRecordTooLarge);
        tooLarge.bind(1, after);
        tooLarge.bind(2, readAfter);
        if (!tooLarge.next())
            return checked(tooLarge);
        visit(tooLargeRow(tooLarge), {});
        after = tooLarge.integer(3);
        readAfter = 0;
        rest.emplace(m_db, kReadRecordsAfter);
        rest->bind(1, after);
        query = &*rest;
    }
}

std::optional<StoredRecord> AddressBookDatabase::record(const QString &uniqueId) const
{
    const LengthLimit limit(m_db);
    // Cached: a save reads every record it changes.
    SqliteStatement query(*m_statements, kReadRecord);
    query.bind(1, uniqueId);
    QByteArrayView body;
    if (query.next()) {
        StoredRecord stored = storedRow(query, &body);
        stored.body = body.toByteArray();
        return stored;
    }
    if (query.failedOnTooLarge()) {
        SqliteStatement size(m_db, kRecordSize);
        size.bind(1, uniqueId);
        if (size.next())
            return tooLargeRow(size);
        checked(size);
        return std::nullopt;
    }
    checked(query);
    return std::nullopt;
}

QSet<QString> AddressBookDatabase::imageOwners() const
{
    SqliteStatement query(m_db, "SELECT uid FROM images");
    QSet<QString> owners;
    while (query.next())
        owners.insert(query.text(0));
    checked(query);
    return owners;
}

QByteArray AddressBookDatabase::image(const QString &uniqueId) const
{
    SqliteStatement query(m_db, "SELECT data FROM images WHERE uid = ?1");
    query.bind(1, uniqueId);
    if (query.next())
        return query.blob(0);
    checked(query);
    return {};
}

bool AddressBookDatabase::wasClearedAsDamaged(const QString &uniqueId) const
{
    // A book that has never held the table has cleared nothing.
    if (m_tablesMissing && !holdsTable("cleared_damaged"))
        return false;
    SqliteStatement query(m_db, "SELECT 1 FROM cleared_damaged WHERE uid = ?1");
    query.bind(1, uniqueId);
    if (query.next())
        return true;
    checked(query);
    return false;
}

QString AddressBookDatabase::meId() const
{
    SqliteStatement query(m_db, "SELECT value FROM meta WHERE key = ?1");
    query.bind(1, QString::fromLatin1(kMeKey));
    if (query.next())
        return query.text(0);
    checked(query);
    return {};
}

QHash<QString, PropertyType> AddressBookDatabase::customProperties(RecordClass recordClass) const
{
    SqliteStatement query(m_db, "SELECT name, type FROM properties WHERE class = ?1");
    query.bind(1, qint64(recordClass));
    QHash<QString, PropertyType> properties;
    while (query.next())
        properties.insert(query.text(0), static_cast<PropertyType>(query.integer(1)));
    checked(query);
    return properties;
}

bool AddressBookDatabase::addCustomProperty(RecordClass recordClass, const QString &name,
                                            PropertyType type)
{
    if (isReadOnly() || !soundBeforeWrite())
        return false;
    SqliteStatement insert(
        m_db, "INSERT OR IGNORE INTO properties (class, name, type) VALUES (?1, ?2, ?3)");
    insert.bind(1, qint64(recordClass));
    insert.bind(2, name);
    insert.bind(3, qint64(type));
    const bool added = insert.run();
    recordOwnWrite();
    return added;
}

std::optional<WrittenChanges> AddressBookDatabase::write(const StoredChanges &changes)
{
    if (isReadOnly() || !soundBeforeWrite()) {
        m_error = damagedfiletexts::damaged.arg(m_path, m_damage);
        return std::nullopt;
    }
    // Made before the transaction, so run after it ends: what it leaves in the files, committed
    // or not, is this program's own.
    const auto ownWrite = qScopeGuard([this] { recordOwnWrite(); });
    // Told while SQLite still holds the reason, before the rollback.
    const auto failed = [this]() -> std::optional<WrittenChanges> {
        m_error = QStringLiteral("cannot save into %1: %2").arg(m_path, sqliteReason());
        return std::nullopt;
    };
    WriteTransaction transaction(*m_statements);
    if (!transaction.isOpen())
        return failed();
    if (m_tablesMissing && !createMissingTables())
        return failed();
    // Asked inside the transaction: no other program can save between the answer and the write.
    const bool othersSaved =
        m_journal.holdsOtherSendersAfter(changes.readThrough, changes.journalEntry.senderToken);
    WrittenChanges written;
    if (!writeRecords(changes, othersSaved, written.vanished)) {
        if (m_readFailed)
            return std::nullopt;
        return failed();
    }
    if (!writeEditTimes(changes, written.vanished))
        return failed();
    JournalEntry entry = changes.journalEntry;
    for (const QString &uniqueId : std::as_const(written.vanished))
        entry.updated.removeAll(uniqueId);
    // An entry with no record at all stands for a restore, which every other program answers by
    // reading the whole book again and dropping its unsaved changes: a save of nothing but records
    // deleted meanwhile wrote nothing to tell.
    if (entry.isWholeBookChange()) {
        written.sequence = m_journal.lastSequence();
        if (!transaction.commit())
            return failed();
        m_tablesMissing = false;
        return written;
    }
    const std::optional<qint64> sequence = journalSave(entry);
    if (!sequence || !transaction.commit())
        return failed();
    m_tablesMissing = false;
    written.sequence = *sequence;
    written.onlyOwnSavesBetween = !othersSaved;
    return written;
}

bool AddressBookDatabase::writeRecords(const StoredChanges &changes, bool othersSaved,
                                       QStringList &vanished)
{
    SqliteStatement upsert(*m_statements,
                           "INSERT INTO records (uid, kind, body) VALUES (?1, ?2, ?3)"
                           " ON CONFLICT (uid) DO UPDATE SET kind = ?2, body = ?3");
    for (const RecordUpsert &entry : changes.upserts) {
        upsert.reset();
        upsert.bind(1, entry.record->uniqueId());
        upsert.bind(2, qint64(entry.kind));
        if (entry.onTopOfStored && !(entry.knownAsStored && !othersSaved)) {
            const std::optional<StoredRecord> stored = record(entry.record->uniqueId());
            if (m_readFailed)
                return false;
            // Deleted by another program after the writer read it: written again, the change
            // made here would bring back a record the user removed.
            if (!stored) {
                vanished.append(entry.record->uniqueId());
                continue;
            }
            upsert.bind(3, entry.onTopOfStored(*stored));
        } else {
            const QByteArray body = RecordCodec::encode(*entry.record);
            upsert.bind(3, body);
            if (!upsert.run())
                return false;
            // The body is the record exactly, whether or not the save then commits.
            if (changes.keepPeopleEncoded)
                RecordCodec::keepEncoded(*entry.record, body);
            continue;
        }
        if (!upsert.run())
            return false;
    }
    SqliteStatement removeRecord(*m_statements, "DELETE FROM records WHERE uid = ?1");
    SqliteStatement removeImage(*m_statements, "DELETE FROM images WHERE uid = ?1");
    for (const QString &uniqueId : changes.deletions) {
        removeRecord.reset();
        removeRecord.bind(1, uniqueId);
        removeImage.reset();
        removeImage.bind(1, uniqueId);
        if (!removeRecord.run() || !removeImage.run())
            return false;
    }
    SqliteStatement putImage(*m_statements,
                             "INSERT OR REPLACE INTO images (uid, data) VALUES (?1, ?2)");
    for (auto it = changes.images.cbegin(); it != changes.images.cend(); ++it) {
        // A picture without its record would make every backup of the book one that is refused.
        if (vanished.contains(it.key()))
            continue;
        SqliteStatement &statement = it.value().isEmpty() ? removeImage : putImage;
        statement.reset();
        statement.bind(1, it.key());
        if (!it.value().isEmpty())
            statement.bind(2, it.value());
        if (!statement.run())
            return false;
    }
    SqliteStatement clear(*m_statements, "INSERT OR IGNORE INTO cleared_damaged (uid) VALUES (?1)");
    for (const QString &uniqueId : changes.clearedDamaged) {
        clear.reset();
        clear.bind(1, uniqueId);
        if (!clear.run())
            return false;
    }
    if (changes.meId) {
        SqliteStatement me(*m_statements,
                           "INSERT OR REPLACE INTO meta (key, value) VALUES (?1, ?2)");
        me.bind(1, QString::fromLatin1(kMeKey));
        me.bind(2, *changes.meId);
        if (!me.run())
            return false;
    }
    return true;
}

bool AddressBookDatabase::writeEditTimes(const StoredChanges &changes, const QStringList &vanished)
{
    for (auto it = changes.edited.cbegin(); it != changes.edited.cend(); ++it) {
        if (!vanished.contains(it.key()) &&
            !m_editTimes.write(it.key(), it.value(), changes.journalEntry.time))
            return false;
    }
    for (const QString &uniqueId : changes.deletions) {
        if (!m_editTimes.forget(uniqueId))
            return false;
    }
    return true;
}

QHash<QString, QDateTime> AddressBookDatabase::editTimes(const QString &uniqueId) const
{
    // A book that has never held the table has kept no times.
    if (m_tablesMissing && !holdsTable("edit_times"))
        return {};
    return m_editTimes.timesOf(uniqueId);
}

bool AddressBookDatabase::exportArchive(const QString &archivePath)
{
    // VACUUM INTO refuses an existing file, and a half-written archive must never replace a
    // good one, so the copy is made beside it and renamed into place.
    const QString partial = archivePath + QStringLiteral(".partial");
    QFile::remove(partial);
    // A backup holds the whole book: it is the user's alone, as the book is.
    if (!privatepaths::createFile(partial))
        return false;
    SqliteStatement vacuum(m_db, "VACUUM INTO ?1");
    vacuum.bind(1, partial);
    if (!vacuum.run()) {
        QFile::remove(partial);
        return false;
    }
    // The copy goes into the old one's place in one step, and only once it is on disk: there is
    // no moment without a whole backup at the path.
    QString reason;
    if (!DurableFile::putInPlace(partial, archivePath, &reason))
        return fail(reason);
    return true;
}

std::optional<qint64> AddressBookDatabase::restoreArchive(const QString &archivePath,
                                                          const JournalEntry &entry)
{
    if (isReadOnly() || !soundBeforeWrite())
        return restoreIntoDamaged(archivePath, entry);
    const auto ownWrite = qScopeGuard([this] { recordOwnWrite(); });
    if (!attachArchive(archivePath))
        return std::nullopt;
    std::optional<qint64> sequence;
    QHash<QString, RecordClass> readable;
    if (archiveIsWhole(archivePath, &readable)) {
        WriteTransaction transaction(*m_statements);
        if (transaction.isOpen() && (!m_tablesMissing || createMissingTables()) &&
            copyArchiveTables()) {
            sequence = m_journal.append(entry);
            // Another book from here on: the journal before it tells nothing of the restored one.
            if (sequence && (!bookidentity::renew(*m_statements, m_path, *sequence,
                                                  BookIdentity::Origin::Restored) ||
                             !transaction.commit()))
                sequence.reset();
        }
    }
    exec("DETACH DATABASE archive");
    return sequence;
}

std::optional<QHash<QString, RecordClass>>
AddressBookDatabase::archiveRecords(const QString &archivePath)
{
    if (!attachArchive(archivePath))
        return std::nullopt;
    std::optional<QHash<QString, RecordClass>> records;
    QHash<QString, RecordClass> readable;
    if (archiveIsWhole(archivePath, &readable))
        records = std::move(readable);
    exec("DETACH DATABASE archive");
    return records;
}

bool AddressBookDatabase::attachArchive(const QString &archivePath)
{
    if (!QFileInfo(archivePath).isFile()) {
        // Nothing was touched: the caller says so, no warning of ours.
        m_error = QStringLiteral("%1 cannot be restored: there is no such file").arg(archivePath);
        return false;
    }
    SqliteStatement attach(m_db, "ATTACH DATABASE ?1 AS archive");
    attach.bind(1, archivePath);
    if (attach.run())
        return true;
    fail(QStringLiteral("%1 cannot be restored: it is no intact SQLite database; nothing"
                        " was restored")
             .arg(archivePath));
    return false;
}

bool AddressBookDatabase::copyArchiveTables()
{
    return exec("DELETE FROM main.records") && exec("DELETE FROM main.images") &&
           exec("DELETE FROM main.meta") &&
           exec("INSERT INTO main.records (rowid, uid, kind, body)"
                " SELECT rowid, uid, kind, body FROM archive.records") &&
           exec("INSERT INTO main.images (uid, data) SELECT uid, data FROM archive.images") &&
           exec("INSERT INTO main.meta (key, value) SELECT key, value FROM archive.meta") &&
           // A record the backup brings back is the person's again, to delete as any other.
           exec(
               "DELETE FROM main.cleared_damaged WHERE uid IN (SELECT uid FROM archive.records)") &&
           exec("INSERT OR IGNORE INTO main.properties (class, name, type)"
                " SELECT class, name, type FROM archive.properties") &&
           copyArchiveEditTimes();
}

bool AddressBookDatabase::copyArchiveEditTimes()
{
    // The times of the edits the restore undid would make its older values beat a later change
    // on Google: the backup's own times come with it, and a backup that kept none leaves none.
    const auto holds = [this](const char *schema) {
        const QByteArray sql = QByteArray("SELECT 1 FROM ") + schema +
                               ".sqlite_master WHERE type = 'table' AND name = 'edit_times'";
        SqliteStatement query(m_db, sql.constData());
        return query.next();
    };
    if (!holds("main"))
        return true;
    return exec("DELETE FROM main.edit_times") &&
           (!holds("archive") || exec("INSERT INTO main.edit_times (uid, property, time)"
                                      " SELECT uid, property, time FROM archive.edit_times"));
}

bool AddressBookDatabase::archiveIsWhole(const QString &archivePath,
                                         QHash<QString, RecordClass> *readable)
{
    // The whole file is checked before anything of the book is replaced: a copy that fails half
    // way, or a book made of what could be read, would lose the rest of the user's records.
    const QString refused = QStringLiteral("%1 cannot be restored: %2; nothing was restored");
    {
        SqliteStatement integrity(m_db, "PRAGMA archive.integrity_check(1)");
        if (!integrity.next() || integrity.text(0) != QStringLiteral("ok"))
            return fail(
                refused.arg(archivePath, QStringLiteral("it is no intact SQLite database")));
    }
    // Every column the copy reads, so that a foreign database is told apart before the copy.
    static constexpr const char *kColumnsRead[] = {
        "SELECT version FROM archive.schema_version",
        "SELECT uid, kind, body FROM archive.records",
        "SELECT uid, data FROM archive.images",
        "SELECT key, value FROM archive.meta",
        "SELECT class, name, type FROM archive.properties",
    };
    for (const char *sql : kColumnsRead) {
        SqliteStatement probe(m_db, sql);
        if (!probe.isValid())
            return fail(refused.arg(archivePath, QStringLiteral("it holds no address book")));
    }
    {
        SqliteStatement version(m_db, "SELECT MAX(version) FROM archive.schema_version");
        if (!version.next() || version.integer(0) < 1)
            return fail(refused.arg(archivePath, QStringLiteral("it holds no address book")));
        if (version.integer(0) > kSchemaVersion)
            return fail(refused.arg(
                archivePath,
                QStringLiteral("it was written by a newer version of the address book")));
    }
    if (!readArchiveRecords(archivePath, readable))
        return false;
    SqliteStatement orphan(m_db, "SELECT uid FROM archive.images"
                                 " WHERE uid NOT IN (SELECT uid FROM archive.records) LIMIT 1");
    if (orphan.next())
        return fail(refused.arg(
            archivePath,
            QStringLiteral("its picture of %1 belongs to no record").arg(orphan.text(0))));
    if (orphan.failed())
        return fail(refused.arg(archivePath, QStringLiteral("its pictures cannot be read")));
    return true;
}

bool AddressBookDatabase::readArchiveRecords(const QString &archivePath,
                                             QHash<QString, RecordClass> *readable)
{
    // A damaged record is restored as it is stored, as the book keeps it: a backup of a book with
    // one damaged record must bring back every other. Only an archive none of whose records can
    // be read is refused, since it would leave a book that holds nothing the person can see. A
    // body larger than any record is told by its length, without reading it.
    SqliteStatement query(m_db, "SELECT uid, kind, CASE WHEN length(body) <= ?1 THEN body END"
                                " FROM archive.records");
    query.bind(1, RecordCodec::kMaxStoredBytes);
    qint64 damaged = 0;
    while (query.next()) {
        const int kind = int(query.integer(1));
        if (query.type(2) != SQLITE_BLOB || !StoredRecord::isKnownKind(kind) ||
            !RecordCodec::isReadable(query.blobView(2), kind != StoredRecord::Person)) {
            qWarning("address book: %s: its record %s cannot be read and is restored as it is"
                     " stored",
                     qPrintable(archivePath), qPrintable(query.text(0)));
            ++damaged;
            continue;
        }
        readable->insert(query.text(0),
                         kind == StoredRecord::Person ? RecordClass::Person : RecordClass::Group);
    }
    if (query.failed())
        return fail(QStringLiteral("%1 cannot be restored: its records cannot be read;"
                                   " nothing was restored")
                        .arg(archivePath));
    if (damaged > 0 && readable->isEmpty())
        return fail(QStringLiteral("%1 cannot be restored: every one of its records is"
                                   " damaged and cannot be read; nothing was restored")
                        .arg(archivePath));
    return true;
}
