/*
 * Checks a value against a property type and brings it into the one form a record stores.
 * normalizedPropertyValue sends multi-valued types to normalizedMulti and every other type to
 * normalizedSingle. normalizedMulti normalizes each entry through normalizedSingle with the entry
 * type. Values are matched by exact metatype, never by QVariant conversion. nestsWithin bounds how
 * deep lists, dictionaries and multi-values may nest.
 */
#include "platform/addressbook/properties/propertyvalue.h"

#include "platform/addressbook/properties/multivalue.h"

#include <QDate>
#include <QDateTime>

#include <limits>

namespace {

bool holds(const QVariant &value, QMetaType::Type type)
{
    // An exact comparison: a QByteArray is not taken as a String, nor a QString of digits as an
    // Integer.
    return value.metaType().id() == type;
}

// Whether the value's lists, dictionaries and multi-values nest at most levels deep.
bool nestsWithin(const QVariant &value, int levels)
{
    // A container uses one level itself and checks its items with one fewer. With levels 1, "[1,
    // 2]" passes and "[[1]]" fails.
    const auto itemsWithin = [levels](const auto &items) {
        if (levels == 0)
            return false;
        for (const QVariant &item : items) {
            if (!nestsWithin(item, levels - 1))
                return false;
        }
        return true;
    };
    switch (value.metaType().id()) {
    case QMetaType::QVariantList:
        return itemsWithin(value.toList());
    case QMetaType::QVariantMap:
        return itemsWithin(value.toMap());
    case QMetaType::QStringList:
        // The items of a string list are strings and never nest, so the list needs only its own
        // level.
        return levels > 0;
    default:
        // Scalars fit at any depth, zero included. A multi-value counts as a container of its
        // entries' values.
        if (!variantHoldsMultiValue(value))
            return true;
        const MultiValue multi = multiValueFromVariant(value);
        QVariantList entryValues;
        for (const MultiValueEntry &entry : multi.entries())
            entryValues.append(entry.value);
        return itemsWithin(entryValues);
    }
}

std::optional<QVariant> normalizedInteger(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Bool: {
        const qlonglong number = value.toLongLong();
        // Any integer metatype, or bool, is accepted. Values in int's range become int and larger
        // ones stay qlonglong, so 5000000000 keeps its width and true becomes 1.
        if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
            return QVariant(int(number));
        return QVariant(number);
    }
    default:
        return std::nullopt;
    }
}

// levels: how deep the value's own lists and dictionaries may nest.
std::optional<QVariant> normalizedSingle(const QVariant &value, PropertyType type,
                                         int levels = kMaxValueNesting)
{
    switch (type) {
    case PropertyType::String:
        return holds(value, QMetaType::QString) ? std::optional(value) : std::nullopt;
    case PropertyType::Integer:
        return normalizedInteger(value);
    case PropertyType::Real:
        // A double, or anything normalizedInteger accepts, is stored as a double; other number
        // types such as float are refused.
        if (holds(value, QMetaType::Double) || normalizedInteger(value))
            return QVariant(value.toDouble());
        return std::nullopt;
    case PropertyType::Date:
        if (holds(value, QMetaType::QDateTime) && value.toDateTime().isValid())
            return QVariant(value.toDateTime().toUTC());
        return std::nullopt;
    case PropertyType::DateComponents:
        if (holds(value, QMetaType::QDate) && value.toDate().isValid())
            return value;
        // A date-time gives its date as read in its own time zone, not in UTC.
        if (holds(value, QMetaType::QDateTime) && value.toDateTime().isValid())
            return QVariant(value.toDateTime().date());
        return std::nullopt;
    case PropertyType::Array:
        // A QStringList is accepted and stored as a QVariantList.
        return (holds(value, QMetaType::QVariantList) || holds(value, QMetaType::QStringList)) &&
                       nestsWithin(value, levels)
                   ? std::optional(QVariant(value.toList()))
                   : std::nullopt;
    case PropertyType::Dictionary:
        return holds(value, QMetaType::QVariantMap) && nestsWithin(value, levels)
                   ? std::optional(value)
                   : std::nullopt;
    case PropertyType::Data:
        return holds(value, QMetaType::QByteArray) ? std::optional(value) : std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QVariant> normalizedMulti(const QVariant &value, PropertyType type)
{
    if (!variantHoldsMultiValue(value))
        return std::nullopt;
    const MultiValue multi = multiValueFromVariant(value);
    QList<MultiValueEntry> entries;
    entries.reserve(multi.count());
    for (const MultiValueEntry &entry : multi.entries()) {
        const std::optional<QVariant> normalized =
            normalizedSingle(entry.value, entryTypeOf(type), kMaxValueNesting - 1);
        if (!normalized)
            return std::nullopt;
        entries.append({entry.identifier, entry.label, *normalized});
    }
    // Identifiers, labels and primary are kept, and the type is the property's. The result is
    // always the immutable class, even when a MutableMultiValue came in.
    return QVariant::fromValue(MultiValue::fromEntries(type, entries, multi.primaryIdentifier()));
}

} // namespace

std::optional<QVariant> normalizedPropertyValue(const QVariant &value, PropertyType type)
{
    // An invalid QVariant fits no type.
    if (!value.isValid())
        return std::nullopt;
    return isMultiValueType(type) ? normalizedMulti(value, type) : normalizedSingle(value, type);
}
