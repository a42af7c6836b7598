/*
 * Writes dragged contacts as .vcf files into a drag folder inside a given temporary folder and
 * returns their file URLs. Each file's name comes from its base name: path separators and control
 * or format characters become underscores, leading dots are stripped and the length is cut to 120.
 * The names are then numbered so that no two collide when case is ignored. Every write empties the
 * drag folder first, so it holds only the latest drag's files.
 */
#include "browser/dragdrop/dragfiles.h"

#include "browser/dragdrop/dragtexts.h"
#include "foundation/log.h"
#include "foundation/zeltorfiletool.h"
#include "platform/defaults/durablefile.h"

#include <QDir>
#include <QSet>

namespace dragfiles {

namespace {

constexpr qsizetype kMaxBaseName = 120;
const QString kExtension = QStringLiteral(".vcf");
const QString kFallbackName = QStringLiteral("Contact");

// Characters that would split or misname a path: both slashes, the colon, and control and format
// characters.
bool unsafe(QChar c)
{
    return c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control ||
           c.category() == QChar::Other_Format;
}

} // namespace

QString safeBaseName(const QString &name)
{
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name)
        safe.append(unsafe(c) ? u'_' : c);
    safe = safe.trimmed();
    // "." and ".." name folders, and a leading dot hides the file.
    while (safe.startsWith(u'.'))
        safe.remove(0, 1);
    if (safe.size() > kMaxBaseName)
        safe.truncate(kMaxBaseName);
    safe = safe.trimmed();
    // Truncation can leave trailing spaces, hence the second trim; a name of only dots, such as
    // "...", ends empty and becomes "Contact".
    return safe.isEmpty() ? kFallbackName : safe;
}

QStringList uniqueFileNames(const QStringList &baseNames)
{
    QStringList names;
    QSet<QString> taken;
    for (const QString &baseName : baseNames) {
        const QString base = safeBaseName(baseName);
        QString name = base + kExtension;
        // Numbering starts at 2 and compares case-folded names, e.g. Ann, ann, Ann give "Ann.vcf",
        // "ann 2.vcf", "Ann 3.vcf".
        for (int n = 2; taken.contains(name.toCaseFolded()); ++n)
            name = QStringLiteral("%1 %2%3").arg(base).arg(n).arg(kExtension);
        taken.insert(name.toCaseFolded());
        names.append(name);
    }
    return names;
}

QString dragFolder(const QString &tmpFolder)
{
    return QDir(tmpFolder).filePath(dragtexts::dragFolder);
}

// True when there is no drag folder to empty, or when emptyDirectory returns an empty result.
bool emptyDragFolder(const QString &tmpFolder)
{
    if (tmpFolder.isEmpty() || !QDir(dragFolder(tmpFolder)).exists())
        return true;
    return ZeltorFileTool::emptyDirectory(dragFolder(tmpFolder), true).isEmpty();
}

QList<QUrl> writeDragFiles(const QString &tmpFolder, const QList<File> &files)
{
    QList<QUrl> urls;
    if (tmpFolder.isEmpty())
        return urls;
    // Leftovers from an earlier drag are cleared first; the result is ignored, so a failed clear
    // does not stop the write.
    emptyDragFolder(tmpFolder);
    const QDir folder(dragFolder(tmpFolder));
    // A folder that cannot be created yields no URLs.
    if (!folder.exists() && !QDir().mkpath(folder.path()))
        return urls;
    QStringList baseNames;
    for (const File &file : files)
        baseNames.append(file.baseName);
    const QStringList names = uniqueFileNames(baseNames);
    // names[i] belongs to files[i], since uniqueFileNames returns one name per base name in order;
    // a file that fails to write is logged and left out, so the list of URLs can be shorter than
    // files.
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString path = folder.filePath(names[i]);
        QString reason;
        if (!DurableFile::replace(path, files[i].data, DurableFile::Mode::KeptOrShared, &reason)) {
            tlog::message(QStringLiteral("dragfiles"), QStringLiteral("writeDragFiles"),
                          QStringLiteral("could not write %1").arg(reason));
            continue;
        }
        urls.append(QUrl::fromLocalFile(path));
    }
    return urls;
}

} // namespace dragfiles
