/*
 * Reads resident memory from Linux /proc files, giving 0 in place of any failed read.
 */
#include "bench/support/residentmemory.h"

#include <QFile>
#include <QList>

double residentMB(const QString &process)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(process));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second statm field counts resident pages, taken as 4096 bytes each, so 25,600 pages give
    // 100 MB.
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

double peakResidentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // "VmHWM:    123456 kB"
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

bool resetPeakResident()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs resets the peak resident size to the current one.
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}
