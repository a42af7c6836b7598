/*
 * Tests of how the address book handles a damaged SQLite file. DamagedBookTest builds a closed
 * book of 300 people, keeps each person's name by identifier, and reads the identifier stored at
 * row 50. Each Damage then changes bytes of the file on disk. The tests check that the book still
 * reads in full, opens read-only, refuses every save, and leaves the file's bytes as the damage
 * left them. They then check that abtool's rebuild, or restoring a backup, makes the book sound
 * and keeps a copy of the damaged file. ForeignWriteTest checks that writes made through SQLite's
 * own API while a book is open are checked before that book's next save.
 */
#include "addressbookfixture.h"
#include "indexdamage.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/person.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

#include <functional>

namespace {

// A way a failing disk damages the index of the identifiers, through which every save finds
// the row it writes: before, one of them made a save write a person's data into another's row,
// another a second row of one identifier.
struct Damage
{
    // Becomes the suffix of each parameterized test's name through the generator passed to
    // INSTANTIATE_TEST_SUITE_P, so it must stay letters, digits and underscores.
    const char *name;
    // Damages the closed book at path; target is the identifier of the book's 50th row.
    std::function<bool(const QString &path, const QString &target)> apply;
};

// Each apply returns false when the damage could not be made, which fails the calling ASSERT
// instead of testing a sound file. Other tests use kDamages[0] and kDamages[1] by index, so their
// order matters.
const Damage kDamages[] = {
    {"AnIdentifierInItsIndexEntry",
     [](const QString &path, const QString &target) {
         return indexdamage::changeEntry(path, target,
                                         [](QByteArray &page, qsizetype at, qsizetype) {
                                             // XOR with 0x01 always changes the byte, for example
                                             // 'A' (0x41) becomes '@' (0x40), so this entry no
                                             // longer holds the identifier its row holds.
                                             page[at + 2] = char(page[at + 2] ^ 0x01);
                                             return true;
                                         });
     }},
    {"TheRowAnIndexEntryPointsAt",
     [](const QString &path, const QString &target) {
         // The row number follows the identifier; row 50 is stored in one byte.
         return indexdamage::changeEntry(path, target,
                                         [](QByteArray &page, qsizetype at, qsizetype size) {
                                             // Refuses to apply unless the byte after the
                                             // identifier holds 50, the target's row. Rewriting it
                                             // to 54 makes the entry for row 50's identifier lead
                                             // to row 54, another person's row.
                                             if (page[at + size] != char(50))
                                                 return false;
                                             page[at + size] = char(54);
                                             return true;
                                         });
     }},
    {"ALeafOfTheIndexOverwritten",
     [](const QString &path, const QString &) {
         const QList<qint64> leaves = indexdamage::pages(path, "leaf");
         // The size check keeps at(1) in range; with too few leaves apply returns false instead of
         // throwing out of range.
         return leaves.size() > 2 && indexdamage::changePage(path, leaves.at(1), [](QByteArray &p) {
                    // Every byte is overwritten, the page header included, so nothing of the page
                    // can be read.
                    p.fill('\xff');
                    return true;
                });
     }},
    {"ALeafOfTheIndexZeroed",
     [](const QString &path, const QString &) {
         const QList<qint64> leaves = indexdamage::pages(path, "leaf");
         // Needs at least three leaves for at(2); this damages a different leaf from the one
         // overwritten above.
         return leaves.size() > 2 && indexdamage::changePage(path, leaves.at(2), [](QByteArray &p) {
                    p.fill('\0');
                    return true;
                });
     }},
    {"AChildPageNumberOfTheIndexRoot",
     [](const QString &path, const QString &) {
         const QList<qint64> roots = indexdamage::pages(path, "internal");
         // Bytes 8 to 11 of an interior page: its right-most child.
         return !roots.isEmpty() && indexdamage::changePage(path, roots.front(), [](QByteArray &p) {
             // Page numbers are stored big-endian, so byte 11 is the lowest-order byte: a child at
             // page 12 becomes 13, and the root then leads to a page that is not that child.
             p[11] = char(p[11] ^ 0x01);
             return true;
         });
     }},
};

// A book of 300 people and the Me record, closed.
class DamagedBookTest : public AddressBookFixture
{
protected:
    // The book is saved and closed before any damage, because each Damage writes to the closed
    // file. The final check proves the file starts sound, so a failed check later can come only
    // from the damage.
    void SetUp() override
    {
        {
            auto book = openBook();
            for (int i = 0; i < 300; ++i) {
                const PersonPtr person = Person::create();
                // Zero-padded to three digits, so 7 gives "Person 007".
                person->setValueForProperty(QStringLiteral("Person %1").arg(i, 3, 10, QChar(u'0')),
                                            kABFirstNameProperty);
                book->addRecord(person);
            }
            ASSERT_TRUE(book->save());
            // Names are taken from the book as saved. Later comparisons with m_names show that
            // every identifier still carries its own name.
            m_names = namesOf(*book);
            book->close();
        }
        // Read straight from the records table by rowid; it is empty if that row is missing, which
        // the ASSERT below rejects.
        m_target = rowIdentifier(50);
        ASSERT_FALSE(m_target.isEmpty());
        ASSERT_EQ(indexdamage::check(databasePath()), QStringLiteral("ok"));
    }

    // Keyed by identifier, so comparing two of these hashes catches a name moved into another
    // identifier's entry or an identifier lost.
    static QHash<QString, QString> namesOf(const AddressBook &book)
    {
        QHash<QString, QString> names;
        for (const PersonPtr &person : book.people())
            names.insert(person->uniqueId(),
                         person->valueForProperty(kABFirstNameProperty).toString());
        return names;
    }

    // Returns an empty string if the open, the prepare or the step fails, or if no row has that
    // rowid. Finalize and close are still called, and both accept the null handles left by a
    // failed call.
    QString rowIdentifier(qint64 rowid) const
    {
        sqlite3 *db = nullptr;
        sqlite3_stmt *query = nullptr;
        QString uid;
        if (sqlite3_open(QFile::encodeName(databasePath()).constData(), &db) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT uid FROM records WHERE rowid = ?1", -1, &query,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_int64(query, 1, rowid);
            if (sqlite3_step(query) == SQLITE_ROW)
                uid = QString::fromUtf8(
                    reinterpret_cast<const char *>(sqlite3_column_text(query, 0)));
        }
        sqlite3_finalize(query);
        sqlite3_close(db);
        return uid;
    }

    // A digest of the file's bytes and of its log's, which a program that only reads leaves
    // empty or absent.
    QByteArray contents() const
    {
        // A missing file adds nothing to the digest, so a log that is absent and a log that is
        // empty give the same result.
        QCryptographicHash digest(QCryptographicHash::Sha256);
        // The empty suffix stands for the database file itself.
        for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
            QFile file(databasePath() + suffix);
            if (file.open(QIODevice::ReadOnly))
                digest.addData(file.readAll());
        }
        return digest.result().toHex();
    }

    // Copies of a damaged file kept beside the book by a rebuild or a restore. The tests expect
    // exactly one after either, and none when nothing was rebuilt.
    QStringList keptFiles() const
    {
        return QDir(m_dir.path())
            .entryList({QStringLiteral("AddressBook.sqlite.damaged-*")}, QDir::Files);
    }

    QHash<QString, QString> m_names;
    QString m_target;
};

class DamagedFileTest : public DamagedBookTest, public ::testing::WithParamInterface<Damage>
{
};

TEST_P(DamagedFileTest, IsReadWholeNeverWrittenIntoAndRebuiltFromWhatItHolds)
{
    // SetUp has closed the book, so no open connection can overwrite the damage.
    ASSERT_TRUE(GetParam().apply(databasePath(), m_target));
    // The quick check compares no index with its table: it passes most of these files.
    ASSERT_NE(indexdamage::check(databasePath()), QStringLiteral("ok"));
    const QByteArray damaged = contents();

    // Each write in a program of its own, so that one refused hides no other.
    const std::function<void(AddressBook &)> writes[] = {
        [this](AddressBook &book) {
            book.personForUniqueId(m_target)->setValueForProperty(QStringLiteral("Changed"),
                                                                  kABFirstNameProperty);
        },
        [this](AddressBook &book) { book.removeRecord(book.personForUniqueId(m_target)); },
        [](AddressBook &book) { book.addRecord(Person::create()); },
    };
    // A fresh AddressBook per write. It must open read-only, name the file in its damage text,
    // still read every name, refuse the save with that same text as its error, and add no property
    // (return 0).
    for (const auto &write : writes) {
        AddressBook book(databasePath(), 100, QStringLiteral("Tolvane"));
        ASSERT_TRUE(book.isOpen()) << book.errorString().toStdString();
        EXPECT_TRUE(book.isReadOnly());
        EXPECT_TRUE(book.fileDamage().contains(databasePath()));
        EXPECT_EQ(namesOf(book), m_names);
        write(book);
        EXPECT_FALSE(book.save());
        EXPECT_EQ(book.errorString(), book.fileDamage());
        EXPECT_EQ(book.addPropertiesAndTypes(RecordClass::Person,
                                             {{QStringLiteral("custom"), PropertyType::String}}),
                  0);
    }
    // abtool must refuse both writes with exit code 1 and say the book is damaged.
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("set"), m_target, kABFirstNameProperty, QStringLiteral("X")},
          QStringList{QStringLiteral("delete"), m_target}}) {
        const AbToolResult result = abtool(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("is damaged"))) << result.err.toStdString();
    }
    const AbToolResult listed = abtool({QStringLiteral("list")});
    EXPECT_EQ(listed.exitCode, 0);
    // Reading still works: list prints one line per person in m_names.
    EXPECT_EQ(listed.out.count(u'\n'), m_names.size());
    // Three refused saves and three tool runs have left every byte of the file and its log
    // unchanged.
    EXPECT_EQ(contents(), damaged);

    // After the rebuild the file passes the check, and exactly one copy is kept. Its name is
    // printed by the tool, and that copy still fails the check, so it holds the damaged bytes.
    const AbToolResult rebuilt = abtool({QStringLiteral("rebuild")});
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.err.toStdString();
    EXPECT_EQ(indexdamage::check(databasePath()), QStringLiteral("ok"));
    const QStringList kept = keptFiles();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(rebuilt.out.contains(kept.front())) << rebuilt.out.toStdString();
    EXPECT_NE(indexdamage::check(m_dir.filePath(kept.front())), QStringLiteral("ok"));
    {
        // The rebuilt book must open writable with every name intact and accept a save.
        AddressBook book(databasePath(), 100, QStringLiteral("Tolvane"));
        ASSERT_TRUE(book.isOpen());
        EXPECT_FALSE(book.isReadOnly());
        EXPECT_EQ(namesOf(book), m_names);
        book.personForUniqueId(m_target)->setValueForProperty(QStringLiteral("Changed"),
                                                              kABFirstNameProperty);
        ASSERT_TRUE(book.save());
    }
    // A fresh open shows the one change and the same number of people, so the save neither lost
    // nor duplicated a row.
    AddressBook book(databasePath(), 100, QStringLiteral("Tolvane"));
    QHash<QString, QString> expected = m_names;
    expected[m_target] = QStringLiteral("Changed");
    EXPECT_EQ(namesOf(book), expected);
    EXPECT_EQ(book.people().size(), m_names.size());
}

// Damage done while a program holds the book open, by a program that does not go through
// SQLite: the book's next save checks the file first, writes nothing, and tells it once.
TEST_P(DamagedFileTest, DoneWhileABookIsOpenIsFoundByItsNextSaveWhichWritesNothing)
{
    // Opened writable before the damage, so the damage is found by the next save rather than at
    // open.
    auto book = openBook();
    ASSERT_FALSE(book->isReadOnly());
    ASSERT_TRUE(GetParam().apply(databasePath(), m_target));
    ASSERT_NE(indexdamage::check(databasePath()), QStringLiteral("ok"));
    const QByteArray damaged = contents();
    QStringList told;
    AddressBook::setDamagedRecordsHandler(
        [&told](const AddressBook &b) { told << b.fileDamage(); });
    // The handler is static, so the guard clears it even when an ASSERT leaves the test early; a
    // later test could otherwise call into this test's destroyed list.
    const auto forget = qScopeGuard([] { AddressBook::setDamagedRecordsHandler({}); });

    book->personForUniqueId(m_target)->setValueForProperty(QStringLiteral("Changed"),
                                                           kABFirstNameProperty);
    // The first save checks the file, writes nothing, and turns the book read-only.
    EXPECT_FALSE(book->save());
    EXPECT_TRUE(book->isReadOnly());
    EXPECT_TRUE(book->fileDamage().contains(databasePath()));
    EXPECT_EQ(book->errorString(), book->fileDamage());
    book->addRecord(Person::create());
    // Refused again, without a second call to the handler.
    EXPECT_FALSE(book->save());
    EXPECT_EQ(told, QStringList{book->fileDamage()});
    book->close();
    // Compared after close, so neither the refused saves nor the close wrote to the file.
    EXPECT_EQ(contents(), damaged);
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFileTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage> &info) {
                             // Gives test names such as
                             // Damages/DamagedFileTest.IsReadWholeNeverWrittenIntoAndRebuiltFromWhatItHolds/AnIdentifierInItsIndexEntry.
                             return std::string(info.param.name);
                         });

} // namespace

namespace {

TEST_F(DamagedBookTest, ARestoredBackupReplacesTheDamagedFileWhichIsKept)
{
    // Exported while the book is still sound; the restore below brings back these contents.
    const QString archive = m_dir.filePath(QStringLiteral("backup.abbu"));
    QString before;
    {
        auto book = openBook();
        ASSERT_TRUE(book->exportArchive(archive));
        before = book->identity().id;
    }
    // Row 50's index entry now leads to row 54, so the book opens read-only.
    ASSERT_TRUE(kDamages[1].apply(databasePath(), m_target));
    auto book = openBook();
    ASSERT_TRUE(book->isReadOnly());
    // A backup that cannot be restored changes nothing, and keeps no copy.
    EXPECT_FALSE(book->restoreArchive(m_dir.filePath(QStringLiteral("missing.abbu"))));
    EXPECT_TRUE(keptFiles().isEmpty());
    EXPECT_TRUE(book->isReadOnly());

    // The restore must replace the file, keep one copy of the damaged one, bring back every name,
    // and give the book a new identity marked Restored that accepts saves.
    ASSERT_TRUE(book->restoreArchive(archive)) << book->errorString().toStdString();
    EXPECT_FALSE(book->isReadOnly());
    EXPECT_EQ(indexdamage::check(databasePath()), QStringLiteral("ok"));
    EXPECT_EQ(keptFiles().size(), 1);
    EXPECT_EQ(namesOf(*book), m_names);
    EXPECT_NE(book->identity().id, before) << "a restored backup is another book";
    EXPECT_EQ(book->identity().origin, BookIdentity::Origin::Restored);
    book->personForUniqueId(m_target)->setValueForProperty(QStringLiteral("Changed"),
                                                           kABFirstNameProperty);
    EXPECT_TRUE(book->save());
}

// A rebuild makes the same book sound again: its identity stays, and its journal goes on, so the
// saves made before the damage are still named to whoever had not read them.
TEST_F(DamagedBookTest, ARebuildKeepsTheBooksIdentityAndGoesOnWithItsJournal)
{
    QString identity;
    qint64 position = 0;
    QString saved;
    {
        auto book = openBook();
        identity = book->identity().id;
        // Position in the journal before the save below; recordsSavedSince(position) must later
        // name exactly that save's inserted person.
        position = book->lastReadChange();
        const PersonPtr person = Person::create();
        person->setValueForProperty(QStringLiteral("Not read yet"), kABFirstNameProperty);
        book->addRecord(person);
        ASSERT_TRUE(book->save());
        saved = person->uniqueId();
        book->close();
    }
    ASSERT_TRUE(kDamages[0].apply(databasePath(), m_target));
    // Rebuilt by abtool while no book is open. The identity and the journal must survive the
    // rebuild.
    ASSERT_EQ(abtool({QStringLiteral("rebuild")}).exitCode, 0);
    auto book = openBook();
    ASSERT_FALSE(book->isReadOnly());
    EXPECT_EQ(book->identity().id, identity);
    const std::optional<JournalEntry> named = book->recordsSavedSince(position);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->inserted, QStringList{saved});
}

// Another program that holds the damaged book open reads the rebuilt one and saves into it.
TEST_F(DamagedBookTest, AProgramThatHoldsTheBookOpenTakesTheRebuiltOne)
{
    ASSERT_TRUE(kDamages[0].apply(databasePath(), m_target));
    auto book = openBook();
    // The damage is found at open, so this book starts read-only.
    ASSERT_TRUE(book->isReadOnly());
    ASSERT_EQ(abtool({QStringLiteral("rebuild")}).exitCode, 0);
    // No reopen: the open book must notice the rebuilt file by itself and turn writable.
    ASSERT_TRUE(waitFor([&] { return !book->isReadOnly(); }));
    EXPECT_EQ(namesOf(*book), m_names);
    book->personForUniqueId(m_target)->setValueForProperty(QStringLiteral("Changed"),
                                                           kABFirstNameProperty);
    EXPECT_TRUE(book->save()) << book->errorString().toStdString();
}

// A damaged page of the records themselves leaves no book to read: the rebuild takes every row
// it can read and says that some could not be.
TEST_F(DamagedBookTest, ABookTooDamagedToBeReadIsRebuiltFromTheRowsThatCanBe)
{
    // Damages the table page that holds this person's row, not the index, so the book cannot open
    // at all.
    ASSERT_TRUE(damagePageHolding(databasePath(), "Person 150"));
    {
        AddressBook book(databasePath(), 100, QStringLiteral("Tolvane"));
        ASSERT_FALSE(book.isOpen());
    }
    const AbToolResult rebuilt = abtool({QStringLiteral("rebuild")});
    ASSERT_EQ(rebuilt.exitCode, 0) << rebuilt.err.toStdString();
    EXPECT_TRUE(rebuilt.out.contains(QStringLiteral("Some rows of records could not be read")))
        << rebuilt.out.toStdString();
    AddressBook book(databasePath(), 100, QStringLiteral("Tolvane"));
    ASSERT_TRUE(book.isOpen());
    const QHash<QString, QString> names = namesOf(book);
    // More than 250 of the people survive but not all, and each surviving identifier keeps its own
    // name, so no row's data is moved onto another.
    EXPECT_GT(names.size(), 250);
    EXPECT_LT(names.size(), m_names.size());
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        EXPECT_EQ(it.value(), m_names.value(it.key()));
}

TEST_F(DamagedBookTest, ASoundBookIsNotRebuilt)
{
    // Digest of the sound file; the refused rebuild must leave it unchanged and keep no copy.
    const QByteArray sound = contents();
    const AbToolResult result = abtool({QStringLiteral("rebuild")});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.contains(QStringLiteral("is sound"))) << result.err.toStdString();
    EXPECT_TRUE(keptFiles().isEmpty());
    EXPECT_EQ(contents(), sound);
}

} // namespace

namespace {

bool exec(sqlite3 *db, const QByteArray &sql)
{
    // sqlite3_exec runs the statements in order and stops at the first failing one, so true means
    // every statement succeeded.
    return sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// What another program writes into the book through SQLite's own C API, as a repair script or a
// tool of its own might, while a program holds the book open.
struct ForeignWrite
{
    const char *name;
    // Given a connection opened by the test, which closes it after the call.
    std::function<bool(sqlite3 *db)> apply;
    // Whether SQLite's check finds the file damaged after it.
    bool damages;
};

const ForeignWrite kForeignWrites[] = {
    {"ARecordCopiedUnderANewIdentifier",
     [](sqlite3 *db) {
         // Copies the body of the lowest-rowid row under a new identifier. The file stays
         // structurally sound, so damages is false and the open book's save must succeed.
         return exec(db, "INSERT INTO records (uid, kind, body) SELECT"
                         " 'F00D0000-0000-4000-8000-000000000001:ABPerson', kind, body"
                         " FROM records ORDER BY rowid LIMIT 1");
     },
     false},
    {"TheIdentifierIndexRootedInAnotherTablesIndex",
     [](sqlite3 *db) {
         sqlite3_stmt *version = nullptr;
         // Reads the current schema version; if the read fails, next is 0 and apply returns false
         // without changing anything.
         sqlite3_prepare_v2(db, "PRAGMA schema_version", -1, &version, nullptr);
         const qint64 next =
             sqlite3_step(version) == SQLITE_ROW ? sqlite3_column_int64(version, 0) + 1 : 0;
         sqlite3_finalize(version);
         // A new schema version, so that every connection reads the changed schema.
         return next > 0 &&
                exec(db, "PRAGMA writable_schema = ON; UPDATE sqlite_schema SET rootpage ="
                         " (SELECT rootpage FROM sqlite_schema"
                         "  WHERE name = 'sqlite_autoindex_images_1')"
                         " WHERE name = 'sqlite_autoindex_records_1'; PRAGMA schema_version = " +
                             QByteArray::number(next));
     },
     true},
};

class ForeignWriteTest : public DamagedBookTest, public ::testing::WithParamInterface<ForeignWrite>
{
};

TEST_P(ForeignWriteTest, ThroughSQLiteWhileABookIsOpenIsCheckedBeforeItsNextSave)
{
    auto book = openBook();
    sqlite3 *db = nullptr;
    // A separate connection straight through SQLite. It is closed before the ASSERT, so it is
    // released even when apply fails.
    ASSERT_EQ(sqlite3_open(QFile::encodeName(databasePath()).constData(), &db), SQLITE_OK);
    const bool applied = GetParam().apply(db);
    sqlite3_close(db);
    ASSERT_TRUE(applied);
    // Confirms each parameter's damages flag against SQLite's own check before the book is tested.
    ASSERT_EQ(indexdamage::check(databasePath()) != QStringLiteral("ok"), GetParam().damages);
    const QByteArray before = contents();

    book->personForUniqueId(m_target)->setValueForProperty(QStringLiteral("Changed"),
                                                           kABFirstNameProperty);
    // The save must succeed exactly when the file is sound, and the book must turn read-only
    // exactly when it is not.
    EXPECT_EQ(book->save(), !GetParam().damages) << book->errorString().toStdString();
    EXPECT_EQ(book->isReadOnly(), GetParam().damages);
    book->close();
    if (GetParam().damages) {
        // For a damaging write, nothing was written after it.
        EXPECT_EQ(contents(), before);
        return;
    }
    // For a sound write, the save kept the file sound, and a new open reads the change.
    EXPECT_EQ(indexdamage::check(databasePath()), QStringLiteral("ok"));
    EXPECT_EQ(openBook()->personForUniqueId(m_target)->valueForProperty(kABFirstNameProperty),
              QVariant(QStringLiteral("Changed")));
}

INSTANTIATE_TEST_SUITE_P(Writes, ForeignWriteTest, ::testing::ValuesIn(kForeignWrites),
                         [](const ::testing::TestParamInfo<ForeignWrite> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
