#include "platform/defaults/preferencefile.h"
#include "platform/defaults/pendingpreferences.h"
#include "tests/support/nearlyfullfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

// A preference file of the size a program that has run for a while keeps.
QVariantMap manyPreferences(int count)
{
    QVariantMap values;
    for (int i = 0; i < count; ++i)
        values.insert(QStringLiteral("preference %1").arg(i, 3, 10, QChar(u'0')),
                      QStringLiteral("the value this preference had before the disk filled up"));
    return values;
}

} // namespace

// A write the disk cannot take leaves the file whole and says why in the system's words; the
// change is read as made in this process and reaches the file once there is room.
TEST(PreferenceFile, AWriteOnANearlyFullDiskLeavesTheFileWholeAndIsKeptUntilThereIsRoom)
{
    NearlyFullFolder disk;
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.skipReason());
    const QString path = QDir(disk.path()).filePath("com.zel-tor.tolvane.conf");
    const QVariantMap before = manyPreferences(120);
    ASSERT_TRUE(PreferenceFile(path).setValues(before));
    ASSERT_GT(QFileInfo(path).size(), 4096) << "the file must not fit in what is left";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    ASSERT_TRUE(disk.fillUntilFree(4096));

    PreferenceFile writer(path);
    EXPECT_FALSE(writer.setValues({{"googleContactCount", 812}, {"googleGroupCount", 9}}));
    EXPECT_EQ(writer.errorString(), QString::fromLocal8Bit(std::strerror(ENOSPC)));

    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    file.close();
    EXPECT_EQ(QFileInfo(path).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser);
    QVariantMap after = before;
    after.insert({{"googleContactCount", 812}, {"googleGroupCount", 9}});
    EXPECT_EQ(PreferenceFile(path).values(), after);

    ASSERT_TRUE(disk.makeRoom());
    EXPECT_TRUE(writer.writeKept());
    EXPECT_TRUE(pendingpreferences::paths().isEmpty());
    EXPECT_EQ(PreferenceFile(path).values(), after);
}
