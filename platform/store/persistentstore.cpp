/*
 * Maps the model's entities onto SQLite tables through Qt's SQL module and runs a context's reads
 * and writes over one named connection per store. open adds the connection, turns on WAL
 * journaling, creates any missing tables and reads or creates the store's identifier. select and
 * its wrappers turn rows into StoredRow values, leaving out the columns of keys the caller already
 * holds. write runs one save in a single immediate transaction through Writer: it reserves keys
 * from the metadata counter, deletes, inserts, updates, then rewrites many-to-many pair tables,
 * and hands back the assigned keys only after COMMIT succeeds.
 */
#include "platform/store/persistentstore.h"

#include "platform/defaults/privatepaths.h"
#include "platform/store/entitydescription.h"
#include "platform/store/managedobject.h"
#include "platform/store/managedobjectmodel.h"
#include "platform/store/sqliterowstatement.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <map>

namespace {

// First column of every entity table, the integer key that ObjectID keys hold; select reads it at
// index 0 and the writer binds it first.
const QString kKeyColumn = QStringLiteral("Z_PK");
// Name/value rows: the store's 'identifier' and the 'nextKey' counter from which assignKeys hands
// out keys for inserted objects.
const QString kMetadataTable = QStringLiteral("Z_METADATA");
// Passed as QSQLITE_BUSY_TIMEOUT, so a statement waits up to this many milliseconds for another
// connection's lock before failing.
constexpr int kBusyTimeoutMs = 10000;

// Double quotes make SQLite read the name as an identifier, so an attribute named like a keyword
// still works as a column.
QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

// Decimal goes into TEXT because toColumn writes it as its string form; the return after the
// switch covers a value outside the enumerators.
QString columnType(AttributeType type)
{
    switch (type) {
    case AttributeType::String:
    case AttributeType::Decimal:
        return QStringLiteral("TEXT");
    case AttributeType::Integer:
    case AttributeType::Boolean:
    case AttributeType::Date:
        return QStringLiteral("INTEGER");
    case AttributeType::Double:
        return QStringLiteral("REAL");
    case AttributeType::Binary:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

// Dates are kept as milliseconds since the epoch, so every program reads the same instant.
QVariant toColumn(AttributeType type, const QVariant &value)
{
    // A null value stays null for every type, so an unset attribute is stored as SQL NULL rather
    // than as 0 or an empty string.
    if (value.isNull())
        return {};
    switch (type) {
    case AttributeType::Date:
        return value.toDateTime().toMSecsSinceEpoch();
    case AttributeType::Boolean:
        // Stored as 1 or 0; fromColumn reads any nonzero integer back as true.
        return value.toBool() ? 1 : 0;
    case AttributeType::Integer:
        return value.toLongLong();
    case AttributeType::Double:
        return value.toDouble();
    case AttributeType::String:
    case AttributeType::Decimal:
        return value.toString();
    case AttributeType::Binary:
        return value.toByteArray();
    }
    return value;
}

// Inverse of toColumn: turns a column value back into the attribute's Qt type, and NULL back into
// an invalid QVariant.
QVariant fromColumn(AttributeType type, const QVariant &value)
{
    if (value.isNull())
        return {};
    switch (type) {
    case AttributeType::Date:
        // The same instant in UTC: a date in local time reads the zone again (a stat of the
        // zone file) when made and at every comparison, and a push snapshot reads 75,000.
        return QDateTime::fromMSecsSinceEpoch(value.toLongLong(), Qt::UTC);
    case AttributeType::Boolean:
        return value.toLongLong() != 0;
    case AttributeType::Integer:
        return value.toLongLong();
    case AttributeType::Double:
        return value.toDouble();
    case AttributeType::String:
    case AttributeType::Decimal:
        return value.toString();
    case AttributeType::Binary:
        return value.toByteArray();
    }
    return value;
}

// The kind is chosen from SQLite's message text: one naming a "UNIQUE constraint" (a clash on a
// UNIQUE attribute) becomes UniqueConstraint, anything else SqlFailure; the statement and native
// code go into the error's details.
StoreError sqlError(const QString &text, const QString &nativeCode, const QString &statement)
{
    const StoreError::Code code = text.contains(QStringLiteral("UNIQUE constraint"))
                                      ? StoreError::UniqueConstraint
                                      : StoreError::SqlFailure;
    return StoreError::make(
        code, text,
        {{QStringLiteral("statement"), statement}, {QStringLiteral("nativeCode"), nativeCode}});
}

StoreError sqlError(const QSqlError &error, const QString &statement)
{
    return sqlError(error.text(), error.nativeErrorCode(), statement);
}

// Many-to-many pairs are kept once, in a table named for the side whose "Entity.relationship"
// sorts first.
bool ownsPairs(const QString &entity, const RelationshipDescription &relationship)
{
    // Both sides compute the same answer. With Group.members and its inverse Person.groups,
    // "Group.members" <= "Person.groups" is true from Group's side and "Person.groups" <=
    // "Group.members" is false from Person's, so Group owns the pairs and its keys go in Z_OWNER.
    return entity + u'.' + relationship.name <=
           relationship.destinationEntity + u'.' + relationship.inverseName;
}

// True only when both the relationship and its inverse are to-many; an unknown destination or
// inverse counts as false, so no pair table is made or read for it.
bool isManyToMany(const ManagedObjectModel &model, const RelationshipDescription &relationship)
{
    if (!relationship.toMany)
        return false;
    const EntityDescription *destination = model.entity(relationship.destinationEntity);
    const RelationshipDescription *inverse =
        destination ? destination->relationship(relationship.inverseName) : nullptr;
    return inverse && inverse->toMany;
}

// Named for the owning side whichever side asks: Group.members and Person.groups both give
// "Z_Group_members".
QString pairTable(const QString &entity, const RelationshipDescription &relationship)
{
    if (ownsPairs(entity, relationship))
        return quoted(QStringLiteral("Z_") + entity + u'_' + relationship.name);
    return quoted(QStringLiteral("Z_") + relationship.destinationEntity + u'_' +
                  relationship.inverseName);
}

// The column order select reads and appendColumnValues writes: Z_PK, the non-transient attributes
// in model order, then one column per to-one relationship; to-many relationships have no column
// here.
QStringList storedColumns(const EntityDescription &entity)
{
    QStringList columns{kKeyColumn};
    for (const AttributeDescription &attribute : entity.attributes()) {
        if (!attribute.transient)
            columns.append(quoted(attribute.name));
    }
    for (const RelationshipDescription &relationship : entity.relationships()) {
        if (!relationship.toMany)
            columns.append(quoted(relationship.name));
    }
    return columns;
}

// One placeholder per stored column; an entity with two stored attributes and one to-one gives
// four columns and four "?".
QString insertStatement(const EntityDescription &entity)
{
    const QStringList columns = storedColumns(entity);
    return QStringLiteral("INSERT INTO ") + quoted(entity.name()) + QStringLiteral(" (") +
           columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
}

// Runs an unprepared statement; on failure it records SQLite's error with the statement text and
// returns false.
bool exec(QSqlQuery &query, const QString &statement, StoreError *error)
{
    if (query.exec(statement))
        return true;
    setStoreError(error, sqlError(query.lastError(), statement));
    return false;
}

} // namespace

// Only stores its arguments; open does the connecting, so a store is usable only as open returns
// it.
PersistentStore::PersistentStore(QString path, QString connection,
                                 std::shared_ptr<const ManagedObjectModel> model)
    : m_path(std::move(path))
    , m_connection(std::move(connection))
    , m_model(std::move(model))
{}

// The handle lives in an inner scope so it is gone before removeDatabase, which expects no
// QSqlDatabase copies of the connection to remain.
PersistentStore::~PersistentStore()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

// For a bundle name "Notes" this gives "Notes_v1.sql".
QString PersistentStore::fileName(const QString &bundleName)
{
    return QStringLiteral("%1_v1.%2").arg(bundleName, QStringLiteral("sql"));
}

std::shared_ptr<PersistentStore>
PersistentStore::open(const QString &path, std::shared_ptr<const ManagedObjectModel> model,
                      StoreError *error)
{
    // Shared by every open and atomic, so stores opened on different threads get distinct
    // connection names; Qt keys connections by name.
    static std::atomic<int> s_connections{0};
    const QString connection =
        QStringLiteral("tolvane-store-%1").arg(s_connections.fetch_add(1) + 1);
    // Made before the connection is added, so each early return below releases the store and its
    // destructor closes and removes the connection.
    std::shared_ptr<PersistentStore> store(new PersistentStore(path, connection, std::move(model)));
    // The store holds the account and every contact's pairing: made private before SQLite opens
    // it, which gives its journal files the store's mode. A file that cannot be made fails the
    // open with SQLite's own error.
    privatepaths::createFile(path);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kBusyTimeoutMs));
    if (!db.open()) {
        setStoreError(error, sqlError(db.lastError(), QStringLiteral("open ") + path));
        return nullptr;
    }
    QSqlQuery query(db);
    // WAL lets readers go on while a save writes; synchronous=NORMAL syncs less often than the
    // default FULL. Any failure here releases the store.
    if (!exec(query, QStringLiteral("PRAGMA journal_mode=WAL"), error) ||
        !exec(query, QStringLiteral("PRAGMA synchronous=NORMAL"), error) ||
        !store->createSchema(error) || !store->readIdentifier(error))
        return nullptr;
    return store;
}

bool PersistentStore::createSchema(StoreError *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QSqlQuery query(db);
    // The metadata table comes first; each entity's CREATE TABLE is later inserted right after it.
    QStringList statements{QStringLiteral("CREATE TABLE IF NOT EXISTS ") + kMetadataTable +
                           QStringLiteral(" (name TEXT PRIMARY KEY, value)")};
    for (const EntityDescription *entity : m_model->entities()) {
        // An INTEGER PRIMARY KEY column aliases SQLite's rowid.
        QStringList columns{kKeyColumn + QStringLiteral(" INTEGER PRIMARY KEY")};
        for (const AttributeDescription &attribute : entity->attributes()) {
            if (attribute.transient)
                continue;
            columns.append(quoted(attribute.name) + u' ' + columnType(attribute.type) +
                           (attribute.unique ? QStringLiteral(" UNIQUE") : QString()));
        }
        for (const RelationshipDescription &relationship : entity->relationships()) {
            if (!relationship.toMany) {
                // Each to-one relationship is an integer column of the target's key, indexed so
                // rowsWhere finds the rows pointing at one object without a scan.
                columns.append(quoted(relationship.name) + QStringLiteral(" INTEGER"));
                statements.append(
                    QStringLiteral("CREATE INDEX IF NOT EXISTS ") +
                    quoted(QStringLiteral("Z_") + entity->name() + u'_' + relationship.name) +
                    QStringLiteral(" ON ") + quoted(entity->name()) + u'(' +
                    quoted(relationship.name) + u')');
            } else if (isManyToMany(*m_model, relationship) &&
                       ownsPairs(entity->name(), relationship)) {
                // The pair table is created only from its owning side, so a many-to-many
                // relationship gets one table though both entities list it.
                statements.append(QStringLiteral("CREATE TABLE IF NOT EXISTS ") +
                                  pairTable(entity->name(), relationship) +
                                  QStringLiteral(" (Z_OWNER INTEGER, Z_MEMBER INTEGER)"));
            }
        }
        // Inserting at index 1 puts every CREATE TABLE ahead of every CREATE INDEX appended at the
        // end, so each index finds its table already made.
        statements.insert(1, QStringLiteral("CREATE TABLE IF NOT EXISTS ") +
                                 quoted(entity->name()) + QStringLiteral(" (") +
                                 columns.join(QStringLiteral(", ")) + u')');
    }
    // BEGIN IMMEDIATE takes the write lock at once, so two programs creating the schema together
    // wait on each other instead of failing midway; IF NOT EXISTS makes reopening a store change
    // nothing.
    if (!exec(query, QStringLiteral("BEGIN IMMEDIATE"), error))
        return false;
    for (const QString &statement : std::as_const(statements)) {
        if (!exec(query, statement, error)) {
            // Undoes the statements already run; the error kept is the failed statement's.
            query.exec(QStringLiteral("ROLLBACK"));
            return false;
        }
    }
    return exec(query, QStringLiteral("COMMIT"), error);
}

bool PersistentStore::readIdentifier(StoreError *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // INSERT OR IGNORE writes 'identifier' and 'nextKey' only into a new store; on later opens
    // both names exist and the fresh UUID is dropped, so the identifier stays fixed for the file.
    query.prepare(QStringLiteral("INSERT OR IGNORE INTO ") + kMetadataTable +
                  QStringLiteral(" (name, value) VALUES ('identifier', ?), ('nextKey', 1)"));
    query.addBindValue(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    if (!query.exec()) {
        setStoreError(error, sqlError(query.lastError(), query.lastQuery()));
        return false;
    }
    if (!exec(query,
              QStringLiteral("SELECT value FROM ") + kMetadataTable +
                  QStringLiteral(" WHERE name = 'identifier'"),
              error) ||
        !query.next())
        return false;
    m_identifier = query.value(0).toString();
    return true;
}

std::optional<QList<StoredRow>> PersistentStore::select(const EntityDescription &entity,
                                                        const QString &where,
                                                        const QVariantList &bindings,
                                                        const HeldKey &held, StoreError *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connection));
    // Forward-only, so Qt does not keep rows already stepped past.
    query.setForwardOnly(true);
    // Ordered by Z_PK, so rows come back in key order, and inserted ones in the order they were
    // saved.
    const QString statement = QStringLiteral("SELECT ") +
                              storedColumns(entity).join(QStringLiteral(", ")) +
                              QStringLiteral(" FROM ") + quoted(entity.name()) + where +
                              QStringLiteral(" ORDER BY ") + kKeyColumn;
    query.prepare(statement);
    for (const QVariant &binding : bindings)
        query.addBindValue(binding);
    if (!query.exec()) {
        setStoreError(error, sqlError(query.lastError(), statement));
        return std::nullopt;
    }
    const QList<AttributeDescription> &attributes = entity.attributes();
    const QList<RelationshipDescription> &relationships = entity.relationships();
    QList<StoredRow> rows;
    while (query.next()) {
        StoredRow row;
        row.key = query.value(0).toLongLong();
        // A held key gets a row with only its key: values and targetKeys stay empty and no column
        // is converted, as the object in memory already has them.
        if (held && held(row.key)) {
            rows.append(std::move(row));
            continue;
        }
        // Sized to all attributes and relationships so indices match the entity's lists; transient
        // and to-many slots keep their default values.
        row.values.resize(size_t(attributes.size()));
        row.targetKeys.resize(size_t(relationships.size()));
        // Starts past Z_PK and advances only for stored columns, keeping step with storedColumns.
        int column = 1;
        for (qsizetype i = 0; i < attributes.size(); ++i) {
            if (!attributes[i].transient)
                row.values[size_t(i)] = fromColumn(attributes[i].type, query.value(column++));
        }
        for (qsizetype i = 0; i < relationships.size(); ++i) {
            if (!relationships[i].toMany)
                row.targetKeys[size_t(i)] = query.value(column++).toLongLong();
        }
        rows.append(std::move(row));
    }
    return rows;
}

std::optional<QList<StoredRow>> PersistentStore::rows(const EntityDescription &entity,
                                                      const IntegerEqualities &equalities,
                                                      const HeldKey &held, StoreError *error)
{
    // Each equality becomes a bound "column = ?" joined with AND; none at all gives no WHERE, so
    // every row comes back.
    QStringList conditions;
    QVariantList bindings;
    for (const auto &[column, value] : equalities) {
        conditions.append(quoted(column) + QStringLiteral(" = ?"));
        bindings.append(value);
    }
    const QString where =
        conditions.isEmpty() ? QString()
                             : QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return select(entity, where, bindings, held, error);
}

std::optional<QList<StoredRow>> PersistentStore::rowsWhere(const EntityDescription &entity,
                                                           const QString &relationship, qint64 key,
                                                           const HeldKey &held, StoreError *error)
{
    // The rows whose to-one column holds the key, the many side of a one-to-many, found through
    // the index createSchema made.
    return select(entity, QStringLiteral(" WHERE ") + quoted(relationship) + QStringLiteral(" = ?"),
                  {key}, held, error);
}

std::optional<QList<StoredRow>> PersistentStore::row(const EntityDescription &entity, qint64 key,
                                                     StoreError *error)
{
    // At most one row, as Z_PK is the primary key; an empty list means the row is not in the
    // store. No held filter, so its columns are always read.
    return select(entity, QStringLiteral(" WHERE ") + kKeyColumn + QStringLiteral(" = ?"), {key},
                  {}, error);
}

std::optional<QList<qint64>>
PersistentStore::memberKeys(const EntityDescription &entity,
                            const RelationshipDescription &relationship, qint64 key,
                            StoreError *error)
{
    // The owning side's keys sit in Z_OWNER, so an owner selects Z_MEMBER by Z_OWNER and the other
    // side selects Z_OWNER by Z_MEMBER.
    const bool owner = ownsPairs(entity.name(), relationship);
    const QString statement =
        (owner ? QStringLiteral("SELECT Z_MEMBER FROM ") : QStringLiteral("SELECT Z_OWNER FROM ")) +
        pairTable(entity.name(), relationship) +
        (owner ? QStringLiteral(" WHERE Z_OWNER = ?") : QStringLiteral(" WHERE Z_MEMBER = ?"));
    QSqlQuery query(QSqlDatabase::database(m_connection));
    query.prepare(statement);
    query.addBindValue(key);
    if (!query.exec()) {
        setStoreError(error, sqlError(query.lastError(), statement));
        return std::nullopt;
    }
    QList<qint64> keys;
    while (query.next())
        keys.append(query.value(0).toLongLong());
    return keys;
}

// The statements of one save, run inside one transaction.
struct PersistentStore::Writer
{
    PersistentStore &store;
    QSqlDatabase db;
    // Keys for this save's inserted objects, filled by assignKeys before any row is written and
    // returned by write after COMMIT.
    QHash<ManagedObject *, qint64> assigned;
    // One prepared insert per entity name, built on first use and reused for every object of that
    // entity.
    std::map<QString, std::unique_ptr<SqliteRowStatement>> inserts;
    QHash<QString, QSqlQuery> updates;
    StoreError *error;

    qint64 keyOf(const ManagedObject *object) const
    {
        if (!object)
            return 0;
        // The stored key, else the key assigned in this save; 0 for nullptr or an object with
        // neither, which columns store as NULL.
        return object->m_id.key != 0 ? object->m_id.key
                                     : assigned.value(const_cast<ManagedObject *>(object));
    }

    bool run(QSqlQuery &query)
    {
        if (query.exec())
            return true;
        setStoreError(error, sqlError(query.lastError(), query.lastQuery()));
        return false;
    }

    // Reserves a block of consecutive keys: with nextKey 40 and three inserted objects they get
    // 40, 41 and 42 and 43 is written back. The counter moves inside the save's transaction, so a
    // rollback returns it too, and keys of deleted rows are not handed out again.
    bool assignKeys(const QList<ManagedObject *> &inserted)
    {
        QSqlQuery query(db);
        if (!exec(query,
                  QStringLiteral("SELECT value FROM ") + kMetadataTable +
                      QStringLiteral(" WHERE name = 'nextKey'"),
                  error) ||
            !query.next())
            return false;
        qint64 next = query.value(0).toLongLong();
        for (ManagedObject *object : inserted)
            assigned.insert(object, next++);
        query.prepare(QStringLiteral("UPDATE ") + kMetadataTable +
                      QStringLiteral(" SET value = ? WHERE name = 'nextKey'"));
        query.addBindValue(next);
        return run(query);
    }

    // The stored values of the object's columns after its key: attributes, then to-one keys.
    void appendColumnValues(std::vector<QVariant> &values, ManagedObject &object) const
    {
        const EntityDescription &entity = object.entity();
        for (qsizetype i = 0; i < entity.attributes().size(); ++i) {
            const AttributeDescription &attribute = entity.attributes()[i];
            if (!attribute.transient)
                values.push_back(toColumn(attribute.type, object.m_values[size_t(i)]));
        }
        for (qsizetype i = 0; i < entity.relationships().size(); ++i) {
            if (entity.relationships()[i].toMany)
                continue;
            const ManagedObject::Slot &slot = object.m_slots[size_t(i)];
            // An unresolved slot still holds the key read from the store; a resolved one holds an
            // object, possibly inserted in this save, whose key keyOf finds.
            const qint64 target = slot.resolved ? keyOf(slot.target) : slot.targetKey;
            values.push_back(target == 0 ? QVariant() : QVariant(target));
        }
    }

    // The key is bound first, then the columns, matching insertStatement's column order.
    bool insert(ManagedObject &object)
    {
        const EntityDescription &entity = object.entity();
        std::unique_ptr<SqliteRowStatement> &insert = inserts[entity.name()];
        if (!insert)
            insert = std::make_unique<SqliteRowStatement>(db, insertStatement(entity));
        std::vector<QVariant> values{keyOf(&object)};
        appendColumnValues(values, object);
        if (insert->run(values))
            return true;
        // The error carries the SQLite text and code from the row statement and the insert's
        // statement text.
        setStoreError(error, sqlError(insert->errorText(), QString::number(insert->errorCode()),
                                      insertStatement(entity)));
        return false;
    }

    bool update(ManagedObject &object)
    {
        const EntityDescription &entity = object.entity();
        // Every stored column but Z_PK is set, changed or not.
        QStringList assignments = storedColumns(entity).mid(1);
        // An entity with only a key has nothing to set, so its update succeeds without touching
        // the store.
        if (assignments.isEmpty())
            return true;
        auto found = updates.find(entity.name());
        if (found == updates.end()) {
            for (QString &column : assignments)
                column += QStringLiteral(" = ?");
            QSqlQuery query(db);
            const QString statement =
                QStringLiteral("UPDATE ") + quoted(entity.name()) + QStringLiteral(" SET ") +
                assignments.join(QStringLiteral(", ")) + QStringLiteral(" WHERE ") + kKeyColumn +
                QStringLiteral(" = ?");
            if (!query.prepare(statement)) {
                setStoreError(error, sqlError(query.lastError(), statement));
                return false;
            }
            found = updates.insert(entity.name(), query);
        }
        QSqlQuery &query = *found;
        std::vector<QVariant> values;
        appendColumnValues(values, object);
        for (const QVariant &value : values)
            query.addBindValue(value);
        // Bound last, for the WHERE clause.
        query.addBindValue(object.m_id.key);
        if (!run(query))
            return false;
        // No row affected means the row was deleted by another writer since it was read; this
        // becomes a MergeConflict, and write rolls the whole save back.
        if (query.numRowsAffected() == 1)
            return true;
        setStoreError(error, StoreError::make(StoreError::MergeConflict,
                                              QStringLiteral("The row of ") +
                                                  object.m_id.uriRepresentation() +
                                                  QStringLiteral(" is gone from the store")));
        return false;
    }

    // Deletes the rows of the keys and their many-to-many pairs a run of consecutive keys at a
    // time: a snapshot replaces tens of thousands of rows that were inserted together.
    bool removeRows(const EntityDescription &entity, QList<qint64> keys)
    {
        QList<QSqlQuery> statements;
        // The entity table plus each pair table on the column that holds this entity's keys; each
        // gets one "DELETE ... BETWEEN ? AND ?".
        QStringList tables{quoted(entity.name()) + QStringLiteral(" WHERE ") + kKeyColumn};
        for (const RelationshipDescription &relationship : entity.relationships()) {
            if (isManyToMany(*store.m_model, relationship))
                tables.append(pairTable(entity.name(), relationship) +
                              (ownsPairs(entity.name(), relationship)
                                   ? QStringLiteral(" WHERE Z_OWNER")
                                   : QStringLiteral(" WHERE Z_MEMBER")));
        }
        for (const QString &table : std::as_const(tables)) {
            const QString statement =
                QStringLiteral("DELETE FROM ") + table + QStringLiteral(" BETWEEN ? AND ?");
            QSqlQuery query(db);
            if (!query.prepare(statement)) {
                setStoreError(error, sqlError(query.lastError(), statement));
                return false;
            }
            statements.append(query);
        }
        // Sorting lets each run of consecutive keys be one range: keys 7, 3, 4, 5, 9 become 3..5,
        // 7..7 and 9..9, three runs of each statement. Only consecutive keys join a run, so no
        // kept row falls inside a range.
        std::sort(keys.begin(), keys.end());
        for (qsizetype first = 0; first < keys.size();) {
            qsizetype last = first;
            while (last + 1 < keys.size() && keys[last + 1] == keys[last] + 1)
                ++last;
            for (QSqlQuery &query : statements) {
                query.addBindValue(keys[first]);
                query.addBindValue(keys[last]);
                if (!run(query))
                    return false;
            }
            first = last + 1;
        }
        return true;
    }

    bool remove(const QList<ManagedObject *> &deleted)
    {
        // By entity, in the order the entities first come.
        QList<const EntityDescription *> entities;
        QHash<const EntityDescription *, QList<qint64>> keys;
        // Keys are grouped by entity in the order each entity first appears, so each entity's
        // deletes run together.
        for (const ManagedObject *object : deleted) {
            const EntityDescription *entity = &object->entity();
            if (!keys.contains(entity))
                entities.append(entity);
            keys[entity].append(object->m_id.key);
        }
        for (const EntityDescription *entity : std::as_const(entities)) {
            if (!removeRows(*entity, keys.value(entity)))
                return false;
        }
        return true;
    }

    // Rewrites the pairs of every changed many-to-many set held on its owning side.
    bool writePairs(ManagedObject &object)
    {
        const EntityDescription &entity = object.entity();
        for (qsizetype i = 0; i < entity.relationships().size(); ++i) {
            const RelationshipDescription &relationship = entity.relationships()[i];
            const ManagedObject::Slot &slot = object.m_slots[size_t(i)];
            // Skips unchanged slots, other relationships and the non-owning side; an owned set is
            // rewritten whole by deleting the owner's pairs and inserting one row per current
            // member.
            if (!slot.changed || !isManyToMany(*store.m_model, relationship) ||
                !ownsPairs(entity.name(), relationship))
                continue;
            const QString table = pairTable(entity.name(), relationship);
            QSqlQuery query(db);
            query.prepare(QStringLiteral("DELETE FROM ") + table +
                          QStringLiteral(" WHERE Z_OWNER = ?"));
            // The owner may have been inserted in this save, so keyOf supplies its assigned key.
            query.addBindValue(keyOf(&object));
            if (!run(query))
                return false;
            for (const ManagedObject *member : slot.members) {
                query.prepare(QStringLiteral("INSERT INTO ") + table +
                              QStringLiteral(" (Z_OWNER, Z_MEMBER) VALUES (?, ?)"));
                query.addBindValue(keyOf(&object));
                // A member inserted in this save also gets its assigned key here.
                query.addBindValue(keyOf(member));
                if (!run(query))
                    return false;
            }
        }
        return true;
    }
};

std::optional<QHash<ManagedObject *, qint64>>
PersistentStore::write(const QList<ManagedObject *> &inserted,
                       const QList<ManagedObject *> &updated, const QList<ManagedObject *> &deleted,
                       StoreError *error)
{
    Writer writer{*this, QSqlDatabase::database(m_connection), {}, {}, {}, error};
    QSqlQuery control(writer.db);
    if (!exec(control, QStringLiteral("BEGIN IMMEDIATE"), error))
        return std::nullopt;
    // Deletes run before inserts, so an inserted row does not meet a UNIQUE value of a row this
    // same save removes; && stops at the first failure and keeps that error.
    bool ok = writer.assignKeys(inserted) && writer.remove(deleted);
    for (ManagedObject *object : inserted)
        ok = ok && writer.insert(*object);
    for (ManagedObject *object : updated)
        ok = ok && writer.update(*object);
    // Pairs are written after all rows, with every key already known from assigned.
    for (ManagedObject *object : inserted)
        ok = ok && writer.writePairs(*object);
    for (ManagedObject *object : updated)
        ok = ok && writer.writePairs(*object);
    // The prepared statements are released before COMMIT or ROLLBACK, so none outlives the
    // transaction.
    writer.inserts.clear();
    writer.updates.clear();
    if (ok && exec(control, QStringLiteral("COMMIT"), error))
        return writer.assigned;
    // Any failure undoes every statement, the nextKey advance included, and write returns nullopt.
    control.exec(QStringLiteral("ROLLBACK"));
    return std::nullopt;
}
