#include "google/push/picturefingerprints.h"

#include "platform/defaults/durablefile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <algorithm>

namespace picturefingerprints {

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
    QFile file(QDir(folder).filePath(kFileName));
    if (!file.open(QIODevice::ReadOnly))
        return fingerprints;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype tab = line.indexOf(u'\t');
        // A line cut short or of another kind names no picture sent.
        if (tab <= 0 || tab == line.size() - 1)
            continue;
        fingerprints.insert(line.left(tab), line.mid(tab + 1));
    }
    return fingerprints;
}

bool write(const QString &folder, const QHash<QString, QString> &fingerprints)
{
    QStringList identifiers = fingerprints.keys();
    std::sort(identifiers.begin(), identifiers.end());
    QByteArray text;
    for (const QString &identifier : std::as_const(identifiers))
        text += (identifier + u'\t' + fingerprints.value(identifier) + u'\n').toUtf8();
    // The identifiers name the user's contacts: the file is the user's alone, whatever the umask.
    return DurableFile::replace(QDir(folder).filePath(kFileName), text,
                                DurableFile::Mode::Private, nullptr);
}

} // namespace picturefingerprints
