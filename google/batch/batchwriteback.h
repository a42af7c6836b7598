#pragma once

#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdataentrybase.h"

#include <QDateTime>

// Writing what Google reports for a written entry into its address book record.
namespace batchwriteback {
// The entry's identifier; with stamp the transfer stamp too (version = the entry's updated date,
// as-of = now, the data mask preference), without it the three stamp properties are removed.
void writeContactLinks(const PersonPtr &person, const GDataEntryBase &entry, bool stamp,
                       const QDateTime &now = QDateTime::currentDateTime());
void writeGroupLinks(const GroupPtr &group, const GDataEntryBase &entry, bool stamp,
                     const QDateTime &now = QDateTime::currentDateTime());

// The version of a record a write is built from: its modification date, or its creation date
// when it was never modified.
QDateTime recordVersion(const RecordPtr &record);

// Google took a write built from the person or group in that version: the record's last confirmed
// push, to the millisecond, in a link property beside the as-of date. Whichever program sent the
// write, the push of the other then knows Google has that version. A link write: the record's
// modification date stays, so the mark is never taken for an edit.
void writeConfirmedVersion(const RecordPtr &record, const QDateTime &version);

// Google confirmed taking the record in some version once, or, a person, a download wrote it from
// Google: the record was tied to a Google entry.
bool wasConfirmed(const RecordPtr &record);

// The record is still in the version Google last confirmed taking from it, or, a person, in the one
// a download last wrote from Google, or the one it had when a push saw its entry deleted on
// Google: nothing of the record's own waits to go. A record edited since, or never confirmed, is
// not.
bool isUnchangedSinceConfirmed(const RecordPtr &record);
} // namespace batchwriteback
