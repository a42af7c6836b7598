// Whether a write whose answer was lost is in the person as read afterwards: every value the
// write sent is there as it was sent (keys Google adds on reads, and the metadata of values,
// aside), in each field of its update mask.
#pragma once

#include <QJsonObject>
#include <QStringList>

namespace peoplewriteoutcome {

bool shows(const QJsonObject &read, const QJsonObject &sent, const QStringList &fields);

} // namespace peoplewriteoutcome
