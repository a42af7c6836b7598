#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The fingerprints of the pictures the automatic push last sent to Google, one per person, so
// that a picture goes once per change of it and not with every change of its person. They are
// kept in a file beside the pending files: UTF-8 text, one line per person, its unique
// identifier, a tab and the fingerprint.
//
// Beside them, the pictures Google refused (answered with an error status), one per person, so
// that a refused picture goes again only after a wait and not at all after a few refusals, even
// across restarts: one line per person, its unique identifier, the fingerprint, the number of
// refusals and the time of the last one (milliseconds since the epoch), separated by tabs.
namespace picturefingerprints {

// The names of the files in the pending folder.
inline const QString kFileName = QStringLiteral("Pictures");
inline const QString kRefusedFileName = QStringLiteral("RefusedPictures");

// The fingerprint of the picture's bytes; empty for no picture.
QString of(const QByteArray &picture);

// The fingerprints the file holds; none when it is missing or unreadable.
QHash<QString, QString> read(const QString &folder);

// Replaces the file, through a temporary file that takes its place only once whole; false, the
// old file kept, when it could not be written.
bool write(const QString &folder, const QHash<QString, QString> &fingerprints);

// How often Google refused a person's picture, and when last.
struct Refusal
{
    QString fingerprint;
    int refusals = 0;
    qint64 lastMs = 0;

    bool operator==(const Refusal &) const = default;
};

// The refusals the file holds; none when it is missing or unreadable. A spoiled line names no
// refusal, so its picture goes again.
QHash<QString, Refusal> readRefused(const QString &folder);

// Replaces the file of refusals, as write() replaces its own.
bool writeRefused(const QString &folder, const QHash<QString, Refusal> &refused);

} // namespace picturefingerprints
