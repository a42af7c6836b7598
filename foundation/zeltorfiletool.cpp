/*
 * Carries out whole-file work: std::filesystem copies, the ziparchive writer and reader, and a
 * recursive removal walk. Failures go to the log, and failed removals are also shown to the user.
 * zipFiles is the one chain: it checks the list, stages copies through copySource in a temporary
 * folder beside the archive, then hands that folder to zipSource. The functions share no state
 * beyond the class label in their log lines.
 */
#include "foundation/zeltorfiletool.h"

#include "foundation/filemetadata.h"
#include "foundation/log.h"
#include "foundation/ziparchive.h"
#include "platform/ui/prompter.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>

namespace ZeltorFileTool {
namespace {

const QString kClass = QStringLiteral("ZeltorFileTool");

std::filesystem::path fsPath(const QString &path)
{
    // toStdString encodes through UTF-8, so the filesystem path holds the path's UTF-8 bytes.
    return std::filesystem::path(path.toStdString());
}

// Names the files of the list that are missing or that share a name with an earlier one.
QStringList filesNotTaken(const QStringList &files)
{
    QStringList refused;
    QSet<QString> names;
    for (const QString &file : files) {
        const QFileInfo info(file);
        // Files are compared by file name alone, so "/a/x.txt" and "/b/x.txt" clash and the second
        // is refused. A missing file's name is still recorded, so a later file of that name is
        // refused too.
        if (!info.isFile() || names.contains(info.fileName()))
            refused.append(file);
        names.insert(info.fileName());
    }
    return refused;
}

// Depth first: a folder is emptied before it is removed.
void emptyFolder(const QDir &top, const QString &folder, bool includingFolders,
                 QStringList &failures)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString relative = top.relativeFilePath(entry.filePath());
        // Only the path from the top folder is tested. A top-level ".cache" is kept and never
        // entered, while "sub/.cache" does not start with "." and is removed.
        if (relative.startsWith(u'.'))
            continue;
        // A symbolic link to a folder counts as a file and QFile::remove deletes the link, so the
        // walk never follows it into the folder it points to.
        const bool folderEntry = entry.isDir() && !entry.isSymLink();
        if (folderEntry) {
            emptyFolder(top, entry.filePath(), includingFolders, failures);
            // A folder is removed only after its own walk; when one of its files stayed, rmdir
            // fails and the folder is listed as well.
            if (includingFolders && !QDir().rmdir(entry.filePath()))
                failures.append(relative);
        } else if (!QFile::remove(entry.filePath())) {
            failures.append(relative);
        }
    }
}

// One sheet for all the files that stayed, on the window in front; nothing waits for it.
void showRemovalFailures(const QStringList &relativePaths)
{
    QStringList lines;
    for (const QString &path : relativePaths)
        lines.append(QStringLiteral("File Name: %1").arg(path));
    Prompt prompt;
    prompt.message = QStringLiteral("An error occurred when attempting to remove a file!");
    prompt.informativeText = lines.join(u'\n');
    prompt.buttons = {QStringLiteral("OK")};
    // The callback ignores the button chosen, so the sheet only informs.
    Prompter::current().beginSheet(prompt, QApplication::activeWindow(), [](int) {});
}

bool zipFailed(const QStringList &notTaken)
{
    tlog::write(QStringLiteral("Zip failed"));
    if (!notTaken.isEmpty())
        tlog::write(QStringLiteral("[%1 %2] %3: %4")
                        .arg(kClass, QStringLiteral("zipFiles:toDestination:"),
                             QStringLiteral("Files not archived"),
                             notTaken.join(QStringLiteral(", "))));
    return false;
}

} // namespace

bool copySource(const QString &source, const QString &destination)
{
    std::error_code error;
    const std::filesystem::path from = fsPath(source);
    // Only a folder source gets its destination made first, so copy puts the folder's contents
    // into it. A file copied onto an existing folder lands inside it under its own name.
    // copy_symlinks copies links as links instead of following them.
    if (std::filesystem::is_directory(from, error))
        std::filesystem::create_directories(fsPath(destination), error);
    // One error_code runs through all the steps, so a failure to make the destination skips the
    // copy and is what gets logged.
    if (!error)
        std::filesystem::copy(from, fsPath(destination),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::copy_symlinks,
                              error);
    if (!error)
        return true;
    tlog::write(QStringLiteral("Ditto copy failed"));
    tlog::labelled(kClass, QStringLiteral("copySource:toDestination:"), QStringLiteral("ERROR:"),
                   source + QStringLiteral(": ") + QString::fromStdString(error.message()));
    return false;
}

bool zipSource(const QString &source, const QString &archive)
{
    QString reason;
    if (ziparchive::writeArchive(source, archive, &reason))
        return true;
    tlog::write(QStringLiteral("Zip failed"));
    tlog::labelled(kClass, QStringLiteral("zipSource:toDestination:"), QStringLiteral("ERROR:"),
                   reason);
    return false;
}

bool zipFiles(const QStringList &files, const QString &archive)
{
    const QStringList refused = filesNotTaken(files);
    if (!refused.isEmpty())
        return zipFailed(refused);
    // Staged in a folder of its own beside the archive, so nothing of the user's is touched and
    // it is gone afterwards whatever happened.
    QTemporaryDir staging(QFileInfo(archive).absolutePath() + QStringLiteral("/.ArchiveXXXXXX"));
    const QString folder = staging.filePath(QStringLiteral("Archive"));
    if (!staging.isValid() || !QDir().mkpath(folder))
        return zipFailed({});
    for (const QString &file : files) {
        // Each file is copied into the existing Archive folder under its own name.
        // overwrite_existing would let one copy replace another, which the name check above rules
        // out.
        if (!copySource(file, folder))
            return zipFailed({file});
    }
    // zipSource archives the folder itself, so the archive's top entry is "Archive".
    return zipSource(folder, archive);
}

bool unzipSource(const QString &archive, const QString &destination, QString *reasonOut,
                 const ziparchive::ExtractionBounds &bounds)
{
    QString reason;
    if (ziparchive::extractArchive(archive, destination, &reason, bounds))
        return true;
    if (reasonOut)
        *reasonOut = reason;
    tlog::write(QStringLiteral("Unzip failed"));
    tlog::labelled(kClass, QStringLiteral("unzipSource:toDestination:"), QStringLiteral("ERROR:"),
                   reason);
    return false;
}

QStringList emptyDirectory(const QString &folder, bool includingFolders)
{
    QStringList failures;
    emptyFolder(QDir(folder), folder, includingFolders, failures);
    if (!failures.isEmpty())
        showRemovalFailures(failures);
    return failures;
}

QVariantMap metadataForFilePath(const QString &path)
{
    const QString op = QStringLiteral("metadataForFilePath:");
    tlog::value(kClass, op, QStringLiteral("thisPath"), path);
    // A missing file and one that filemetadata cannot read both answer an empty map; only the log
    // line tells them apart.
    if (!QFileInfo::exists(path)) {
        tlog::message(kClass, op, QStringLiteral("file does not exist"));
        return {};
    }
    const std::optional<QVariantMap> attributes = filemetadata::attributesOfFile(path);
    if (!attributes) {
        tlog::message(kClass, op, QStringLiteral("MDItemRef is notValid"));
        return {};
    }
    return *attributes;
}

} // namespace ZeltorFileTool
