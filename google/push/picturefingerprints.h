#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The fingerprints of the pictures the automatic push last sent to Google, one per person, so
// that a picture goes once per change of it and not with every change of its person. They are
// kept in a file beside the pending files: UTF-8 text, one line per person, its unique
// identifier, a tab and the fingerprint.
namespace picturefingerprints {

// The name of the file in the pending folder.
inline const QString kFileName = QStringLiteral("Pictures");

// The fingerprint of the picture's bytes; empty for no picture.
QString of(const QByteArray &picture);

// The fingerprints the file holds; none when it is missing or unreadable.
QHash<QString, QString> read(const QString &folder);

// Replaces the file, through a temporary file that takes its place only once whole; false, the
// old file kept, when it could not be written.
bool write(const QString &folder, const QHash<QString, QString> &fingerprints);

} // namespace picturefingerprints
