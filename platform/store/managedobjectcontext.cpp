/*
 * Owns the objects of one store and tracks their pending changes. Objects not yet saved live in
 * m_unsaved keyed by pointer, saved ones in m_registered keyed by store key, and deleted ones are
 * moved into m_gone rather than destroyed. m_inserted, m_updated and m_deleted list what save
 * hands to the store's write; didSave then gives inserted objects their keys and clears the lists.
 * Fetches and relationship reads turn store rows into objects through materialize, at most one
 * object per key, and add in-memory objects judged as they now stand. Objects report their changes
 * through objectDidChange and notify.
 */
#include "platform/store/managedobjectcontext.h"

#include "platform/store/managedobjectmodel.h"
#include "platform/store/persistentstore.h"

#include <QSet>

#include <algorithm>

namespace {

// The comparisons of the predicate the store can test on its integer columns exactly as the
// predicate tests the values: equality of a stored integer or boolean with a constant.
PersistentStore::IntegerEqualities storedEqualities(const EntityDescription &entity,
                                                    const Predicate &predicate)
{
    PersistentStore::IntegerEqualities equalities;
    for (const Predicate::Comparison &comparison : predicate.comparisons()) {
        const AttributeDescription *attribute = entity.attribute(comparison.key);
        // A comparison against a variable, with a null constant, or on a transient attribute is
        // left to predicate.matches afterwards.
        if (!attribute || attribute->transient || comparison.op != Predicate::Operator::Equal ||
            !comparison.variable.isEmpty() || comparison.value.isNull())
            continue;
        // A Boolean constant becomes 1 or 0. Example: count == 3 gives {count, 3}, while count > 3
        // is not passed on.
        if (attribute->type == AttributeType::Integer || attribute->type == AttributeType::Boolean)
            equalities.append({attribute->name, comparison.value.toLongLong()});
    }
    return equalities;
}

} // namespace

ManagedObjectContext::ManagedObjectContext(std::shared_ptr<PersistentStore> store)
    : m_store(std::move(store))
{}

ManagedObjectContext::~ManagedObjectContext() = default;

const ManagedObjectModel &ManagedObjectContext::model() const
{
    return m_store->model();
}

// An unknown entity name gives nullptr.
ManagedObject *ManagedObjectContext::insertNewObject(const QString &entityName)
{
    const EntityDescription *entity = model().entity(entityName);
    if (!entity)
        return nullptr;
    std::unique_ptr<ManagedObject> made = entity->makeObject();
    ManagedObject *object = made.get();
    object->m_entity = entity;
    object->m_context = this;
    // An unsaved object has key 0 and a temporary number that increases through the context, so
    // two inserted objects never share an ID.
    object->m_id = {entityName, m_store->identifier(), 0, m_nextTemporaryNumber++};
    object->m_state = ManagedObject::State::Inserted;
    object->m_values.resize(size_t(entity->attributes().size()));
    object->m_slots.resize(size_t(entity->relationships().size()));
    m_unsaved.emplace(object, std::move(made));
    m_inserted.append(object);
    // Runs after the object is listed, and writes it makes do not add it to m_updated, since
    // objectDidChange ignores inserted objects.
    object->awakeFromInsert();
    return object;
}

void ManagedObjectContext::deleteObject(ManagedObject *object)
{
    // Objects of another context, objects already deleted and null are ignored.
    if (!object || object->m_context != this || object->isDeleted())
        return;
    const QList<RelationshipDescription> &relationships = object->entity().relationships();
    for (const RelationshipDescription &relationship : relationships) {
        if (relationship.toMany) {
            // The loop runs over the copy toMany returns, so removing members does not disturb it.
            for (ManagedObject *member : object->toMany(relationship.name))
                object->removeFromMany(relationship.name, member);
        } else {
            object->setToOne(relationship.name, nullptr);
        }
    }
    // Unlinking above may have listed the object as updated; that is undone because a delete
    // replaces the update.
    m_updated.removeAll(object);
    object->m_updated = false;
    // An object never saved is dropped outright, since the store has no row for it.
    if (object->isInserted()) {
        m_inserted.removeAll(object);
        object->m_state = ManagedObject::State::Forgotten;
        forget(object);
        return;
    }
    object->m_state = ManagedObject::State::Deleted;
    m_deleted.append(object);
}

// A temporary ID is held in m_unsaved, a saved one in m_registered; either way the owning pointer
// moves to m_gone.
void ManagedObjectContext::forget(ManagedObject *object)
{
    if (object->m_id.isTemporary()) {
        const auto found = m_unsaved.find(object);
        if (found != m_unsaved.end()) {
            m_gone.push_back(std::move(found->second));
            m_unsaved.erase(found);
        }
        return;
    }
    const auto found = m_registered.find(object->m_id.key);
    if (found != m_registered.end()) {
        m_gone.push_back(std::move(found->second));
        m_registered.erase(found);
    }
}

ManagedObject *ManagedObjectContext::objectRegisteredForID(const ObjectID &id) const
{
    // An ID of another store is never found here.
    if (id.storeIdentifier != m_store->identifier())
        return nullptr;
    if (!id.isTemporary()) {
        ManagedObject *object = registered(id.key);
        // The entity name is compared as well, because m_registered is keyed by key alone.
        return object && object->entity().name() == id.entityName ? object : nullptr;
    }
    // Temporary IDs are found by a linear search of m_inserted.
    for (ManagedObject *object : m_inserted) {
        if (object->m_id == id)
            return object;
    }
    return nullptr;
}

PersistentStore::HeldKey ManagedObjectContext::heldKey() const
{
    // The lambda holds this, so it is valid only while the context lives.
    return [this](qint64 key) {
        return m_registered.contains(key);
    };
}

ManagedObject *ManagedObjectContext::registered(qint64 key) const
{
    const auto found = m_registered.find(key);
    return found == m_registered.end() ? nullptr : found->second.get();
}

ManagedObject *ManagedObjectContext::materialize(const EntityDescription &entity,
                                                 const StoredRow &row)
{
    // A key already held gives the existing object unchanged, so edits in memory are not
    // overwritten by stored values.
    if (ManagedObject *known = registered(row.key))
        return known;
    std::unique_ptr<ManagedObject> made = entity.makeObject();
    ManagedObject *object = made.get();
    object->m_entity = &entity;
    object->m_context = this;
    object->m_id = {entity.name(), m_store->identifier(), row.key, 0};
    object->m_state = ManagedObject::State::Saved;
    object->m_values = row.values;
    object->m_slots.resize(size_t(entity.relationships().size()));
    for (qsizetype i = 0; i < entity.relationships().size(); ++i) {
        ManagedObject::Slot &slot = object->m_slots[size_t(i)];
        if (entity.relationships()[i].toMany) {
            slot.loaded = false;
        } else {
            slot.targetKey = row.targetKeys[size_t(i)];
            // A to-one slot keeps only its key, and counts as resolved when the key is 0, meaning
            // no target.
            slot.resolved = slot.targetKey == 0;
        }
    }
    m_registered.emplace(row.key, std::move(made));
    return object;
}

ManagedObject *ManagedObjectContext::objectForKey(const QString &entityName, qint64 key)
{
    // Key 0 stands for no target, so it never reaches the store.
    if (key == 0)
        return nullptr;
    // A deleted object held here reads as missing, even though its row is still stored.
    if (ManagedObject *known = registered(key))
        return known->isDeleted() ? nullptr : known;
    const EntityDescription *entity = model().entity(entityName);
    if (!entity)
        return nullptr;
    const std::optional<QList<StoredRow>> rows = m_store->row(*entity, key, nullptr);
    if (!rows || rows->isEmpty())
        return nullptr;
    return materialize(*entity, rows->first());
}

QList<ManagedObject *> ManagedObjectContext::loadMembers(ManagedObject &owner,
                                                         int relationshipIndex)
{
    QList<ManagedObject *> members;
    // An inserted owner has no stored members.
    if (owner.m_id.isTemporary())
        return members;
    const RelationshipDescription &relationship = owner.entity().relationships()[relationshipIndex];
    const EntityDescription *destination = model().entity(relationship.destinationEntity);
    if (!destination)
        return members;
    const RelationshipDescription *inverse = destination->relationship(relationship.inverseName);
    // With a to-one inverse the members are the rows whose inverse column holds the owner's key;
    // otherwise the store's member keys are resolved one by one, and deleted ones drop out in
    // objectForKey.
    if (inverse && !inverse->toMany) {
        const int inverseIndex = destination->relationshipIndex(inverse->name);
        const std::optional<QList<StoredRow>> rows =
            m_store->rowsWhere(*destination, inverse->name, owner.m_id.key, heldKey(), nullptr);
        for (const StoredRow &row : rows.value_or(QList<StoredRow>{})) {
            // materialize returns the object already held, so toOneKey below reflects changes made
            // since the last save.
            ManagedObject *member = materialize(*destination, row);
            // A member moved elsewhere in this context no longer belongs here.
            if (!member->isDeleted() && member->toOneKey(inverseIndex) == owner.m_id.key)
                members.append(member);
        }
        return members;
    }
    const std::optional<QList<qint64>> keys =
        m_store->memberKeys(owner.entity(), relationship, owner.m_id.key, nullptr);
    for (qint64 key : keys.value_or(QList<qint64>{})) {
        if (ManagedObject *member = objectForKey(destination->name(), key))
            members.append(member);
    }
    return members;
}

void ManagedObjectContext::objectDidChange(ManagedObject &object)
{
    // Inserted objects are already in m_inserted, and deleted or forgotten ones must not come back
    // into a save.
    if (object.m_state != ManagedObject::State::Saved || object.m_updated)
        return;
    object.m_updated = true;
    m_updated.append(&object);
}

int ManagedObjectContext::addChangeObserver(ChangeObserver observer)
{
    m_observers.emplace_back(m_nextObserverToken, std::move(observer));
    // Tokens increase and are never reused, so removing a token does not remove a later observer.
    return m_nextObserverToken++;
}

void ManagedObjectContext::removeChangeObserver(int token)
{
    std::erase_if(m_observers, [token](const auto &entry) { return entry.first == token; });
}

void ManagedObjectContext::notify(const ChangeNotice &notice)
{
    // A copy, so an observer may remove itself or others while it is told.
    const std::vector<std::pair<int, ChangeObserver>> observers = m_observers;
    for (const auto &[token, observer] : observers)
        observer(notice);
}

std::optional<QList<ManagedObject *>>
ManagedObjectContext::executeFetchRequest(const FetchRequest &request, StoreError *error)
{
    const EntityDescription *entity = model().entity(request.entityName);
    if (!entity) {
        setStoreError(error,
                      StoreError::make(StoreError::UnknownEntity,
                                       QStringLiteral("No entity named ") + request.entityName));
        return std::nullopt;
    }
    QList<ManagedObject *> result;
    // A request for another store gives an empty list, not an error.
    if (request.affectedStore && request.affectedStore != m_store.get())
        return result;
    // The store picks the rows whose stored integers match; objects changed since the last save
    // are judged as they now stand, whatever their rows hold.
    const std::optional<QList<StoredRow>> rows =
        m_store->rows(*entity, storedEqualities(*entity, request.predicate), heldKey(), error);
    if (!rows)
        return std::nullopt;
    QList<ManagedObject *> candidates;
    QSet<qint64> read;
    for (const StoredRow &row : *rows) {
        candidates.append(materialize(*entity, row));
        read.insert(row.key);
    }
    const qsizetype stored = candidates.size();
    // Changed objects whose rows no longer match are added here: with count stored as 2 and now 3,
    // a request for count == 3 gets no row, but this loop adds the object.
    for (ManagedObject *object : std::as_const(m_updated)) {
        if (&object->entity() == entity && !read.contains(object->m_id.key))
            candidates.append(object);
    }
    // Sorting by key puts the added objects among the stored ones; without additions the rows keep
    // the store's order.
    if (candidates.size() > stored) {
        std::sort(candidates.begin(), candidates.end(),
                  [](ManagedObject *a, ManagedObject *b) { return a->m_id.key < b->m_id.key; });
    }
    // Inserted objects come last, in insertion order, since they all have key 0.
    for (ManagedObject *object : std::as_const(m_inserted)) {
        if (&object->entity() == entity)
            candidates.append(object);
    }
    // Deleted objects held in the context are dropped even when their rows still match.
    for (ManagedObject *object : std::as_const(candidates)) {
        if (!object->isDeleted() && request.predicate.matches(*object))
            result.append(object);
    }
    return result;
}

std::optional<QList<ManagedObject *>>
ManagedObjectContext::executeFetchTemplate(const QString &templateName,
                                           const QVariantMap &variables, StoreError *error)
{
    const std::optional<FetchRequest> request =
        model().fetchRequestFromTemplate(templateName, variables, error);
    if (!request)
        return std::nullopt;
    return executeFetchRequest(*request, error);
}

bool ManagedObjectContext::hasChanges() const
{
    return !m_inserted.isEmpty() || !m_updated.isEmpty() || !m_deleted.isEmpty();
}

bool ManagedObjectContext::save(StoreError *error)
{
    // Nothing is written and the store is not touched when there is nothing to save.
    if (!hasChanges())
        return true;
    // Any failing validation stops the save before the write, with every list left as it was.
    for (ManagedObject *object : std::as_const(m_inserted)) {
        if (!object->validateForInsert(error))
            return false;
    }
    // A validation may itself change an object (a date restamped), so take the list afterwards.
    const QList<ManagedObject *> updated = m_updated;
    for (ManagedObject *object : updated) {
        if (!object->validateForUpdate(error))
            return false;
    }
    const std::optional<QHash<ManagedObject *, qint64>> keys =
        m_store->write(m_inserted, m_updated, m_deleted, error);
    // On a failed write the pending lists stay, so a later save tries again.
    if (!keys)
        return false;
    didSave(*keys);
    return true;
}

void ManagedObjectContext::didSave(const QHash<ManagedObject *, qint64> &assignedKeys)
{
    for (ManagedObject *object : std::as_const(m_inserted)) {
        const auto found = m_unsaved.find(object);
        // An object without an assigned key gets 0.
        object->m_id.key = assignedKeys.value(object);
        object->m_id.temporaryNumber = 0;
        object->m_state = ManagedObject::State::Saved;
        // The owner moves from m_unsaved to m_registered under the new key, so later lookups by
        // key find it.
        m_registered.emplace(object->m_id.key, std::move(found->second));
        m_unsaved.erase(found);
    }
    for (ManagedObject *object : std::as_const(m_deleted)) {
        object->m_state = ManagedObject::State::Forgotten;
        forget(object);
    }
    // Runs after the inserted objects were moved in, so their flags are cleared too.
    for (auto &[key, object] : m_registered) {
        object->m_updated = false;
        for (ManagedObject::Slot &slot : object->m_slots)
            slot.changed = false;
    }
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
}
