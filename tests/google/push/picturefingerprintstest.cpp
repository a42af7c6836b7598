// The file of the fingerprints of the pictures the push sent.
#include "google/push/picturefingerprints.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString writeRaw(const QTemporaryDir &dir, const QByteArray &text,
                 const QString &name = picturefingerprints::kFileName)
{
    QFile file(QDir(dir.path()).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return file.fileName();
}

// The SHA-256 of the bytes, checked against the standard's own example of "abc".
TEST(PictureFingerprintsTest, APictureIsKnownByTheSha256OfItsBytes_NoPictureByNothing)
{
    EXPECT_EQ(picturefingerprints::of("abc"),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_NE(picturefingerprints::of("abc"), picturefingerprints::of("abd"));
    EXPECT_TRUE(picturefingerprints::of({}).isEmpty());
}

TEST(PictureFingerprintsTest, WrittenFingerprintsReadBackForTheUsersEyesOnly)
{
    QTemporaryDir dir;
    const QHash<QString, QString> written{{QStringLiteral("A1:ABPerson"), QStringLiteral("aa")},
                                          {QStringLiteral("B2:ABPerson"), QStringLiteral("bb")}};
    ASSERT_TRUE(picturefingerprints::write(dir.path(), written));
    EXPECT_EQ(picturefingerprints::read(dir.path()), written);
    EXPECT_EQ(QFile::permissions(QDir(dir.path()).filePath(picturefingerprints::kFileName)),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
}

// A file cut short or spoiled: the lines that hold an identifier and a fingerprint are read, the
// others name no picture sent (so it goes again, rather than never).
TEST(PictureFingerprintsTest, SpoiledLinesNameNoPictureSent)
{
    QTemporaryDir dir;
    writeRaw(dir, "A1:ABPerson\taa\n"
                  "no tab here\n"
                  "\tbb\n"
                  "C3:ABPerson\t\n"
                  "D4:ABPerson\tdd");
    const QHash<QString, QString> expected{{QStringLiteral("A1:ABPerson"), QStringLiteral("aa")},
                                           {QStringLiteral("D4:ABPerson"), QStringLiteral("dd")}};
    EXPECT_EQ(picturefingerprints::read(dir.path()), expected);
    EXPECT_TRUE(picturefingerprints::read(dir.filePath(QStringLiteral("absent"))).isEmpty());
}

// The refusals and failures of pictures read back as written, for the user's eyes only; a line
// of an earlier run without failures counts none; a line cut short or spoiled names no refusal,
// so that its picture goes again rather than never.
TEST(PictureFingerprintsTest, RefusalsReadBack_SpoiledLinesNameNone)
{
    QTemporaryDir dir;
    using picturefingerprints::Refusal;
    const QHash<QString, Refusal> written{
        {QStringLiteral("A1:ABPerson"), Refusal{QStringLiteral("aa"), 1, 1765000000123}},
        {QStringLiteral("B2:ABPerson"), Refusal{QStringLiteral("bb"), 5, 1765000000456, 2}},
        {QStringLiteral("C3:ABPerson"), Refusal{QStringLiteral("cc"), 0, 1765000000789, 40}}};
    ASSERT_TRUE(picturefingerprints::writeRefused(dir.path(), written));
    EXPECT_EQ(picturefingerprints::readRefused(dir.path()), written);
    EXPECT_EQ(QFile::permissions(QDir(dir.path()).filePath(picturefingerprints::kRefusedFileName)),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser);
    // The pictures sent are another file, untouched.
    EXPECT_TRUE(picturefingerprints::read(dir.path()).isEmpty());

    writeRaw(dir,
             "A1:ABPerson\taa\t2\t1765000000123\n"
             "B2:ABPerson\tbb\t2\n"
             "C3:ABPerson\tcc\ttwo\t1765000000123\n"
             "D4:ABPerson\t\t2\t1765000000123\n"
             "E5:ABPerson\tee\t0\t1765000000123\n"
             "F6:ABPerson\tff\t2\t1765000000123\textra\n"
             "G7:ABPerson\tgg\t3\t17650\n"
             "H8:ABPerson\thh\t0\t17650\t3\n"
             "I9:ABPerson\tii\t0\t17650\t0\n"
             "J0:ABPerson\tjj\t1\t17650\t-1\n"
             "K1:ABPerson\tkk\t1\t17650\t2\t2",
             picturefingerprints::kRefusedFileName);
    const QHash<QString, Refusal> expected{
        {QStringLiteral("A1:ABPerson"), Refusal{QStringLiteral("aa"), 2, 1765000000123}},
        {QStringLiteral("G7:ABPerson"), Refusal{QStringLiteral("gg"), 3, 17650}},
        {QStringLiteral("H8:ABPerson"), Refusal{QStringLiteral("hh"), 0, 17650, 3}}};
    EXPECT_EQ(picturefingerprints::readRefused(dir.path()), expected);
    EXPECT_TRUE(picturefingerprints::readRefused(dir.filePath(QStringLiteral("absent"))).isEmpty());
}

// Where the file cannot be made: false, so that the push logs it.
TEST(PictureFingerprintsTest, AFileThatCannotBeMadeAnswersFalse)
{
    QTemporaryDir dir;
    const QHash<QString, QString> prints{{QStringLiteral("A1:ABPerson"), QStringLiteral("aa")}};
    EXPECT_FALSE(picturefingerprints::write(dir.filePath(QStringLiteral("absent/folder")), prints));
    // The file's name is a folder's.
    ASSERT_TRUE(QDir(dir.path()).mkpath(picturefingerprints::kFileName + QStringLiteral("/x")));
    EXPECT_FALSE(picturefingerprints::write(dir.path(), prints));
}

} // namespace
