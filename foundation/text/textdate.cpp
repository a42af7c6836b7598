#include "foundation/text/textdate.h"

#include "foundation/text/localzone.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iterator>

namespace textdate {

namespace {

constexpr qint64 kMSecsPerDay = 86400000;
constexpr qint64 kUnixEpochJulianDay = 2440588;

qint64 floorDivision(qint64 value, qint64 divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar, the year counted as the C
// library counts it (the year before 1 is 0, not -1 as a QDate has it).
qint64 daysFromCivil(qint64 year, int month, int day)
{
    year -= month <= 2;
    const qint64 era = floorDivision(year, 400);
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// The clock fields as seconds from 1970, as if they were UTC.
qint64 clockSeconds(const tm &fields)
{
    return daysFromCivil(qint64(fields.tm_year) + 1900, fields.tm_mon + 1, fields.tm_mday) * 86400 +
           fields.tm_hour * 3600 + fields.tm_min * 60 + fields.tm_sec;
}

// The offset from UTC, in seconds, that a date in UTC takes on in local time: its local clock
// time less the instant that clock time reads back as, the way a local date works its offset
// out. Where the offset fell without a change of daylight saving, a clock time shows twice and
// reads back as the earlier of the two instants, whose offset is the one before the fall.
//
// The zone is read again only where it may have changed (LocalZone): mktime would read it, with
// a stat of the zone file, at every date, so the read back is worked out from localtime_r alone.
int localOffsetOfInstant(qint64 msecsSinceEpoch)
{
    LocalZone::current().readIfChanged();
    const time_t seconds = time_t(floorDivision(msecsSinceEpoch, 1000));
    tm clock{};
    if (!::localtime_r(&seconds, &clock))
        return 0;
    const qint64 shown = clockSeconds(clock);
    // A fall of the offset shows a clock time twice for as long as the fall, and no offset
    // ever fell by more than a day.
    const time_t dayBefore = seconds - 86400;
    tm before{};
    if (::localtime_r(&dayBefore, &before) && before.tm_gmtoff > clock.tm_gmtoff) {
        const time_t earlier = time_t(shown - before.tm_gmtoff);
        tm there{};
        if (::localtime_r(&earlier, &there) && clockSeconds(there) == shown &&
            there.tm_isdst == clock.tm_isdst)
            return int(before.tm_gmtoff);
    }
    return int(shown - seconds);
}

// A date in local time carries its clock time; its offset is that clock time less the instant
// it reads back as, and only that read back looks at the zone.
int localOffsetOfClock(const QDateTime &local, qint64 msecsSinceEpoch)
{
    const qint64 clock = (local.date().toJulianDay() - kUnixEpochJulianDay) * kMSecsPerDay +
                         local.time().msecsSinceStartOfDay();
    return int((clock - msecsSinceEpoch) / 1000);
}

} // namespace

QString format(const QDateTime &date)
{
    if (!date.isValid())
        return QStringLiteral("");
    const qint64 msecs = date.toMSecsSinceEpoch();
    // The offset is written in whole minutes; the clock time is taken from that same offset so
    // the text reads back as the instant it was written from, even in zones whose historical
    // offsets carry seconds.
    const int offsetMinutes = (date.timeSpec() == Qt::LocalTime ? localOffsetOfClock(date, msecs)
                                                                : localOffsetOfInstant(msecs)) /
                              60;
    const qint64 shown = msecs + qint64(offsetMinutes) * 60000;
    const QDate day =
        QDate::fromJulianDay(kUnixEpochJulianDay + floorDivision(shown, kMSecsPerDay));
    const int secondOfDay =
        int(floorDivision(shown, 1000) - floorDivision(shown, kMSecsPerDay) * 86400);
    const int hour = secondOfDay / 3600;
    const int minute = secondOfDay / 60 % 60;
    const int second = secondOfDay % 60;
    const int year = day.year();
    if (year < 0 || year > 9999)
        return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d %c%02d%02d", year, day.month(),
                                 day.day(), hour, minute, second, offsetMinutes < 0 ? '-' : '+',
                                 std::abs(offsetMinutes) / 60, std::abs(offsetMinutes) % 60);
    // Written digit by digit, never through the locale: ASCII digits, Gregorian year. Dates are
    // formatted for every contact of an upload, so this stays free of any formatting engine.
    char16_t text[25]; // "yyyy-MM-dd HH:mm:ss +hhmm"
    char16_t *out = text;
    const auto digits = [&out](int value, int width) {
        for (int place = width - 1; place >= 0; --place) {
            out[place] = char16_t(u'0' + value % 10);
            value /= 10;
        }
        out += width;
    };
    const auto put = [&out](char16_t c) {
        *out++ = c;
    };
    digits(year, 4);
    put(u'-');
    digits(day.month(), 2);
    put(u'-');
    digits(day.day(), 2);
    put(u' ');
    digits(hour, 2);
    put(u':');
    digits(minute, 2);
    put(u':');
    digits(second, 2);
    put(u' ');
    put(offsetMinutes < 0 ? u'-' : u'+');
    digits(std::abs(offsetMinutes) / 60, 2);
    digits(std::abs(offsetMinutes) % 60, 2);
    return QString(reinterpret_cast<const QChar *>(text), out - text);
}

QDateTime parse(const QString &text)
{
    // "YYYY-MM-DD HH:MM:SS +HHMM", the offset's colon optional, ASCII digits only. Read at fixed
    // places: a pass over a whole account reads one or two of these for every contact.
    const QStringView view = QStringView(text).trimmed();
    const bool offsetColon = view.size() == 26;
    if (view.size() != 25 && !offsetColon)
        return {};
    const auto at = [&view](qsizetype place, char16_t expected) {
        return view[place].unicode() == expected;
    };
    // The number written in the places from first on, or -1 when one of them is no digit.
    const auto number = [&view](qsizetype first, qsizetype count) {
        int value = 0;
        for (qsizetype place = first; place < first + count; ++place) {
            const char16_t c = view[place].unicode();
            if (c < u'0' || c > u'9')
                return -1;
            value = value * 10 + int(c - u'0');
        }
        return value;
    };
    if (!at(4, u'-') || !at(7, u'-') || !at(10, u' ') || !at(13, u':') || !at(16, u':') ||
        !at(19, u' ') || !(at(20, u'+') || at(20, u'-')) || (offsetColon && !at(23, u':')))
        return {};
    const int fields[] = {number(0, 4),  number(5, 2),  number(8, 2),
                          number(11, 2), number(14, 2), number(17, 2),
                          number(21, 2), number(offsetColon ? 24 : 23, 2)};
    if (std::any_of(std::begin(fields), std::end(fields), [](int field) { return field < 0; }))
        return {};
    const QDate day(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5]);
    const int offsetHours = fields[6];
    const int offsetMinutes = fields[7];
    if (!day.isValid() || !time.isValid() || offsetHours > 23 || offsetMinutes > 59)
        return {};
    const int sign = at(20, u'-') ? -1 : 1;
    return QDateTime(day, time, Qt::OffsetFromUTC,
                     sign * (offsetHours * 3600 + offsetMinutes * 60));
}

} // namespace textdate
