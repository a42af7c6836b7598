/*
 * Keeps one row per record and property holding the time of its last edit, as milliseconds since
 * the epoch. write upserts a row for each given property, forget drops all of a record's rows, and
 * timesOf reads them back as UTC times. All three run their statements through the shared
 * statement cache.
 */
#include "platform/addressbook/sqlite/edittimes.h"

#include "platform/addressbook/sqlite/sqlitestatement.h"
#include "platform/addressbook/sqlite/sqlitestatementcache.h"

const char *EditTimes::createTableSql()
{
    return "CREATE TABLE IF NOT EXISTS edit_times (uid TEXT NOT NULL, property TEXT NOT NULL,"
           " time INTEGER NOT NULL, PRIMARY KEY (uid, property))";
}

bool EditTimes::write(const QString &uniqueId, const QSet<QString> &properties,
                      const QDateTime &time)
{
    // On a repeated pair only the time is replaced, so the pair stays the key of one row.
    SqliteStatement upsert(*m_statements,
                           "INSERT INTO edit_times (uid, property, time) VALUES (?1, ?2, ?3)"
                           " ON CONFLICT (uid, property) DO UPDATE SET time = ?3");
    for (const QString &property : properties) {
        // The one statement serves every property, so it is reset before rebinding; an empty set
        // writes nothing and returns true.
        upsert.reset();
        upsert.bind(1, uniqueId);
        upsert.bind(2, property);
        upsert.bind(3, time.toMSecsSinceEpoch());
        // The first failing row ends the loop with false, and the remaining properties are not
        // tried.
        if (!upsert.run())
            return false;
    }
    return true;
}

bool EditTimes::forget(const QString &uniqueId)
{
    SqliteStatement remove(*m_statements, "DELETE FROM edit_times WHERE uid = ?1");
    remove.bind(1, uniqueId);
    return remove.run();
}

QHash<QString, QDateTime> EditTimes::timesOf(const QString &uniqueId) const
{
    SqliteStatement query(*m_statements, "SELECT property, time FROM edit_times WHERE uid = ?1");
    query.bind(1, uniqueId);
    QHash<QString, QDateTime> times;
    // A property with no row is simply absent from the hash.
    while (query.next())
        times.insert(query.text(0), QDateTime::fromMSecsSinceEpoch(query.integer(1), Qt::UTC));
    return times;
}
