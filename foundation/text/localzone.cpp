#include "foundation/text/localzone.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>

#include <cstdlib>
#include <ctime>

LocalZone &LocalZone::current()
{
    static LocalZone zone(QStringLiteral("/etc/localtime"));
    return zone;
}

LocalZone::LocalZone(const QString &zoneFile)
    : m_zoneFile(zoneFile)
{}

LocalZone::~LocalZone()
{
    delete m_watch.data();
}

bool LocalZone::watching()
{
    if (m_watch)
        return true;
    // The watch's events come through the application's event loop; it goes with the
    // application.
    if (!QCoreApplication::instance())
        return false;
    m_watch = new QFileSystemWatcher(QCoreApplication::instance());
    // The folder too: a zone change often puts a new link in the file's place, which a watch on
    // the file it pointed to never sees, and a file that is missing can only be watched for there.
    m_watch->addPath(QFileInfo(m_zoneFile).absolutePath());
    const auto changed = [this] {
        m_fileChanged = true;
    };
    QObject::connect(m_watch, &QFileSystemWatcher::fileChanged, m_watch, changed);
    QObject::connect(m_watch, &QFileSystemWatcher::directoryChanged, m_watch, changed);
    // The watch starts only now: what happened before it is unknown, and the file is added at
    // the read this leads to.
    m_fileChanged = true;
    return true;
}

bool LocalZone::readIfChanged()
{
    const char *tz = std::getenv("TZ");
    const bool sameTZ =
        m_read && (tz ? !m_readWithTZ.isNull() && m_readWithTZ == tz : m_readWithTZ.isNull());
    // With TZ set, the library reads the file named there only when the text changes; only the
    // zone file it reads without TZ needs the watch.
    const bool watched = !tz && watching();
    if (sameTZ && (tz || (watched && !m_fileChanged)))
        return false;
    if (watched && m_fileChanged) {
        // A file put in the place of the old one is watched anew: the watch followed the old.
        if (m_watch->files().contains(m_zoneFile))
            m_watch->removePath(m_zoneFile);
        if (QFileInfo::exists(m_zoneFile))
            m_watch->addPath(m_zoneFile);
    }
    m_fileChanged = false;
    ::tzset();
    m_readWithTZ = tz ? QByteArray(tz) : QByteArray();
    m_read = true;
    return true;
}
