#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

// The preference changes of this process that their file could not take yet (a full disk, a
// folder that may not be written), by file. Every reader in the process sees them in front of
// the file, and the next write of the file that reaches the disk carries them: a setting changed
// while the disk was full is neither lost nor shown otherwise than it will be saved.
namespace pendingpreferences {

struct Change
{
    // The value set; invalid for a key removed.
    QVariant value;
    // What the file held for the key when it first failed to take a change of it. A file that
    // holds something else when the change is written again was written by another program
    // since, and that later change wins.
    QVariant base;
};
using Changes = QMap<QString, Change>;

// Whether any file has changes waiting: a cheap test for the many reads while none has.
bool any();
QStringList paths();
Changes of(const QString &path);

// Keeps the changes (an invalid value: the key removed) that the file, holding onDisk, did not
// take. A key kept already keeps its base.
void keep(const QString &path, const QVariantMap &changes, const QVariantMap &onDisk);
// Forgets the changes of the file that are written or given up, each unless it was changed again
// since it was taken.
void forget(const QString &path, const Changes &done);

// The changes whose base is no longer what the file holds: another program wrote those keys
// after this one failed to.
Changes overtaken(const Changes &changes, const QVariantMap &onDisk);

// The values as this process sees them: the file's, with the changes kept for it in front.
void overlay(const QString &path, QVariantMap &values);
// The key's value as this process sees it; nothing when no change of it is kept.
std::optional<QVariant> value(const QString &path, const QString &key);

} // namespace pendingpreferences
