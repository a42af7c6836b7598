#pragma once

#include "platform/addressbook/properties/propertytype.h"
#include "platform/addressbook/recordclass.h"
#include "platform/addressbook/sqlite/bookfilestate.h"
#include "platform/addressbook/sqlite/bookidentity.h"
#include "platform/addressbook/sqlite/changejournal.h"
#include "platform/addressbook/sqlite/edittimes.h"
#include "platform/addressbook/sqlite/sqlitestatementcache.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class SqliteStatement;
struct sqlite3;

// How a record is kept on disk: its kind and its encoded properties.
struct StoredRecord
{
    enum Kind { Person = 0, Group = 1, SmartGroup = 2 };
    static bool isKnownKind(int kind) { return kind >= Person && kind <= SmartGroup; }

    QString uniqueId;
    int kind = Person;
    QByteArray body;
    // The stored body's size in bytes (in characters where it is stored as text).
    qint64 size = 0;
    // Why the body was not read at all: it is stored as something else than a record's stored
    // form, or it is larger than any record (RecordCodec::kMaxStoredBytes), which would be read
    // whole at every start. Empty when it was read.
    QString unread;
};

// A record to insert or replace. Its stored form is made only as its row is written, so a save
// of a whole imported file never holds every record's stored form at once.
struct RecordUpsert
{
    int kind = StoredRecord::Person;
    RecordPtr record;
    // For a record that is already stored: its stored form made from the row as it is inside the
    // save's transaction, so that what another program saved since this one read the record is
    // kept. Without it the record's own encoding is written. A row that is gone by then was
    // deleted by another program, and nothing of the record is written (WrittenChanges::vanished).
    std::function<QByteArray(const StoredRecord &stored)> onTopOfStored;
    // The writer's record is its stored row as the writer last read or wrote it, plus its own
    // changes. While no other program has saved since (see StoredChanges::readThrough), that row
    // is still the stored one, so the record is written as it is, without reading the row.
    bool knownAsStored = false;
};

// Everything one save writes, in one transaction with its journal entry.
struct StoredChanges
{
    QList<RecordUpsert> upserts;
    QStringList deletions;
    // Empty data removes the picture.
    QHash<QString, QByteArray> images;
    std::optional<QString> meId;
    // Deletions that cleared a damaged record (AddressBook::removeDamagedRecord), kept on record
    // for good (see AddressBookDatabase::wasClearedAsDamaged).
    QStringList clearedDamaged;
    // By record, the properties its edits changed (link writes aside), timed by the journal
    // entry (see EditTimes).
    QHash<QString, QSet<QString>> edited;
    JournalEntry journalEntry;
    // The journal position up to which the writer has read in every other program's saves; its
    // own saves are told apart by the entry's sender token.
    qint64 readThrough = 0;
    // Persons written are left in their stored form (RecordCodec::keepEncoded): a run of saves
    // of thousands looks at each of them once.
    bool keepPeopleEncoded = false;
};

// A save as it was written.
struct WrittenChanges
{
    qint64 sequence = 0;
    // True when no other program saved between the writer's readThrough and this save, so the
    // writer has then read in every save up to this one.
    bool onlyOwnSavesBetween = false;
    // Stored records the writer changed whose rows another program deleted meanwhile: nothing of
    // them was written, neither row nor picture, and the journal entry leaves them out.
    QStringList vanished;
};

// The address book's SQLite file: records, pictures, the custom property schema, the Me record
// and the change journal. WAL mode lets every program read while one writes.
class AddressBookDatabase
{
public:
    AddressBookDatabase() = default;
    ~AddressBookDatabase();
    AddressBookDatabase(const AddressBookDatabase &) = delete;
    AddressBookDatabase &operator=(const AddressBookDatabase &) = delete;

    // When open() runs SQLite's check of the whole file.
    enum class OpenCheck {
        // Only when the book's files are not as the programs' own writes left them (see
        // BookFileState): another program wrote them, a copy was put in their place, or a program
        // was killed in the middle of a write. Every write of this connection then asks the same
        // before it writes.
        WhenChangedBehindBack,
        // At every open, keeping no record of the files' state: a rebuild, which must find the
        // damage whatever made it, and the books it makes on the side.
        Always,
    };
    // Opens the file, making it when missing. A file that exists but holds no address book (its
    // tables lost with a damaged or missing write-ahead log, or any other file) is refused and
    // left as it is: it is never taken for a new, empty book. A file SQLite's own check finds
    // damaged is opened to read only (see damage()). A table this version adds that the file
    // cannot take now (a full disk) is made at the first save; reads take it for empty.
    bool open(const QString &path, OpenCheck check = OpenCheck::WhenChangedBehindBack);
    // Writes what the write-ahead log holds into the database file and closes the connection.
    void close();
    // A damaged file open to read only, opened again when SQLite's check now finds it sound
    // (another program restored or rebuilt it); false when it could not be opened again.
    bool reopen();
    // True when open() made the file, so the book has never held anything.
    bool isNew() const { return m_isNew; }
    // Why open() or a read failed, naming the file.
    QString errorString() const { return m_error; }
    // Why SQLite's check found the file damaged, at the open or before a write into files changed
    // behind the programs' back; empty for a sound file. A damaged file is open to read only:
    // every save, restore and property added is refused with that reason, since
    // a write into a damaged index can put one record's data into another's row or keep a
    // deleted record, and nothing writes into the file until it is rebuilt (see rebuild()).
    QString damage() const { return m_damage; }
    bool isReadOnly() const { return !m_damage.isEmpty(); }
    // True once any read of the database has failed (a damaged page, an I/O error): what was read
    // is then not the whole book.
    bool readFailed() const { return m_readFailed; }

    // A read transaction, so that records and the journal position are read at one moment.
    bool beginRead();
    void endRead();

    // Every stored record, its body read where it can be a record's stored form (see unread).
    QList<StoredRecord> records() const;
    // Each stored record in the book's order, handed over as its row is read: its identifier,
    // kind, size and unread in stored (whose body stays empty), its body where SQLite holds it
    // until the next row. The whole book is read at every start, and a list of 25,000 records
    // made first only to be taken apart spends most of its time fetching them from memory again.
    // False when the read failed (see readFailed()).
    bool forEachRecord(
        const std::function<void(const StoredRecord &stored, QByteArrayView body)> &visit) const;
    std::optional<StoredRecord> record(const QString &uniqueId) const;
    QSet<QString> imageOwners() const;
    QByteArray image(const QString &uniqueId) const;
    QString meId() const;
    // True when the record was deleted as a damaged record, and no restore brought it back since.
    bool wasClearedAsDamaged(const QString &uniqueId) const;
    QHash<QString, PropertyType> customProperties(RecordClass recordClass) const;
    bool addCustomProperty(RecordClass recordClass, const QString &name, PropertyType type);

    // Nullopt when nothing was written; errorString() then says why.
    std::optional<WrittenChanges> write(const StoredChanges &changes);

    const ChangeJournal &journal() const { return m_journal; }
    // Which book the file holds (bookidentity.h).
    BookIdentity identity() const;
    // The reader has passed that journal position: the entries below every reader's position go
    // (ChangeJournal::setReaderPosition). A transaction of its own; false when it failed.
    bool setJournalReader(const QString &reader, qint64 sequence);
    // When an edit last changed each property of the record (see EditTimes); empty for a book
    // that has not kept them yet.
    QHash<QString, QDateTime> editTimes(const QString &uniqueId) const;

    bool exportArchive(const QString &archivePath);
    // Replaces every record, picture and the Me record with the archive's, keeps the custom
    // properties of both, and journals the change. Into a damaged file, by rebuild(): the
    // archive goes onto what can be read, and the damaged file is kept. A damaged record of the
    // archive comes back as it is stored. Nothing changes when the archive is not whole (see
    // archiveIsWhole); errorString() then says why.
    std::optional<qint64> restoreArchive(const QString &archivePath, const JournalEntry &entry);
    // The records a restore of the archive would bring that can be read, by identifier with
    // their class, read without writing anything; nullopt for an archive the restore refuses
    // (errorString() says why).
    std::optional<QHash<QString, RecordClass>> archiveRecords(const QString &archivePath);

    // Off: a commit is not flushed to the disk by itself. The log is then flushed at each
    // checkpoint (every 4,096 pages) and when flushing is switched on again, which writes the
    // whole log into the database file; false when it could not. A program that is killed loses
    // nothing it committed; a power failure can lose the commits since the last checkpoint, never
    // a part of one.
    bool setFlushEachCommit(bool flush);
    // Copies what the last saves put in the write-ahead log into the database file, as far as no
    // other program still reads an older state, without waiting: a log lost after a crash then
    // takes at most the last save along, not every save since the last automatic checkpoint.
    void writeSaveIntoFile();

    // What a rebuild did.
    struct Rebuilt
    {
        // The damaged file as it was, page for page, beside the book.
        QString keptPath;
        qint64 records = 0;
        // Tables of which some rows could not be read at all, so are not in the rebuilt book.
        QStringList unreadTables;
    };
    // Makes the damaged book at path sound again from what can be read of it: a copy of the
    // damaged file is kept beside it, a new book is made of every row that can be read (a
    // record stored twice keeps its later row), and that book replaces the file's pages in one
    // transaction, journalled as a change of the whole book, so that programs that hold it open
    // read it again. archivePath: a backup restored onto the rows read, instead of them. Nullopt
    // when the file is sound or nothing could be made; *error then says why.
    static std::optional<Rebuilt> rebuild(const QString &path, const JournalEntry &entry,
                                          const QString &archivePath, QString *error);

private:
    // Every page of the write-ahead log into the database file, waiting for readers and writers
    // under the busy timeout; false when some stayed only in the log.
    bool writeLogIntoFile();
    bool exec(const char *sql);
    bool fail(const QString &what);
    // SQLite's text of the last error on the connection, with the system's where there was one.
    QString sqliteReason() const;
    // SQLite's own check of the whole file; its findings, empty when it is sound.
    QString integrityFindings() const;
    // The findings of SQLite's check at open, made only when the files are not in the state
    // recorded after the programs' own last write; before: their state before the connection
    // opened.
    QString findingsAtOpen(const std::optional<BookFileState> &before);
    // True when nothing but the programs' own writes changed the book's files since this
    // connection last knew them sound.
    bool unchangedBehindBack();
    // Asked before every write: files changed behind the programs' back are checked whole first.
    // False when the check finds them damaged: every write is then held (see damage()), and
    // errorString() says why.
    bool soundBeforeWrite();
    // After a write or a checkpoint of this connection into files it knew sound: their new state
    // is recorded as the programs' own.
    void recordOwnWrite();
    // Damage found after the open: SQLite refuses every later write of the connection, and it
    // does not write the log into the file as it closes.
    void holdWrites(const QString &findings);
    // The tables a book of this version holds that the file lacks, made inside the caller's
    // write transaction.
    bool createMissingTables();
    // The rows of every table that can be read from source, into this new book.
    bool copyReadableRows(sqlite3 *source, Rebuilt *rebuilt);
    // Marks a read as failed when the statement failed; the statement's own result otherwise.
    bool checked(const SqliteStatement &statement) const;
    bool createFile(const QString &path);
    bool openConnection(const QString &path, bool readOnly = false);
    // Opens the damaged file again on a connection that only reads.
    bool openDamaged(const QString &path, const QString &findings);
    int retriedWhileBusy(const std::function<int()> &step);
    bool prepareConnection();
    bool checkSchema();
    // The tables of kTableNames the file lacks; nullopt, with errorString() saying why, when they
    // cannot be read.
    std::optional<QStringList> missingTables();
    bool holdsTable(const char *name) const;
    // fresh: the tables of a new file, with its schema version.
    bool createTables(bool fresh);
    bool writeRecords(const StoredChanges &changes, bool othersSaved, QStringList &vanished);
    // Journals a save inside its transaction: a book found elsewhere takes its identity here
    // first, then the entry is appended and the journal kept to about one entry per record.
    std::optional<qint64> journalSave(const JournalEntry &entry);
    // The edit times of the save's records, those deleted forgotten.
    bool writeEditTimes(const StoredChanges &changes, const QStringList &vanished);
    // The attached archive as a whole: intact, an address book of our schema or an older one,
    // some record readable and every picture a record's. *readable: its records that can be read,
    // by identifier with their class; the others are named in the log.
    bool archiveIsWhole(const QString &archivePath, QHash<QString, RecordClass> *readable);
    // Attaches the file as "archive"; false, with errorString() saying why, when it is no file or
    // no SQLite database.
    bool attachArchive(const QString &archivePath);
    bool readArchiveRecords(const QString &archivePath, QHash<QString, RecordClass> *readable);
    bool copyArchiveTables();
    bool copyArchiveEditTimes();
    // The restore of a damaged file: the archive goes onto a rebuilt book, the file reopened.
    std::optional<qint64> restoreIntoDamaged(const QString &archivePath, const JournalEntry &entry);

    QString m_path;
    mutable QString m_error;
    mutable bool m_readFailed = false;
    sqlite3 *m_db = nullptr;
    std::unique_ptr<SqliteStatementCache> m_statements;
    ChangeJournal m_journal{nullptr};
    EditTimes m_editTimes{nullptr};
    bool m_isNew = false;
    QString m_damage;
    // The state of the book's files this connection last knew sound: as SQLite's check found
    // them, or as the programs' own writes left them since. Nullopt while it knows of none.
    std::optional<BookFileState> m_knownSound;
    // Which file this connection opened: a file put in its place later is not the one it writes.
    BookFileState::File m_opened;
    std::optional<BookFiles> m_files;
    // False for OpenCheck::Always: the recorded state is neither trusted nor written.
    bool m_keepsRecord = true;
    // False during a run of saves (setFlushEachCommit): their state is recorded as the run ends,
    // not at each of thousands of saves.
    bool m_recordEachWrite = true;
    // Tables the open could not make; made at the first save.
    bool m_tablesMissing = false;
};
