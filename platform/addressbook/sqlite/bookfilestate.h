#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the file system tells of the book's file and of its write-ahead log: which files they
// are, how large, and when their bytes last changed. Any write into either, by any program and
// by any means (SQLite, a copy put in place, bytes changed in place), moves their modification
// and change times, and the change time no program can set back. So files in the state
// recorded after the programs' own last write were written by nobody else since; that is all it
// tells: a disk that damages the file without anything writing it changes none of it.
struct BookFileState
{
    struct File
    {
        qint64 device = 0;
        qint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const File &) const = default;
    };
    File book;
    // Zero for no log and for an empty one alike: the first program to read the book makes an
    // empty log, and the last one to close it removes it, neither of which writes a page. Its
    // change time is left out (see BookFiles::state()).
    File log;

    bool operator==(const BookFileState &) const = default;
};

// The state of one book's files, and the record of it kept beside the book. Asked around every
// save, so the paths are made once.
class BookFiles
{
public:
    explicit BookFiles(const QString &bookPath);

    // Nullopt when the book's file cannot be looked at.
    std::optional<BookFileState> state() const;
    // Nullopt when nothing is recorded, or what is cannot be read whole.
    std::optional<BookFileState> recorded() const;
    // In the place of what was recorded; false when it cannot be written.
    bool record(const BookFileState &state) const;

private:
    QByteArray m_book;
    QByteArray m_log;
    QByteArray m_record;
};
