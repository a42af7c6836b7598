#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

class PropertyValues;
class Record;

// The stored form of a record's properties (and of a group's members, subgroups and smart-group
// criteria): a versioned binary stream that keeps every value exactly, dates to the millisecond
// and multi-value identifiers included.
class RecordCodec
{
public:
    // No record's stored form comes near this (a group of a hundred thousand members takes 6 MB);
    // a stored body larger than this is damage, and is never read whole.
    static constexpr qint64 kMaxStoredBytes = 64 * 1024 * 1024;

    static QByteArray encode(const Record &record);
    // Replaces the record's properties with the stored ones; false, leaving the record as it
    // was, when the data is not a stored record.
    static bool decodeInto(Record &record, const QByteArray &data);
    // A person's values give way to data, encode()'s of them at this moment (or a stored form
    // isReadable accepted), and are read again from it when next looked at: the stored form
    // takes a fraction of their memory.
    static void keepEncoded(Record &record, const QByteArray &data);
    // The same with data a part of block, which the person keeps whole until it is read: a book
    // is read with the stored forms of many persons copied into one block.
    static void keepEncoded(Record &record, const QByteArray &block, QByteArrayView data);
    // A person's properties from data that isReadable accepted.
    static void decodeValues(QByteArrayView data, PropertyValues &values);
    // The integer value of one property of a person's stored form that isReadable accepted, found
    // without decoding the other values; nullopt when the property holds no integer.
    static std::optional<qint64> storedInteger(QByteArrayView data, QByteArrayView utf8Name);
    // Whether decodeInto would read the data into a person (isGroup false) or a group.
    static bool isReadable(QByteArrayView data, bool isGroup);
};
