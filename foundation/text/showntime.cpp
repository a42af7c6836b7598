#include "foundation/text/showntime.h"

namespace showntime {

namespace {

// The locale's short time, which most locales write without seconds, with them after the minutes
// and the locale's own separator.
QString timeWithSeconds(const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    const qsizetype minutes = format.indexOf(QLatin1String("mm"));
    if (format.contains(u's') || minutes < 1)
        return format;
    const QChar separator = format.at(minutes - 1);
    return format.insert(minutes + 2, QString(separator) + QStringLiteral("ss"));
}

} // namespace

QString dayAndTime(const QDateTime &time, const QLocale &locale)
{
    return QStringLiteral("%1, %2  %3")
        .arg(locale.dayName(time.date().dayOfWeek(), QLocale::ShortFormat),
             locale.toString(time.date(), QLocale::ShortFormat),
             locale.toString(time.time(), timeWithSeconds(locale)));
}

} // namespace showntime
