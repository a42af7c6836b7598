#include "tests/support/nearlyfullfolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>

#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

NearlyFullFolder::NearlyFullFolder(qint64 sizeBytes)
{
    m_path = QDir(m_parent.path()).filePath(QStringLiteral("disk"));
    if (!m_parent.isValid() || !QDir().mkdir(m_path)) {
        m_skipReason = QStringLiteral("no temporary folder to mount a small file system on");
        return;
    }
    if (::geteuid() != 0) {
        m_skipReason = QStringLiteral("mounting a small file system needs root");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(sizeBytes) + ",mode=0700";
    if (::mount("tmpfs", QFile::encodeName(m_path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_skipReason = QStringLiteral("cannot mount a small file system: %1")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return;
    }
    m_mounted = true;
}

NearlyFullFolder::~NearlyFullFolder()
{
    if (m_mounted)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}

qint64 NearlyFullFolder::freeBytes() const
{
    struct statvfs info
    {
    };
    if (::statvfs(QFile::encodeName(m_path).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

namespace {

const QString kFiller = QStringLiteral("filler");

} // namespace

bool NearlyFullFolder::fillUntilFree(qint64 freeBytes)
{
    QFile filler(QDir(m_path).filePath(kFiller));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return false;
    // The file system hands out whole pages: each write takes one more until few enough are left.
    const QByteArray page(4096, 'x');
    while (this->freeBytes() > freeBytes) {
        if (filler.write(page) != page.size())
            return false;
    }
    return this->freeBytes() >= 0;
}

bool NearlyFullFolder::makeRoom()
{
    QFile filler(QDir(m_path).filePath(kFiller));
    return !filler.exists() || filler.remove();
}
