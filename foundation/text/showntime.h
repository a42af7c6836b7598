#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// A moment as the user reads it on screen (a status line's "As of", the agent's last action): the
// day and the time with its seconds in the locale's own words and clock, 24-hour where the locale
// counts so. Times stored in files keep their fixed formats (textdate).
namespace showntime {

QString dayAndTime(const QDateTime &time, const QLocale &locale = QLocale());

} // namespace showntime
