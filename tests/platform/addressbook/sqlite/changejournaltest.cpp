/*
 * Tests how two AddressBook objects on one database file, standing for the main program and the
 * agent, learn of each other's saves through the change journal. A save sends a notice naming
 * inserted, updated and deleted records, and the other book updates the objects it already handed
 * out. A restore from an archive is announced as a change with no record named. Other tests cover
 * the book's identity, recordsSavedSince, and reader positions. Where the other book must first
 * read a save, the tests wait with waitFor. ageJournal rewrites the changelog table directly to
 * make entries look older.
 */
#include "tests/platform/addressbook/addressbookfixture.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/sqlite/bookfilestate.h"

#include <QFile>
#include <QSignalSpy>

#include <cstdio>

#include <sqlite3.h>

namespace {

// Adds the person to the book unsaved; the tests call save before the other book can see it.
PersonPtr addPerson(AddressBook &book, const QString &first)
{
    PersonPtr person = Person::create();
    person->setValueForProperty(first, kABFirstNameProperty);
    book.addRecord(person);
    return person;
}

QString firstName(const PersonPtr &person)
{
    // Returns an empty string for a null pointer, so a wait can poll a lookup that does not find
    // the person yet.
    return person ? person->valueForProperty(kABFirstNameProperty).toString() : QString();
}

// Moves every journal entry written so far that many days into the past, as if the programs had
// saved them then.
bool ageJournal(const QString &databasePath, int days)
{
    // Opens a separate SQLite connection to the file. The time column is in milliseconds, so 8
    // days subtracts 691200000. The busy timeout lets the update wait up to 5 seconds while a book
    // holds the file locked. The handle is closed whatever happened, since sqlite3_open can hand
    // one out even when it fails.
    sqlite3 *db = nullptr;
    const QByteArray path = databasePath.toUtf8();
    const QByteArray sql = QByteArrayLiteral("UPDATE changelog SET time = time - ") +
                           QByteArray::number(days * 86400000LL);
    const bool done = sqlite3_open(path.constData(), &db) == SQLITE_OK &&
                      sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
                      sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return done;
}

} // namespace

// Two books on one file stand for the main program and the agent.
class ChangeJournalTest : public AddressBookFixture
{
protected:
    // The number is the process ID a book reports as a save's sender and the text its process
    // name; the first test checks 200 and the agent's name in both notices.
    void SetUp() override
    {
        main = openBook(100, QStringLiteral("Tolvane"));
        agent = openBook(200, QStringLiteral("Agent Tolvane"));
    }

    std::unique_ptr<AddressBook> main;
    std::unique_ptr<AddressBook> agent;
};

TEST_F(ChangeJournalTest, Save_AnnouncesInsertedUpdatedAndDeletedRecordsToBothPrograms)
{
    const PersonPtr kept = addPerson(*agent, QStringLiteral("Kept"));
    const PersonPtr gone = addPerson(*agent, QStringLiteral("Gone"));
    ASSERT_TRUE(agent->save());
    // Waiting until main has read the first save means the spies made next catch only the second
    // one.
    ASSERT_TRUE(waitFor([&] { return main->personForUniqueId(gone->uniqueId()) != nullptr; }));

    QSignalSpy own(agent.get(), &AddressBook::databaseChanged);
    QSignalSpy external(main.get(), &AddressBook::databaseChangedExternally);
    const PersonPtr added = addPerson(*agent, QStringLiteral("New"));
    kept->setValueForProperty(QStringLiteral("Changed"), kABFirstNameProperty);
    agent->removeRecord(gone);
    ASSERT_TRUE(agent->save());

    // The agent's own notice has already arrived by the time save returns; main's notice has to be
    // waited for.
    ASSERT_EQ(own.size(), 1);
    ASSERT_TRUE(waitFor([&] { return external.size() == 1; }));
    // Both notices must name the agent as sender and exactly one record in each list.
    for (const QVariantMap &info :
         {own.first().first().toMap(), external.first().first().toMap()}) {
        EXPECT_EQ(info.value(kABSenderProcessName).toString(), QStringLiteral("Agent Tolvane"));
        EXPECT_EQ(info.value(kABSenderProcessID).toLongLong(), 200);
        EXPECT_EQ(info.value(kABInsertedRecords).toStringList(), QStringList{added->uniqueId()});
        EXPECT_EQ(info.value(kABUpdatedRecords).toStringList(), QStringList{kept->uniqueId()});
        EXPECT_EQ(info.value(kABDeletedRecords).toStringList(), QStringList{gone->uniqueId()});
    }
    EXPECT_EQ(firstName(main->personForUniqueId(added->uniqueId())), QStringLiteral("New"));
    EXPECT_EQ(firstName(main->personForUniqueId(kept->uniqueId())), QStringLiteral("Changed"));
    EXPECT_FALSE(main->recordForUniqueId(gone->uniqueId()));
    // The agent is not told of its own save as an outside change.
    QCoreApplication::processEvents();
    // After pending events are handled, the agent's own saved notice has left it with nothing
    // unsaved.
    EXPECT_FALSE(agent->hasUnsavedChanges());
}

TEST_F(ChangeJournalTest, ExternalUpdate_ChangesTheObjectAlreadyHandedOut)
{
    const PersonPtr ann = addPerson(*main, QStringLiteral("Ann"));
    main->save();
    ASSERT_TRUE(waitFor([&] { return agent->personForUniqueId(ann->uniqueId()) != nullptr; }));
    const PersonPtr agentsAnn = agent->personForUniqueId(ann->uniqueId());

    ann->setValueForProperty(QStringLiteral("Anna"), kABFirstNameProperty);
    main->save();
    ASSERT_TRUE(waitFor([&] { return firstName(agentsAnn) == QStringLiteral("Anna"); }));
    // The same object is returned, so code holding the earlier PersonPtr sees the new name without
    // looking it up again.
    EXPECT_EQ(agent->personForUniqueId(ann->uniqueId()).get(), agentsAnn.get());
}

TEST_F(ChangeJournalTest, SavesOfDifferentRecords_BothSurvive)
{
    const PersonPtr fromMain = addPerson(*main, QStringLiteral("Main"));
    const PersonPtr fromAgent = addPerson(*agent, QStringLiteral("Agent"));
    ASSERT_TRUE(main->save());
    // The agent saves before it has read the main program's change.
    ASSERT_TRUE(agent->save());

    // A book opened afresh reads only the file, so it shows what both saves stored, whatever
    // either program holds in memory.
    auto fresh = openBook(300);
    EXPECT_TRUE(fresh->personForUniqueId(fromMain->uniqueId()));
    EXPECT_TRUE(fresh->personForUniqueId(fromAgent->uniqueId()));
    ASSERT_TRUE(waitFor([&] { return main->personForUniqueId(fromAgent->uniqueId()) != nullptr; }));
    ASSERT_TRUE(waitFor([&] { return agent->personForUniqueId(fromMain->uniqueId()) != nullptr; }));
}

TEST_F(ChangeJournalTest, SameRecordSavedTwice_LastSaveWinsAndTheOtherReloads)
{
    const PersonPtr ann = addPerson(*main, QStringLiteral("Ann"));
    main->save();
    ASSERT_TRUE(waitFor([&] { return agent->personForUniqueId(ann->uniqueId()) != nullptr; }));
    const PersonPtr agentsAnn = agent->personForUniqueId(ann->uniqueId());

    ann->setValueForProperty(QStringLiteral("FromMain"), kABFirstNameProperty);
    agentsAnn->setValueForProperty(QStringLiteral("FromAgent"), kABFirstNameProperty);
    ASSERT_TRUE(main->save());
    ASSERT_TRUE(agent->save());

    // The spy is made after both saves; the test expects main's notice of the agent's save to
    // arrive during the wait below.
    QSignalSpy external(main.get(), &AddressBook::databaseChangedExternally);
    // main's own object ends with the agent's name, the later of the two saves.
    ASSERT_TRUE(waitFor([&] { return firstName(ann) == QStringLiteral("FromAgent"); }));
    EXPECT_FALSE(external.isEmpty());
    EXPECT_EQ(firstName(openBook(300)->personForUniqueId(ann->uniqueId())),
              QStringLiteral("FromAgent"));
}

TEST_F(ChangeJournalTest, NewMe_ReachesTheOtherProgram)
{
    const PersonPtr ann = addPerson(*main, QStringLiteral("Ann"));
    main->setMe(ann);
    main->save();
    // me() is compared by identifier, since the agent holds its own object for the record.
    ASSERT_TRUE(waitFor([&] { return agent->me() && agent->me()->uniqueId() == ann->uniqueId(); }));
}

TEST_F(ChangeJournalTest, Restore_ReplacesTheBookAndAnnouncesAChangeWithoutRecords)
{
    const PersonPtr ann = addPerson(*main, QStringLiteral("Ann"));
    main->save();
    const QString archive = m_dir.filePath(QStringLiteral("backup.abbu"));
    ASSERT_TRUE(main->exportArchive(archive));
    ASSERT_TRUE(waitFor([&] { return agent->personForUniqueId(ann->uniqueId()) != nullptr; }));
    const PersonPtr agentsAnn = agent->personForUniqueId(ann->uniqueId());

    ann->setValueForProperty(QStringLiteral("Changed"), kABFirstNameProperty);
    const PersonPtr bob = addPerson(*main, QStringLiteral("Bob"));
    main->save();
    // Waiting until the agent holds the changed name gives the restore something to undo in both
    // programs.
    ASSERT_TRUE(waitFor([&] { return firstName(agentsAnn) == QStringLiteral("Changed"); }));

    QSignalSpy own(main.get(), &AddressBook::databaseChanged);
    QSignalSpy external(agent.get(), &AddressBook::databaseChangedExternally);
    ASSERT_TRUE(main->restoreArchive(archive));
    // The restore sets main's existing objects back to the archive's content and drops the record
    // added after the export.
    EXPECT_EQ(firstName(ann), QStringLiteral("Ann"));
    EXPECT_FALSE(main->recordForUniqueId(bob->uniqueId()));
    ASSERT_EQ(own.size(), 1);
    ASSERT_TRUE(waitFor([&] { return external.size() == 1; }));
    const QVariantMap info = external.first().first().toMap();
    // Empty lists in the notice mark a change of the whole book, not of named records.
    EXPECT_TRUE(info.value(kABInsertedRecords).toStringList().isEmpty());
    EXPECT_TRUE(info.value(kABUpdatedRecords).toStringList().isEmpty());
    EXPECT_TRUE(info.value(kABDeletedRecords).toStringList().isEmpty());
    // The agent's object handed out earlier is also set back to the archived name.
    EXPECT_EQ(firstName(agentsAnn), QStringLiteral("Ann"));
    EXPECT_FALSE(agent->recordForUniqueId(bob->uniqueId()));
}

TEST_F(ChangeJournalTest, Restore_OfAFileThatIsNoArchiveChangesNothing)
{
    const PersonPtr ann = addPerson(*main, QStringLiteral("Ann"));
    main->save();
    const QString bogus = m_dir.filePath(QStringLiteral("bogus.abbu"));
    QFile file(bogus);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a database at all, just text");
    file.close();

    EXPECT_FALSE(main->restoreArchive(bogus));
    EXPECT_FALSE(main->restoreArchive(m_dir.filePath(QStringLiteral("missing.abbu"))));
    // Neither failed restore touched the file: a fresh book still finds the saved record.
    EXPECT_TRUE(openBook(300)->personForUniqueId(ann->uniqueId()));
}

// A book keeps its identity through its saves and a reopening; a restore of a backup makes
// another book from the restore on, whoever reads it; a copy of the file elsewhere is another
// book too, which its first save there keeps, and which it stays when moved back over the book's
// file.
TEST_F(ChangeJournalTest, Identity_KeptByTheBookNewForARestoreAndForAFileFromElsewhere)
{
    const BookIdentity made = main->identity();
    ASSERT_TRUE(made.isKnown());
    EXPECT_EQ(made.origin, BookIdentity::Origin::Made);
    // A book made in this file reports since 0.
    EXPECT_EQ(made.since, 0);
    addPerson(*main, QStringLiteral("Ann"));
    ASSERT_TRUE(main->save());
    // The agent reads the same identity from the shared file.
    EXPECT_EQ(agent->identity().id, made.id) << "whoever asks";
    EXPECT_EQ(openBook(300)->identity().id, made.id);

    const QString archive = m_dir.filePath(QStringLiteral("backup.abbu"));
    ASSERT_TRUE(main->exportArchive(archive));
    addPerson(*main, QStringLiteral("Bob"));
    ASSERT_TRUE(main->save());
    ASSERT_TRUE(main->restoreArchive(archive));
    const BookIdentity restored = agent->identity();
    EXPECT_NE(restored.id, made.id);
    EXPECT_EQ(restored.origin, BookIdentity::Origin::Restored);
    // since equals the sequence of the restore's own journal entry.
    EXPECT_EQ(restored.since, main->lastJournalledChange()) << "the restore's own entry";

    main.reset();
    agent.reset();
    const QString elsewhere = m_dir.filePath(QStringLiteral("Elsewhere.sqlite"));
    ASSERT_TRUE(QFile::copy(databasePath(), elsewhere));
    // Opened at another path, the copy reports a new identity with origin Elsewhere, its since set
    // to its last journalled change.
    auto copy = std::make_unique<AddressBook>(elsewhere, 400, QStringLiteral("Tolvane"));
    ASSERT_TRUE(copy->isOpen());
    const BookIdentity found = copy->identity();
    EXPECT_NE(found.id, restored.id);
    EXPECT_EQ(found.origin, BookIdentity::Origin::Elsewhere);
    EXPECT_EQ(found.since, copy->lastJournalledChange());
    addPerson(*copy, QStringLiteral("Carl"));
    ASSERT_TRUE(copy->save());
    EXPECT_EQ(copy->identity().id, found.id) << "its first save keeps what was read";
    EXPECT_EQ(copy->identity().since, found.since);
    copy.reset();
    // Reopening the copy with another process ID gives the same identity, so the copy's first save
    // stored it in the file.
    EXPECT_EQ(AddressBook(elsewhere, 500).identity().id, found.id);

    ASSERT_TRUE(QFile::remove(databasePath()));
    ASSERT_TRUE(QFile::rename(elsewhere, databasePath()));
    const BookIdentity back = openBook(600)->identity();
    EXPECT_NE(back.id, restored.id);
    EXPECT_EQ(back.id, found.id);
    // Moved back over the book's file, the copy keeps its own identity and origin, not the
    // restored book's.
    EXPECT_EQ(back.origin, BookIdentity::Origin::Elsewhere);
}

// A save made a week ago, one made with the clock twenty days behind, and one made now: the journal
// names all three, whenever it is read.
TEST_F(ChangeJournalTest, ASaveWithTheClockBehind_LeavesNoHole)
{
    // Taken before any save, so every entry written below follows this position.
    const qint64 position = agent->lastReadChange();
    const PersonPtr ann = addPerson(*main, QStringLiteral("Ann"));
    ASSERT_TRUE(main->save());
    ASSERT_TRUE(ageJournal(databasePath(), 8));
    const PersonPtr bob = addPerson(*main, QStringLiteral("Bob"));
    ASSERT_TRUE(main->save());
    // As a save of a clock set back writes its entry.
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(databasePath()).constData(), &db), SQLITE_OK);
    // Sets only Bob's entry back 20 more days. By time the order would be Bob at 20 days ago, Ann
    // at 8 days ago, then Carl now; the expected list follows the journal's sequence instead.
    const QByteArray behind = "UPDATE changelog SET time = time - " +
                              QByteArray::number(20 * 86400000LL) +
                              " WHERE seq = " + QByteArray::number(main->lastJournalledChange());
    EXPECT_EQ(sqlite3_exec(db, behind.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    const PersonPtr carl = addPerson(*main, QStringLiteral("Carl"));
    ASSERT_TRUE(main->save());
    // Waits until the agent has read Carl's entry, since recordsSavedSince stops at what the book
    // has read.
    ASSERT_TRUE(waitFor([&] { return agent->lastReadChange() == main->lastJournalledChange(); }));

    const std::optional<JournalEntry> saved = agent->recordsSavedSince(position);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->inserted, (QStringList{ann->uniqueId(), bob->uniqueId(), carl->uniqueId()}));
}

// What the agent reads at its login: every record saved since the position its pushed work stood
// at, up to what it has read in, ordered by the journal and not by any date; or nothing at all
// where the journal cannot name them (then it compares with its snapshot instead).
TEST_F(ChangeJournalTest, RecordsSavedSince_NamesEverySaveUpToWhatTheBookReadOrNoneAtAll)
{
    const PersonPtr ann = addPerson(*main, QStringLiteral("Ann"));
    ASSERT_TRUE(main->save());
    ASSERT_TRUE(waitFor([&] { return agent->personForUniqueId(ann->uniqueId()) != nullptr; }));
    // Right after reading, nothing is saved past this position; the result is present but names no
    // record.
    const qint64 pushedThrough = agent->lastReadChange();
    const std::optional<JournalEntry> nothingYet = agent->recordsSavedSince(pushedThrough);
    ASSERT_TRUE(nothingYet);
    EXPECT_TRUE(nothingYet->isWholeBookChange()) << "no record named";

    const PersonPtr bob = addPerson(*main, QStringLiteral("Bob"));
    const PersonPtr carl = addPerson(*main, QStringLiteral("Carl"));
    ASSERT_TRUE(main->save());
    // Three saves follow: Bob and Carl inserted, Ann updated, then Carl deleted.
    ann->setValueForProperty(QStringLiteral("Anne"), kABFirstNameProperty);
    ASSERT_TRUE(main->save());
    main->removeRecord(carl);
    ASSERT_TRUE(main->save());
    ASSERT_TRUE(waitFor([&] { return agent->lastReadChange() == main->lastReadChange(); }));
    // Saved, and not read in yet by the agent's book: its notice is still to come.
    addPerson(*main, QStringLiteral("Dora"));
    ASSERT_TRUE(main->save());

    const std::optional<JournalEntry> saved = agent->recordsSavedSince(pushedThrough);
    ASSERT_TRUE(saved);
    // Carl is in both the inserted and the deleted list, one per save, and Dora is absent because
    // the agent has not read her save yet.
    EXPECT_EQ(saved->inserted, (QStringList{bob->uniqueId(), carl->uniqueId()}));
    EXPECT_EQ(saved->updated, QStringList{ann->uniqueId()});
    EXPECT_EQ(saved->deleted, QStringList{carl->uniqueId()});

    EXPECT_FALSE(agent->recordsSavedSince(main->lastReadChange() + 1))
        << "a position the journal never reached belongs to another book";
    const QString archive = m_dir.filePath(QStringLiteral("backup.abbu"));
    ASSERT_TRUE(main->exportArchive(archive));
    ASSERT_TRUE(main->restoreArchive(archive));
    ASSERT_TRUE(waitFor([&] { return agent->lastReadChange() == main->lastReadChange(); }));
    // A position from before the restore gives nothing, so the agent must compare with its
    // snapshot.
    EXPECT_FALSE(agent->recordsSavedSince(pushedThrough)) << "a restore replaced the whole book";
    const qint64 afterRestore = agent->lastReadChange();
    const PersonPtr eve = addPerson(*main, QStringLiteral("Eve"));
    ASSERT_TRUE(main->save());
    ASSERT_TRUE(waitFor([&] { return agent->lastReadChange() == main->lastReadChange(); }));
    const std::optional<JournalEntry> sinceRestore = agent->recordsSavedSince(afterRestore);
    ASSERT_TRUE(sinceRestore);
    // From the restore's own position, only saves after it are named.
    EXPECT_EQ(sinceRestore->inserted, QStringList{eve->uniqueId()});

    // A week later every entry is still there: only a reader that passed them lets them go.
    ASSERT_TRUE(ageJournal(databasePath(), 8));
    const PersonPtr fay = addPerson(*main, QStringLiteral("Fay"));
    ASSERT_TRUE(main->save());
    ASSERT_TRUE(waitFor([&] { return agent->lastReadChange() == main->lastReadChange(); }));
    const std::optional<JournalEntry> aWeekLater = agent->recordsSavedSince(afterRestore);
    ASSERT_TRUE(aWeekLater);
    EXPECT_EQ(aWeekLater->inserted, (QStringList{eve->uniqueId(), fay->uniqueId()}));
    const qint64 afterEve = main->lastReadChange() - 1;
    // The reader is placed at Fay's entry, so entries below it are dropped. From afterRestore
    // Eve's entry is gone and nothing is returned; from one below Fay's entry, only Fay is named.
    ASSERT_TRUE(agent->setJournalReader(QStringLiteral("Agent Tolvane"), afterEve + 1));
    EXPECT_FALSE(agent->recordsSavedSince(afterRestore)) << "passed by the reader";
    const std::optional<JournalEntry> afterReader = agent->recordsSavedSince(afterEve);
    ASSERT_TRUE(afterReader);
    EXPECT_EQ(afterReader->inserted, QStringList{fay->uniqueId()});
}

// A reader's position is the program's own write: the next open finds the files as recorded
// and need not read the whole file again.
TEST_F(ChangeJournalTest, AReadersPosition_IsRecordedAsTheProgramsOwnWrite)
{
    addPerson(*main, QStringLiteral("Ann"));
    ASSERT_TRUE(main->save());
    ASSERT_TRUE(waitFor([&] { return agent->lastReadChange() == main->lastReadChange(); }));
    ASSERT_TRUE(agent->setJournalReader(QStringLiteral("Agent Tolvane"), agent->lastReadChange()));
    const BookFiles files(databasePath());
    // The state recorded for the files matches their actual state, because the reader's write was
    // recorded as the program's own.
    EXPECT_EQ(files.recorded(), files.state());
}

// A copy put in the book's place while a program holds the book open is not the file that
// program writes: its save does not vouch for the copy, which the next open checks.
TEST_F(ChangeJournalTest, ACopyPutInPlaceWhileOpen_IsNotRecordedAsChecked)
{
    addPerson(*main, QStringLiteral("Ann"));
    ASSERT_TRUE(main->save());
    const QString copy = databasePath() + QStringLiteral(".copy");
    ASSERT_TRUE(QFile::copy(databasePath(), copy));
    // ::rename replaces the book's file in place while main keeps the old one open; QFile::rename
    // does not overwrite an existing file.
    ASSERT_EQ(::rename(QFile::encodeName(copy).constData(),
                       QFile::encodeName(databasePath()).constData()),
              0);
    addPerson(*main, QStringLiteral("Bob"));
    main->save();
    const BookFiles files(databasePath());
    // main's save went to the file it had open, so the state recorded for the files does not match
    // the copy now in place.
    EXPECT_NE(files.recorded(), files.state());
}
