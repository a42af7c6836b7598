/*
 * Formats dates and times for the agent's status menu and new-contact notes, using helpers that
 * pad each field to two places; the C locale keeps month names in English whatever the user's
 * locale.
 */
#include "agent/statustimes.h"

#include <QLocale>

namespace statustimes {
namespace {

QString twoPlaces(int number, QChar fill)
{
    return QStringLiteral("%1").arg(number, 2, 10, fill);
}

QString monthAndDay(const QDate &date)
{
    return QLocale::c().monthName(date.month(), QLocale::ShortFormat) + u' ' +
           twoPlaces(date.day(), u' ');
}

QString clock(const QTime &time)
{
    // Hour 0 shows as 12 and hour 13 as 1; the AM/PM choice below reads the raw 24-hour value.
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return twoPlaces(hour, u'0') + u':' + twoPlaces(time.minute(), u'0') + u':' +
           twoPlaces(time.second(), u'0') +
           (time.hour() < 12 ? QStringLiteral(" AM") : QStringLiteral(" PM"));
}

} // namespace

QString lastActionTime(const QDateTime &time)
{
    return monthAndDay(time.date()) + QStringLiteral(", ") + clock(time.time());
}

QString createdTime(const QDateTime &time)
{
    return monthAndDay(time.date()) + u' ' + QString::number(time.date().year()) +
           QStringLiteral(", ") + clock(time.time());
}

} // namespace statustimes
