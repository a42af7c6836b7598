/*
 * Checks how AddressBook behaves when its SQLite file is damaged, foreign, shared with other
 * programs or changed underneath it. Each test builds a state with the fixture's books, direct
 * SQLite calls or raw file writes. It then opens a fresh AddressBook on the file and checks
 * isOpen, errorString, people() counts, or the file's bytes and permissions. Many tests read a
 * copy of the main .sqlite file alone, so a save only counts once its write-ahead log has been
 * copied into that file. Counts include the me record a new book creates, so N added persons read
 * back as N + 1.
 */
#include "addressbookfixture.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Zero-pads the number to five digits and appends 300 characters, so every note is distinct and
// the same length. For example, noteOf(1500) is "note of person 01500 " followed by 300 'n', a run
// of bytes no other note holds, which lets a test find the one page that stores it.
QString noteOf(int i)
{
    return QStringLiteral("note of person %1 ").arg(i, 5, 10, QChar(u'0')) + QString(300, u'n');
}

// Adds count persons named P0, P1, ... each with its note; nothing is saved until the caller calls
// save().
void addPeople(AddressBook &book, int count)
{
    for (int i = 0; i < count; ++i) {
        const PersonPtr person = Person::create();
        person->setValueForProperty(QStringLiteral("P%1").arg(i), kABFirstNameProperty);
        person->setValueForProperty(noteOf(i), kABNoteProperty);
        book.addRecord(person);
    }
}

// Runs sql on a connection of its own and closes it whatever the outcome; true only when both the
// open and the statements succeed.
bool runSql(const QString &path, const char *sql)
{
    sqlite3 *db = nullptr;
    bool ok = sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Gives an empty array when the file can't be opened, so a missing file compares equal to an empty
// one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Adds a way to read what the main database file holds without its -wal and -shm files.
class AddressBookFaultsTest : public AddressBookFixture
{
protected:
    // The main file alone, as a backup that copies only the .sqlite file holds it.
    QString copyOfMainFileOnly()
    {
        const QString copy = m_dir.filePath(QStringLiteral("copy/AddressBook.sqlite"));
        QDir().mkpath(QFileInfo(copy).absolutePath());
        // QFile::copy does not overwrite an existing file, so an earlier copy is removed first;
        // EachSaveIsInTheFileItself copies twice and relies on this.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(databasePath(), copy));
        return copy;
    }
};

TEST_F(AddressBookFaultsTest, ADamagedPageFailsTheOpenAndNamesTheFile)
{
    {
        // The scope closes the book before the page is damaged, as damagePageHolding requires.
        auto book = openBook();
        addPeople(*book, 3000);
        ASSERT_TRUE(book->save());
    }
    // 3000 persons spread the book over many pages, so the page holding person 1500's note lies
    // inside the book, not at its start.
    ASSERT_TRUE(damagePageHolding(databasePath(), noteOf(1500).toUtf8()));

    AddressBook book(databasePath(), 100, QStringLiteral("Tolvane"));
    EXPECT_FALSE(book.isOpen());
    EXPECT_TRUE(book.errorString().contains(databasePath())) << book.errorString().toStdString();
    // Nothing of a book read in part is handed out, and nothing is written to it.
    EXPECT_TRUE(book.people().isEmpty());
    // After a failed open, an added record must not be saved, so a book read only in part is never
    // written back.
    book.addRecord(Person::create());
    EXPECT_FALSE(book.save());
}

TEST_F(AddressBookFaultsTest, AFileThatHoldsNoBookIsRefusedAndLeftAsItIs)
{
    // The shape a book's file has when its tables were only in a -wal file that was lost.
    const QString lostLog = m_dir.filePath(QStringLiteral("lostlog.sqlite"));
    {
        // In WAL mode the new table sits in the -wal file. The main file's bytes are taken before
        // the close, because the last close copies the log into the main file and deletes it.
        // Writing those bytes back leaves a main file whose table was only in the lost log.
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(lostLog).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA journal_mode=WAL; CREATE TABLE records (uid TEXT)", nullptr,
                     nullptr, nullptr);
        const QByteArray mainFileAlone = contentsOf(lostLog);
        sqlite3_close(db);
        QFile file(lostLog);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(mainFileAlone);
    }
    // A non-empty file keeps this case apart from a new, empty one.
    ASSERT_GT(QFileInfo(lostLog).size(), 0);
    const QString otherDatabase = m_dir.filePath(QStringLiteral("other.sqlite"));
    // A valid SQLite file whose only table is not one of the book's.
    ASSERT_TRUE(runSql(otherDatabase, "CREATE TABLE notes (text TEXT); INSERT INTO notes"
                                      " VALUES ('kept')"));
    const QString noise = m_dir.filePath(QStringLiteral("noise.sqlite"));
    {
        QFile file(noise);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 8192 bytes of one repeated value, with no SQLite header.
        file.write(QByteArray(8192, '\x5a'));
    }

    // For each file, the open must fail and name the path without creating tables or a me record:
    // the bytes afterwards equal the bytes before.
    for (const QString &path : {lostLog, otherDatabase, noise}) {
        const QByteArray before = contentsOf(path);
        AddressBook book(path, 100, QStringLiteral("Tolvane"));
        EXPECT_FALSE(book.isOpen()) << path.toStdString();
        EXPECT_FALSE(book.me()) << path.toStdString();
        EXPECT_TRUE(book.errorString().contains(path)) << book.errorString().toStdString();
        EXPECT_EQ(contentsOf(path), before) << path.toStdString();
    }
}

TEST_F(AddressBookFaultsTest, ClosingTheProgramsBookWritesEverythingIntoItsFile)
{
    // shared() opens its book from this set path.
    AddressBook::setDatabasePath(databasePath());
    // Another program keeps the book open, so closing here is not the last close.
    auto other = openBook(200, QStringLiteral("agent"));
    addPeople(*AddressBook::shared(), 300);
    ASSERT_TRUE(AddressBook::shared()->save());
    AddressBook::closeShared();
    // Clears the set path so later tests fall back to the environment or the default.
    AddressBook::setDatabasePath(QString());

    AddressBook copy(copyOfMainFileOnly(), 300, QStringLiteral("Tolvane"));
    ASSERT_TRUE(copy.isOpen()) << copy.errorString().toStdString();
    EXPECT_EQ(copy.people().size(), 301);
}

TEST_F(AddressBookFaultsTest, AGrowingLogIsWrittenIntoTheFileWhileProgramsHaveItOpen)
{
    auto reader = openBook(100);
    auto writer = openBook(200, QStringLiteral("agent"));
    // About 1.5 MB: less than SQLite writes into the file by itself.
    addPeople(*writer, 3000);
    ASSERT_TRUE(writer->save());

    AddressBook copy(copyOfMainFileOnly(), 300, QStringLiteral("Tolvane"));
    ASSERT_TRUE(copy.isOpen()) << copy.errorString().toStdString();
    // 3000 persons plus the me record; reading them from the main file alone shows the save itself
    // copied the log into the file.
    EXPECT_EQ(copy.people().size(), 3001);
}

TEST_F(AddressBookFaultsTest, EachSaveIsInTheFileItself)
{
    auto other = openBook(100);
    auto writer = openBook(200, QStringLiteral("agent"));
    // Two rounds check that a save after an earlier checkpoint also reaches the file: round 1
    // expects 2 persons, round 2 expects 3.
    for (int saves = 1; saves <= 2; ++saves) {
        addPeople(*writer, 1);
        ASSERT_TRUE(writer->save());

        AddressBook copy(copyOfMainFileOnly(), 300, QStringLiteral("Tolvane"));
        ASSERT_TRUE(copy.isOpen()) << copy.errorString().toStdString();
        EXPECT_EQ(copy.people().size(), 1 + saves);
    }
}

// Another program reads an older state of the book while this one ends a run of saves or closes:
// what this one saved goes into the file all the same, once that read is over.
TEST_F(AddressBookFaultsTest, TheLastSavesReachTheFileThoughAnotherProgramWasReading)
{
    enum class Ending { Close, EndOfBulkSaves };
    // One round ends with the writer closing, the other with a BulkSaves run ending.
    for (const Ending ending : {Ending::Close, Ending::EndOfBulkSaves}) {
        SCOPED_TRACE(ending == Ending::Close ? "close" : "end of bulk saves");
        // Each round starts with no file; without this, round two would open the 6 persons of
        // round one and count 11.
        QFile::remove(databasePath());
        QFile::remove(databasePath() + QStringLiteral("-wal"));
        QFile::remove(databasePath() + QStringLiteral("-shm"));
        // Open throughout, so that no close here is the last one, which writes the log by itself.
        auto keeper = openBook(100);
        auto writer = openBook(200, QStringLiteral("agent"));
        std::atomic<bool> reading = false;
        // The thread's connection holds a read transaction on the committed state for 500 ms.
        // While it is open, a checkpoint cannot copy the later saves into the main file, so the
        // book must still get them there after the read ends.
        std::thread reader([path = QFile::encodeName(databasePath()), &reading] {
            sqlite3 *db = nullptr;
            sqlite3_open(path.constData(), &db);
            sqlite3_exec(db, "BEGIN; SELECT COUNT(*) FROM records", nullptr, nullptr, nullptr);
            reading = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        });
        // Waits until the read transaction is open; otherwise the saves could run before it and
        // the test would prove nothing.
        while (!reading)
            std::this_thread::yield();
        {
            // The Close case passes no book to the guard, so only writer->close() ends that round.
            const BulkSaves bulk(ending == Ending::EndOfBulkSaves ? writer.get() : nullptr);
            addPeople(*writer, 5);
            ASSERT_TRUE(writer->save());
        }
        if (ending == Ending::Close)
            writer->close();
        // Joins before copying so the read is over when the main file is checked.
        reader.join();

        AddressBook copy(copyOfMainFileOnly(), 300, QStringLiteral("Tolvane"));
        ASSERT_TRUE(copy.isOpen()) << copy.errorString().toStdString();
        // 5 persons plus the me record.
        EXPECT_EQ(copy.people().size(), 6);
    }
}

// Opening reads: a save of another program that holds the write lock longer than any wait does
// not keep a program from opening the book.
TEST_F(AddressBookFaultsTest, OpeningWhileAnotherProgramSavesReadsTheBookAsItWas)
{
    {
        auto book = openBook();
        addPeople(*book, 3);
        ASSERT_TRUE(book->save());
    }
    // A separate connection starts a write transaction that deletes every record and keeps the
    // write lock without committing.
    sqlite3 *saving = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(databasePath()).constData(), &saving), SQLITE_OK);
    ASSERT_EQ(
        sqlite3_exec(saving, "BEGIN IMMEDIATE; DELETE FROM records", nullptr, nullptr, nullptr),
        SQLITE_OK);

    // The open must not wait on that lock. It reads the committed state: 3 persons plus me give 4,
    // not the 0 of the uncommitted delete.
    AddressBook book(databasePath(), 200, QStringLiteral("agent"));
    EXPECT_TRUE(book.isOpen()) << book.errorString().toStdString();
    EXPECT_EQ(book.people().size(), 4);
    // Rolling back leaves the file as the test found it.
    sqlite3_exec(saving, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(saving);
}

TEST_F(AddressBookFaultsTest, ABookWithoutItsJournalGetsItAtOpen)
{
    {
        auto book = openBook();
        addPeople(*book, 2);
        ASSERT_TRUE(book->save());
    }
    // The journal table is dropped while no book has the file open.
    ASSERT_TRUE(runSql(databasePath(), "DROP TABLE changelog"));

    auto reader = openBook(100);
    auto writer = openBook(200, QStringLiteral("agent"));
    // 2 persons plus me. The open must recreate the changelog so the writer's save is journalled
    // and the reader learns of it: 3 plus 1 gives 4.
    EXPECT_EQ(writer->people().size(), 3);
    addPeople(*writer, 1);
    ASSERT_TRUE(writer->save());
    reader->checkForExternalChanges();
    EXPECT_EQ(reader->people().size(), 4);
}

TEST_F(AddressBookFaultsTest, ARestoreChecksEveryRecordBeforeItChangesTheBook)
{
    auto book = openBook();
    addPeople(*book, 20);
    ASSERT_TRUE(book->save());
    const QString archive = m_dir.filePath(QStringLiteral("book.backup"));
    // The archive holds 20 persons plus me, 21 records.
    ASSERT_TRUE(book->exportArchive(archive));
    // A damaged record alone is restored as it is stored; an archive of damaged records only would
    // leave a book of nothing the person can see.
    ASSERT_TRUE(runSql(archive, "UPDATE records SET body = x'0102'"));
    // 5 more persons make the book (26) differ from the archive (21), so a restore applied even in
    // part would show in the counts.
    addPeople(*book, 5);
    ASSERT_TRUE(book->save());
    QSignalSpy changed(book.get(), &AddressBook::databaseChanged);

    // The restore is refused with no databaseChanged signal, and the book stays at 26 both in
    // memory and on disk.
    EXPECT_FALSE(book->restoreArchive(archive));
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(book->people().size(), 26);
    auto reopened = openBook(300);
    EXPECT_EQ(reopened->people().size(), 26);
}

TEST_F(AddressBookFaultsTest, TheJournalIsTrimmedAndAReaderStillLearnsWhatItMissed)
{
    auto reader = openBook(100);
    auto writer = openBook(200, QStringLiteral("agent"));
    QSignalSpy external(reader.get(), &AddressBook::databaseChangedExternally);
    addPeople(*writer, 1);
    ASSERT_TRUE(writer->save());
    // Taken from the first save, before the journal is trimmed past it.
    const QString unread = writer->people().last()->uniqueId();
    addPeople(*writer, 1);
    ASSERT_TRUE(writer->save());
    // The agent's push has passed every save so far: the journal lets them go.
    ASSERT_TRUE(
        writer->setJournalReader(QStringLiteral("Agent Tolvane"), writer->lastJournalledChange()));

    // Counts journal rows directly: after trimming, one row is expected to remain.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(databasePath()).constData(), &db), SQLITE_OK);
    sqlite3_stmt *count = nullptr;
    sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM changelog", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 1);
    sqlite3_finalize(count);
    sqlite3_close(db);

    // The reader last looked before both saves, yet must find both persons after the trim: 1 plus
    // 2 gives 3.
    reader->checkForExternalChanges();
    EXPECT_TRUE(reader->personForUniqueId(unread));
    EXPECT_TRUE(reader->personForUniqueId(writer->people().last()->uniqueId()));
    EXPECT_EQ(reader->people().size(), 3);
    EXPECT_GE(external.size(), 1);
}

TEST_F(AddressBookFaultsTest, ANewBookAndItsFoldersAreTheUsersAlone)
{
    // Neither folder exists yet; opening the book creates both.
    const QString folder = m_dir.filePath(QStringLiteral("data/tolvane-ab"));
    const QString path = folder + QStringLiteral("/AddressBook.sqlite");
    AddressBook book(path, 100, QStringLiteral("Tolvane"));
    ASSERT_TRUE(book.isOpen()) << book.errorString().toStdString();
    addPeople(book, 1);
    ASSERT_TRUE(book.save());

    // Folders have owner read, write and execute only, and files owner read and write only;
    // comparing for equality also rules out any group or other bits.
    constexpr auto kFolder = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                             QFileDevice::ExeOwner | QFileDevice::ReadUser |
                             QFileDevice::WriteUser | QFileDevice::ExeUser;
    constexpr auto kFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadUser | QFileDevice::WriteUser;
    EXPECT_EQ(QFileInfo(m_dir.filePath(QStringLiteral("data"))).permissions(), kFolder);
    EXPECT_EQ(QFileInfo(folder).permissions(), kFolder);
    // The -wal and -shm files exist because the book is still open.
    for (const QString &file : {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")})
        EXPECT_EQ(QFileInfo(file).permissions(), kFile) << file.toStdString();
    const QString archive = m_dir.filePath(QStringLiteral("book.backup"));
    ASSERT_TRUE(book.exportArchive(archive));
    EXPECT_EQ(QFileInfo(archive).permissions(), kFile);
}
