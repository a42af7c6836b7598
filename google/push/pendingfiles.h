#pragma once

#include <QString>
#include <QStringList>

// The three files in which the automatic push keeps the identifiers of changes it could not send
// yet: UTF-8 text, one carriage return between identifiers and none after the last. Each
// file is replaced whole through a temporary file, so a crash leaves the old or the new text,
// never a part.
namespace pendingfiles {

// The most of a pending file read at once: an identifier of each record of a book of a million,
// some fifty bytes each. A larger file is read in parts of at most this size.
inline constexpr qint64 kMaxBytes = 64 * 1024 * 1024;

// The file's identifiers; of a file larger than kMaxBytes only the whole identifiers within its
// first kMaxBytes, the rest coming once removeCarried has taken those away. Empty when the file
// is missing or unreadable. A file with no separator in its first kMaxBytes is no pending file
// of ours: it is left unread and moved aside under a name of its own beside it, with a line in
// the log; so is one found so at any other step below, which then goes on as without the file.
QStringList read(const QString &folder, const QString &name);

// Appends the identifiers to the file (made when missing). False when the file could not be
// written; the old text then stays.
bool append(const QString &folder, const QString &name, const QStringList &identifiers);

// A copy of the file zipped into the archive folder, under the prefix, the time to the second and
// a number that no archive of that prefix and time uses yet, so no archive is ever replaced.
// Answers the archive's path, empty when none could be made.
QString archive(const QString &folder, const QString &name, const QString &archiveFolder,
                const QString &prefix);

// The file once the identifiers read from it have been pushed: removed, or, when it holds more
// (appended meanwhile, or beyond the part read), left holding only those. False when the file
// could not be changed. Neither this nor append holds more of the file in memory than a part.
bool removeCarried(const QString &folder, const QString &name, const QStringList &carried);

} // namespace pendingfiles
