/*
 * Runs the abtool program as a separate process against the test's database and checks what it
 * does, both on the stored book and on an AddressBook open in this process. Records are seeded
 * through the fixture's openBook() and a save. Then abtool() runs a command, and waitFor() awaits
 * either the databaseChangedExternally notice or the changed state, because those arrive
 * asynchronously. The tests cover the commands and their sender details, damaged records and
 * pages, all-or-nothing saves under a kill, several programs creating one book at once, a full
 * disk during export, and the reading of card boundaries and text encodings on import.
 */
#include "addressbookfixture.h"
#include "storedrows.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>

// The address book tool, run as a program of its own on the test's database.
class AbToolTest : public AddressBookFixture
{
protected:
    // People of those first names, added to the book in one save; their identifiers.
    static QStringList addPeople(AddressBook &book, const QStringList &firstNames)
    {
        // Adds every person first and saves once at the end, so the book sees a single save; the
        // identifiers come back in the order of the names given.
        QStringList people;
        for (const QString &name : firstNames) {
            const PersonPtr person = Person::create();
            person->setValueForProperty(name, kABFirstNameProperty);
            book.addRecord(person);
            people << person->uniqueId();
        }
        EXPECT_TRUE(book.save());
        return people;
    }

    QString writeFile(const QString &name, const QByteArray &data)
    {
        // Writes into the test's directory. The QFile closes when the function returns, so the
        // data is on disk before the tool reads the path.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }
};

TEST_F(AbToolTest, ChangesFromTheToolReachAnOpenBookWithTheirSender)
{
    auto book = openBook();
    QSignalSpy external(book.get(), &AddressBook::databaseChangedExternally);
    const QString cards = writeFile(QStringLiteral("two.vcf"),
                                    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nEND:VCARD\r\n"
                                    "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ray;Bob;;;\r\nEND:VCARD\r\n");

    // A successful import prints one identifier per line, one for each card.
    const AbToolResult imported = abtool({QStringLiteral("import"), cards});
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    const QStringList ids = imported.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(ids.size(), 2);
    // takeFirst() below empties the spy, so each later wait for a size of 1 counts only the notice
    // of the next command.
    ASSERT_TRUE(waitFor([&] { return external.size() == 1; }));
    QVariantMap info = external.takeFirst().first().toMap();
    // The notice names the program that saved and a positive process id, so a listener can tell
    // another program's writes from its own.
    EXPECT_EQ(info.value(kABSenderProcessName).toString(), QStringLiteral("abtool"));
    EXPECT_GT(info.value(kABSenderProcessID).toLongLong(), 0);
    EXPECT_EQ(info.value(kABInsertedRecords).toStringList().size(), 2);
    ASSERT_TRUE(book->personForUniqueId(ids.at(0)));

    ASSERT_EQ(
        abtool({QStringLiteral("set"), ids.at(0), kABFirstNameProperty, QStringLiteral("Anna")})
            .exitCode,
        0);
    ASSERT_TRUE(waitFor([&] { return external.size() == 1; }));
    info = external.takeFirst().first().toMap();
    EXPECT_EQ(info.value(kABUpdatedRecords).toStringList(), QStringList{ids.at(0)});
    EXPECT_EQ(book->personForUniqueId(ids.at(0))->valueForProperty(kABFirstNameProperty),
              QVariant(QStringLiteral("Anna")));

    ASSERT_EQ(abtool({QStringLiteral("delete"), ids.at(1)}).exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return external.size() == 1; }));
    info = external.takeFirst().first().toMap();
    EXPECT_EQ(info.value(kABDeletedRecords).toStringList(), QStringList{ids.at(1)});
    EXPECT_FALSE(book->recordForUniqueId(ids.at(1)));
}

TEST_F(AbToolTest, GroupsMeShowExportBackupAndRestore)
{
    auto book = openBook();
    const PersonPtr ann = Person::create();
    ann->setValueForProperty(QStringLiteral("Ann"), kABFirstNameProperty);
    book->addRecord(ann);
    const GroupPtr friends = Group::create();
    friends->setValueForProperty(QStringLiteral("Friends"), kABGroupNameProperty);
    book->addRecord(friends);
    ASSERT_TRUE(book->save());

    const QString archive = m_dir.filePath(QStringLiteral("book.backup"));
    // The backup is taken before the group and Me changes, so restoring it later must undo both.
    ASSERT_EQ(abtool({QStringLiteral("backup"), archive}).exitCode, 0);
    ASSERT_EQ(abtool({QStringLiteral("add-to-group"), QStringLiteral("Friends"), ann->uniqueId()})
                  .exitCode,
              0);
    ASSERT_EQ(abtool({QStringLiteral("set-me"), ann->uniqueId()}).exitCode, 0);
    // Both commands saved separately; the wait covers both results.
    ASSERT_TRUE(waitFor([&] { return !friends->members().isEmpty() && book->me() == ann; }));

    const AbToolResult shown = abtool({QStringLiteral("show"), ann->uniqueId()});
    // show prints the person as a vCard, with the group membership as a CATEGORIES line.
    EXPECT_TRUE(shown.out.contains(QStringLiteral("\r\nCATEGORIES:Friends\r\n")));
    EXPECT_TRUE(
        abtool({QStringLiteral("list")}).out.contains(ann->uniqueId() + QStringLiteral("\tAnn")));
    const QString exported = m_dir.filePath(QStringLiteral("out.vcf"));
    ASSERT_EQ(abtool({QStringLiteral("export"), exported, ann->uniqueId()}).exitCode, 0);
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith("BEGIN:VCARD\r\nVERSION:3.0\r\nN:;Ann;;;\r\n"));

    // This command names the group by its identifier, while add-to-group above took its name.
    ASSERT_EQ(abtool({QStringLiteral("remove-from-group"), friends->uniqueId(), ann->uniqueId()})
                  .exitCode,
              0);
    ASSERT_TRUE(waitFor([&] { return friends->members().isEmpty(); }));
    ASSERT_EQ(abtool({QStringLiteral("restore"), archive}).exitCode, 0);
    ASSERT_TRUE(waitFor([&] { return book->me() != ann; }));
    // The backup held no members, so the group stays empty after the restore as well.
    EXPECT_TRUE(friends->members().isEmpty());
}

// A book with one damaged record: the tool lists, shows, sets and exports the sound records as
// ever, tells what is known of the damaged one and refuses to change it; it deletes it only when
// asked to, and nothing else it does writes over it.
TEST_F(AbToolTest, ADamagedRecordIsShownAndDeletedWhenAskedAndTheRestWorksAsEver)
{
    QStringList people = addPeople(*openBook(), {"Ann", "Bob", "Cy"});
    // Bob's identifier is taken out of the list and damaged, which leaves the list as Ann and Cy.
    const QString damaged = people.takeAt(1);
    ASSERT_TRUE(storedrows::damageBody(databasePath(), damaged));
    // The damaged row as stored now; it is compared again later to show that no command wrote over
    // it.
    const QString stored = storedrows::row(databasePath(), damaged);

    const AbToolResult listed = abtool({QStringLiteral("list")});
    EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains(people.at(0) + QStringLiteral("\tAnn")));
    EXPECT_TRUE(listed.out.contains(people.at(1) + QStringLiteral("\tCy")));
    EXPECT_FALSE(listed.out.contains(damaged));
    EXPECT_TRUE(listed.err.contains(damaged)) << listed.err.toStdString();

    const AbToolResult shown = abtool({QStringLiteral("show"), damaged});
    EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
    // show answers with exit code 0 even for the damaged record, and describes what is known of it
    // instead of a vCard.
    for (const QString &line :
         {QStringLiteral("Damaged record: ") + damaged, QStringLiteral("Kind: a person"),
          QStringLiteral("Size: 300 bytes"),
          QStringLiteral("Why it cannot be read: its stored form is damaged")})
        EXPECT_TRUE(shown.out.contains(line)) << shown.out.toStdString();
    EXPECT_TRUE(abtool({QStringLiteral("show"), people.at(0)}).out.contains("FN:Ann"));

    // One set command may name several records before the property and the value.
    const AbToolResult set = abtool({QStringLiteral("set"), people.at(0), people.at(1),
                                     kABJobTitleProperty, QStringLiteral("Engineer")});
    EXPECT_EQ(set.exitCode, 0) << set.err.toStdString();
    const AbToolResult setDamaged =
        abtool({QStringLiteral("set"), damaged, kABJobTitleProperty, QStringLiteral("Engineer")});
    EXPECT_EQ(setDamaged.exitCode, 1);
    EXPECT_TRUE(setDamaged.err.contains(damaged + QStringLiteral(" is damaged")))
        << setDamaged.err.toStdString();
    const QString exported = m_dir.filePath(QStringLiteral("all.vcf"));
    ASSERT_EQ(abtool({QStringLiteral("export"), exported}).exitCode, 0);
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray cards = file.readAll();
    // The export leaves out the damaged record but keeps every sound one.
    EXPECT_EQ(cards.count("BEGIN:VCARD"), 3); // Me, Ann and Cy
    EXPECT_EQ(cards.count("TITLE:Engineer"), 2);
    // Neither the set nor the export changed the damaged row.
    EXPECT_EQ(storedrows::row(databasePath(), damaged), stored);

    const AbToolResult deleted = abtool({QStringLiteral("delete"), damaged});
    EXPECT_EQ(deleted.exitCode, 0) << deleted.err.toStdString();
    // Only an explicit delete removes the damaged row; afterwards list no longer warns about it.
    EXPECT_TRUE(storedrows::row(databasePath(), damaged).isEmpty());
    EXPECT_FALSE(abtool({QStringLiteral("list")}).err.contains(damaged));
}

// Another program's group and bulk edit each arrive as one change notice.
TEST_F(AbToolTest, AddGroupAndSetOverManyRecords_EachOneSave)
{
    auto book = openBook();
    QSignalSpy external(book.get(), &AddressBook::databaseChangedExternally);
    const QStringList people = addPeople(*book, {"Ann", "Bob", "Cy"});

    const AbToolResult made =
        abtool({QStringLiteral("add-group"), QStringLiteral("Team"), people.at(0), people.at(1)});
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    // add-group prints the new group's identifier.
    const QString groupID = made.out.trimmed();
    ASSERT_TRUE(waitFor([&] { return book->groupForUniqueId(groupID) != nullptr; }));
    const GroupPtr team = book->groupForUniqueId(groupID);
    EXPECT_EQ(team->valueForProperty(kABGroupNameProperty).toString(), QStringLiteral("Team"));
    QStringList members;
    for (const PersonPtr &member : team->members())
        members << member->uniqueId();
    // Member order is not fixed, so both lists are sorted before comparing.
    members.sort();
    QStringList firstTwo{people.at(0), people.at(1)};
    firstTwo.sort();
    EXPECT_EQ(members, firstTwo);
    ASSERT_TRUE(waitFor([&] { return external.size() == 1; }));
    EXPECT_TRUE(external.takeFirst()
                    .first()
                    .toMap()
                    .value(kABInsertedRecords)
                    .toStringList()
                    .contains(groupID));

    // The same job title set on all three people must arrive as one notice listing all three as
    // updated.
    const AbToolResult set = abtool(QStringList{QStringLiteral("set")} + people +
                                    QStringList{kABJobTitleProperty, QStringLiteral("Pilot")});
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();
    ASSERT_TRUE(waitFor([&] { return external.size() == 1; }));
    QStringList updated =
        external.takeFirst().first().toMap().value(kABUpdatedRecords).toStringList();
    updated.sort();
    QStringList expected = people;
    expected.sort();
    EXPECT_EQ(updated, expected);
    for (const QString &uid : people)
        EXPECT_EQ(book->personForUniqueId(uid)->valueForProperty(kABJobTitleProperty).toString(),
                  QStringLiteral("Pilot"));

    // One unknown record and nothing of the command is saved.
    const AbToolResult bad =
        abtool({QStringLiteral("set"), people.at(0), QStringLiteral("NOPE:ABPerson"),
                kABJobTitleProperty, QStringLiteral("Clerk")});
    EXPECT_EQ(bad.exitCode, 1);
    // A group whose only member is unknown is not created either.
    const AbToolResult badGroup = abtool(
        {QStringLiteral("add-group"), QStringLiteral("Ghosts"), QStringLiteral("NOPE:ABPerson")});
    EXPECT_EQ(badGroup.exitCode, 1);
    EXPECT_FALSE(abtool({QStringLiteral("list")}).out.contains(QStringLiteral("Ghosts")));
    EXPECT_FALSE(
        abtool({QStringLiteral("show"), people.at(0)}).out.contains(QStringLiteral("Clerk")));
}

TEST_F(AbToolTest, BadCommandsFailWithAMessage)
{
    openBook();
    // An empty command, an unknown command, an unknown record and missing input files must each
    // fail with exit code 1 and a message prefixed "abtool: ".
    const QStringList commands[] = {
        {},
        {QStringLiteral("frobnicate")},
        {QStringLiteral("show"), QStringLiteral("NOPE:ABPerson")},
        {QStringLiteral("set"), QStringLiteral("NOPE:ABPerson"), kABFirstNameProperty,
         QStringLiteral("x")},
        {QStringLiteral("import"), m_dir.filePath(QStringLiteral("missing.vcf"))},
        {QStringLiteral("restore"), m_dir.filePath(QStringLiteral("missing.backup"))},
    };
    for (const QStringList &arguments : commands) {
        const AbToolResult result = abtool(arguments);
        EXPECT_EQ(result.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.err.startsWith(QStringLiteral("abtool: ")));
    }
}

// A save is one transaction: killing the program in the middle leaves none of it behind.
TEST_F(AbToolTest, KilledDuringALargeSave_TheBookHoldsAllOrNoneOfIt)
{
    // 2000 cards, each with a 2000-byte note: about 4 MB to import, large enough that the save is
    // still writing when the program is killed.
    constexpr int kCards = 2000;
    QByteArray cards;
    const QByteArray note = "NOTE:" + QByteArray(2000, 'n') + "\r\n";
    for (int i = 0; i < kCards; ++i)
        cards += "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Person;" + QByteArray::number(i) + ";;;\r\n" +
                 note + "END:VCARD\r\n";
    const QString path = writeFile(QStringLiteral("many.vcf"), cards);
    {
        // Opening and closing the book first creates the database, so the write-ahead log's size
        // can be measured before the import.
        openBook();
    }
    // The SQLite write-ahead log next to the database; its growth shows that the save has started
    // writing.
    const QString wal = databasePath() + QStringLiteral("-wal");
    const qint64 walBefore = QFileInfo(wal).size();

    QProcess process;
    process.start(QStringLiteral(ABTOOL_PATH),
                  {QStringLiteral("--db"), databasePath(), QStringLiteral("import"), path});
    ASSERT_TRUE(process.waitForStarted());
    // Wait for the save to write its first pages, then kill the program without warning.
    waitFor(
        [&] {
            return QFileInfo(wal).size() > walBefore + 1024 * 1024 ||
                   process.state() == QProcess::NotRunning;
        },
        120000);
    process.kill();
    process.waitForFinished();

    auto book = openBook(300);
    const qsizetype people = book->people().size();
    // Only two counts are allowed: Me alone (the import left nothing) or Me and all 2000 cards.
    EXPECT_TRUE(people == 1 || people == 1 + kCards) << people;
}

namespace {

// The address book's vCards hold notes while it lives, for this program and the tool alike.
struct NotesInVCards
{
    // Turns on notes in vCards in the address book's preference domain while the object lives. The
    // destructor removes the key, so later tests see the default again.
    NotesInVCards() { UserDefaults(kABPreferencesDomain).setBool(true, kABIncludeNotesInVCard); }
    ~NotesInVCards()
    {
        UserDefaults(kABPreferencesDomain).removeObjectForKey(kABIncludeNotesInVCard);
    }
};

} // namespace

TEST_F(AbToolTest, ProgramsThatOpenANewBookAtOnceAllSucceedAndOneMakesMe)
{
    const QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Lee;Ann;;;\r\nEND:VCARD\r\n";
    const QString cards = writeFile(QStringLiteral("one.vcf"), card);
    // The run is repeated eight times, each on a new database path, because a race between the
    // programs may show up in only some rounds.
    for (int round = 0; round < 8; ++round) {
        const QString db = m_dir.filePath(QStringLiteral("round%1/AddressBook.sqlite").arg(round));
        std::vector<std::unique_ptr<QProcess>> programs;
        // Three programs are started at once on a book that does not yet exist.
        for (int i = 0; i < 3; ++i) {
            programs.push_back(std::make_unique<QProcess>());
            programs.back()->start(QStringLiteral(ABTOOL_PATH),
                                   {QStringLiteral("--db"), db, QStringLiteral("import"), cards});
        }
        for (const auto &program : programs) {
            ASSERT_TRUE(program->waitForFinished(60000));
            EXPECT_EQ(program->exitCode(), 0)
                << "round " << round << ": " << program->readAllStandardError().toStdString();
        }
        AddressBook book(db, 300, QStringLiteral("Tolvane"));
        ASSERT_TRUE(book.isOpen()) << book.errorString().toStdString();
        // Three imported people and the one Me of the program that made the book.
        EXPECT_EQ(book.people().size(), 4) << "round " << round;
        EXPECT_TRUE(book.me()) << "round " << round;
    }
}

TEST_F(AbToolTest, ExportOnAFullDiskFailsAndLeavesThePreviousExportWhole)
{
    const NotesInVCards notes;
    {
        auto book = openBook();
        // 600 people with 300-character notes, all exported because of the notes preference, give
        // a file over 128 KB.
        for (int i = 0; i < 600; ++i) {
            const PersonPtr person = Person::create();
            person->setValueForProperty(QStringLiteral("P%1").arg(i), kABFirstNameProperty);
            person->setValueForProperty(QString(300, u'n'), kABNoteProperty);
            book->addRecord(person);
        }
        ASSERT_TRUE(book->save());
    }
    const QString exported = m_dir.filePath(QStringLiteral("out.vcf"));
    ASSERT_EQ(abtool({QStringLiteral("export"), exported}).exitCode, 0);
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray whole = file.readAll();
    file.close();
    ASSERT_GT(whole.size(), 128 * 1024);

    // Files may grow to 64 KB only, as on a disk that is full.
    QProcess process;
    // bash limits files to 64 blocks of 1024 bytes, 64 KB in all, and ignores SIGXFSZ, so an
    // oversized write returns an error instead of killing the tool. "$0", "$1" and "$2" take the
    // tool's path, the database and the output path.
    process.start(QStringLiteral("bash"), {QStringLiteral("-c"),
                                           QStringLiteral("trap '' XFSZ; ulimit -f 64; exec \"$0\" "
                                                          "--db \"$1\" export \"$2\""),
                                           QStringLiteral(ABTOOL_PATH), databasePath(), exported});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    // The tool must exit on its own with code 1, name the output path in its error, and leave the
    // earlier export unchanged.
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains(exported));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), whole);
}

TEST_F(AbToolTest, ImportCutsCardsOnlyAtTheStartOfALine)
{
    // The tool's export then holds the note, which holds the words that begin a card.
    const NotesInVCards notes;
    {
        auto book = openBook();
        const PersonPtr ann = Person::create();
        ann->setValueForProperty(QStringLiteral("Ann"), kABFirstNameProperty);
        ann->setValueForProperty(QStringLiteral("pasted:\nBEGIN:VCARD\nN:Nobody\nEND:VCARD"),
                                 kABNoteProperty);
        book->addRecord(ann);
        ASSERT_TRUE(book->save());
    }
    const QString exported = m_dir.filePath(QStringLiteral("out.vcf"));
    ASSERT_EQ(abtool({QStringLiteral("export"), exported}).exitCode, 0);
    // A version 2.1 card whose AGENT property holds a nested card. The telephone line after the
    // nested END:VCARD still belongs to the outer card.
    const QString agent = writeFile(
        QStringLiteral("agent.vcf"),
        "BEGIN:VCARD\r\nVERSION:2.1\r\nN:Boss;Bea\r\nAGENT:\r\nBEGIN:VCARD\r\nVERSION:2.1\r\n"
        "N:Helper;Hal\r\nEND:VCARD\r\nTEL;WORK:+1 555 0100\r\nEND:VCARD\r\n");

    const AbToolResult fromExport = abtool({QStringLiteral("import"), exported});
    ASSERT_EQ(fromExport.exitCode, 0) << fromExport.err.toStdString();
    // Me and Ann, each once.
    EXPECT_EQ(fromExport.out.split(u'\n', Qt::SkipEmptyParts).size(), 2);
    const AbToolResult fromAgent = abtool({QStringLiteral("import"), agent});
    ASSERT_EQ(fromAgent.exitCode, 0) << fromAgent.err.toStdString();
    // The nested agent card does not become a record of its own.
    ASSERT_EQ(fromAgent.out.split(u'\n', Qt::SkipEmptyParts).size(), 1);

    auto book = openBook(300);
    const PersonPtr bea = book->personForUniqueId(fromAgent.out.trimmed());
    ASSERT_TRUE(bea);
    EXPECT_EQ(bea->valueForProperty(kABLastNameProperty), QVariant(QStringLiteral("Boss")));
    EXPECT_EQ(bea->multiValueForProperty(kABPhoneProperty).valueAt(0),
              QVariant(QStringLiteral("+1 555 0100")));
    int anns = 0;
    for (const PersonPtr &person : book->people()) {
        if (person->valueForProperty(kABFirstNameProperty) == QVariant(QStringLiteral("Ann"))) {
            ++anns;
            EXPECT_EQ(person->valueForProperty(kABNoteProperty),
                      QVariant(QStringLiteral("pasted:\nBEGIN:VCARD\nN:Nobody\nEND:VCARD")));
        }
        // No record may come from the text of the note.
        EXPECT_FALSE(person->valueForProperty(kABLastNameProperty) ==
                     QVariant(QStringLiteral("Nobody")));
    }
    // The Ann saved at the start and the Ann imported from the export.
    EXPECT_EQ(anns, 2);
}

TEST_F(AbToolTest, ImportReadsUtf16AndUtf8WithAByteOrderMark)
{
    openBook();
    const QString card = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Łukasz;Zoë;;;\r\n"
                                        "END:VCARD\r\n");
    // UTF-16 little-endian with its byte order mark: each code unit is written low byte first,
    // then high byte.
    QByteArray utf16("\xFF\xFE");
    for (const QChar c : card)
        utf16.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    // The second file is UTF-8 with its byte order mark; both must read the accented names intact.
    const QByteArray files[] = {utf16, "\xEF\xBB\xBF" + card.toUtf8()};
    for (const QByteArray &data : files) {
        const AbToolResult result =
            abtool({QStringLiteral("import"), writeFile(QStringLiteral("card.vcf"), data)});
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        auto book = openBook(300);
        const PersonPtr person = book->personForUniqueId(result.out.trimmed());
        ASSERT_TRUE(person);
        EXPECT_EQ(person->valueForProperty(kABFirstNameProperty), QVariant(QStringLiteral("Zoë")));
    }
}

TEST_F(AbToolTest, ADamagedBookIsNeitherListedNorExported)
{
    {
        auto book = openBook();
        for (int i = 0; i < 1000; ++i) {
            const PersonPtr person = Person::create();
            person->setValueForProperty(QStringLiteral("Person %1 of the book").arg(i),
                                        kABFirstNameProperty);
            book->addRecord(person);
        }
        ASSERT_TRUE(book->save());
    }
    // Damages the storage page that holds one person's name.
    ASSERT_TRUE(damagePageHolding(databasePath(), "Person 500 of the book"));
    const QString exported = m_dir.filePath(QStringLiteral("out.vcf"));
    for (const QStringList &arguments :
         {QStringList{QStringLiteral("list")}, QStringList{QStringLiteral("export"), exported}}) {
        const AbToolResult result = abtool(arguments);
        // Both commands must fail, name the database in the error, print nothing, and never create
        // the export file.
        EXPECT_EQ(result.exitCode, 1) << arguments.join(u' ').toStdString();
        EXPECT_TRUE(result.err.contains(databasePath())) << result.err.toStdString();
        EXPECT_TRUE(result.out.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(exported));
}
