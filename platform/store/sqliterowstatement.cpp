#include "platform/store/sqliterowstatement.h"

#include <QSqlDriver>

#include <sqlite3.h>

namespace {

sqlite3 *handleOf(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// The values live in the caller's list until the statement has run, so SQLite need not copy them.
int bind(sqlite3_stmt *statement, int position, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return sqlite3_bind_null(statement, position);
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, position, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, position, value.toDouble());
    case QMetaType::QByteArray: {
        const QByteArray &bytes = *static_cast<const QByteArray *>(value.constData());
        if (bytes.isNull())
            return sqlite3_bind_null(statement, position);
        return sqlite3_bind_blob(statement, position, bytes.isEmpty() ? "" : bytes.constData(),
                                 int(bytes.size()), SQLITE_STATIC);
    }
    case QMetaType::QString: {
        const QString &text = *static_cast<const QString *>(value.constData());
        if (text.isNull())
            return sqlite3_bind_null(statement, position);
        return sqlite3_bind_text16(statement, position,
                                   text.isEmpty() ? static_cast<const void *>(u"") : text.utf16(),
                                   int(text.size() * sizeof(char16_t)), SQLITE_STATIC);
    }
    default:
        break;
    }
    const QString text = value.toString();
    return sqlite3_bind_text16(statement, position, text.utf16(),
                               int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
}

} // namespace

SqliteRowStatement::SqliteRowStatement(const QSqlDatabase &db, const QString &statement)
    : m_db(handleOf(db))
{
    if (!m_db) {
        m_errorText = QStringLiteral("The store's connection has no SQLite handle");
        m_errorCode = SQLITE_MISUSE;
        return;
    }
    if (sqlite3_prepare_v2(m_db, statement.toUtf8().constData(), -1, &m_statement, nullptr) !=
        SQLITE_OK)
        noteError();
}

SqliteRowStatement::~SqliteRowStatement()
{
    sqlite3_finalize(m_statement);
}

bool SqliteRowStatement::run(const std::vector<QVariant> &values)
{
    if (!m_statement)
        return false;
    bool ok = true;
    for (size_t i = 0; ok && i < values.size(); ++i)
        ok = bind(m_statement, int(i) + 1, values[i]) == SQLITE_OK;
    ok = ok && sqlite3_step(m_statement) == SQLITE_DONE;
    if (!ok)
        noteError();
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    return ok;
}

void SqliteRowStatement::noteError()
{
    m_errorText = QString::fromUtf8(sqlite3_errmsg(m_db));
    m_errorCode = sqlite3_extended_errcode(m_db);
}
