#pragma once

#include <QString>

#include <functional>
#include <limits>

// Zip archives of files and folders (PKZip, through QuaZip). An archive of a folder holds the
// folder itself as its top entry, under its own name.
namespace ziparchive {

// Writes a new archive of the file or folder. The archive appears only when it is complete; a
// failure leaves whatever stood at archivePath before. On failure, *reason says why.
bool writeArchive(const QString &sourcePath, const QString &archivePath, QString *reason);

// What an extraction may write, for an archive that came from elsewhere: an archive that holds
// more is refused before anything is written, and an entry that turns out larger than its
// directory says is refused as it is read.
struct ExtractionBounds
{
    qint64 maxEntries = std::numeric_limits<qint64>::max();
    qint64 maxTotalBytes = std::numeric_limits<qint64>::max();
    // The most bytes the entry of this name may hold; 0 leaves the entry out. Unset: every entry,
    // of any size.
    std::function<qint64(const QString &name)> maxEntryBytes;
    // Told before the first entry is written and after each one: entries written, entries to
    // write.
    std::function<void(qint64 done, qint64 total)> progress;
};

// Extracts the archive into the destination folder (made when missing). Every entry is checked
// before anything is written: an archive with an entry that would land outside the destination
// (an absolute name, a ".." step, a symbolic link, a folder of the destination that links
// elsewhere), with more than the bounds allow, or whose entries to write hold more bytes than the
// destination's disk has free, is refused whole. The files are not synced to
// disk one by one: what is extracted is read at once, and a crash leaves only the destination
// to be extracted again.
bool extractArchive(const QString &archivePath, const QString &destination, QString *reason,
                    const ExtractionBounds &bounds = {});

} // namespace ziparchive
