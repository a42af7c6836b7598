/*
 * Reads and writes the push's two per-person files of picture state, each line an identifier
 * followed by tab-separated fields. In the fingerprint file the field is a hex SHA-256 of the
 * picture. In the refusal file the fields are a Refusal's. Both files go through readLines, which
 * keys each line by its first field and keeps the rest, and writeLines, which writes every line
 * sorted by identifier through DurableFile in private mode. read joins the kept fields back with
 * tabs; readRefused parses them and drops any line that does not make a Refusal.
 */
#include "google/push/picturefingerprints.h"

#include "platform/defaults/durablefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace picturefingerprints {

namespace {

// The lines of the file by the identifier that begins them; a line without one, or with nothing
// after it, is left out.
QHash<QString, QStringList> readLines(const QString &folder, const QString &name)
{
    QHash<QString, QStringList> lines;
    QFile file(QDir(folder).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    // Splitting skips empty parts, so blank lines and the final newline give no entry.
    const QStringList texts = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &text : texts) {
        QStringList fields = text.split(u'\t');
        // A line needs a tab, a non-empty identifier and a non-empty last field: "id\t" and
        // "\tabc" are both skipped.
        if (fields.size() < 2 || fields.first().isEmpty() || fields.last().isEmpty())
            continue;
        const QString identifier = fields.takeFirst();
        // QHash::insert replaces, so of two lines with one identifier the later one is kept.
        lines.insert(identifier, fields);
    }
    return lines;
}

bool writeLines(const QString &folder, const QString &name, const QHash<QString, QString> &lines)
{
    QStringList identifiers = lines.keys();
    // Sorted so that the same hash always gives the same bytes, whatever order QHash iterates in.
    std::sort(identifiers.begin(), identifiers.end());
    QByteArray text;
    for (const QString &identifier : std::as_const(identifiers))
        text += (identifier + u'\t' + lines.value(identifier) + u'\n').toUtf8();
    // The identifiers name the user's contacts: the file is the user's alone, whatever the umask.
    return DurableFile::replace(QDir(folder).filePath(name), text, DurableFile::Mode::Private,
                                nullptr);
}

} // namespace

QString of(const QByteArray &picture)
{
    if (picture.isEmpty())
        return {};
    return QString::fromLatin1(
        QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex());
}

QHash<QString, QString> read(const QString &folder)
{
    QHash<QString, QString> fingerprints;
    const QHash<QString, QStringList> lines = readLines(folder, kFileName);
    for (auto it = lines.cbegin(); it != lines.cend(); ++it)
        fingerprints.insert(it.key(), it.value().join(u'\t'));
    return fingerprints;
}

bool write(const QString &folder, const QHash<QString, QString> &fingerprints)
{
    return writeLines(folder, kFileName, fingerprints);
}

QHash<QString, Refusal> readRefused(const QString &folder)
{
    QHash<QString, Refusal> refused;
    const QHash<QString, QStringList> lines = readLines(folder, kRefusedFileName);
    for (auto it = lines.cbegin(); it != lines.cend(); ++it) {
        const QStringList &fields = it.value();
        // failuresRead starts true so that a three-field line, written before failures were kept,
        // passes with failures 0.
        bool countRead = false, timeRead = false, failuresRead = true;
        const Refusal refusal{fields.value(0), fields.value(1).toInt(&countRead),
                              fields.value(2).toLongLong(&timeRead),
                              fields.size() > 3 ? fields.value(3).toInt(&failuresRead) : 0};
        // A line must count at least one refusal or failure: "fp\t0\t5" gives refusals 0 and
        // failures 0, a sum below 1, and is dropped; so is a line of five fields.
        if ((fields.size() != 3 && fields.size() != 4) || !countRead || !timeRead ||
            !failuresRead || refusal.fingerprint.isEmpty() || refusal.refusals < 0 ||
            refusal.failures < 0 || refusal.refusals + refusal.failures < 1)
            continue;
        refused.insert(it.key(), refusal);
    }
    return refused;
}

bool writeRefused(const QString &folder, const QHash<QString, Refusal> &refused)
{
    QHash<QString, QString> lines;
    for (auto it = refused.cbegin(); it != refused.cend(); ++it)
        lines.insert(it.key(), QStringLiteral("%1\t%2\t%3\t%4")
                                   .arg(it->fingerprint)
                                   .arg(it->refusals)
                                   .arg(it->lastMs)
                                   .arg(it->failures));
    return writeLines(folder, kRefusedFileName, lines);
}

} // namespace picturefingerprints
