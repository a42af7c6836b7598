#include "platform/addressbook/sqlite/bookfilestate.h"

#include <QFile>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// One line of fixed length, written over the one before in place and never emptied first: a
// program that reads it meanwhile reads a whole state, or one that matches no files and only
// makes it check the book again.
constexpr char kFormat[] = "book-state 1 %020lld %020lld %020lld %020lld %020lld %020lld %020lld"
                           " %020lld %020lld %020lld\n";
constexpr int kLineSize = 12 + 10 * 21 + 1;

std::optional<BookFileState::File> fileState(const QByteArray &path)
{
    struct stat status = {};
    if (::stat(path.constData(), &status) != 0)
        return std::nullopt;
    const auto nanoseconds = [](const timespec &time) {
        return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
    };
    return BookFileState::File{qint64(status.st_dev), qint64(status.st_ino), qint64(status.st_size),
                               nanoseconds(status.st_mtim), nanoseconds(status.st_ctim)};
}

} // namespace

BookFiles::BookFiles(const QString &bookPath)
    : m_book(QFile::encodeName(bookPath))
    , m_log(m_book + "-wal")
    , m_record(m_book + ".checked")
{}

std::optional<BookFileState> BookFiles::state() const
{
    const std::optional<BookFileState::File> book = fileState(m_book);
    if (!book)
        return std::nullopt;
    BookFileState state{*book, {}};
    if (const std::optional<BookFileState::File> log = fileState(m_log); log && log->size > 0) {
        state.log = *log;
        // SQLite run by the superuser gives the log the book's owner again each time a connection
        // opens it, which moves its change time without a write; a write moves its modification
        // time all the same.
        state.log.changedNs = 0;
    }
    return state;
}

std::optional<BookFileState> BookFiles::recorded() const
{
    const int fd = ::open(m_record.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    char line[kLineSize + 2] = {};
    const ssize_t read = ::pread(fd, line, kLineSize + 1, 0);
    ::close(fd);
    BookFileState state;
    BookFileState::File &book = state.book;
    BookFileState::File &log = state.log;
    int used = 0;
    // %n only counts when every number before it was read.
    const int numbers =
        std::sscanf(line, "book-state 1 %lld %lld %lld %lld %lld %lld %lld %lld %lld %lld\n%n",
                    &book.device, &book.inode, &book.size, &book.modifiedNs, &book.changedNs,
                    &log.device, &log.inode, &log.size, &log.modifiedNs, &log.changedNs, &used);
    if (read != kLineSize || numbers != 10 || used != kLineSize)
        return std::nullopt;
    return state;
}

bool BookFiles::record(const BookFileState &state) const
{
    char line[kLineSize + 1];
    const BookFileState::File &book = state.book;
    const BookFileState::File &log = state.log;
    const int size = std::snprintf(line, sizeof line, kFormat, book.device, book.inode, book.size,
                                   book.modifiedNs, book.changedNs, log.device, log.inode, log.size,
                                   log.modifiedNs, log.changedNs);
    if (size != kLineSize)
        return false;
    const int fd = ::open(m_record.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written =
        ::pwrite(fd, line, kLineSize, 0) == kLineSize && ::ftruncate(fd, kLineSize) == 0;
    ::close(fd);
    return written;
}
