#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A statement run once a row through SQLite's own interface, on the handle of the store's Qt
// connection and so inside its transaction: binding through QSqlQuery costs more than SQLite's
// write itself when a save inserts tens of thousands of rows.
class SqliteRowStatement
{
public:
    SqliteRowStatement(const QSqlDatabase &db, const QString &statement);
    ~SqliteRowStatement();
    SqliteRowStatement(const SqliteRowStatement &) = delete;
    SqliteRowStatement &operator=(const SqliteRowStatement &) = delete;

    bool isValid() const { return m_statement != nullptr; }
    // Binds the values in order, as the Qt driver would (an invalid value, a null text and a null
    // byte array as NULL), runs the statement and readies it for the next row; false on failure.
    bool run(const std::vector<QVariant> &values);
    // SQLite's message and code of the last failure.
    const QString &errorText() const { return m_errorText; }
    int errorCode() const { return m_errorCode; }

private:
    void noteError();

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_errorText;
    int m_errorCode = 0;
};
