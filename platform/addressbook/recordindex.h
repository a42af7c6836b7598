#pragma once

#include "platform/addressbook/recordclass.h"

#include <QHash>
#include <QString>
#include <QStringList>

class Record;

// The records whose text under one property (a single value or any entry of a multi-value)
// equals a key, case ignored or not. Lookups by e-mail address, name or link property run once
// per record of a whole transfer; the index answers each without testing every record. The book
// keeps it current as records enter, change and leave. Records are known by their places in the
// book, which no two share: a number hashes and compares at a fraction of the cost of a unique
// identifier, and a download changes each of its thousands of new persons under the indexes.
class RecordIndex
{
public:
    RecordIndex(RecordClass recordClass, QString property, bool caseInsensitive);

    // The record at the place; records of another class are left out.
    void add(quint64 place, const Record &record);
    void remove(quint64 place);
    // Places of the records that may match, in no particular order.
    QList<quint64> candidates(const QString &value) const;
    const QString &property() const { return m_property; }

private:
    QString keyOf(const QString &text) const;

    RecordClass m_recordClass;
    QString m_property;
    bool m_caseInsensitive;
    QMultiHash<QString, quint64> m_placesByKey;
    QHash<quint64, QStringList> m_keysByPlace;
};
