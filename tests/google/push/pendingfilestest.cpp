/*
 * Tests the pending files a push keeps: record identifiers joined by carriage returns, one file
 * per kind of change, read back a part of at most kMaxBytes at a time and removed once carried.
 * The cases cover appending, a file too large with no separator, a file read in several parts,
 * owner-only permissions, failed writes and archive names. They also cover removal that keeps
 * later appends, and a nearly full mount where a failed write must leave the old file whole and no
 * temporary file behind.
 */
#include "google/push/pendingfiles.h"
#include "tests/support/logcapture.h"
#include "tests/support/nearlyfullfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace {

// An empty array stands for a file that cannot be opened, so a missing file reads as empty bytes.
QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(PendingFiles, Append_OneCarriageReturnBetweenIdentifiersNoneAfterTheLast)
{
    QTemporaryDir dir;
    ASSERT_TRUE(pendingfiles::append(dir.path(), "New", {"A", "B"}));
    EXPECT_EQ(bytesOf(QDir(dir.path()).filePath("New")), QByteArray("A\rB"));
    ASSERT_TRUE(pendingfiles::append(dir.path(), "New", {"C"}));
    EXPECT_EQ(bytesOf(QDir(dir.path()).filePath("New")), QByteArray("A\rB\rC"));
    EXPECT_EQ(pendingfiles::read(dir.path(), "New"), QStringList({"A", "B", "C"}));
}

// A file with no separator within the part read at once is no pending file of ours: it is neither
// read whole nor written over, but moved aside whole under a name of its own, with a line in the
// log, and the pending work goes on in a new file.
TEST(PendingFiles, AFileWithNoIdentifierWithinAPartIsMovedAsideWholeAndWorkGoesOn)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("New");
    // One byte past a part with no carriage return in it, so no identifier ends within the first
    // part.
    const QByteArray huge(pendingfiles::kMaxBytes + 1, 'A');
    // read must give nothing and leave no New; append must move the big file aside and start New
    // holding only B.
    const struct
    {
        const char *label;
        std::function<void()> step;
        QStringList left;
    } cases[] = {
        {"read", [&] { EXPECT_TRUE(pendingfiles::read(dir.path(), "New").isEmpty()); }, {}},
        {"append", [&] { EXPECT_TRUE(pendingfiles::append(dir.path(), "New", {"B"})); }, {"B"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // The folder is emptied each time, so the file the earlier case set aside is not counted
        // again.
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            QFile::remove(QDir(dir.path()).filePath(name));
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(huge), huge.size());
        }
        const LogCapture log;
        c.step();
        EXPECT_EQ(pendingfiles::read(dir.path(), "New"), c.left);
        const QStringList aside = QDir(dir.path()).entryList({"New (too large)*"}, QDir::Files);
        ASSERT_EQ(aside.size(), 1) << QDir(dir.path()).entryList().join(", ").toStdString();
        EXPECT_EQ(bytesOf(QDir(dir.path()).filePath(aside.front())), huge);
        // Exactly one log line names the file that was moved.
        EXPECT_EQ(log.lines().filter(path).size(), 1) << log.lines().join('\n').toStdString();
    }
}

// A file beyond the part read at once keeps all its work: it is read a part of whole identifiers
// at a time, each part taken away once carried, and an append keeps every identifier it held.
TEST(PendingFiles, AFileBeyondAPartIsReadAndCarriedInPartsAndKeepsEveryIdentifier)
{
    QTemporaryDir dir;
    // Identifiers of 64 KiB, so that a part holds some thousand of them and one straddles the
    // part's end.
    QStringList identifiers;
    // Each identifier is 65535 characters plus a carriage return, 64 KiB apiece, so the file
    // passes kMaxBytes by about 40 identifiers.
    const int count = int(pendingfiles::kMaxBytes / (64 * 1024)) + 40;
    for (int i = 0; i < count; ++i)
        identifiers << QString::number(i).rightJustified(64 * 1024 - 1, u'x');
    ASSERT_TRUE(pendingfiles::append(dir.path(), "New", identifiers));
    ASSERT_GT(QFileInfo(QDir(dir.path()).filePath("New")).size(), pendingfiles::kMaxBytes);
    // An append to a file larger than a part must keep everything it held, not set it aside.
    ASSERT_TRUE(pendingfiles::append(dir.path(), "New", {"Added"}));
    identifiers << QStringLiteral("Added");

    QStringList read;
    // At most three reads; an empty read ends the loop early, and the check on read afterwards
    // demands that every identifier came through in order.
    for (int parts = 0; parts < 3; ++parts) {
        const QStringList part = pendingfiles::read(dir.path(), "New");
        if (part.isEmpty())
            break;
        // Joined with carriage returns, the part is measured as it lay in the file.
        EXPECT_LE(part.join(u'\r').size(), pendingfiles::kMaxBytes);
        read << part;
        ASSERT_TRUE(pendingfiles::removeCarried(dir.path(), "New", part));
    }
    EXPECT_EQ(read, identifiers);
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath("New")));
    EXPECT_TRUE(QDir(dir.path()).entryList({"New (too large)*"}, QDir::Files).isEmpty());
}

TEST(PendingFiles, AFileIsTheUsersAloneWhateverTheUmask)
{
    QTemporaryDir dir;
    // Under umask 022 a plain create would let group and others read, yet the files must stay
    // owner only.
    const mode_t previous = ::umask(022);
    const bool appended = pendingfiles::append(dir.path(), "New", {"A"}) &&
                          pendingfiles::append(dir.path(), "Change", {"B"}) &&
                          pendingfiles::append(dir.path(), "Change", {"C"});
    ::umask(previous);
    // umask is restored before the assertion, so a failure cannot leave 022 for later tests; the
    // second Change append checks that writing to an existing file keeps the mode.
    ASSERT_TRUE(appended);
    for (const char *name : {"New", "Change"})
        EXPECT_EQ(QFileInfo(QDir(dir.path()).filePath(name)).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                      QFileDevice::WriteUser)
            << name;
}

TEST(PendingFiles, AFailedWriteIsReported)
{
    QTemporaryDir dir;
    // A file that cannot be replaced (a folder holds its name), a missing folder, no folder.
    ASSERT_TRUE(QDir(dir.path()).mkdir("Change"));
    // A folder holds the name Change, so nothing can be written there; append reports false and
    // the folder stays.
    EXPECT_FALSE(pendingfiles::append(dir.path(), "Change", {"B"}));
    EXPECT_TRUE(QFileInfo(QDir(dir.path()).filePath("Change")).isDir());
    // The missing folder is not made, and an empty folder path fails too.
    EXPECT_FALSE(pendingfiles::append(QDir(dir.path()).filePath("missing"), "Change", {"B"}));
    EXPECT_FALSE(pendingfiles::append(QString(), "Change", {"B"}));
}

TEST(PendingFiles, ArchivesNeverReplaceOneAnother)
{
    QTemporaryDir dir;
    const QString archives = QDir(dir.path()).filePath("archive");
    ASSERT_TRUE(QDir().mkpath(archives));
    ASSERT_TRUE(pendingfiles::append(dir.path(), "Delete", {"A"}));
    QStringList made;
    // More archives within one second than there are numbers after the time.
    for (int i = 0; i < 105; ++i) {
        const QString archive =
            pendingfiles::archive(dir.path(), "Delete", archives, "googleABDeleteUpdates");
        ASSERT_FALSE(archive.isEmpty());
        // Each call must give a path not given before, even within the same second.
        EXPECT_FALSE(made.contains(archive));
        made << archive;
    }
    EXPECT_EQ(QDir(archives).entryList(QDir::Files).size(), 105);
    // Archive names start with the given prefix and an underscore.
    EXPECT_TRUE(QFileInfo(made.first()).fileName().startsWith("googleABDeleteUpdates_"));
}

TEST(PendingFiles, RemoveCarried_KeepsWhatWasAppendedMeanwhile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("New");
    ASSERT_TRUE(pendingfiles::append(dir.path(), "New", {"A", "B"}));
    const QStringList carried = pendingfiles::read(dir.path(), "New");
    // C arrives after A and B were read but before they are removed.
    ASSERT_TRUE(pendingfiles::append(dir.path(), "New", {"C"}));
    ASSERT_TRUE(pendingfiles::removeCarried(dir.path(), "New", carried));
    // Only the carried identifiers go: C is left alone, with no separator before it.
    EXPECT_EQ(bytesOf(path), QByteArray("C"));
    ASSERT_TRUE(pendingfiles::removeCarried(dir.path(), "New", {"C"}));
    // Removing the last identifier removes the file.
    EXPECT_FALSE(QFileInfo::exists(path));
}

namespace {

// Identifiers of the shape the address book gives its people.
QStringList peopleIdentifiers(int count, int first = 0)
{
    QStringList identifiers;
    // The number goes zero-padded to four digits into the first group, so every identifier is 45
    // characters long and those from first on differ from earlier ones.
    for (int i = first; i < first + count; ++i)
        identifiers << QStringLiteral("0F3A%1-6B2C-4D1E-9A7F-2E5C8B1D4A60:ABPerson")
                           .arg(i, 4, 10, QChar(u'0'));
    return identifiers;
}

struct FullDiskCase
{
    const char *name;
    // What the file holds before the disk fills up; none leaves it missing.
    int before;
    int appended;
};

void PrintTo(const FullDiskCase &c, std::ostream *out)
{
    *out << c.name;
}

class PendingFilesOnAFullDisk : public ::testing::TestWithParam<FullDiskCase>
{
};

} // namespace

TEST_P(PendingFilesOnAFullDisk, AFailedAppendLeavesTheOldFileWholeAndIsReported)
{
    NearlyFullFolder disk;
    // The test needs a small mount it can fill; without one it is skipped with the folder's
    // reason.
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.skipReason());
    const FullDiskCase &c = GetParam();
    const QStringList before = peopleIdentifiers(c.before);
    if (c.before > 0) {
        ASSERT_TRUE(pendingfiles::append(disk.path(), "New", before));
    }
    // At 46 bytes an identifier, 300 of them need about 13.8 KB, more than the 4096 bytes left;
    // the one-identifier case still expects a failure.
    ASSERT_TRUE(disk.fillUntilFree(4096));

    EXPECT_FALSE(pendingfiles::append(disk.path(), "New", peopleIdentifiers(c.appended, c.before)));

    // The old list is read back unchanged, or nothing when there was no file.
    EXPECT_EQ(pendingfiles::read(disk.path(), "New"), before);
    // Hidden is included so a dot-named temporary file would show up; only the filler and any old
    // New may remain.
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"filler"}) + (c.before > 0 ? QStringList({"New"}) : QStringList()))
        << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(PendingFiles, PendingFilesOnAFullDisk,
                         ::testing::Values(FullDiskCase{"ThreeHundredNewPeople", 0, 300},
                                           FullDiskCase{"ThreeHundredMoreAfterThreeHundred", 300,
                                                        300},
                                           FullDiskCase{"OneMoreAfterThreeHundred", 300, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PendingFiles, RemoveCarried_OnAFullDiskKeepsEveryIdentifier)
{
    NearlyFullFolder disk;
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.skipReason());
    const QStringList all = peopleIdentifiers(300);
    ASSERT_TRUE(pendingfiles::append(disk.path(), "Change", all));
    ASSERT_TRUE(disk.fillUntilFree(4096));

    // Removing 10 of the 300 fails on the full disk, and all 300 must still be read back
    // afterwards.
    EXPECT_FALSE(pendingfiles::removeCarried(disk.path(), "Change", all.mid(0, 10)));

    EXPECT_EQ(pendingfiles::read(disk.path(), "Change"), all);
}
