#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <sqlite3.h>

// Bit flips on the pages of the index of the records' identifiers, as a failing disk leaves
// them, where the records' own pages stay whole. The book must be closed, its log written into
// the file. SQLite's own full check finds each of them; its quick check finds none.
namespace indexdamage {

constexpr qint64 kPageSize = 4096;

// The index's pages of that kind ("leaf" or "internal"), as SQLite's dbstat table tells them.
inline QList<qint64> pages(const QString &path, const char *kind)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *query = nullptr;
    QList<qint64> pages;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT pageno FROM dbstat WHERE name = 'sqlite_autoindex_records_1'"
                           " AND pagetype = ?1 ORDER BY pageno",
                           -1, &query, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(query, 1, kind, -1, SQLITE_STATIC);
        while (sqlite3_step(query) == SQLITE_ROW)
            pages << sqlite3_column_int64(query, 0);
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return pages;
}

// SQLite's check of the file ("integrity_check" or "quick_check"): "ok" for a sound one.
inline QString check(const QString &path, const char *pragma = "integrity_check")
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *query = nullptr;
    QString result;
    const QByteArray sql = QByteArray("PRAGMA ") + pragma;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
            SQLITE_OK &&
        sqlite3_prepare_v2(db, sql.constData(), -1, &query, nullptr) == SQLITE_OK) {
        while (sqlite3_step(query) == SQLITE_ROW)
            result +=
                QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(query, 0)));
    } else {
        result = QString::fromUtf8(sqlite3_errmsg(db));
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return result;
}

// Changes the page's bytes in place; false when the page is not in the file.
template <typename Change> bool changePage(const QString &path, qint64 page, Change change)
{
    QFile file(path);
    if (page < 1 || !file.open(QIODevice::ReadWrite) || !file.seek((page - 1) * kPageSize))
        return false;
    QByteArray bytes = file.read(kPageSize);
    if (bytes.size() != kPageSize)
        return false;
    if (!change(bytes))
        return false;
    return file.seek((page - 1) * kPageSize) && file.write(bytes) == kPageSize;
}

// The index entry of the identifier, in whichever leaf holds it: the change is given the page
// and where the identifier's bytes start in it.
template <typename Change>
bool changeEntry(const QString &path, const QString &uniqueId, Change change)
{
    const QByteArray key = uniqueId.toUtf8();
    for (const qint64 page : pages(path, "leaf")) {
        bool found = false;
        const bool changed = changePage(path, page, [&](QByteArray &bytes) {
            const qsizetype at = bytes.indexOf(key);
            found = at >= 0;
            return found && change(bytes, at, key.size());
        });
        if (found)
            return changed;
    }
    return false;
}

} // namespace indexdamage
