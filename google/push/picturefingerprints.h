#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The fingerprints of the pictures the automatic push last sent to Google, one per person, so
// that a picture goes once per change of it and not with every change of its person. They are
// kept in a file beside the pending files: UTF-8 text, one line per person, its unique
// identifier, a tab and the fingerprint.
//
// Beside them, the pictures Google has not taken yet, one per person, so that such a picture goes
// again only after a wait that grows with each try, and not at all after a few refusals, even
// across restarts: one line per person, its unique identifier, the fingerprint, the number of
// refusals, the time of the last try (milliseconds since the epoch) and the number of tries Google
// failed (a server error, an answer that never came), separated by tabs. A line written before
// failures were kept ends after the time, and counts none.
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

// How often Google refused a person's picture and how often it failed to take it, and when the
// last of those tries was. Only a refusal is Google's answer about the picture itself: a failure
// says nothing of it, so the picture goes again however often Google fails.
struct Refusal
{
    QString fingerprint;
    int refusals = 0;
    qint64 lastMs = 0;
    int failures = 0;

    bool operator==(const Refusal &) const = default;
};

// The refusals and failures the file holds; none when it is missing or unreadable. A spoiled line
// names neither, so its picture goes again.
QHash<QString, Refusal> readRefused(const QString &folder);

// Replaces the file of refusals, as write() replaces its own.
bool writeRefused(const QString &folder, const QHash<QString, Refusal> &refused);

} // namespace picturefingerprints
