#pragma once

#include <QDateTime>
#include <QString>

// The times the agent shows and writes into notes, on a 12-hour clock in English: the month's
// short name, the day padded with a space to two places, the hour, minutes and seconds with their
// leading zeros ("Mar  4, 04:02:09 PM").
namespace statustimes {

// The time of the last action in the status menu: "%b %e, %I:%M:%S %p".
QString lastActionTime(const QDateTime &time);
// The creation date in a new contact's notes: "%b %e %Y, %I:%M:%S %p".
QString createdTime(const QDateTime &time);

} // namespace statustimes
