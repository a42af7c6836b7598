#pragma once

#include "platform/addressbook/recordclass.h"

#include <QHash>
#include <QString>

#include <optional>

// What a restore of an address book archive would bring, read before the restore is asked for.
namespace archiverecords {

// The archive's records by identifier with their class, checked whole as a restore checks them,
// through a connection of their own to the book at bookPath; neither the book nor the archive
// changes. Nullopt for an archive a restore would refuse, *error then saying why in the restore's
// words.
std::optional<QHash<QString, RecordClass>> read(const QString &bookPath, const QString &archivePath,
                                                QString *error);

} // namespace archiverecords
