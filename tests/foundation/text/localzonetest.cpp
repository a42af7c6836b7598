#include "foundation/text/localzone.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <ctime>

namespace {

// Each test chooses TZ and puts the process's own back.
class LocalZoneTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        if (m_savedZone.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_savedZone);
        ::tzset();
    }

    // Lets the application deliver the watch's events until the zone reads again, or 5 s pass.
    static bool readsAgainAfterEvents(LocalZone &zone)
    {
        const QDeadlineTimer deadline(5000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents();
            if (zone.readIfChanged())
                return true;
            QThread::msleep(5);
        }
        return false;
    }

    // Lets the watch's events of a change be delivered, then checks that nothing more is pending.
    static bool settles(LocalZone &zone)
    {
        const QDeadlineTimer deadline(200);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents();
            zone.readIfChanged();
            QThread::msleep(5);
        }
        return !zone.readIfChanged();
    }

private:
    QByteArray m_savedZone = qgetenv("TZ");
};

TEST_F(LocalZoneTest, ReadsAgainOnlyWhenTZChanges)
{
    LocalZone zone(QStringLiteral("/nonexistent-folder/localtime"));
    const struct
    {
        const char *tz; // nullptr: TZ unset
        bool readsAgain;
    } steps[] = {
        {"Europe/Berlin", true},
        {"Europe/Berlin", false},
        {"Asia/Kolkata", true},
        {"Asia/Kolkata", false},
        {"", true},
        {"", false},
        {"UTC", true},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.tz);
        // Set behind Qt's back, as another library of the process might.
        ::setenv("TZ", step.tz, 1);
        EXPECT_EQ(zone.readIfChanged(), step.readsAgain);
    }
}

TEST_F(LocalZoneTest, WithoutTZ_ReadsAgainWhenTheZoneFileIsReplacedOrRewritten)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString zoneFile = dir.filePath(QStringLiteral("localtime"));
    const auto writeZone = [](const QString &path, const QByteArray &content) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
    };
    ASSERT_TRUE(writeZone(zoneFile, "first"));
    qunsetenv("TZ");
    LocalZone zone(zoneFile);
    EXPECT_TRUE(zone.readIfChanged());
    // The watch is in place and nothing changed.
    EXPECT_TRUE(settles(zone));

    // A new file put in its place, as a change of the system's zone puts a new link.
    const QString next = dir.filePath(QStringLiteral("localtime.new"));
    ASSERT_TRUE(writeZone(next, "second"));
    ASSERT_TRUE(QFile::remove(zoneFile));
    ASSERT_TRUE(QFile::rename(next, zoneFile));
    EXPECT_TRUE(readsAgainAfterEvents(zone));
    ASSERT_TRUE(settles(zone));

    // The new file rewritten in place is watched as well.
    ASSERT_TRUE(writeZone(zoneFile, "third"));
    EXPECT_TRUE(readsAgainAfterEvents(zone));

    // Setting TZ reads again at once, whatever the file does.
    ::setenv("TZ", "UTC", 1);
    EXPECT_TRUE(zone.readIfChanged());
    EXPECT_FALSE(zone.readIfChanged());
}

} // namespace
