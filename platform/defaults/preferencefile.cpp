#include "platform/defaults/preferencefile.h"

#include "platform/defaults/durablefile.h"
#include "platform/defaults/pendingpreferences.h"
#include "platform/defaults/preferencevalue.h"
#include "platform/defaults/preferencewatch.h"
#include "platform/defaults/privatepaths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QUrl>

#include <atomic>

#include <sys/stat.h>

namespace {

const QByteArray kSection = "[Preferences]";

QByteArray encodeKey(const QString &key)
{
    return QUrl::toPercentEncoding(key, " @");
}

QString decodeKey(const QByteArray &key)
{
    return QUrl::fromPercentEncoding(key);
}

} // namespace

PreferenceFile::PreferenceFile(QString path)
    : m_path(std::move(path))
{}

PreferenceFile::Stamp PreferenceFile::currentStamp() const
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(m_path).constData(), &info) != 0)
        return {};
    return {true, info.st_ino, qint64(info.st_size),
            qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec};
}

QVariantMap PreferenceFile::readFile() const
{
    QVariantMap values;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('[') || line.startsWith(';'))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QVariant value = preferencevalue::decode(QString::fromUtf8(line.mid(equals + 1)));
        if (value.isValid())
            values.insert(decodeKey(line.left(equals)), value);
    }
    return values;
}

bool PreferenceFile::writeFile(const QVariantMap &values)
{
    QByteArray text = kSection + '\n';
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text += encodeKey(it.key()) + '=' + preferencevalue::encode(it.value()).toUtf8() + '\n';
    // The reason in the system's words alone: whoever reports it names the file once.
    DurableFile file(m_path, DurableFile::Mode::KeptOrPrivate);
    if (file.open() && file.write(text) && file.commit())
        return true;
    m_error = file.systemError();
    return false;
}

bool PreferenceFile::isRecent(const Stamp &stamp)
{
    const qint64 nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    return stamp.exists && nowNs - stamp.modifiedNs < kRecentNs;
}

std::optional<PreferenceFile::Stamp> PreferenceFile::stampIfChanged(Events events)
{
    if (events == Events::Unread)
        PreferenceWatch::instance().readEvents();
    // A watched file changed exactly when its folder said so: the file itself needn't be looked at.
    const std::optional<quint64> changes = PreferenceWatch::instance().changeCount(m_path);
    if (changes) {
        const bool changed = changes != m_seenChanges;
        m_seenChanges = changes;
        return changed ? std::optional(currentStamp()) : std::nullopt;
    }
    m_seenChanges.reset();
    // File times tick in steps of a few milliseconds and a replaced file may get the inode of an
    // earlier one, so a file written very recently can look unchanged when it is not: read it.
    const Stamp stamp = currentStamp();
    return stamp != m_stamp || isRecent(stamp) ? std::optional(stamp) : std::nullopt;
}

QStringList PreferenceFile::reload(Events events)
{
    const std::optional<Stamp> changedStamp = stampIfChanged(events);
    if (!changedStamp)
        return {};
    const Stamp stamp = *changedStamp;
    const QVariantMap fresh = stamp.exists ? readFile() : QVariantMap{};
    m_stamp = stamp;
    QStringList changed;
    for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
        if (m_values.value(it.key()) != it.value())
            changed.append(it.key());
    }
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (!fresh.contains(it.key()))
            changed.append(it.key());
    }
    m_values = fresh;
    // A key another program wrote after this one kept a change of it is that program's now.
    if (pendingpreferences::any())
        pendingpreferences::forget(
            m_path, pendingpreferences::overtaken(pendingpreferences::of(m_path), fresh));
    return changed;
}

QVariant PreferenceFile::value(const QString &key, Events events)
{
    reload(events);
    if (const std::optional<QVariant> kept = pendingpreferences::value(m_path, key))
        return *kept;
    return m_values.value(key);
}

bool PreferenceFile::contains(const QString &key)
{
    return value(key).isValid();
}

QVariantMap PreferenceFile::values(Events events)
{
    reload(events);
    if (!pendingpreferences::any())
        return m_values;
    QVariantMap values = m_values;
    pendingpreferences::overlay(m_path, values);
    return values;
}

namespace {

std::atomic<quint64> s_localWrites{0};
std::atomic<quint64> s_localReplacements{0};

} // namespace

quint64 PreferenceFile::localWrites()
{
    return s_localWrites.load();
}

quint64 PreferenceFile::localReplacements()
{
    return s_localReplacements.load();
}

namespace {

// The bytes of a lock file: the process id, the program's name and the host's.
constexpr qsizetype kLockFileBytes = 128;

// Why the domain's lock could not be taken. QLockFile tells a lock another program holds from a
// lock file it could not make, but not why it could not make it: a file of the lock's size made
// beside it finds the system's reason (a full disk, a folder that may not be written).
QString lockFailure(const QLockFile &lock, const QString &lockPath)
{
    if (lock.error() == QLockFile::LockFailedError)
        return QStringLiteral("it is locked by another program");
    DurableFile probe(lockPath, DurableFile::Mode::Private);
    if (!probe.open() || !probe.write(QByteArray(kLockFileBytes, '\n')))
        return probe.systemError();
    return QStringLiteral("its lock file could not be made");
}

// Whether the file would hold the key's entry exactly as it is after writing the value: then the
// write is left out. Programs set many flags again to what they were after every pass, and each
// replacement of the file is synced to disk and makes every other program read it again.
bool holdsAlready(const QVariantMap &values, const QString &key, const QVariant &value)
{
    const auto found = values.constFind(key);
    return found != values.cend() &&
           preferencevalue::encode(*found) == preferencevalue::encode(value);
}

// Applies the changes (an invalid value: the key removed) to the values; false when none changed
// anything.
bool applyChanges(const QVariantMap &changes, QVariantMap &values)
{
    bool changed = false;
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (!it.value().isValid()) {
            changed = values.remove(it.key()) > 0 || changed;
        } else if (!holdsAlready(values, it.key(), it.value())) {
            values.insert(it.key(), it.value());
            changed = true;
        }
    }
    return changed;
}

} // namespace

bool PreferenceFile::write(const QVariantMap &changes)
{
    ++s_localWrites;
    m_error.clear();
    privatepaths::makePath(QFileInfo(m_path).absolutePath());
    const QString lockPath = m_path + QStringLiteral(".lock");
    QLockFile lock(lockPath);
    if (!lock.tryLock(5000)) {
        m_error = lockFailure(lock, lockPath);
        pendingpreferences::keep(m_path, changes, readFile());
        return false;
    }
    const QVariantMap onDisk = readFile();
    // The changes kept since a write failed go first, those of this write over them; a key
    // another program wrote since is that program's.
    pendingpreferences::Changes kept = pendingpreferences::of(m_path);
    const pendingpreferences::Changes overtaken = pendingpreferences::overtaken(kept, onDisk);
    pendingpreferences::forget(m_path, overtaken);
    QVariantMap all;
    for (auto it = kept.cbegin(); it != kept.cend(); ++it) {
        if (!overtaken.contains(it.key()))
            all.insert(it.key(), it->value);
    }
    all.insert(changes);
    QVariantMap merged = onDisk;
    if (!applyChanges(all, merged)) {
        pendingpreferences::forget(m_path, kept);
        return true;
    }
    if (!writeFile(merged)) {
        pendingpreferences::keep(m_path, changes, onDisk);
        return false;
    }
    ++s_localReplacements;
    pendingpreferences::forget(m_path, kept);
    m_values = merged;
    m_stamp = currentStamp();
    return true;
}

bool PreferenceFile::setValue(const QString &key, const QVariant &value)
{
    return setValues({{key, value}});
}

bool PreferenceFile::setValues(const QVariantMap &changes)
{
    return write(changes);
}

bool PreferenceFile::remove(const QString &key)
{
    return write({{key, QVariant()}});
}

bool PreferenceFile::writeKept()
{
    return write({});
}
