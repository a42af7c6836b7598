#include "platform/ui/preferencewritenotice.h"

#include "platform/defaults/userdefaults.h"
#include "tests/support/scriptedprompter.h"
#include "tests/support/smallpreferencedisk.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

const QString kMain = QStringLiteral("com.zel-tor.tolvane");

void runEventLoopFor(int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The settings of a program on a full disk: the person is told once that they were not saved,
// with the file once and the system's reason, not once per key the program goes on setting nor
// at each retry; whether the disk had no room left for the domain's lock or only none for the
// file, the reason is the full disk, never a lock.
TEST(PreferenceWriteNotice, WritesOnAFullDisk_ShowOneNoticeNamingTheFileAndTheReason)
{
    for (const qint64 free : {qint64(0), qint64(4096)}) {
        SCOPED_TRACE(free);
        SmallPreferenceDisk preferences(kMain, 120);
        if (!preferences.isMounted())
            GTEST_SKIP() << qPrintable(preferences.skipReason());
        ASSERT_TRUE(preferences.disk().fillUntilFree(free));
        UserDefaults defaults(kMain);
        ScriptedPrompter prompter;
        preferencewritenotice::install(QStringLiteral("Tolvane"));

        defaults.setBool(true, "googleBackupDone");
        defaults.setInteger(12, "googleContactCount");
        defaults.setInteger(3, "googleGroupCount");
        // Shown on the event loop, never inside the write; a retry of the changes kept comes
        // within seconds and fails again.
        EXPECT_TRUE(prompter.shown().isEmpty());
        runEventLoopFor(6000);

        ASSERT_EQ(prompter.shown().size(), 1);
        const Prompt &notice = prompter.shown().front().prompt;
        EXPECT_EQ(notice.message, "Tolvane could not save its settings");
        EXPECT_EQ(notice.buttons, QStringList{"OK"});
        EXPECT_EQ(notice.informativeText.count(UserDefaults::domainPath(kMain)), 1)
            << qPrintable(notice.informativeText);
        EXPECT_TRUE(notice.informativeText.startsWith(
            QStringLiteral("The preference file %1 could not be written: %2\n\n")
                .arg(UserDefaults::domainPath(kMain),
                     QString::fromLocal8Bit(std::strerror(ENOSPC)))))
            << qPrintable(notice.informativeText);

        UserDefaults::setWriteFailureHandler({});
        EXPECT_TRUE(preferences.writeKeptChanges());
    }
}

} // namespace
