#pragma once

#include "foundation/ziparchive.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

// Whole-file work: copying, zipping and unzipping, emptying a folder, a file's metadata. The Google
// engine zips and unzips its backup archives with it and clears its temporary folder; the automatic
// push zips the pending change files.
namespace ZeltorFileTool {

// A file is copied to the destination path, or into it when it is a folder; a folder's contents
// are copied into the destination folder, which is made when missing.
bool copySource(const QString &source, const QString &destination);

// The archive holds the file or folder itself as its top entry.
bool zipSource(const QString &source, const QString &archive);

// The archive's top entry is a folder "Archive" holding a copy of each file. Every file must be
// copied, and no two may have the same name: otherwise nothing is written, the files that could
// not be taken are logged, and the answer is false.
bool zipFiles(const QStringList &files, const QString &archive);

// Refuses an archive any of whose entries would land outside the destination, or that holds more
// than the bounds allow; *reason (when given) then says why, for the user.
bool unzipSource(const QString &archive, const QString &destination, QString *reason = nullptr,
                 const ziparchive::ExtractionBounds &bounds = {});

// Removes every file below the folder, and the subfolders too when includingFolders is set; what
// lies in an entry of the folder whose name begins with "." stays. Removals that fail are shown
// together in one sheet on the window in front; the answer lists their paths relative to the
// folder.
QStringList emptyDirectory(const QString &folder, bool includingFolders);

// Every attribute the desktop's GIO knows of the file, by GIO's names (filemetadata.h); empty,
// with the reason logged, for a file that does not exist or that GIO cannot answer for.
QVariantMap metadataForFilePath(const QString &path);

} // namespace ZeltorFileTool
