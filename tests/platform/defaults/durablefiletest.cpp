#include "platform/defaults/durablefile.h"
#include "tests/support/nearlyfullfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

namespace {

QByteArray bytesOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t modeOf(const QString &path)
{
    struct stat info
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

struct ModeCase
{
    const char *name;
    DurableFile::Mode mode;
    // The mode of the file replaced; 0 when there is none.
    mode_t before;
    mode_t umask;
    mode_t expected;
};

void PrintTo(const ModeCase &c, std::ostream *out)
{
    *out << c.name;
}

class DurableFileModes : public ::testing::TestWithParam<ModeCase>
{
};

} // namespace

TEST_P(DurableFileModes, TheNewFileTakesTheModeItsKindAsksFor)
{
    const ModeCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("file");
    if (c.before) {
        ASSERT_TRUE(DurableFile::replace(path, "old", DurableFile::Mode::Private, nullptr));
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.before), 0);
    }
    const mode_t previous = ::umask(c.umask);
    QString reason;
    const bool replaced = DurableFile::replace(path, "new", c.mode, &reason);
    ::umask(previous);

    ASSERT_TRUE(replaced) << qPrintable(reason);
    EXPECT_EQ(bytesOf(path), QByteArray("new"));
    EXPECT_EQ(modeOf(path), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    DurableFile, DurableFileModes,
    ::testing::Values(
        ModeCase{"PrivateNew", DurableFile::Mode::Private, 0, 022, 0600},
        ModeCase{"PrivateOverShared", DurableFile::Mode::Private, 0644, 022, 0600},
        ModeCase{"PrivateUnderAStrictUmask", DurableFile::Mode::Private, 0, 0277, 0600},
        ModeCase{"KeptOrPrivateNew", DurableFile::Mode::KeptOrPrivate, 0, 022, 0600},
        ModeCase{"KeptOrPrivateKeeps", DurableFile::Mode::KeptOrPrivate, 0640, 077, 0640},
        ModeCase{"KeptOrSharedNew", DurableFile::Mode::KeptOrShared, 0, 027, 0640},
        ModeCase{"KeptOrSharedKeeps", DurableFile::Mode::KeptOrShared, 0600, 022, 0600}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DurableFile, WrittenInPiecesThenPutInPlaceWhole)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("file");
    ASSERT_TRUE(DurableFile::replace(path, "old text", DurableFile::Mode::Private, nullptr));
    DurableFile file(path, DurableFile::Mode::Private);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("first "));
    EXPECT_EQ(bytesOf(path), QByteArray("old text")) << "nothing shows before the commit";
    ASSERT_TRUE(file.write("second"));
    ASSERT_TRUE(file.commit()) << qPrintable(file.errorString());
    EXPECT_EQ(bytesOf(path), QByteArray("first second"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"file"}));
}

TEST(DurableFile, ACancelledOrAbandonedWriteLeavesTheOldFileAndNoTemporaryFile)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("file");
    ASSERT_TRUE(DurableFile::replace(path, "old", DurableFile::Mode::Private, nullptr));
    {
        DurableFile cancelled(path, DurableFile::Mode::Private);
        ASSERT_TRUE(cancelled.open());
        ASSERT_TRUE(cancelled.write("new"));
        cancelled.cancel();
        EXPECT_FALSE(cancelled.commit());
        DurableFile abandoned(path, DurableFile::Mode::Private);
        ASSERT_TRUE(abandoned.open());
        ASSERT_TRUE(abandoned.write("new"));
    }
    EXPECT_EQ(bytesOf(path), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"file"}));
}

TEST(DurableFile, AFileThatCannotBeMadeOrPutInPlaceIsReportedWithItsReason)
{
    QTemporaryDir dir;
    // A missing folder, and a folder standing at the target's name.
    const QString missing = QDir(dir.path()).filePath("missing/file");
    const QString folder = QDir(dir.path()).filePath("folder");
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString &path : {missing, folder}) {
        QString reason;
        EXPECT_FALSE(DurableFile::replace(path, "new", DurableFile::Mode::Private, &reason))
            << qPrintable(path);
        EXPECT_TRUE(reason.contains(path)) << qPrintable(reason);
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"folder"}));
}

TEST(DurableFile, OnANearlyFullDiskTheOldFileStaysWholeAndTheDiskIsGivenBack)
{
    NearlyFullFolder disk;
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.skipReason());
    const QString path = QDir(disk.path()).filePath("file");
    const QByteArray old(6000, 'o');
    ASSERT_TRUE(DurableFile::replace(path, old, DurableFile::Mode::Private, nullptr));
    ASSERT_TRUE(disk.fillUntilFree(4096));
    const qint64 freeBefore = disk.freeBytes();

    QString reason;
    EXPECT_FALSE(
        DurableFile::replace(path, QByteArray(6000, 'n'), DurableFile::Mode::Private, &reason));
    EXPECT_TRUE(reason.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << qPrintable(reason);

    EXPECT_EQ(bytesOf(path), old);
    EXPECT_EQ(QDir(disk.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({"file", "filler"}));
    EXPECT_EQ(disk.freeBytes(), freeBefore);
}

TEST(DurableFile, AFileMadeBesideIsPutInPlaceOrRemovedWithTheTargetLeftAsItWas)
{
    QTemporaryDir dir;
    const QString made = QDir(dir.path()).filePath("made");
    const auto make = [&] {
        QFile file(made);
        return file.open(QIODevice::WriteOnly) && file.write("copy") == 4;
    };
    const QString target = QDir(dir.path()).filePath("target");
    ASSERT_TRUE(DurableFile::replace(target, "old", DurableFile::Mode::Private, nullptr));
    ASSERT_TRUE(make());
    QString reason;
    ASSERT_TRUE(DurableFile::putInPlace(made, target, &reason)) << qPrintable(reason);
    EXPECT_EQ(bytesOf(target), QByteArray("copy"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"target"}));

    // A folder that holds something stands at the name: nothing can replace it.
    const QString occupied = QDir(dir.path()).filePath("occupied");
    ASSERT_TRUE(QDir().mkpath(occupied + "/inside"));
    ASSERT_TRUE(make());
    EXPECT_FALSE(DurableFile::putInPlace(made, occupied, &reason));
    EXPECT_TRUE(reason.contains(occupied)) << qPrintable(reason);
    EXPECT_TRUE(QFileInfo::exists(occupied + "/inside"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"target"}));
}
