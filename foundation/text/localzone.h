#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

class QFileSystemWatcher;

// The local time zone as the C library holds it. The library reads the zone again (the TZ
// variable, else the zone file, with a stat of that file) at every mktime and tzset, which made
// dates cost a file system call each; localtime_r uses the zone as last read. So the zone is read
// once, and again only when it may have changed: when TZ no longer holds the text it held at the
// last read, or when a watch on the zone file (and on its folder, where the file is a link that
// is replaced) saw a change. Without an application to deliver the watch's events, every call
// reads the zone, as the library would.
class LocalZone
{
public:
    // The zone of this process, read from /etc/localtime where TZ is not set.
    static LocalZone &current();

    explicit LocalZone(const QString &zoneFile);
    ~LocalZone();
    LocalZone(const LocalZone &) = delete;
    LocalZone &operator=(const LocalZone &) = delete;

    // Reads the zone again (tzset) where it may have changed since the last read; answers
    // whether it did.
    bool readIfChanged();

private:
    bool watching();

    QString m_zoneFile;
    QPointer<QFileSystemWatcher> m_watch;
    QByteArray m_readWithTZ;
    bool m_read = false;
    bool m_fileChanged = false;
};
