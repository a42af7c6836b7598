#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

#include <sys/types.h>

// One preference domain kept in one file. Reads see what another process wrote as soon as the
// file changed on disk (its folder's change events say so, or where the folder can't be watched,
// the file's stamp); every write takes the domain's lock, merges into the file as it stands
// then and replaces it atomically, so two programs writing different keys lose nothing and a
// crash never leaves half a file. A change the file could not take (a full disk) is kept in this
// process, read in front of the file, and written with the next write of the file that reaches
// the disk.
class PreferenceFile
{
public:
    explicit PreferenceFile(QString path);

    const QString &path() const { return m_path; }

    // Whether the caller has just taken the watch's events, once for the several files of one
    // lookup, or the file must take them itself.
    enum class Events { Unread, Read };

    QVariant value(const QString &key, Events events = Events::Unread);
    bool contains(const QString &key);
    QVariantMap values(Events events = Events::Unread);

    // Returns the keys whose value changed since the last read (another process wrote them).
    QStringList reload(Events events = Events::Unread);

    bool setValue(const QString &key, const QVariant &value);
    // A value the file holds already, exactly as it would write it, leaves the file as it is.
    // Several keys go in one replacement of the file: each write costs the lock, a read and a
    // synced replacement, which a caller setting a handful of keys at once pays only once.
    bool setValues(const QVariantMap &values);
    bool remove(const QString &key);
    // Writes the changes kept since a write of the file failed; true when none is left.
    bool writeKept();
    // Why the last write failed, in the system's words where the system gave the reason (a full
    // disk) and in ours for a lock another program holds too long; empty after one that did not.
    const QString &errorString() const { return m_error; }

    // A count that grows with every write of this process to any preference file.
    static quint64 localWrites();
    // A count that grows with every replacement of a preference file by this process: a write
    // that reached the disk.
    static quint64 localReplacements();

private:
    struct Stamp
    {
        bool exists = false;
        ino_t inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        bool operator==(const Stamp &) const = default;
    };

    // How long after its last change a file is read again even when its stamp looks the same.
    static constexpr qint64 kRecentNs = 2'000'000'000;
    static bool isRecent(const Stamp &stamp);

    Stamp currentStamp() const;
    // The file's stamp when it may have changed since the last read; nothing when it has not.
    std::optional<Stamp> stampIfChanged(Events events);
    QVariantMap readFile() const;
    bool writeFile(const QVariantMap &values);
    // Applies the changes (an invalid value: the key removed) with those kept since a failed
    // write to the file's values as they stand on disk; changes that change nothing leave the
    // file as it is. The changes the file could not take are kept.
    bool write(const QVariantMap &changes);

    QString m_path;
    QVariantMap m_values;
    Stamp m_stamp;
    // The watch's change count at the last read; none while the file is not watched.
    std::optional<quint64> m_seenChanges;
    QString m_error;
};
