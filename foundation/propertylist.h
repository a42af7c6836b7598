#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <functional>
#include <limits>
#include <optional>

// Property lists (the restart lists, the backup archives' lists, the factory defaults), read and
// written by libplist. Values map to Qt's: dictionary QVariantMap, array QVariantList, string
// QString, integer qint64, real double, boolean bool, date QDateTime (UTC), data QByteArray.
// Every failure answers nullopt or false and says why in *error (which may be null), ready for a
// log line; nothing read from a file, however damaged, can crash the reader.
namespace propertylist {

// The most values a list may make unless its reader asks for fewer.
inline constexpr quint64 kMaxValues = 4194304;

// What one list may make at most. Values and their bytes are counted before any value is made
// (in a binary list one object can be referenced many times, and each reference counts): each
// value read takes a hundred bytes or more however short its text, and a text twice its bytes or
// more, so a reader that holds a list bounded by its size bounds what it makes too.
struct Limits
{
    quint64 values = kMaxValues;
    // The bytes of one text or data value, as the list holds them.
    quint64 valueBytes = std::numeric_limits<quint64>::max();
    // The bytes of every text and data value (dictionary keys included) together.
    quint64 bytes = std::numeric_limits<quint64>::max();
};

// What a list of this many bytes may make, for a list that comes from outside (a backup, a file
// another program wrote, a file that may be damaged), each text or data value at most valueBytes.
// A list of such values holds each with its tag, its key and its indentation: near thirty bytes a
// value, never much under twenty. A list packed with empty values ("<true/>", seven bytes) would
// take many times its size once read; so would a binary list whose values refer to one long text
// many times over (the texts of such a list never take more than the list itself). Either is
// refused before any value is made.
Limits limitsForSize(qint64 bytes, quint64 valueBytes);

// Reads an XML or binary property list. Refused: arrays and dictionaries nested more than 512
// levels deep, a list that makes more than the limits allow, and the kinds of value that
// Tolvane does not read (keyed-archive references).
std::optional<QVariant> read(const QByteArray &data, QString *error, const Limits &limits = {});
std::optional<QVariant> readFile(const QString &path, QString *error);
// The same for a file from outside: one larger than maxBytes is refused having read no more than
// that, and the list is read within limitsForSize(its size, valueBytes). The file is left as it
// is.
std::optional<QVariant> readFile(const QString &path, QString *error, qint64 maxBytes,
                                 quint64 valueBytes);

// The value as an XML property list. A date keeps whole seconds (the format's own resolution)
// and must lie between 1933-12-13 and 2069-01-19; a text must not hold the character U+0000; an
// integer must fit in 64 signed bits.
std::optional<QByteArray> xmlData(const QVariant &value, QString *error);

// Writes the XML property list to a temporary file beside the target and renames it into place,
// so a failure at any step leaves the old file whole.
bool writeFile(const QString &path, const QVariant &value, QString *error);

// The same for an array whose items are made one at a time as they are written, so that a long
// list is never held whole, nor its XML text: item(i) for i from 0 to count - 1.
bool writeArrayFile(const QString &path, qsizetype count,
                    const std::function<QVariant(qsizetype)> &item, QString *error);

} // namespace propertylist
