/*
 * Two maps are kept in step: keys to places answers candidates, and each place to its keys lets
 * remove take out exactly the entries add made without looking at the record again. add turns each
 * text value, or each text entry of a multi-value, into a key through keyOf, and candidates turns
 * the asked value into a key the same way, so case folding applies on both sides.
 */
#include "platform/addressbook/recordindex.h"

#include "platform/addressbook/properties/multivalue.h"
#include "platform/addressbook/record.h"

RecordIndex::RecordIndex(RecordClass recordClass, QString property, bool caseInsensitive)
    : m_recordClass(recordClass)
    , m_property(std::move(property))
    , m_caseInsensitive(caseInsensitive)
{}

void RecordIndex::add(quint64 place, const Record &record)
{
    if (record.recordClass() != m_recordClass)
        return;
    const QVariant value = record.valueForProperty(m_property);
    // Most indexed values are one text, a multi-value a handful: a list kept free of repeats by
    // looking through it costs less than a set for each record.
    QStringList keys;
    const auto addKeyOf = [this, &keys](const QVariant &text) {
        // Values that are not text, such as dates or integers, give no key.
        if (text.metaType().id() != QMetaType::QString)
            return;
        QString key = keyOf(*static_cast<const QString *>(text.constData()));
        if (!keys.contains(key))
            keys.append(std::move(key));
    };
    if (const MultiValue *entries = multiValueIn(value)) {
        for (const MultiValueEntry &entry : entries->entries())
            addKeyOf(entry.value);
    } else {
        addKeyOf(value);
    }
    // A record with no text under the property gets no entry in either map.
    if (keys.isEmpty())
        return;
    for (const QString &key : std::as_const(keys))
        m_placesByKey.insert(key, place);
    m_keysByPlace.insert(place, std::move(keys));
}

void RecordIndex::remove(quint64 place)
{
    // take on a place never added gives an empty list, so such a remove changes nothing.
    for (const QString &key : m_keysByPlace.take(place))
        m_placesByKey.remove(key, place);
}

QList<quint64> RecordIndex::candidates(const QString &value) const
{
    return m_placesByKey.values(keyOf(value));
}

QString RecordIndex::keyOf(const QString &text) const
{
    return m_caseInsensitive ? text.toCaseFolded() : text;
}
