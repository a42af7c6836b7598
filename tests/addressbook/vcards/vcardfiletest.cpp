#include "addressbook/vcards/vcardfile.h"
#include "tests/support/latepipewriter.h"
#include "tests/support/logcapture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

#include <sys/stat.h>

namespace {

using AddressBookTool::VCardFileError;

// A refusal must come without waiting on the path; a read that blocked fails the test here.
constexpr qint64 kPromptMs = 1000;

class VCardFileTest : public LogCaptureTest
{
protected:
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private:
    QTemporaryDir m_dir;
};

TEST_F(VCardFileTest, WhatIsNoRegularFileWithinTheBound_IsRefusedAtOnceWithItsName)
{
    // A pipe nobody writes, a folder, and a file one byte over the bound, which takes no room on
    // disk: nothing of it is written.
    const QString fifo = path("pipe.vcf");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = path("folder.vcf");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString large = path("large.vcf");
    {
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(AddressBookTool::kMaxVCardFileBytes + 1));
    }
    struct Case
    {
        QString path;
        VCardFileError error;
    };
    const Case cases[] = {
        {QStringLiteral("/dev/zero"), VCardFileError::NotAFile},
        {fifo, VCardFileError::NotAFile},
        {folder, VCardFileError::NotAFile},
        {large, VCardFileError::TooLarge},
        {path("missing.vcf"), VCardFileError::Unreadable},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        std::optional<LatePipeWriter> writer;
        if (c.path == fifo)
            writer.emplace(fifo);
        QElapsedTimer clock;
        clock.start();
        const AddressBookTool::VCardFileData read = AddressBookTool::readVCardFile(c.path);
        EXPECT_LT(clock.elapsed(), kPromptMs);
        EXPECT_EQ(read.error, c.error);
        EXPECT_TRUE(read.data.isEmpty());
        const QStringList logged = lines();
        ASSERT_GE(logged.size(), 2);
        EXPECT_EQ(logged[logged.size() - 2], "Error in VCard handling");
        EXPECT_TRUE(logged.back().contains(c.path)) << logged.back().toStdString();
    }
}

} // namespace
