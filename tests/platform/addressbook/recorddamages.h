#pragma once

#include "platform/addressbook/sqlite/recordcodec.h"

#include <QString>

namespace recorddamages {

// The ways a record's row was found damaged while SQLite's own check of the file passes.
struct Damage
{
    const char *label;
    // %1: the record's identifier.
    QString sql;
    int kind;
    QString reason;
};

inline const Damage kDamages[] = {
    {"random bytes", "UPDATE records SET body = randomblob(700) WHERE uid = '%1'", 0,
     "damaged or cut short"},
    {"empty", "UPDATE records SET body = x'' WHERE uid = '%1'", 0, "is empty"},
    {"cut short", "UPDATE records SET body = substr(body, 1, length(body) - 9) WHERE uid = '%1'", 0,
     "damaged or cut short"},
    {"text", "UPDATE records SET body = 'BEGIN:VCARD' WHERE uid = '%1'", 0,
     "stored as text, not as a record"},
    {"unknown kind", "UPDATE records SET kind = 7 WHERE uid = '%1'", 7, "unknown kind 7"},
    {"larger than any record",
     QStringLiteral("UPDATE records SET body = zeroblob(%1) WHERE uid = '%2'")
         .arg(RecordCodec::kMaxStoredBytes + 1)
         .arg(QStringLiteral("%1")),
     0, "larger than any record can be"},
};

} // namespace recorddamages
