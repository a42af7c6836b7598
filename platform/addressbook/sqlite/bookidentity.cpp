/*
 * Keeps one row in the book_identity table naming the book: an identifier, the inode of the file
 * it was made in, the journal position it starts from, and its origin. read() compares the stored
 * inode with the file's current one; on a mismatch it reports an identifier derived from the
 * stored one and the new inode, without writing. give, renew, placeIn and settle write inside the
 * caller's transaction, and settle stores that derived identity at the first save into a moved or
 * copied file. A missing table or row reads as no identity.
 */
#include "platform/addressbook/sqlite/bookidentity.h"

#include "platform/addressbook/sqlite/sqlitestatement.h"

#include <QFile>
#include <QUuid>

#include <optional>

#include <sys/stat.h>

namespace bookidentity {

namespace {

// What the file's identity was made in: its inode, which a copy or a move to another file system
// does not keep, and which every write of SQLite and of the book's own rebuild keeps.
std::optional<qint64> fileNumber(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return qint64(info.st_ino);
}

// The identity a book found in another file takes: made from the one it carries and the file, so
// that every program that reads it before its first save here reads the same.
QString identityIn(const QString &carried, qint64 file)
{
    // A version 5 UUID is deterministic: the same carried identifier and inode always give the
    // same result, so read() and settle() agree on it.
    return QUuid::createUuidV5(QUuid::fromString(carried), QString::number(file))
        .toString(QUuid::WithoutBraces);
}

bool holdsTable(SqliteStatementCache &statements)
{
    SqliteStatement query(statements, "SELECT 1 FROM sqlite_master WHERE type = 'table'"
                                      " AND name = 'book_identity'");
    return query.next();
}

// The row as stored; origin holds the integer value of BookIdentity::Origin.
struct Stored
{
    QString id;
    qint64 file = 0;
    qint64 since = 0;
    int origin = 0;
};

// Nullopt when the table is missing (a book of an earlier version) or empty; only the first row is
// read.
std::optional<Stored> stored(SqliteStatementCache &statements)
{
    if (!holdsTable(statements))
        return std::nullopt;
    SqliteStatement query(statements, "SELECT id, inode, since, origin FROM book_identity LIMIT 1");
    if (!query.next())
        return std::nullopt;
    return Stored{query.text(0), query.integer(1), query.integer(2), int(query.integer(3))};
}

bool write(SqliteStatementCache &statements, const QString &id, qint64 file, qint64 since,
           BookIdentity::Origin origin)
{
    // Deleting first keeps the table to one row, whatever it held before.
    if (!SqliteStatement(statements, "DELETE FROM book_identity").run())
        return false;
    SqliteStatement insert(statements, "INSERT INTO book_identity (id, inode, since, origin)"
                                       " VALUES (?1, ?2, ?3, ?4)");
    insert.bind(1, id);
    insert.bind(2, file);
    insert.bind(3, since);
    insert.bind(4, qint64(origin));
    return insert.run();
}

QString newIdentity()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

const char *createTableSql()
{
    return "CREATE TABLE IF NOT EXISTS book_identity (id TEXT NOT NULL, inode INTEGER NOT NULL,"
           " since INTEGER NOT NULL, origin INTEGER NOT NULL)";
}

BookIdentity read(SqliteStatementCache &statements, const QString &path, qint64 lastSequence)
{
    const std::optional<Stored> own = stored(statements);
    if (!own)
        return {};
    const std::optional<qint64> file = fileNumber(path);
    // When the file cannot be looked at, the stored identity stands as it is.
    if (!file || *file == own->file)
        return {own->id, own->since, BookIdentity::Origin(own->origin)};
    // Moved or copied: since is the journal's last position, so the saves up to it belong to the
    // book's life elsewhere.
    return {identityIn(own->id, *file), lastSequence, BookIdentity::Origin::Elsewhere};
}

bool give(SqliteStatementCache &statements, const QString &path)
{
    // An identity already stored is kept; give never replaces it.
    if (stored(statements))
        return true;
    // Inode 0 when the file cannot be looked at; a later read that finds a real inode then reports
    // the book as found elsewhere.
    return write(statements, newIdentity(), fileNumber(path).value_or(0), 0,
                 BookIdentity::Origin::Made);
}

bool renew(SqliteStatementCache &statements, const QString &path, qint64 since,
           BookIdentity::Origin origin)
{
    return write(statements, newIdentity(), fileNumber(path).value_or(0), since, origin);
}

bool placeIn(SqliteStatementCache &statements, const QString &path)
{
    const std::optional<qint64> file = fileNumber(path);
    if (!file)
        return false;
    // No WHERE clause: every row changes, and write() keeps the table to one.
    SqliteStatement update(statements, "UPDATE book_identity SET inode = ?1");
    update.bind(1, *file);
    return update.run();
}

bool settle(SqliteStatementCache &statements, const QString &path, qint64 lastSequence, bool *own)
{
    *own = false;
    const std::optional<Stored> carried = stored(statements);
    if (!carried)
        return give(statements, path);
    const std::optional<qint64> file = fileNumber(path);
    // Only here is *own set: the identity already stands for this file, and nothing is written.
    if (!file || *file == carried->file) {
        *own = true;
        return true;
    }
    // Stores the identity read() reported for this file, with the new inode, so later reads match
    // it and report it as the book's own.
    return write(statements, identityIn(carried->id, *file), *file, lastSequence,
                 BookIdentity::Origin::Elsewhere);
}

} // namespace bookidentity
