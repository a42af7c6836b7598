/*
 * Keeps one store object's attribute values and relationship slots and keeps both sides of each
 * relationship in step. Attribute values sit in m_values and relationship slots in m_slots, each
 * in the order of the entity's descriptions, and both are looked up by name through the entity. A
 * saved object's relationship slots are filled on first read through the context's loadMembers and
 * objectForKey. Every write ends in markChanged, so the context lists the object as updated. The
 * public relationship setters change this side first, then the target's inverse side and that of
 * any former partner, with a notice before and after each step.
 */
#include "platform/store/managedobject.h"

#include "platform/store/entitydescription.h"
#include "platform/store/managedobjectcontext.h"

#include <QDebug>

namespace {

// Integer-typed values pass for Double, but no floating value passes for Integer: QVariant(3) fits
// both kinds, QVariant(3.0) only Double. A Decimal must be a QString that parses as a number, so
// "1.5" fits and "abc" does not.
bool hasType(AttributeType type, const QVariant &value)
{
    const int id = value.metaType().id();
    switch (type) {
    case AttributeType::String:
        return id == QMetaType::QString;
    case AttributeType::Decimal: {
        bool ok = false;
        value.toString().toDouble(&ok);
        return id == QMetaType::QString && ok;
    }
    case AttributeType::Integer:
        return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
               id == QMetaType::ULongLong || id == QMetaType::Long || id == QMetaType::Short;
    case AttributeType::Double:
        return id == QMetaType::Double || id == QMetaType::Float || id == QMetaType::Int ||
               id == QMetaType::LongLong;
    case AttributeType::Boolean:
        return id == QMetaType::Bool;
    case AttributeType::Date:
        return id == QMetaType::QDateTime;
    case AttributeType::Binary:
        return id == QMetaType::QByteArray;
    }
    // Reached only for a value outside the listed enumerators.
    return false;
}

} // namespace

ManagedObject::~ManagedObject() = default;

// Gives -1 for an unknown key, and every caller checks for it before indexing m_values.
int ManagedObject::attributeIndexOrWarn(const QString &key) const
{
    const int index = m_entity->attributeIndex(key);
    if (index < 0)
        qWarning() << m_entity->name() << "has no attribute" << key;
    return index;
}

QVariant ManagedObject::value(const QString &key) const
{
    const int index = attributeIndexOrWarn(key);
    return index < 0 ? QVariant() : m_values[size_t(index)];
}

void ManagedObject::setValue(const QString &key, const QVariant &value)
{
    const int index = attributeIndexOrWarn(key);
    if (index < 0)
        return;
    // The notices bracket the write, so observers see the old value on the prior notice and the
    // new one afterwards.
    willChangeValueForKey(key);
    storeValue(index, value);
    didChangeValueForKey(key);
}

void ManagedObject::setPrimitiveValue(const QString &key, const QVariant &value)
{
    const int index = attributeIndexOrWarn(key);
    if (index >= 0)
        storeValue(index, value);
}

// No type check happens here; a wrong type is caught only by validateValues before a save.
void ManagedObject::storeValue(int index, const QVariant &value)
{
    m_values[size_t(index)] = value;
    markChanged();
}

void ManagedObject::willChangeValueForKey(const QString &key)
{
    announce(key, ChangeNotice::Kind::Setting, true);
}

void ManagedObject::didChangeValueForKey(const QString &key)
{
    announce(key, ChangeNotice::Kind::Setting, false);
}

void ManagedObject::announce(const QString &key, ChangeNotice::Kind kind, bool prior,
                             const QList<ManagedObject *> &members)
{
    // Without a context or without observers no notice is built at all.
    if (m_context && m_context->hasChangeObservers())
        m_context->notify({this, key, kind, prior, members});
}

// Stops at the first attribute that fails, so the error names only that one. A null value is
// allowed only for an optional or transient attribute, while a transient value that is set is
// still checked for its type.
bool ManagedObject::validateValues(StoreError *error) const
{
    const QList<AttributeDescription> &attributes = m_entity->attributes();
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        const AttributeDescription &attribute = attributes[i];
        const QVariant &value = m_values[size_t(i)];
        const QVariantMap info{{QStringLiteral("entity"), m_entity->name()},
                               {QStringLiteral("key"), attribute.name}};
        if (value.isNull()) {
            if (attribute.optional || attribute.transient)
                continue;
            setStoreError(error,
                          StoreError::make(StoreError::MissingMandatoryValue,
                                           attribute.name + QStringLiteral(" is a required value."),
                                           info));
            return false;
        }
        if (!hasType(attribute.type, value)) {
            setStoreError(error, StoreError::make(
                                     StoreError::InvalidValueType,
                                     attribute.name + QStringLiteral(" has a wrong type."), info));
            return false;
        }
    }
    return true;
}

// Null attributes are left out, so an object with no values shows an empty pair of braces.
QString ManagedObject::description() const
{
    QStringList parts;
    const QList<AttributeDescription> &attributes = m_entity->attributes();
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        const QVariant &value = m_values[size_t(i)];
        if (!value.isNull())
            parts.append(attributes[i].name + QStringLiteral(" = ") + value.toString());
    }
    return u'<' + m_entity->name() + u' ' + m_id.uriRepresentation() + QStringLiteral("> { ") +
           parts.join(QStringLiteral("; ")) + QStringLiteral(" }");
}

int ManagedObject::relationshipIndexOrWarn(const QString &key, bool toMany) const
{
    const int index = m_entity->relationshipIndex(key);
    // A relationship of the other kind counts as missing: asking toOne for a to-many key warns and
    // gives -1.
    if (index < 0 || m_entity->relationships()[index].toMany != toMany) {
        qWarning() << m_entity->name() << "has no" << (toMany ? "to-many" : "to-one")
                   << "relationship" << key;
        return -1;
    }
    return index;
}

// A to-many slot is read once through loadMembers, a to-one target once by its stored key. Slots
// of inserted objects start loaded and resolved, so they never reach the store.
ManagedObject::Slot &ManagedObject::loadedSlot(int index)
{
    Slot &slot = m_slots[size_t(index)];
    const bool toMany = m_entity->relationships()[index].toMany;
    if (toMany && !slot.loaded) {
        slot.members = m_context->loadMembers(*this, index);
        slot.loaded = true;
    } else if (!toMany && !slot.resolved) {
        slot.target = m_context->objectForKey(m_entity->relationships()[index].destinationEntity,
                                              slot.targetKey);
        slot.resolved = true;
    }
    return slot;
}

// Gives the target's key without loading it, so loadMembers can test a row's current owner
// cheaply. A resolved slot answers from the pointer, which is 0 both for no target and for a
// target that is still inserted.
qint64 ManagedObject::toOneKey(int index) const
{
    const Slot &slot = m_slots[size_t(index)];
    if (!slot.resolved)
        return slot.targetKey;
    return slot.target ? slot.target->m_id.key : 0;
}

void ManagedObject::markChanged()
{
    // The context lists only saved objects, and each only once.
    if (m_context)
        m_context->objectDidChange(*this);
}

int ManagedObject::inverseIndex(int index, const ManagedObject &target) const
{
    // The inverse is found by name in the target's entity, so both sides must name each other.
    return target.m_entity->relationshipIndex(m_entity->relationships()[index].inverseName);
}

void ManagedObject::changeToOne(int index, ManagedObject *target)
{
    const QString &key = m_entity->relationships()[index].name;
    announce(key, ChangeNotice::Kind::Setting, true);
    Slot &slot = m_slots[size_t(index)];
    slot.target = target;
    // Clearing the key and marking the slot resolved keeps a later read from loading an earlier
    // stored target over this one. Only this side changes; callers do the inverse.
    slot.targetKey = 0;
    slot.resolved = true;
    markChanged();
    announce(key, ChangeNotice::Kind::Setting, false);
}

void ManagedObject::changeMembers(int index, ManagedObject *target, ChangeNotice::Kind kind)
{
    Slot &slot = loadedSlot(index);
    const bool adding = kind == ChangeNotice::Kind::Union;
    // A no-op change returns before any notice, for instance a Union with an existing member,
    // which lets both sides be updated without duplicates.
    if (slot.members.contains(target) == adding)
        return;
    const QString &key = m_entity->relationships()[index].name;
    announce(key, kind, true, {target});
    if (adding)
        slot.members.append(target);
    else
        slot.members.removeAll(target);
    // Marks this to-many set as changed; didSave clears the mark.
    slot.changed = true;
    markChanged();
    announce(key, kind, false, {target});
}

ManagedObject *ManagedObject::toOne(const QString &key)
{
    const int index = relationshipIndexOrWarn(key, false);
    return index < 0 ? nullptr : loadedSlot(index).target;
}

QList<ManagedObject *> ManagedObject::toMany(const QString &key)
{
    const int index = relationshipIndexOrWarn(key, true);
    // Gives a copy of the list, so callers may change the relationship while iterating it.
    return index < 0 ? QList<ManagedObject *>{} : loadedSlot(index).members;
}

namespace {

bool fitsRelationship(const RelationshipDescription &relationship, const ManagedObject *target)
{
    // Null always fits, as it clears a to-one. Otherwise the entity names must be equal.
    if (!target || target->entity().name() == relationship.destinationEntity)
        return true;
    qWarning() << relationship.name << "takes" << relationship.destinationEntity << "objects, not"
               << target->entity().name();
    return false;
}

} // namespace

// Example: an employee moved from department A to B gets B on this side, then drops out of A's
// members, then joins B's.
void ManagedObject::setToOne(const QString &key, ManagedObject *target)
{
    const int index = relationshipIndexOrWarn(key, false);
    if (index < 0 || !fitsRelationship(m_entity->relationships()[index], target))
        return;
    ManagedObject *old = loadedSlot(index).target;
    if (old == target)
        return;
    changeToOne(index, target);
    if (old) {
        const int inverse = inverseIndex(index, *old);
        if (old->m_entity->relationships()[inverse].toMany)
            old->changeMembers(inverse, this, ChangeNotice::Kind::Minus);
        else
            old->changeToOne(inverse, nullptr);
    }
    if (target) {
        const int inverse = inverseIndex(index, *target);
        if (target->m_entity->relationships()[inverse].toMany) {
            target->changeMembers(inverse, this, ChangeNotice::Kind::Union);
        } else {
            // One-to-one: the target's earlier partner, of this object's entity, loses its link at
            // the same index before the target points here.
            ManagedObject *previous = target->loadedSlot(inverse).target;
            if (previous && previous != this)
                previous->changeToOne(index, nullptr);
            target->changeToOne(inverse, this);
        }
    }
}

void ManagedObject::addToMany(const QString &key, ManagedObject *target)
{
    const int index = relationshipIndexOrWarn(key, true);
    // A null target is ignored, since a member cannot be null.
    if (index < 0 || !target || !fitsRelationship(m_entity->relationships()[index], target))
        return;
    if (loadedSlot(index).members.contains(target))
        return;
    changeMembers(index, target, ChangeNotice::Kind::Union);
    const int inverse = inverseIndex(index, *target);
    if (target->m_entity->relationships()[inverse].toMany) {
        target->changeMembers(inverse, this, ChangeNotice::Kind::Union);
        return;
    }
    // When the inverse is to-one the target leaves its former owner first: adding employee e of A
    // to B removes e from A's list and sets e's department to B.
    ManagedObject *previous = target->loadedSlot(inverse).target;
    if (previous && previous != this)
        previous->changeMembers(index, target, ChangeNotice::Kind::Minus);
    target->changeToOne(inverse, this);
}

void ManagedObject::removeFromMany(const QString &key, ManagedObject *target)
{
    const int index = relationshipIndexOrWarn(key, true);
    if (index < 0 || !target || !loadedSlot(index).members.contains(target))
        return;
    changeMembers(index, target, ChangeNotice::Kind::Minus);
    const int inverse = inverseIndex(index, *target);
    // A to-one inverse is cleared only while it still points at this object.
    if (target->m_entity->relationships()[inverse].toMany)
        target->changeMembers(inverse, this, ChangeNotice::Kind::Minus);
    else if (target->loadedSlot(inverse).target == this)
        target->changeToOne(inverse, nullptr);
}
