#include "platform/ui/preferencewritenotice.h"

#include "platform/defaults/userdefaults.h"
#include "tests/support/nearlyfullfolder.h"
#include "tests/support/scriptedprompter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

const QString kMain = QStringLiteral("com.zel-tor.tolvane");

// The settings of a program on a full disk: the person is told once that they were not saved,
// with the file and the reason, not once per key the program goes on setting.
TEST(PreferenceWriteNotice, WritesOnAFullDisk_ShowOneNoticeNamingTheFileAndTheReason)
{
    NearlyFullFolder disk;
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.skipReason());
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(disk.path()));
    UserDefaults defaults(kMain);
    for (int i = 0; i < 120; ++i)
        defaults.setString(QString(40, u'v'), QStringLiteral("preference %1").arg(i));
    ASSERT_TRUE(disk.fillUntilFree(4096));
    ScriptedPrompter prompter;
    preferencewritenotice::install(QStringLiteral("Tolvane"));

    defaults.setBool(true, "googleBackupDone");
    defaults.setInteger(12, "googleContactCount");
    defaults.setInteger(3, "googleGroupCount");
    // Shown on the event loop, never inside the write.
    EXPECT_TRUE(prompter.shown().isEmpty());
    const QDeadlineTimer deadline(500);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);

    ASSERT_EQ(prompter.shown().size(), 1);
    const Prompt &notice = prompter.shown().front().prompt;
    EXPECT_EQ(notice.message, "Tolvane could not save its settings");
    EXPECT_EQ(notice.buttons, QStringList{"OK"});
    EXPECT_TRUE(notice.informativeText.contains(UserDefaults::domainPath(kMain)))
        << qPrintable(notice.informativeText);
    EXPECT_TRUE(notice.informativeText.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << qPrintable(notice.informativeText);
    EXPECT_TRUE(notice.informativeText.contains("kept as they were"));

    UserDefaults::setWriteFailureHandler({});
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
}

} // namespace
