/*
 * Keeps a record's identity and property values and reports its changes to its address book.
 * Values may stay in encoded, stored form until first read. values() decodes them once, while
 * integerForProperty can answer from the encoded form without decoding. Every write goes through
 * setValue or removeValue. These reject read-only and unknown properties, normalize the value for
 * its type, and then report the change to the book the record is attached to, if any.
 */
#include "platform/addressbook/record.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/properties/builtinproperties.h"
#include "platform/addressbook/properties/propertyvalue.h"
#include "platform/addressbook/randomidentifier.h"
#include "platform/addressbook/sqlite/recordcodec.h"

Record::Record(QString uniqueId)
    : m_uniqueId(std::move(uniqueId))
{}

Record::~Record() = default;

QString Record::newUniqueId(const QString &recordType)
{
    // A random UUID, then ":", then the record type.
    return randomidentifier::next() + u':' + recordType;
}

PropertyValues &Record::values()
{
    // Goes through the const path, so every write lands in the decoded map and never beside a
    // pending stored form.
    return const_cast<PropertyValues &>(std::as_const(*this).values());
}

const PropertyValues &Record::values() const
{
    if (!m_storedValues.isNull()) {
        // The stored form was checked whole when the book was read, so it reads here.
        RecordCodec::decodeValues(std::exchange(m_storedValues, {}), m_values);
        m_storedBlock = QByteArray();
    }
    return m_values;
}

QVariant Record::valueForProperty(const QString &property) const
{
    // The unique id is kept apart from the values and needs no decoding.
    if (property == kABUIDProperty)
        return m_uniqueId;
    return values().value(property);
}

std::optional<qint64> Record::integerForProperty(const QString &property) const
{
    // While the record is still encoded, the integer is read from the stored form without decoding
    // the whole record.
    if (!m_storedValues.isNull())
        return RecordCodec::storedInteger(m_storedValues, property.toUtf8());
    const QVariant value = m_values.value(property);
    const int type = value.typeId();
    // Normalized integers are only int or qlonglong, so any other type, a double included, gives
    // nullopt.
    if (type != QMetaType::Int && type != QMetaType::LongLong)
        return std::nullopt;
    return value.toLongLong();
}

MultiValue Record::multiValueForProperty(const QString &property) const
{
    return multiValueFromVariant(values().value(property));
}

bool Record::setValueForProperty(const QVariant &value, const QString &property)
{
    return setValue(value, property, true);
}

bool Record::removeValueForProperty(const QString &property)
{
    return removeValue(property, true);
}

bool Record::setLinkValueForProperty(const QVariant &value, const QString &property)
{
    return setValue(value, property, false);
}

bool Record::removeLinkValueForProperty(const QString &property)
{
    return removeValue(property, false);
}

bool Record::setValue(const QVariant &value, const QString &property, bool touch)
{
    if (builtinproperties::isReadOnly(property))
        return false;
    const std::optional<QVariant> normalized =
        normalizedPropertyValue(value, typeInClass(property));
    if (!normalized)
        return false;
    values().insert(property, *normalized);
    // touch is true for the plain setters and false for the Link ones, and is passed on to the
    // book.
    markChanged(property, touch);
    return true;
}

bool Record::removeValue(const QString &property, bool touch)
{
    if (builtinproperties::isReadOnly(property) || typeInClass(property) == PropertyType::Error)
        return false;
    // Removing an absent property still succeeds but reports no change.
    if (values().remove(property) > 0)
        markChanged(property, touch);
    return true;
}

QStringList Record::classProperties() const
{
    const AddressBook *book = m_book ? m_book : AddressBook::shared();
    return book->properties(recordClass());
}

PropertyType Record::typeInClass(const QString &property) const
{
    // Built-in properties need no book, so a person read from a vCard never opens one.
    const PropertyType builtin = builtinproperties::typeOf(recordClass(), property);
    if (builtin != PropertyType::Error)
        return builtin;
    const AddressBook *book = m_book ? m_book : AddressBook::shared();
    return book->typeOfProperty(recordClass(), property);
}

QList<GroupPtr> Record::parentGroups() const
{
    QList<GroupPtr> parents;
    // A record in no book belongs to no group.
    if (!m_book)
        return parents;
    for (const GroupPtr &group : m_book->groups()) {
        // Scans every group of the book; the record may be listed as a member or as a subgroup.
        if (group->m_memberIds.contains(m_uniqueId) || group->m_subgroupIds.contains(m_uniqueId))
            parents.append(group);
    }
    return parents;
}

void Record::markChanged(const QString &property, bool touch)
{
    // A record not attached to a book reports its changes to no one.
    if (m_book)
        m_book->recordChanged(*this, property, touch);
}
