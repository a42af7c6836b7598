#include "platform/addressbook/sqlite/bookfilestate.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <array>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A line of fixed length: it is written over the one before in place, never emptied first, so a
// program reading it meanwhile reads a whole state or one that matches no files, and then only
// checks the book again.
constexpr char kHeader[] = "book-state 1";
constexpr int kNumbers = 10;
constexpr int kNumberWidth = 20;
constexpr qsizetype kLineSize = sizeof(kHeader) - 1 + kNumbers * (kNumberWidth + 1) + 1;

QByteArray recordPath(const QString &bookPath)
{
    return QFile::encodeName(bookPath + QStringLiteral(".checked"));
}

std::optional<BookFileState::File> fileState(const QString &path)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    const auto nanoseconds = [](const timespec &time) {
        return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return BookFileState::File{qint64(status.st_dev), qint64(status.st_ino), qint64(status.st_size),
                               nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

std::array<qint64 *, kNumbers> numbersOf(BookFileState &state)
{
    BookFileState::File &book = state.book;
    BookFileState::File &log = state.log;
    return {&book.device, &book.inode, &book.size, &book.modifiedNs, &book.changedNs,
            &log.device,  &log.inode,  &log.size,  &log.modifiedNs,  &log.changedNs};
}

} // namespace

std::optional<BookFileState> BookFileState::of(const QString &bookPath)
{
    const std::optional<File> book = fileState(bookPath);
    if (!book)
        return std::nullopt;
    BookFileState state{*book, {}};
    if (const std::optional<File> log = fileState(bookPath + QStringLiteral("-wal"));
        log && log->size > 0)
        state.log = *log;
    return state;
}

std::optional<BookFileState> BookFileState::recorded(const QString &bookPath)
{
    const int fd = ::open(recordPath(bookPath).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    QByteArray line(kLineSize + 1, Qt::Uninitialized);
    const ssize_t read = ::pread(fd, line.data(), std::size_t(line.size()), 0);
    ::close(fd);
    if (read != kLineSize || !line.startsWith(kHeader) || line.at(kLineSize - 1) != '\n')
        return std::nullopt;
    const QList<QByteArray> fields = line.left(kLineSize - 1).split(' ');
    // The header's two words, then the numbers.
    if (fields.size() != 2 + kNumbers)
        return std::nullopt;
    BookFileState state;
    const std::array<qint64 *, kNumbers> numbers = numbersOf(state);
    for (int i = 0; i < kNumbers; ++i) {
        bool ok = false;
        *numbers[std::size_t(i)] = fields.at(2 + i).toLongLong(&ok);
        if (!ok)
            return std::nullopt;
    }
    return state;
}

bool BookFileState::record(const QString &bookPath) const
{
    BookFileState copy = *this;
    QByteArray line(kHeader);
    for (const qint64 *number : numbersOf(copy))
        line += ' ' + QByteArray::number(*number).rightJustified(kNumberWidth, '0');
    line += '\n';
    if (line.size() != kLineSize)
        return false;
    const int fd = ::open(recordPath(bookPath).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written =
        ::pwrite(fd, line.constData(), std::size_t(line.size()), 0) == line.size() &&
        ::ftruncate(fd, line.size()) == 0;
    ::close(fd);
    return written;
}
