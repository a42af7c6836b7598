/*
 * Reads and edits the entries of a multi-value. Reads at an out-of-range index give a null or
 * invalid result instead of failing. Edits check the index and value before touching the list, and
 * answer false or a null identifier when they refuse. The primary entry is held by identifier, so
 * it follows its entry through inserts and removals. The variant helpers find either class stored
 * in a QVariant.
 */
#include "platform/addressbook/properties/multivalue.h"

#include "platform/addressbook/randomidentifier.h"

QVariant MultiValue::valueAt(int index) const
{
    return isValidIndex(index) ? m_entries.at(index).value : QVariant();
}

QString MultiValue::labelAt(int index) const
{
    return isValidIndex(index) ? m_entries.at(index).label : QString();
}

QString MultiValue::identifierAt(int index) const
{
    return isValidIndex(index) ? m_entries.at(index).identifier : QString();
}

// A linear search for the first entry with that identifier; the result is -1 when no entry has it.
int MultiValue::indexForIdentifier(const QString &identifier) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).identifier == identifier)
            return i;
    }
    return -1;
}

MutableMultiValue MultiValue::mutableCopy() const
{
    MutableMultiValue copy(m_type);
    // Assigns through the base part, so type, entries and primary identifier all carry over
    // unchanged.
    static_cast<MultiValue &>(copy) = *this;
    return copy;
}

MultiValue MultiValue::fromEntries(PropertyType type, QList<MultiValueEntry> entries,
                                   QString primaryIdentifier)
{
    MultiValue value(type);
    value.m_entries = std::move(entries);
    value.m_primary = std::move(primaryIdentifier);
    return value;
}

QString MutableMultiValue::addValue(const QVariant &value, const QString &label)
{
    return insertValue(value, label, count());
}

QString MutableMultiValue::insertValue(const QVariant &value, const QString &label, int index)
{
    // index may equal count(), which appends. An invalid QVariant, or an index outside 0..count(),
    // adds nothing and gives a null string.
    if (!value.isValid() || index < 0 || index > count())
        return {};
    // Identifiers are kept by callers across saves (a record's link to a remote entry names
    // one), so they are random rather than positional and never reused within the value: a new
    // one cannot repeat any this process made, nor, but by chance as remote as two random UUIDs
    // meeting, one another process stored.
    MultiValueEntry entry{randomidentifier::next(), label, value};
    m_entries.insert(index, entry);
    return entry.identifier;
}

bool MutableMultiValue::replaceValueAt(int index, const QVariant &value)
{
    if (!isValidIndex(index) || !value.isValid())
        return false;
    m_entries[index].value = value;
    return true;
}

bool MutableMultiValue::replaceLabelAt(int index, const QString &label)
{
    if (!isValidIndex(index))
        return false;
    m_entries[index].label = label;
    return true;
}

bool MutableMultiValue::removeAt(int index)
{
    if (!isValidIndex(index))
        return false;
    // Removing the primary entry leaves the value with no primary; the role does not pass to
    // another entry.
    if (m_entries.at(index).identifier == m_primary)
        m_primary.clear();
    m_entries.removeAt(index);
    return true;
}

bool MutableMultiValue::setPrimaryIdentifier(const QString &identifier)
{
    // Only the identifier of an entry already in the list can become primary.
    if (indexForIdentifier(identifier) < 0)
        return false;
    m_primary = identifier;
    return true;
}

const MultiValue *multiValueIn(const QVariant &value)
{
    // Compares the stored metatype exactly. A MutableMultiValue is handed back through its
    // MultiValue base.
    if (value.metaType() == QMetaType::fromType<MutableMultiValue>())
        return static_cast<const MutableMultiValue *>(value.constData());
    if (value.metaType() == QMetaType::fromType<MultiValue>())
        return static_cast<const MultiValue *>(value.constData());
    return nullptr;
}

MultiValue multiValueFromVariant(const QVariant &value)
{
    const MultiValue *held = multiValueIn(value);
    return held ? *held : MultiValue();
}

bool variantHoldsMultiValue(const QVariant &value)
{
    return multiValueIn(value) != nullptr;
}
