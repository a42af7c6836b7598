#include "foundation/ziparchive.h"

#include "platform/defaults/durablefile.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipfileinfo.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <limits>

namespace ziparchive {
namespace {

constexpr qint64 kChunk = 64 * 1024;

// Copies at most limit bytes; false when the source holds more, or on a read or write failure.
bool copyData(QIODevice &from, QIODevice &to, qint64 limit = std::numeric_limits<qint64>::max())
{
    QByteArray buffer;
    qint64 copied = 0;
    while (!from.atEnd()) {
        buffer = from.read(kChunk);
        if (buffer.isEmpty() && !from.atEnd())
            return false;
        copied += buffer.size();
        if (copied > limit || to.write(buffer) != buffer.size())
            return false;
    }
    return true;
}

bool addFolderEntry(QuaZip &zip, const QString &name, const QString &path)
{
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name + u'/', path)))
        return false;
    entry.close();
    return entry.getZipError() == UNZ_OK;
}

bool addFileEntry(QuaZip &zip, const QString &name, const QString &path)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name, path)))
        return false;
    const bool copied = copyData(source, entry);
    entry.close();
    return copied && entry.getZipError() == UNZ_OK;
}

// The top entry is the source itself; below it every file and folder, hidden ones included.
// Symbolic links are left out: extracting refuses them.
bool addTree(QuaZip &zip, const QFileInfo &source, QString *reason)
{
    const QString top = source.fileName();
    if (source.isFile()) {
        if (addFileEntry(zip, top, source.filePath()))
            return true;
        *reason = QStringLiteral("cannot add ") + source.filePath();
        return false;
    }
    if (!addFolderEntry(zip, top, source.filePath())) {
        *reason = QStringLiteral("cannot add ") + source.filePath();
        return false;
    }
    const QDir root(source.filePath());
    QDirIterator it(source.filePath(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink())
            continue;
        const QString name = top + u'/' + root.relativeFilePath(info.filePath());
        const bool added = info.isDir() ? addFolderEntry(zip, name, info.filePath())
                                        : addFileEntry(zip, name, info.filePath());
        if (!added) {
            *reason = QStringLiteral("cannot add ") + info.filePath();
            return false;
        }
    }
    return true;
}

// Why an entry may not be extracted, or an empty text when it may.
QString refusal(const QuaZipFileInfo64 &info)
{
    const QString &name = info.name;
    if (info.isSymbolicLink())
        return QStringLiteral("symbolic link ") + name;
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\') ||
        (name.size() > 1 && name.at(1) == u':'))
        return QStringLiteral("absolute name ") + name;
    const QStringList steps = QString(name).replace(u'\\', u'/').split(u'/');
    if (steps.contains(QStringLiteral("..")))
        return QStringLiteral("name leaving the destination ") + name;
    return {};
}

bool isInside(const QString &path, const QString &root)
{
    return path == root || path.startsWith(root + u'/');
}

// Why the entries may not be written within the bounds, or an empty text when they may. *limits
// gets, for each entry in archive order, the most bytes it may write: what the directory gives
// it, or -1 for an entry left out.
QString boundsRefusal(const QList<QuaZipFileInfo64> &entries, const ExtractionBounds &bounds,
                      QList<qint64> *limits)
{
    if (qint64(entries.size()) > bounds.maxEntries)
        return QStringLiteral("%1 entries, more than the %2 it may hold")
            .arg(entries.size())
            .arg(bounds.maxEntries);
    qint64 total = 0;
    for (const QuaZipFileInfo64 &info : entries) {
        const qint64 limit = bounds.maxEntryBytes ? bounds.maxEntryBytes(info.name)
                                                  : std::numeric_limits<qint64>::max();
        if (limit <= 0) {
            limits->append(-1);
            continue;
        }
        if (info.uncompressedSize > quint64(limit))
            return QStringLiteral("%1 holds %2 bytes, more than the %3 it may hold")
                .arg(info.name)
                .arg(info.uncompressedSize)
                .arg(limit);
        // Compared before adding, so that no sum of claimed sizes can overflow.
        if (qint64(info.uncompressedSize) > bounds.maxTotalBytes - total)
            return QStringLiteral("its entries hold more than the %1 bytes it may hold")
                .arg(bounds.maxTotalBytes);
        total += qint64(info.uncompressedSize);
        limits->append(qint64(info.uncompressedSize));
    }
    return {};
}

// Why the entries to write do not fit in what the destination's disk has free, or an empty text
// when they do. A small archive can unpack to gigabytes: its directory says how many, and a disk
// filled to the last byte takes the preferences and the address book with it.
QString spaceRefusal(const QList<qint64> &limits, const QString &destination)
{
    qint64 total = 0;
    for (const qint64 limit : limits)
        total += qMax<qint64>(limit, 0);
    // The destination may not exist yet: its nearest folder that does lies on the same disk.
    QString existing = QDir::cleanPath(QDir(destination).absolutePath());
    while (!QFileInfo(existing).exists() && QFileInfo(existing).path() != existing)
        existing = QFileInfo(existing).path();
    const QStorageInfo disk(existing);
    if (!disk.isValid())
        return QStringLiteral("cannot tell the free space for ") + destination;
    if (total > disk.bytesAvailable())
        return QStringLiteral("its entries hold %1 bytes, more than the %2 free on the disk")
            .arg(total)
            .arg(disk.bytesAvailable());
    return {};
}

bool extractEntry(QuaZip &zip, const QuaZipFileInfo64 &info, qint64 limit, const QDir &destination,
                  const QString &canonicalRoot)
{
    const bool folder = info.name.endsWith(u'/');
    const QString target = QDir::cleanPath(destination.filePath(info.name));
    const QString parent = folder ? target : QFileInfo(target).path();
    if (!QDir().mkpath(parent) || !isInside(QFileInfo(parent).canonicalFilePath(), canonicalRoot))
        return false;
    if (folder)
        return true;
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly))
        return false;
    // Made anew, never opened through what stands at its name: a link there would take the
    // bytes wherever it points.
    QFile::remove(target);
    QFile out(target);
    bool written =
        out.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) &&
        copyData(entry, out, limit);
    entry.close();
    written = written && entry.getZipError() == UNZ_OK;
    out.close();
    written = written && out.error() == QFileDevice::NoError;
    if (!written) {
        out.remove();
        return false;
    }
    const QFile::Permissions kept = info.getPermissions() & ~(QFile::ExeOther | QFile::WriteOther);
    if (kept)
        QFile::setPermissions(target, kept | QFile::ReadOwner | QFile::WriteOwner);
    return true;
}

} // namespace

bool writeArchive(const QString &sourcePath, const QString &archivePath, QString *reason)
{
    const QFileInfo source(sourcePath);
    if (!source.exists() || source.isSymLink()) {
        *reason = QStringLiteral("no such file or folder ") + sourcePath;
        return false;
    }
    QTemporaryFile partial(archivePath + QStringLiteral(".XXXXXX"));
    if (!partial.open()) {
        *reason = QStringLiteral("cannot write beside ") + archivePath;
        return false;
    }
    partial.close();
    QuaZip zip(partial.fileName());
    zip.setUtf8Enabled(true);
    if (!zip.open(QuaZip::mdCreate)) {
        *reason = QStringLiteral("cannot create ") + archivePath;
        return false;
    }
    const bool added = addTree(zip, source, reason);
    zip.close();
    if (!added)
        return false;
    if (zip.getZipError() != UNZ_OK) {
        *reason = QStringLiteral("cannot finish ") + archivePath;
        return false;
    }
    // In place only once all of it is on disk: a backup that says it is done must survive a
    // power cut.
    partial.setAutoRemove(false);
    return DurableFile::putInPlace(partial.fileName(), archivePath, reason);
}

bool extractArchive(const QString &archivePath, const QString &destination, QString *reason,
                    const ExtractionBounds &bounds)
{
    QuaZip zip(archivePath);
    if (!zip.open(QuaZip::mdUnzip)) {
        *reason = QStringLiteral("not an archive ") + archivePath;
        return false;
    }
    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    if (zip.getZipError() != UNZ_OK) {
        *reason = QStringLiteral("unreadable archive ") + archivePath;
        return false;
    }
    for (const QuaZipFileInfo64 &info : entries) {
        *reason = refusal(info);
        if (!reason->isEmpty())
            return false;
    }
    QList<qint64> limits;
    *reason = boundsRefusal(entries, bounds, &limits);
    if (reason->isEmpty())
        *reason = spaceRefusal(limits, destination);
    if (!reason->isEmpty())
        return false;
    const QDir root(destination);
    if (!root.mkpath(QStringLiteral("."))) {
        *reason = QStringLiteral("cannot make ") + destination;
        return false;
    }
    const QString canonicalRoot = QFileInfo(destination).canonicalFilePath();
    const qint64 total = limits.size() - limits.count(-1);
    qint64 done = 0;
    if (bounds.progress)
        bounds.progress(done, total);
    qsizetype index = 0;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile(), ++index) {
        const qint64 limit = limits.value(index, -1);
        if (limit < 0)
            continue;
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info) ||
            !extractEntry(zip, info, limit, root, canonicalRoot)) {
            *reason = QStringLiteral("cannot extract ") + entries.at(index).name;
            return false;
        }
        if (bounds.progress)
            bounds.progress(++done, total);
    }
    return true;
}

} // namespace ziparchive
