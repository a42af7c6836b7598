#include "platform/defaults/preferencefile.h"
#include "tests/support/nearlyfullfolder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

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

TEST(PreferenceFile, AWriteOnANearlyFullDiskLeavesTheFileWholeAndIsReported)
{
    NearlyFullFolder disk;
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.skipReason());
    const QString path = QDir(disk.path()).filePath("com.zel-tor.tolvane.conf");
    const QVariantMap before = manyPreferences(120);
    ASSERT_TRUE(PreferenceFile(path).setValues(before));
    ASSERT_GT(QFileInfo(path).size(), 4096) << "the file must not fit in what is left";
    ASSERT_TRUE(disk.fillUntilFree(4096));

    PreferenceFile writer(path);
    EXPECT_FALSE(writer.setValues({{"googleContactCount", 812}, {"googleGroupCount", 9}}));
    EXPECT_FALSE(writer.errorString().isEmpty());

    EXPECT_EQ(PreferenceFile(path).values(), before);
    EXPECT_EQ(QFileInfo(path).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser);
}
