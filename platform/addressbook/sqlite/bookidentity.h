#pragma once

#include <QString>

class SqliteStatementCache;

// Which book a file holds. A copy of the book's file (a backup put back in place, another
// machine's book) carries the numbers of its journal along, so the journal's position alone cannot
// tell one book from another: every book keeps an identity of its own beside its journal. A
// rebuild and the book's own files keep it; a restore of a backup makes a new one; a file that is
// not the one the identity was made in (copied or moved here from elsewhere) reads as a new one,
// which its first save here keeps.
struct BookIdentity
{
    enum class Origin { Made = 0, Restored = 1, Elsewhere = 2 };

    // Empty while the book has none yet (a book of an earlier version on a full disk).
    QString id;
    // The journal position from which the book's saves under this identity follow: those up to it
    // belong to the book it replaced, or to the book's life elsewhere.
    qint64 since = 0;
    Origin origin = Origin::Made;

    bool isKnown() const { return !id.isEmpty(); }
};

namespace bookidentity {

const char *createTableSql();

// The identity of the book in the file at path, read on the connection; lastSequence is the
// journal's last position, where a book found elsewhere begins.
BookIdentity read(SqliteStatementCache &statements, const QString &path, qint64 lastSequence);

// Gives a book without an identity its first one, which covers its whole journal; inside the
// caller's write transaction.
bool give(SqliteStatementCache &statements, const QString &path);

// A new identity from that position on: the book was replaced by a restore. Inside the caller's
// write transaction.
bool renew(SqliteStatementCache &statements, const QString &path, qint64 since,
           BookIdentity::Origin origin);

// The book's pages go into the file at path (a rebuild replaces a damaged file's pages with the
// new book's): its identity stands for that file from then on. Inside the caller's transaction.
bool placeIn(SqliteStatementCache &statements, const QString &path);

// A save into a book found elsewhere makes the identity it reads as its own, with the file it is
// now in; nothing is written for a book in the file its identity was made in, and *own then says
// so. Inside the save's transaction, before its entry is journalled: lastSequence is the journal's
// last position then.
bool settle(SqliteStatementCache &statements, const QString &path, qint64 lastSequence, bool *own);

} // namespace bookidentity
