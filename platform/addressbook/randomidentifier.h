#pragma once

#include <QString>

namespace randomidentifier {

// A new identifier in the form of a random UUID, upper case ("1B4E28BA-2FA1-41D2-883F-
// 0016D3CCA427"), as records and multi-value entries have always been named. Never the same twice
// in one process, and as unlikely to meet one made by another process as two random UUIDs are.
QString next();

} // namespace randomidentifier
