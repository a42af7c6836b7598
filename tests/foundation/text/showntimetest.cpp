#include "foundation/text/showntime.h"

#include <gtest/gtest.h>

namespace {

// The expected texts follow each locale's own conventions as the Unicode CLDR publishes them: a
// German reader counts 24 hours and writes the day first with dots, an American reader 12 hours
// with AM and PM; the C locale counts 24 hours.
TEST(ShownTimeTest, DayAndTimeFollowTheLocalesClock)
{
    const QDateTime afternoon(QDate(2024, 6, 3), QTime(17, 5, 9));
    const struct
    {
        QLocale locale;
        QString expected;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), QStringLiteral("Mo., 03.06.24  17:05:09")},
        {QLocale(QLocale::English, QLocale::UnitedStates),
         QStringLiteral("Mon, 6/3/24  5:05:09 PM")},
        {QLocale::c(), QStringLiteral("Mon, 3 Jun 2024  17:05:09")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(showntime::dayAndTime(afternoon, c.locale), c.expected)
            << c.locale.name().toStdString();
}

} // namespace
