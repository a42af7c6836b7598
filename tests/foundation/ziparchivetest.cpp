/*
 * Tests ziparchive extraction and writing: bounds on entry count, per-entry size and total size
 * that reject an archive before anything is written, extraction of only the entries the bounds
 * allow with progress reported, replacement of destination links, a free-space check against
 * unpacked sizes, and writing that keeps an earlier archive when it fails. The program defines its
 * own fsync and fdatasync that count each call, so a test can check that extraction syncs nothing.
 * Archives are built with QuaZip under one fixed name in the test folder.
 */
#include "foundation/ziparchive.h"
#include "tests/support/nearlyfullfolder.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <utility>
#include <vector>

// Every sync this program asks for, Qt's own included: they come here before the C library.
namespace {
// Atomic, so that calls from any thread are counted.
std::atomic<int> g_syncs{0};
} // namespace

extern "C" int fsync(int fd)
{
    ++g_syncs;
    // The system call is made directly, because calling fsync here would call this function again.
    return int(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd)
{
    ++g_syncs;
    return int(::syscall(SYS_fdatasync, fd));
}

namespace {

using Entries = std::vector<std::pair<QString, QByteArray>>;

class ZipArchiveTest : public ::testing::Test
{
protected:
    QString path(const QString &relative) const { return dir.filePath(relative); }

    // The earlier archive is removed first, so each call gives an archive that holds only the
    // listed entries.
    QString archiveOf(const Entries &entries) const
    {
        const QString archive = path("made.zip");
        QFile::remove(archive);
        QuaZip zip(archive);
        EXPECT_TRUE(zip.open(QuaZip::mdCreate));
        for (const auto &[name, bytes] : entries) {
            QuaZipFile entry(&zip);
            EXPECT_TRUE(entry.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
            entry.write(bytes);
            entry.close();
        }
        // Closing writes the archive's central directory, so the file is complete before
        // extraction reads it.
        zip.close();
        return archive;
    }

    QStringList written(const QString &relative) const
    {
        QStringList found;
        const QDir root(path(relative));
        // Only files are listed, so folders that were created but left empty do not count as
        // written.
        QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(root.relativeFilePath(it.next()));
        found.sort();
        return found;
    }

    QTemporaryDir dir;
};

// Bounds as a restore sets them: lists and photos of one folder, each kind with its own size.
ziparchive::ExtractionBounds smallBounds()
{
    ziparchive::ExtractionBounds bounds;
    bounds.maxEntries = 4;
    bounds.maxTotalBytes = 1000;
    bounds.maxEntryBytes = [](const QString &name) -> qint64 {
        if (!name.startsWith("Archive/"))
            return 0;
        return name.endsWith(".tiff") ? 100 : 600;
    };
    return bounds;
}

TEST_F(ZipArchiveTest, AnArchiveBeyondItsBoundsIsRefusedBeforeAnythingIsWritten)
{
    struct Case
    {
        const char *what;
        Entries entries;
        const char *named;
    };
    const QByteArray photo(90, 'p');
    // Five entries exceed the four allowed; 101 bytes exceed the 100 allowed for a ".tiff"; 600
    // plus 401 is 1001, over the total of 1000, although each entry alone fits its 600; entries
    // with a zero allowance still count toward the five.
    const Case cases[] = {
        {"more entries than allowed",
         {{"Archive/a.tiff", "1"},
          {"Archive/b.tiff", "2"},
          {"Archive/c.tiff", "3"},
          {"Archive/d.tiff", "4"},
          {"Archive/e.tiff", "5"}},
         "5 entries"},
        {"one entry larger than its kind may be",
         {{"Archive/a.tiff", "fine"}, {"Archive/big.tiff", QByteArray(101, '\0')}},
         "Archive/big.tiff"},
        {"entries larger together than allowed",
         {{"Archive/one.list", QByteArray(600, 'l')}, {"Archive/two.list", QByteArray(401, 'l')}},
         "1000 bytes"},
        {"entries left out still count",
         {{"Archive/a.tiff", photo}, {"x", ""}, {"y", ""}, {"z", ""}, {"w", ""}},
         "5 entries"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString reason;
        EXPECT_FALSE(
            ziparchive::extractArchive(archiveOf(c.entries), path("dest"), &reason, smallBounds()));
        EXPECT_TRUE(reason.contains(c.named)) << reason.toStdString();
        // No case writes a file before being refused.
        EXPECT_TRUE(written("dest").isEmpty());
    }
}

TEST_F(ZipArchiveTest, OnlyTheEntriesTheBoundsWantAreWrittenWithTheirProgress)
{
    // The two "Archive/" entries are allowed and written; "readme.txt" and "Other/b.tiff" get a
    // zero allowance and are skipped.
    const QString archive = archiveOf({{"Archive/a.list", "list"},
                                       {"Archive/a.tiff", "photo"},
                                       {"readme.txt", "not read"},
                                       {"Other/b.tiff", "elsewhere"}});
    ziparchive::ExtractionBounds bounds = smallBounds();
    std::vector<std::pair<qint64, qint64>> steps;
    bounds.progress = [&](qint64 done, qint64 total) {
        steps.emplace_back(done, total);
    };
    QString reason;
    ASSERT_TRUE(ziparchive::extractArchive(archive, path("dest"), &reason, bounds))
        << reason.toStdString();
    EXPECT_EQ(written("dest"), (QStringList{"Archive/a.list", "Archive/a.tiff"}));
    // Progress counts only the written entries: a total of 2, reported at 0 and after each entry.
    EXPECT_EQ(steps, (std::vector<std::pair<qint64, qint64>>{{0, 2}, {1, 2}, {2, 2}}));
    QFile photo(path("dest/Archive/a.tiff"));
    ASSERT_TRUE(photo.open(QIODevice::ReadOnly));
    EXPECT_EQ(photo.readAll(), "photo");
}

TEST_F(ZipArchiveTest, AFileOfTheDestinationThatLinksElsewhereIsReplacedNotWrittenThrough)
{
    QTemporaryDir outside;
    const QString kept = QDir(outside.path()).filePath("kept");
    {
        QFile file(kept);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's own");
    }
    ASSERT_TRUE(QDir().mkpath(path("dest/Archive")));
    // A link in the destination points at a user file outside it; extraction must replace the link
    // with a regular file and leave the target's content as it was.
    ASSERT_TRUE(QFile::link(kept, path("dest/Archive/a.list")));
    QString reason;
    ASSERT_TRUE(
        ziparchive::extractArchive(archiveOf({{"Archive/a.list", "list"}}), path("dest"), &reason))
        << reason.toStdString();
    QFile file(kept);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the user's own");
    EXPECT_FALSE(QFileInfo(path("dest/Archive/a.list")).isSymLink());
}

// Megabytes of zeros pack into a few kilobytes: what counts is what the entries unpack to.
TEST_F(ZipArchiveTest, AnArchiveThatUnpacksToMoreThanTheDiskHasFreeIsRefusedBeforeAnythingIsWritten)
{
    NearlyFullFolder disk(256 * 1024);
    // Where no such disk can be mounted, the test is skipped.
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    // A megabyte of zeros packs small enough for the archive to fit on the disk, while its
    // unpacked size does not.
    const QString archive = archiveOf({{"Archive/small.tiff", QByteArray(1000, 's')},
                                       {"Archive/zeros.tiff", QByteArray(1024 * 1024, '\0')}});
    ASSERT_LT(QFileInfo(archive).size(), disk.freeBytes());
    const QString destination = QDir(disk.path()).filePath("dest");
    QString reason;
    EXPECT_FALSE(ziparchive::extractArchive(archive, destination, &reason));
    EXPECT_TRUE(reason.contains("free on the disk")) << reason.toStdString();
    // The refusal comes before anything is made on the disk, not even the destination folder.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

    // What fits is unpacked.
    const QString fits = archiveOf({{"Archive/zeros.tiff", QByteArray(100 * 1024, '\0')}});
    EXPECT_TRUE(ziparchive::extractArchive(fits, destination, &reason)) << reason.toStdString();
    EXPECT_EQ(QFileInfo(QDir(destination).filePath("Archive/zeros.tiff")).size(), 100 * 1024);
}

TEST_F(ZipArchiveTest, AnArchiveThatDoesNotFitLeavesTheEarlierOneWholeAndNoPartBehind)
{
    NearlyFullFolder disk;
    if (!disk.isMounted())
        GTEST_SKIP() << disk.skipReason().toStdString();
    // Bytes that do not pack, more than the disk has left.
    QByteArray noise(20 * 1024, '\0');
    // A xorshift sequence gives bytes that do not compress, so the archive needs about as much
    // space as the data.
    quint32 state = 2463534242u;
    for (char &c : noise) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        c = char(state);
    }
    ASSERT_TRUE(QDir().mkpath(path("source")));
    QFile source(path("source/noise.bin"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write(noise);
    source.close();
    // The earlier archive is in place before the disk is filled, so only the new write runs short
    // of space.
    const QString archive = QDir(disk.path()).filePath("backup.zip");
    QFile earlier(archive);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("the earlier archive");
    earlier.close();
    ASSERT_TRUE(disk.fillUntilFree(4096));

    QString reason;
    EXPECT_FALSE(ziparchive::writeArchive(path("source"), archive, &reason));
    EXPECT_FALSE(reason.isEmpty());
    QFile kept(archive);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the earlier archive");
    // Only the earlier archive and the disk's filler remain; Hidden is included so a hidden
    // temporary file would show up.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"backup.zip", "filler"}));
}

// One sync per entry made an archive of many small photos take minutes.
TEST_F(ZipArchiveTest, EntriesAreWrittenWithoutASyncEach)
{
    Entries entries;
    // Two hundred one-byte entries, all inside "Archive/".
    for (int i = 0; i < 200; ++i)
        entries.emplace_back(QStringLiteral("Archive/%1.tiff").arg(i), QByteArray(1, char(i)));
    const QString archive = archiveOf(entries);
    // The count is taken just before extraction, so any sync made during it shows in the
    // difference.
    const int before = g_syncs;
    QString reason;
    ASSERT_TRUE(ziparchive::extractArchive(archive, path("dest"), &reason)) << reason.toStdString();
    EXPECT_EQ(written("dest").size(), 200);
    EXPECT_EQ(g_syncs - before, 0);
}

} // namespace
