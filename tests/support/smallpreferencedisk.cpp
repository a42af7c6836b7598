#include "tests/support/smallpreferencedisk.h"

#include "platform/defaults/pendingpreferences.h"
#include "platform/defaults/preferencefile.h"
#include "platform/defaults/userdefaults.h"

#include <QFile>

SmallPreferenceDisk::SmallPreferenceDisk(const QString &domain, int keys)
{
    if (!m_disk.isMounted())
        return;
    m_savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_disk.path()));
    for (int i = 0; i < keys; ++i)
        m_written.insert(QStringLiteral("preference %1").arg(i), QString(40, u'v'));
    UserDefaults(domain).setObjects(m_written);
}

SmallPreferenceDisk::~SmallPreferenceDisk()
{
    if (!m_disk.isMounted())
        return;
    writeKeptChanges();
    qputenv("XDG_CONFIG_HOME", m_savedConfigHome);
}

bool SmallPreferenceDisk::writeKeptChanges()
{
    bool written = m_disk.makeRoom();
    for (const QString &path : pendingpreferences::paths())
        written = PreferenceFile(path).writeKept() && written;
    return written;
}
