// The state file's writer: the server hands it the file's text and goes on answering, and what it
// hands over reaches the disk in order, the newest last.

#include "tools/gdata-server/statefilewriter.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Large enough that writing and syncing it takes far longer than handing it over.
constexpr qsizetype kLargeSize = 32 * 1024 * 1024;

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Compared whole, but not printed whole when they differ.
::testing::AssertionResult fileHolds(const QString &path, const QByteArray &content)
{
    const QByteArray text = fileText(path);
    if (text == content)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "the file holds " << text.size() << " bytes beginning " << text.left(20).constData()
           << ", not the " << content.size() << " bytes handed over";
}

QByteArrayList largeContent(char filler)
{
    return {QByteArray("{\"large\":\""), QByteArray(kLargeSize, filler), QByteArray("\"}")};
}

class StateFileWriterTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("state.json"));
};

TEST_F(StateFileWriterTest, Write_ReturnsBeforeTheContentIsOnDisk)
{
    StateFileWriter writer(path);
    writer.write(largeContent('a'));
    EXPECT_LT(QFileInfo(path).size(), kLargeSize);
    ASSERT_TRUE(writer.waitForWrites());
    EXPECT_TRUE(fileHolds(path, largeContent('a').join()));
}

// The wait covers the write already under way, not only those still waiting for it.
TEST_F(StateFileWriterTest, WaitForWrites_WaitsForTheWriteInProgress)
{
    StateFileWriter writer(path);
    writer.write({QByteArray("{\"small\":1}")});
    ASSERT_TRUE(writer.waitForWrites());
    writer.write(largeContent('b'));
    // The writer takes the content at once, and writing it takes longer than this.
    QThread::msleep(2);
    ASSERT_TRUE(writer.waitForWrites());
    EXPECT_TRUE(fileHolds(path, largeContent('b').join()));
}

// Contents handed over while a long write runs: the newest is what the file holds in the end, and
// the parts are written one after the other.
TEST_F(StateFileWriterTest, Write_NewestContentIsWrittenLast)
{
    StateFileWriter writer(path);
    writer.write(largeContent('c'));
    for (int i = 0; i < 5; ++i)
        writer.write({QByteArray("{\"count\":"), QByteArray::number(i), QByteArray("}")});
    ASSERT_TRUE(writer.waitForWrites());
    EXPECT_EQ(fileText(path), QByteArray("{\"count\":4}"));
}

// The state holds the accounts' passwords.
TEST_F(StateFileWriterTest, Write_FileIsTheUsersAlone)
{
    {
        StateFileWriter writer(path);
        writer.write({QByteArray("{}")});
    }
    EXPECT_EQ(fileText(path), QByteArray("{}"));
    EXPECT_EQ(QFileInfo(path).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser);
}

TEST_F(StateFileWriterTest, WaitForWrites_FileCannotBeWritten_ReturnsFalse)
{
    StateFileWriter writer(dir.filePath(QStringLiteral("missing/state.json")));
    writer.write({QByteArray("{}")});
    EXPECT_FALSE(writer.waitForWrites());
}

} // namespace
