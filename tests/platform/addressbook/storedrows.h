#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

// The book's file as SQLite alone sees it, for tests that damage a record's row or look at it.
namespace storedrows {

inline bool runSql(const QString &path, const QString &sql)
{
    sqlite3 *db = nullptr;
    const bool ok =
        sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
        sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Bytes that are no SQLite database in place of the whole file, as a foreign program's write
// leaves it.
inline bool writeNoise(const QString &path)
{
    QFile file(path);
    const QByteArray noise(8192, '\x5a');
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(noise) == noise.size();
}

// Random bytes over the record's body, where SQLite's own check of the file still passes.
inline bool damageBody(const QString &path, const QString &uniqueId)
{
    return runSql(
        path,
        QStringLiteral("UPDATE records SET body = randomblob(300) WHERE uid = '%1'").arg(uniqueId));
}

// The record's row as stored, its body as hexadecimal text; empty when there is no row.
inline QString row(const QString &path, const QString &uniqueId)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *query = nullptr;
    QString row;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db,
                           "SELECT kind, typeof(body), length(body), hex(body) FROM records"
                           " WHERE uid = ?1",
                           -1, &query, nullptr) == SQLITE_OK) {
        const QByteArray id = uniqueId.toUtf8();
        sqlite3_bind_text(query, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(query) == SQLITE_ROW) {
            for (int column = 0; column < 4; ++column)
                row += QString::fromUtf8(
                           reinterpret_cast<const char *>(sqlite3_column_text(query, column))) +
                       u'|';
        }
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return row;
}

} // namespace storedrows
