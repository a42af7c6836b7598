#include "google/push/pendingfiles.h"

#include "foundation/log.h"
#include "foundation/zeltorfiletool.h"
#include "platform/defaults/durablefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <cstdio>
#include <cstdlib>

namespace pendingfiles {
namespace {

constexpr QChar kSeparator = u'\r';
// Numbers after the time; past these the number simply grows.
constexpr int kArchiveNumbers = 100;

QString pathOf(const QString &folder, const QString &name)
{
    return QDir(folder).filePath(name);
}

// "yyyy-MM-dd HH-mm-ss Z": hyphens in the time, as in a file name, and the offset as +hhmm.
QString timeStamp(const QDateTime &now)
{
    const int offset = now.offsetFromUtc() / 60;
    const QChar sign = offset < 0 ? u'-' : u'+';
    return now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss ")) + sign +
           QStringLiteral("%1%2")
               .arg(std::abs(offset) / 60, 2, 10, QChar(u'0'))
               .arg(std::abs(offset) % 60, 2, 10, QChar(u'0'));
}

// Bytes copied at a time from a file being rewritten.
constexpr qint64 kCopyChunk = 4 * 1024 * 1024;

// A file whose first kMaxBytes hold no separator is no pending file of ours: it is moved aside
// under a name of its own, where it stays for the person to look at, since written over, what it
// holds would be lost. The pending work goes on in a new file.
void setAside(const QString &path)
{
    const QString aside = path + QStringLiteral(" (too large) ") +
                          timeStamp(QDateTime::currentDateTime()) + u' ' +
                          QUuid::createUuid().toString(QUuid::WithoutBraces);
    const bool moved = QFile::rename(path, aside);
    tlog::write(
        QStringLiteral("[pendingfiles read] - %1 holds no identifier in its first %2 bytes"
                       " and is left unread%3")
            .arg(path)
            .arg(kMaxBytes)
            .arg(moved ? QStringLiteral(", moved to ") + aside : QStringLiteral(" where it is")));
}

enum class Read { Missing, Read, TooLarge };

// The file's text, or, of a file beyond kMaxBytes, its whole identifiers within the first
// kMaxBytes: a part the memory bound allows, the rest read once the part is carried.
Read readText(const QString &path, QString *text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Read::Missing;
    QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes) {
        const qsizetype end = bytes.lastIndexOf(kSeparator.toLatin1(), kMaxBytes);
        if (end <= 0) {
            setAside(path);
            return Read::TooLarge;
        }
        bytes.truncate(end);
    }
    *text = QString::fromUtf8(bytes);
    return Read::Read;
}

// Replaces the file with the head, then its own bytes from the offset on (none for a negative
// offset), then the tail. The old bytes are copied a chunk at a time, so that no size of file is
// held in memory; on any failure the old file stays whole and the reason goes to the log.
bool replaceWith(const QString &path, const QByteArray &head, qint64 offset,
                 const QByteArray &tail = {})
{
    // The identifiers name the user's contacts: the file is the user's alone, whatever the umask.
    DurableFile replaced(path, DurableFile::Mode::Private);
    bool written = replaced.open() && replaced.write(head);
    if (written && offset >= 0) {
        QFile old(path);
        written = old.open(QIODevice::ReadOnly) && old.seek(offset);
        while (written && !old.atEnd()) {
            const QByteArray chunk = old.read(kCopyChunk);
            written = !chunk.isEmpty() && replaced.write(chunk);
        }
    }
    if (written && replaced.write(tail) && replaced.commit())
        return true;
    tlog::message(QStringLiteral("pendingfiles"), QStringLiteral("writeText"),
                  replaced.errorString());
    return false;
}

} // namespace

QStringList read(const QString &folder, const QString &name)
{
    QString text;
    if (folder.isEmpty() || readText(pathOf(folder, name), &text) != Read::Read)
        return {};
    return text.split(kSeparator);
}

bool append(const QString &folder, const QString &name, const QStringList &identifiers)
{
    if (folder.isEmpty())
        return false;
    const QString path = pathOf(folder, name);
    const QByteArray added = identifiers.join(kSeparator).toUtf8();
    QString first;
    switch (readText(path, &first)) {
    case Read::Missing:
        return replaceWith(path, added, -1);
    case Read::TooLarge:
        // Written over, a file that could not be moved aside would lose what it holds.
        return !QFileInfo::exists(path) && replaceWith(path, added, -1);
    case Read::Read:
        break;
    }
    return replaceWith(path, {}, 0, QByteArray(1, char(kSeparator.unicode())) + added);
}

QString archive(const QString &folder, const QString &name, const QString &archiveFolder,
                const QString &prefix)
{
    if (archiveFolder.isEmpty())
        return QString();
    const QString stamp = timeStamp(QDateTime::currentDateTime());
    const int first = int(std::rand() % kArchiveNumbers);
    for (int step = 0;; ++step) {
        const int number = step < kArchiveNumbers ? (first + step) % kArchiveNumbers : step;
        const QString target =
            QDir(archiveFolder).filePath(QStringLiteral("%1_%2_%3").arg(prefix, stamp).arg(number));
        // Taken by creating it: a name another flush took at the same second is never reused.
        QFile claim(target);
        if (!claim.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            if (QFileInfo::exists(target))
                continue;
            return QString();
        }
        claim.close();
        const QString inProgress = target + QStringLiteral(".part");
        if (!ZeltorFileTool::zipSource(pathOf(folder, name), inProgress) ||
            std::rename(QFile::encodeName(inProgress).constData(),
                        QFile::encodeName(target).constData()) != 0) {
            QFile::remove(inProgress);
            QFile::remove(target);
            return QString();
        }
        return target;
    }
}

bool removeCarried(const QString &folder, const QString &name, const QStringList &carried)
{
    const QString path = pathOf(folder, name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray carriedBytes = carried.join(kSeparator).toUtf8();
    const QByteArray head = file.read(carriedBytes.size() + 1);
    file.close();
    if (head == carriedBytes)
        return QFile::remove(path);
    if (head == carriedBytes + char(kSeparator.unicode()))
        return replaceWith(path, {}, head.size());
    // Rewritten by someone else since it was read: what it holds now is still to be pushed.
    return true;
}

} // namespace pendingfiles
