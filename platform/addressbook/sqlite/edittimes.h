#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>

class SqliteStatementCache;

// When each property of a record was last changed by an edit, by the save that wrote it: a link
// write (the identifier and stamps of a linked copy) is no edit and leaves the time alone. A sync
// that finds a property changed on both sides keeps the later change, and the record's own
// modification date is the time of its last edit of any property. Kept as long as the record,
// whatever the change journal keeps; written in the save's transaction.
class EditTimes
{
public:
    explicit EditTimes(SqliteStatementCache *statements)
        : m_statements(statements)
    {}

    static const char *createTableSql();

    bool write(const QString &uniqueId, const QSet<QString> &properties, const QDateTime &time);
    bool forget(const QString &uniqueId);
    // The time of each property an edit changed since the times were kept; a property missing
    // was not edited since (or the times cannot be read).
    QHash<QString, QDateTime> timesOf(const QString &uniqueId) const;

private:
    SqliteStatementCache *m_statements;
};
