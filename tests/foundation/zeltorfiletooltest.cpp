/*
 * Tests the static operations of ZeltorFileTool (copy, zip, unzip, emptying a folder and reading
 * metadata) inside a fresh temporary folder per test, with LogCapture collecting the log lines
 * and, in one test, ScriptedPrompter recording the prompts shown. The fixture helpers write files
 * and create their parent folders, read files back, and list archive entries or folder trees as
 * sorted relative names, so expectations compare whole lists. The unzip tests build hostile
 * archives with QuaZip directly, to check that unzipping refuses the whole archive and writes
 * nothing.
 */
#include "foundation/zeltorfiletool.h"
#include "tests/support/logcapture.h"
#include "tests/support/scriptedprompter.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <sys/stat.h>

namespace {

class FileToolTest : public ::testing::Test
{
protected:
    // Every path a test uses lies inside the temporary folder.
    QString path(const QString &relative) const { return dir.filePath(relative); }

    void write(const QString &relative, const QByteArray &content) const
    {
        // Creating the parent first lets tests write nested paths such as "tree/sub/b.txt" in one
        // call.
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    QByteArray read(const QString &relative) const
    {
        QFile file(path(relative));
        // An absent file reads as "<missing>", which differs from every content written, so the
        // comparison fails clearly.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    QStringList entries(const QString &archive) const
    {
        QuaZip zip(path(archive));
        // An archive that cannot be opened lists no entries, which fails any comparison that
        // expects some.
        if (!zip.open(QuaZip::mdUnzip))
            return {};
        QStringList names = zip.getFileNameList();
        names.sort();
        return names;
    }

    QStringList tree(const QString &relative) const
    {
        QStringList found;
        const QDir root(path(relative));
        // Hidden entries are included so dot files such as ".contacts" appear; names are relative
        // to the listed folder.
        QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(root.relativeFilePath(it.next()));
        found.sort();
        return found;
    }

    QTemporaryDir dir;
    // Tests read the lines logged during the test from here.
    LogCapture log;
};

TEST_F(FileToolTest, Copy_FileToPathIntoFolderAndFolderContents)
{
    write("a.txt", "alpha");
    write("tree/sub/b.txt", "beta");
    QDir().mkpath(path("into"));

    // A file copied to a new path takes that name; copied into an existing folder, it keeps its
    // own name inside it; a folder is copied with its subfolders.
    EXPECT_TRUE(ZeltorFileTool::copySource(path("a.txt"), path("copy.txt")));
    EXPECT_TRUE(ZeltorFileTool::copySource(path("a.txt"), path("into")));
    EXPECT_TRUE(ZeltorFileTool::copySource(path("tree"), path("tree copy")));
    EXPECT_EQ(read("copy.txt"), "alpha");
    EXPECT_EQ(read("into/a.txt"), "alpha");
    EXPECT_EQ(read("tree copy/sub/b.txt"), "beta");

    // Copying onto an existing file replaces its content.
    write("copy.txt", "older");
    EXPECT_TRUE(ZeltorFileTool::copySource(path("a.txt"), path("copy.txt")));
    EXPECT_EQ(read("copy.txt"), "alpha");
    // A copy that succeeds logs nothing.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(FileToolTest, CopyOfMissingSource_FailsAndLogs)
{
    EXPECT_FALSE(ZeltorFileTool::copySource(path("missing"), path("copy")));
    EXPECT_EQ(log.lines(), QStringList{"Ditto copy failed"});
}

TEST_F(FileToolTest, ZipFolder_HoldsTheFolderAsTopEntryAndUnzipsToTheSameFiles)
{
    // A hidden file and a large file in a subfolder check that both survive a zip and unzip round
    // trip.
    write("Backup 1/.contacts", "contacts");
    write("Backup 1/photos/1.tiff", QByteArray(100000, 'x'));
    ASSERT_TRUE(ZeltorFileTool::zipSource(path("Backup 1"), path("backup.zip")));
    // Folder entries end with "/", and the zipped folder itself is the top entry, not only its
    // contents.
    EXPECT_EQ(entries("backup.zip"), (QStringList{"Backup 1/", "Backup 1/.contacts",
                                                  "Backup 1/photos/", "Backup 1/photos/1.tiff"}));

    ASSERT_TRUE(ZeltorFileTool::unzipSource(path("backup.zip"), path("restored")));
    EXPECT_EQ(read("restored/Backup 1/.contacts"), "contacts");
    EXPECT_EQ(read("restored/Backup 1/photos/1.tiff"), QByteArray(100000, 'x'));
}

TEST_F(FileToolTest, ZipOfMissingSource_FailsAndLeavesNoArchive)
{
    EXPECT_FALSE(ZeltorFileTool::zipSource(path("missing"), path("out.zip")));
    EXPECT_FALSE(QFile::exists(path("out.zip")));
    // value(0) gives an empty string when nothing was logged, so a missing log line fails here.
    EXPECT_EQ(log.lines().value(0), "Zip failed");
}

TEST_F(FileToolTest, ZipFiles_ArchiveHoldsArchiveFolderAndNoStagingIsLeft)
{
    write("data/New", "1\r");
    write("data/Change", "2\r");
    // A user folder named Archive sits next to the output archive; it must stay unchanged, and
    // nothing else may be left in "out" besides the archive.
    write("out/Archive/mine.txt", "the user's own folder named Archive");
    ASSERT_TRUE(
        ZeltorFileTool::zipFiles({path("data/New"), path("data/Change")}, path("out/pending.zip")));
    EXPECT_EQ(entries("out/pending.zip"),
              (QStringList{"Archive/", "Archive/Change", "Archive/New"}));
    EXPECT_EQ(tree("out"), (QStringList{"Archive", "Archive/mine.txt", "pending.zip"}));
    EXPECT_EQ(read("out/Archive/mine.txt"), "the user's own folder named Archive");
}

TEST_F(FileToolTest, ZipFilesWithMissingOrDuplicateFile_FailsNamesThemAndWritesNoArchive)
{
    write("a/.contacts", "contacts");
    write("b/.contacts", "other contacts");
    // First case: a file that does not exist; second case: two files with the same name from
    // different folders, which would collide inside the archive, and the second one is named.
    const struct
    {
        QStringList files;
        QString named;
    } cases[] = {
        {{path("a/.contacts"), path("a/.groups")}, path("a/.groups")},
        {{path("a/.contacts"), path("b/.contacts")}, path("b/.contacts")},
    };
    for (const auto &c : cases) {
        // A capture for each case keeps the lines of the first case out of the second.
        LogCapture caseLog;
        EXPECT_FALSE(ZeltorFileTool::zipFiles(c.files, path("backup.zip")));
        EXPECT_FALSE(QFile::exists(path("backup.zip")));
        const QStringList lines = caseLog.lines();
        // Exactly two lines: the general failure, then a line that ends with the offending path.
        ASSERT_EQ(lines.size(), 2);
        EXPECT_EQ(lines[0], "Zip failed");
        EXPECT_TRUE(lines[1].endsWith(c.named)) << lines[1].toStdString();
    }
    // Neither case leaves an archive or staging files behind, and the source files stay.
    EXPECT_EQ(tree(""), (QStringList{"a", "a/.contacts", "b", "b/.contacts"}));
}

TEST_F(FileToolTest, UnzipOfNonArchive_FailsAndLogs)
{
    write("not.zip", "plain text");
    EXPECT_FALSE(ZeltorFileTool::unzipSource(path("not.zip"), path("out")));
    EXPECT_EQ(log.lines(), QStringList{"Unzip failed"});
}

// An archive entry as a crafted backup archive could hold it.
struct HostileEntry
{
    const char *name;
    bool link;
};

TEST_F(FileToolTest, UnzipOfHostileArchive_IsRefusedWholeAndWritesNothing)
{
    // With the destination "dest/inner", both "Archive/../../escaped" and "../escaped" would land
    // in "dest/escaped"; the absolute path and the link entry pointing at "/etc" try to write or
    // point outside the destination in other ways.
    const HostileEntry cases[] = {
        {"Archive/../../escaped", false},
        {"../escaped", false},
        {"/tmp/escaped-absolute", false},
        {"Archive/link", true},
    };
    for (const HostileEntry &c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The block scope closes the archive when the QuaZip object is destroyed, before
            // unzipSource reads it.
            QuaZip zip(path("hostile.zip"));
            ASSERT_TRUE(zip.open(QuaZip::mdCreate));
            QuaZipFile first(&zip);
            // A harmless first entry: if it is absent afterwards, the archive was refused whole,
            // not stopped partway after writing earlier entries.
            ASSERT_TRUE(first.open(QIODevice::WriteOnly, QuaZipNewInfo("Archive/harmless")));
            first.write("fine");
            first.close();
            QuaZipNewInfo info(c.name);
            if (c.link)
                info.externalAttr = quint32(S_IFLNK | 0777) << 16;
            QuaZipFile entry(&zip);
            ASSERT_TRUE(entry.open(QIODevice::WriteOnly, info));
            entry.write(c.link ? "/etc" : "bad");
            entry.close();
        }
        EXPECT_FALSE(ZeltorFileTool::unzipSource(path("hostile.zip"), path("dest/inner")));
        EXPECT_FALSE(QFile::exists(path("dest/inner/Archive/harmless")));
        EXPECT_FALSE(QFile::exists(path("dest/escaped")));
        EXPECT_FALSE(QFile::exists(path("escaped")));
        EXPECT_FALSE(QFile::exists("/tmp/escaped-absolute"));
        // Each case then writes a new archive file from the start.
        QFile::remove(path("hostile.zip"));
    }
}

TEST_F(FileToolTest, UnzipThroughALinkedFolderOfTheDestination_IsRefused)
{
    QTemporaryDir outside;
    QDir().mkpath(path("dest"));
    // The destination's Archive folder is a link to a folder outside it, so the archive's top
    // entry "Archive" would be written through the link.
    ASSERT_TRUE(QFile::link(outside.path(), path("dest/Archive")));
    write("Archive/file", "content");
    ASSERT_TRUE(ZeltorFileTool::zipSource(path("Archive"), path("a.zip")));
    EXPECT_FALSE(ZeltorFileTool::unzipSource(path("a.zip"), path("dest")));
    // Nothing may appear in the outside folder.
    EXPECT_TRUE(QDir(outside.path()).isEmpty());
}

TEST_F(FileToolTest, EmptyDirectory_KeepsHiddenTopEntriesAndFoldersWhenAsked)
{
    // The second run calls fill again to restore what the first run removed.
    const auto fill = [this] {
        write("f/file", "1");
        write("f/sub/file", "2");
        write("f/sub/deeper/.hidden", "3");
        write("f/.keep", "4");
        write("f/.cache/inside", "5");
    };
    fill();
    // With false, files are removed but subfolders stay; the hidden top entries and everything
    // under them stay, while "sub/deeper/.hidden", hidden only below the top, is removed. An empty
    // result means nothing failed.
    EXPECT_TRUE(ZeltorFileTool::emptyDirectory(path("f"), false).isEmpty());
    EXPECT_EQ(tree("f"), (QStringList{".cache", ".cache/inside", ".keep", "sub", "sub/deeper"}));

    fill();
    // With true, the non-hidden subfolders are removed as well.
    EXPECT_TRUE(ZeltorFileTool::emptyDirectory(path("f"), true).isEmpty());
    EXPECT_EQ(tree("f"), (QStringList{".cache", ".cache/inside", ".keep"}));
}

// The attributes are those the file system and the type database hold for the file: its size and
// mode as stat() tells them, its owner as the password database names it, its type by its name.
TEST_F(FileToolTest, Metadata_AreTheFilesAttributes)
{
    // "six b\n" is 6 bytes, which the size check expects.
    write("notes.txt", "six b\n");
    // The explicit mode makes the expected permissions independent of the umask.
    ASSERT_EQ(::chmod(path("notes.txt").toLocal8Bit().constData(), 0640), 0);
    struct stat status = {};
    ASSERT_EQ(::stat(path("notes.txt").toLocal8Bit().constData(), &status), 0);
    const passwd *owner = ::getpwuid(status.st_uid);
    ASSERT_NE(owner, nullptr);

    const QVariantMap metadata = ZeltorFileTool::metadataForFilePath(path("notes.txt"));

    EXPECT_EQ(metadata.value("standard::name").toString(), "notes.txt");
    EXPECT_EQ(metadata.value("standard::size").toLongLong(), 6);
    EXPECT_EQ(metadata.value("standard::content-type").toString(), "text/plain");
    // The mode holds the file-type bits as well as the permissions.
    EXPECT_EQ(metadata.value("unix::mode").toUInt(), unsigned(S_IFREG | 0640));
    EXPECT_EQ(metadata.value("owner::user").toString(), QString::fromLocal8Bit(owner->pw_name));
    EXPECT_EQ(metadata.value("time::modified").toLongLong(), qint64(status.st_mtime));
    EXPECT_TRUE(metadata.value("access::can-read").toBool());
}

TEST_F(FileToolTest, Metadata_OfAMissingFileIsEmptyAndSaysSo)
{
    // At level 1 the call logs the path and the reason; at level 0 it logs neither, as the last
    // check shows.
    LogCapture::setLevel(1);
    EXPECT_TRUE(ZeltorFileTool::metadataForFilePath(path("missing")).isEmpty());
    LogCapture::setLevel(0);
    EXPECT_EQ(log.lines(),
              QStringList({"[ZeltorFileTool metadataForFilePath:] thisPath = " + path("missing"),
                           "[ZeltorFileTool metadataForFilePath:] - file does not exist"}));

    // Below level 1 nothing is written.
    ZeltorFileTool::metadataForFilePath(path("missing"));
    EXPECT_EQ(log.lines().size(), 2);
}

} // namespace

namespace {

// Makes the file impossible to remove, as far as this machine allows: immutable where the test
// runs with the rights to set that, else in a folder without write permission.
class Unremovable
{
public:
    // "chattr +i" works only with enough rights; otherwise the parent folder loses write
    // permission, which stops removals inside it but also stops that folder itself from being
    // removed while it is not empty.
    explicit Unremovable(const QString &file)
        : m_file(file)
    {
        if (QProcess::execute("chattr", {"+i", m_file}) == 0)
            m_immutable = true;
        else
            QFile::setPermissions(QFileInfo(m_file).path(), QFile::ReadOwner | QFile::ExeOwner);
    }
    // Restoring the attribute and the folder's permissions lets the temporary folder be deleted
    // afterwards.
    ~Unremovable()
    {
        if (m_immutable)
            QProcess::execute("chattr", {"-i", m_file});
        QFile::setPermissions(QFileInfo(m_file).path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Whether a removal really fails here.
    bool holds() const { return !QFile::remove(m_file) && QFile::exists(m_file); }

private:
    QString m_file;
    bool m_immutable = false;
};

TEST_F(FileToolTest, EmptyDirectoryWithUnremovableFile_RemovesTheRestAndShowsOneSheet)
{
    write("f/a", "1");
    write("f/locked/stays", "2");
    // "f/locked/../z" resolves to "f/z"; all files are written before the file is made
    // unremovable, because the fallback removes write permission on "locked".
    write("f/locked/../z", "3");
    const Unremovable stays(path("f/locked/stays"));
    // Where neither way stops the removal, the test cannot show a failure and is skipped.
    if (!stays.holds())
        GTEST_SKIP() << "no file can be made unremovable here";
    ScriptedPrompter prompter;
    const QStringList failed = ZeltorFileTool::emptyDirectory(path("f"), true);
    // Failures are named relative to the emptied folder, the file before the folder that held it;
    // the rest is still removed.
    EXPECT_EQ(failed, (QStringList{"locked/stays", "locked"}));
    EXPECT_FALSE(QFile::exists(path("f/a")));
    EXPECT_FALSE(QFile::exists(path("f/z")));
    // All failures go into one sheet, one "File Name:" line each, joined by newlines.
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_TRUE(prompter.shown()[0].asSheet);
    EXPECT_EQ(prompter.shown()[0].prompt.message,
              "An error occurred when attempting to remove a file!");
    EXPECT_EQ(prompter.shown()[0].prompt.informativeText,
              "File Name: locked/stays\nFile Name: locked");
    EXPECT_EQ(prompter.shown()[0].prompt.buttons, QStringList{"OK"});
}

} // namespace
