// The agent's status and notes times are written as the C library's strftime writes their
// patterns in the C locale: the reference here is strftime itself, at times that need each pad.
#include "agent/statustimes.h"

#include <gtest/gtest.h>

#include <clocale>
#include <ctime>

namespace {

QString strftimeOf(const QDateTime &time, const char *pattern)
{
    std::tm fields = {};
    fields.tm_year = time.date().year() - 1900;
    fields.tm_mon = time.date().month() - 1;
    fields.tm_mday = time.date().day();
    fields.tm_hour = time.time().hour();
    fields.tm_min = time.time().minute();
    fields.tm_sec = time.time().second();
    const char *const previous = std::setlocale(LC_TIME, nullptr);
    const std::string kept = previous ? previous : "C";
    std::setlocale(LC_TIME, "C");
    char text[64] = {};
    std::strftime(text, sizeof text, pattern, &fields);
    std::setlocale(LC_TIME, kept.c_str());
    return QString::fromLatin1(text);
}

TEST(StatusTimes, WrittenAsStrftimeWritesThePattern)
{
    const QDateTime times[] = {
        QDateTime(QDate(2009, 3, 4), QTime(16, 2, 9)),    // a day and a minute of one digit
        QDateTime(QDate(2009, 12, 25), QTime(0, 5, 0)),   // midnight's hour is 12 AM
        QDateTime(QDate(2010, 7, 31), QTime(12, 30, 59)), // noon's is 12 PM
        QDateTime(QDate(2011, 1, 10), QTime(9, 0, 1)),
    };
    for (const QDateTime &time : times) {
        EXPECT_EQ(statustimes::lastActionTime(time), strftimeOf(time, "%b %e, %I:%M:%S %p"))
            << time.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(statustimes::createdTime(time), strftimeOf(time, "%b %e %Y, %I:%M:%S %p"))
            << time.toString(Qt::ISODate).toStdString();
    }
    EXPECT_EQ(statustimes::lastActionTime(times[0]), "Mar  4, 04:02:09 PM");
}

} // namespace
