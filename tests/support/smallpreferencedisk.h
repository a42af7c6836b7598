#pragma once

#include "tests/support/nearlyfullfolder.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

// The preferences on a small disk of their own while this lives (XDG_CONFIG_HOME points at it),
// with a domain file of many keys written while there was room; the test then fills the disk.
// At the end the room comes back and every change this process kept since a failed write is
// written, so that no retry writes it once the disk is gone.
class SmallPreferenceDisk
{
public:
    SmallPreferenceDisk(const QString &domain, int keys);
    ~SmallPreferenceDisk();
    SmallPreferenceDisk(const SmallPreferenceDisk &) = delete;
    SmallPreferenceDisk &operator=(const SmallPreferenceDisk &) = delete;

    bool isMounted() const { return m_disk.isMounted(); }
    const QString &skipReason() const { return m_disk.skipReason(); }
    NearlyFullFolder &disk() { return m_disk; }
    // The keys written first and their values.
    const QVariantMap &written() const { return m_written; }

    // Room again, and the changes kept since a failed write written; false when one was not.
    bool writeKeptChanges();

private:
    NearlyFullFolder m_disk;
    QByteArray m_savedConfigHome;
    QVariantMap m_written;
};
