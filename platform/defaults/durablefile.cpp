#include "platform/defaults/durablefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t kPrivateMode = 0600;
constexpr mode_t kSharedMode = 0666;
constexpr int kNameAttempts = 100;

// The mode the replacement must be given, from the file it replaces when that is asked for and
// it exists; none for a new shared file, which takes what the umask leaves when it is created.
std::optional<mode_t> modeFor(const QByteArray &target, DurableFile::Mode mode)
{
    if (mode != DurableFile::Mode::Private) {
        struct stat info
        {
        };
        if (::stat(target.constData(), &info) == 0)
            return info.st_mode & 07777;
    }
    if (mode == DurableFile::Mode::KeptOrShared)
        return std::nullopt;
    return kPrivateMode;
}

QString systemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A reason ready for a log line or a sheet: what failed, on which file, and the system's words.
QString systemReason(const QString &what, const QString &path, int error)
{
    return QStringLiteral("%1 %2: %3").arg(what, path, systemWords(error));
}

// Syncs the folder that holds the file, so that the rename survives a power cut. Some file
// systems cannot sync a folder at all; the file's own bytes are safe by then, so that is no
// failure.
void syncFolderOf(const QString &path)
{
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                              O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return;
    ::fsync(folder);
    ::close(folder);
}

} // namespace

DurableFile::DurableFile(QString path, Mode mode)
    : m_path(std::move(path))
    , m_mode(mode)
{}

DurableFile::~DurableFile()
{
    cancel();
}

bool DurableFile::fail(const QString &what, const QString &path, int error)
{
    if (m_error.isEmpty()) {
        m_error = systemReason(what, path, error);
        m_systemError = systemWords(error);
    }
    return false;
}

void DurableFile::removeTemporary()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
}

void DurableFile::cancel()
{
    removeTemporary();
}

bool DurableFile::open()
{
    removeTemporary();
    m_error.clear();
    m_systemError.clear();
    m_written = 0;
    const QByteArray target = QFile::encodeName(m_path);
    const std::optional<mode_t> mode = modeFor(target, m_mode);
    // Beside the target, so that the rename stays on one file system; a name of its own, so that
    // two programs replacing the same file never write into one temporary file.
    for (int attempt = 0; attempt < kNameAttempts && m_fd < 0; ++attempt) {
        const QByteArray name =
            target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                              mode.value_or(kSharedMode));
        if (fd < 0 && errno != EEXIST)
            return fail(QStringLiteral("cannot create a file beside"), m_path, errno);
        if (fd >= 0) {
            m_fd = fd;
            m_temporary = name;
        }
    }
    if (m_fd < 0)
        return fail(QStringLiteral("cannot create a file beside"), m_path, EEXIST);
    // The umask may have taken more than the mode asked for.
    if (mode && ::fchmod(m_fd, *mode) != 0) {
        const int error = errno;
        const QString temporary = QFile::decodeName(m_temporary);
        removeTemporary();
        return fail(QStringLiteral("cannot set the mode of"), temporary, error);
    }
    return true;
}

bool DurableFile::write(QByteArrayView bytes)
{
    if (m_fd < 0)
        return fail(QStringLiteral("cannot write"), m_path, EBADF);
    const char *data = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            removeTemporary();
            return fail(QStringLiteral("cannot write"), m_path, error);
        }
        data += written;
        left -= written;
        m_written += written;
    }
    return true;
}

bool DurableFile::commit()
{
    if (m_fd < 0)
        return fail(QStringLiteral("cannot write"), m_path, EBADF);
    struct stat info
    {
    };
    if (::fsync(m_fd) != 0 || ::fstat(m_fd, &info) != 0) {
        const int error = errno;
        removeTemporary();
        return fail(QStringLiteral("cannot write"), m_path, error);
    }
    if (qint64(info.st_size) != m_written) {
        removeTemporary();
        return fail(QStringLiteral("cannot write"), m_path, EIO);
    }
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0) {
        const int error = errno;
        removeTemporary();
        return fail(QStringLiteral("cannot write"), m_path, error);
    }
    if (::rename(m_temporary.constData(), QFile::encodeName(m_path).constData()) != 0) {
        const int error = errno;
        removeTemporary();
        return fail(QStringLiteral("cannot put in place"), m_path, error);
    }
    m_temporary.clear();
    syncFolderOf(m_path);
    return true;
}

bool DurableFile::replace(const QString &path, QByteArrayView content, Mode mode, QString *reason)
{
    DurableFile file(path, mode);
    if (file.open() && file.write(content) && file.commit())
        return true;
    if (reason)
        *reason = file.errorString();
    return false;
}

bool DurableFile::putInPlace(const QString &made, const QString &path, QString *reason)
{
    const QByteArray from = QFile::encodeName(made);
    const auto failed = [&](const QString &what, const QString &which, int error) {
        ::unlink(from.constData());
        if (reason)
            *reason = systemReason(what, which, error);
        return false;
    };
    const int fd = ::open(from.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return failed(QStringLiteral("cannot open"), made, errno);
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    if (!synced)
        return failed(QStringLiteral("cannot write"), made, syncError);
    if (::rename(from.constData(), QFile::encodeName(path).constData()) != 0)
        return failed(QStringLiteral("cannot put in place"), path, errno);
    syncFolderOf(path);
    return true;
}
