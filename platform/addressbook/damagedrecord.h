#pragma once

#include <QString>

// A stored record the book could not read: its stored form is damaged, cut short, empty, no
// record's at all, of a kind the book does not know, or larger than any record. The book reads
// every other record, leaves this one out and keeps it as it is stored: no save writes over it,
// and no program takes it for deleted, until it is removed on purpose. What can be told of it is
// what is stored beside its body.
struct DamagedRecord
{
    QString uniqueId;
    // As stored: a StoredRecord::Kind, or a number the book does not know.
    int kind = 0;
    // Of its stored body, in bytes (in characters where the body is stored as text).
    qint64 size = 0;
    // Why it could not be read: one of the reasons below.
    QString reason;

    // "a person", "a group", "a smart group" or "a record of unknown kind 7".
    QString kindName() const;
    // One line for the log, the address book tool and the notice: the identifier, the kind, the
    // size and the reason.
    QString description() const;
};

namespace damagedrecordtexts {

inline const QString cannotBeRead =
    QStringLiteral("its stored form is damaged or cut short and cannot be read");
inline const QString empty = QStringLiteral("its stored form is empty");
// %1: the storage class SQLite names ("text", "integer", "real").
inline const QString notStoredForm = QStringLiteral("it is stored as %1, not as a record");
// %1: the most bytes a record may take.
inline const QString tooLarge =
    QStringLiteral("it is larger than any record can be (%1 bytes) and was not read");
// %1: the number stored as its kind.
inline const QString unknownKind = QStringLiteral("a record of unknown kind %1");
// %1: the identifier; %2: the kind; %3: its size; %4: the reason.
inline const QString description = QStringLiteral("%1 (%2 of %3 bytes): %4");

} // namespace damagedrecordtexts
