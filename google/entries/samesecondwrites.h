#pragma once

#include <QDateTime>
#include <QString>

// The exact version of a record that a write to Google carried, when the write was built in the
// same second as the record's last change. The program property on the contact keeps the
// record's version and the write's time in whole seconds, so an edit later in that second looks
// like the version already written; only the process that made the write can tell the two apart.
// Kept for the life of the process, at most one version per record.
namespace samesecondwrites {

// A write of the record in its version modified is built at now; one built in a later second
// than the version needs no note.
void noteBuilt(const QString &recordID, const QDateTime &modified, const QDateTime &now);

// Google took the last write built of the record.
void noteTaken(const QString &recordID);

// The record is still in the version Google took, as far as this process saw it written.
bool isTakenVersion(const QString &recordID, const QDateTime &modified);

} // namespace samesecondwrites
