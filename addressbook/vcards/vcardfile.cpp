#include "addressbook/vcards/vcardfile.h"

#include "foundation/log.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AddressBookTool {
namespace {

// The kind and size of the file itself, as stat gives them for the path or an open descriptor.
VCardFileError checkStat(const struct stat &info)
{
    if (!S_ISREG(info.st_mode))
        return VCardFileError::NotAFile;
    if (info.st_size > kMaxVCardFileBytes)
        return VCardFileError::TooLarge;
    return VCardFileError::None;
}

QString why(VCardFileError error)
{
    switch (error) {
    case VCardFileError::None:
        break;
    case VCardFileError::Unreadable:
        return QStringLiteral("it cannot be read");
    case VCardFileError::NotAFile:
        return QStringLiteral("it is not a regular file");
    case VCardFileError::TooLarge:
        return QStringLiteral("it is larger than a vCard file of a whole account can be");
    }
    return QString();
}

VCardFileData refuse(const QString &path, VCardFileError error)
{
    tlog::write(QStringLiteral("Error in VCard handling"));
    tlog::write(QStringLiteral("The vCard file %1 was not read: %2").arg(path, why(error)));
    return {QByteArray(), error};
}

// Reads exactly the size stat gave: reading to the end would grow the buffer to several times the
// file, and a file that grows meanwhile would pass the bound.
bool readWhole(int fd, qint64 size, QByteArray &data)
{
    data = QByteArray(size, Qt::Uninitialized);
    qint64 done = 0;
    while (done < size) {
        const ssize_t read = ::read(fd, data.data() + done, size_t(size - done));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0)
            return false;
        if (read == 0)
            break;
        done += read;
    }
    data.truncate(done);
    return true;
}

} // namespace

VCardFileData readVCardFile(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // Looked at before it is opened: opening a device or a pipe is already doing something to it.
    struct stat info = {};
    if (::stat(encoded.constData(), &info) != 0)
        return refuse(path, VCardFileError::Unreadable);
    if (const VCardFileError error = checkStat(info); error != VCardFileError::None)
        return refuse(path, error);
    // Without blocking, and looked at again once open: the path may have been replaced by a pipe
    // between the two.
    const int fd = ::open(encoded.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refuse(path, VCardFileError::Unreadable);
    VCardFileData result;
    if (::fstat(fd, &info) != 0)
        result.error = VCardFileError::Unreadable;
    else
        result.error = checkStat(info);
    if (result.error == VCardFileError::None && !readWhole(fd, info.st_size, result.data))
        result.error = VCardFileError::Unreadable;
    ::close(fd);
    return result.error == VCardFileError::None ? result : refuse(path, result.error);
}

} // namespace AddressBookTool
