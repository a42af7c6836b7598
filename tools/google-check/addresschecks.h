// One address of the check's own written three ways (its text alone, its parts alone, both) and
// what Google answers for each: which keys it holds, whether the text and the parts are what was
// sent, which parts Google made of a text alone, and the layout of a text Google made of parts.
#pragma once

#include <QJsonArray>
#include <QJsonObject>

namespace addresschecks {

// The three addresses to write, told apart by their types.
QJsonArray addressesEachWay();

// The answer for each way, from the addresses read back after the write.
QJsonObject describe(const QJsonArray &read);

} // namespace addresschecks
