#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

// What the desktop knows of one file, asked of GIO: every attribute it answers (type, sizes,
// times, owner, access, the desktop's own metadata where its service runs) by its GIO name
// ("standard::content-type", "time::modified", "owner::user", "metadata::..."), each value as its
// type holds it. No index is needed: GIO reads the file system and the type database.
namespace filemetadata {

// Nothing when GIO cannot answer for the path (it does not exist, or cannot be reached).
std::optional<QVariantMap> attributesOfFile(const QString &path);

} // namespace filemetadata
