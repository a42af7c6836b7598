#pragma once

#include <QString>

#include <functional>

// The name of a new backup: stamped with the time it is made, and never one an earlier backup in
// its folder has. Two backups can fall within one second (a pass's own backup right after one
// from the menu, two restores in a row), and the second must not replace the first.
namespace archivenames {

// The path in the folder of the first of named(0), named(1), ... that no file there has.
QString unusedPath(const QString &folder, const std::function<QString(int attempt)> &named);

} // namespace archivenames
