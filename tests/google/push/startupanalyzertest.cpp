// What the automatic push sends at start-up of what changed in the address book since the main
// program last quit, against the loopback server: what the program stored as it quit (the last
// insert and update dates, the counts, the restart lists of every group and person) is set here as
// it stores it.
#include "tests/support/google/commandservertest.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/records/changetracking.h"
#include "addressbook/records/recordcounts.h"
#include "addressbook/records/recordlists.h"
#include "foundation/propertylist.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pendingfiles.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

class StartupAnalyzerTest : public CommandServerTest
{
protected:
    void SetUp() override
    {
        CommandServerTest::SetUp();
        ASSERT_TRUE(folders.isValid());
        ASSERT_TRUE(QDir(folders.path()).mkpath("restart"));
        ASSERT_TRUE(QDir(folders.path()).mkpath("pending"));
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setString(QDir(folders.path()).filePath("restart"), googlekeys::restartFolderPath);
        defaults.setString(QDir(folders.path()).filePath("pending"), googlekeys::pendingFolderPath);
        pushmode::choose(pushmode::kEveryChange);
        defaults.setBool(true, googlekeys::startMode);
    }

    static QStringList idsOf(const auto &records)
    {
        QStringList ids;
        for (const auto &record : records)
            ids << record->uniqueId();
        return ids;
    }

    // What the main program stores about the book as it quits.
    void quitMainProgram()
    {
        ASSERT_TRUE(AddressBook::shared()->save());
        UserDefaults &defaults = UserDefaults::standard();
        const std::pair<QDateTime, QString> dates[] = {
            {AddressBookTool::lastGroupInsertDate(), abkeys::lastABGroupInsert},
            {AddressBookTool::lastPersonInsertDate(), abkeys::lastABPersonInsert},
            {AddressBookTool::lastGroupUpdateDate(), abkeys::lastABGroupUpdate},
            {AddressBookTool::lastPersonUpdateDate(), abkeys::lastABPersonUpdate}};
        for (const auto &[date, key] : dates) {
            if (date.isValid())
                defaults.setObject(date, key);
            else
                defaults.removeObjectForKey(key);
        }
        defaults.setInteger(int(AddressBookTool::allGroups().size()), abkeys::lastABGroupCount);
        defaults.setInteger(AddressBookTool::personCount() + AddressBookTool::companyCount(),
                            abkeys::lastABPersonCount);
        writeRestartList("ABGroups", idsOf(AddressBookTool::allGroups()));
        writeRestartList("ABContacts", idsOf(AddressBook::shared()->people()));
        // The next changes come after the dates stored, to the millisecond.
        QTest::qWait(20);
    }

    void writeRestartList(const QString &name, const QStringList &ids)
    {
        QString error;
        ASSERT_TRUE(propertylist::writeFile(QDir(folders.path()).filePath("restart/" + name),
                                            QVariant(ids), &error))
            << error.toStdString();
    }

    QStringList pending(const QString &file) const
    {
        return pendingfiles::read(QDir(folders.path()).filePath("pending"), file);
    }

    // Runs the analyser with the engine, and waits for the push it starts, if any.
    bool analyseAndPush(GoogleABAutoUpdate &push)
    {
        push.setGoogleTool(engine.get());
        QSignalSpy ended(&push, &GoogleABAutoUpdate::pushEnded);
        QSignalSpy failed(&push, &GoogleABAutoUpdate::pushFailed);
        push.startupAnalyzer();
        return runUntil([&] { return ended.size() + failed.size() > 0; }) && failed.isEmpty();
    }

    QTemporaryDir folders;
};

} // namespace

// Pushed: Clara, added since; Ben's deletion, whom the book held at the last quit and Google holds.
// Not pushed: Anna, unchanged since.
TEST_F(StartupAnalyzerTest, ChangesSinceTheLastQuit_ReachGoogle)
{
    addPerson("Anna", "Smith");
    const PersonPtr ben = addPerson("Ben", "Okafor");
    ASSERT_TRUE(AddressBook::shared()->save());
    {
        GoogleABAutoUpdate first;
        first.setGoogleTool(engine.get());
        QSignalSpy ended(&first, &GoogleABAutoUpdate::pushEnded);
        first.autoABUpdateNew({ben->uniqueId()}, {}, {});
        ASSERT_TRUE(runUntil([&] { return !ended.isEmpty(); }));
    }
    ASSERT_EQ(serverContactTitles(), QStringList({"Ben Okafor"}));
    quitMainProgram();

    AddressBook::shared()->removeRecord(ben);
    addPerson("Clara", "Jensen");
    ASSERT_TRUE(AddressBook::shared()->save());
    GoogleABAutoUpdate push;
    ASSERT_TRUE(analyseAndPush(push));
    EXPECT_EQ(serverContactTitles(), QStringList({"Clara Jensen"}));
    EXPECT_FALSE(UserDefaults::standard().boolForKey(googlekeys::startMode));
}

// The lists the analyser makes, as a push that cannot send keeps them in its pending files.
TEST_F(StartupAnalyzerTest, ListsOfInsertedChangedAndDeletedRecords)
{
    const PersonPtr anna = addPerson("Anna", "Smith");
    const PersonPtr ben = addPerson("Ben", "Okafor");
    const GroupPtr club = addGroup("Club", {});
    const GroupPtr chess = addGroup("Chess", {});
    quitMainProgram();
    // A group and a person inserted since, a group and a person deleted since, and Anna changed.
    const GroupPtr choir = addGroup("Choir", {});
    const PersonPtr clara = addPerson("Clara", "Jensen");
    const QString benID = ben->uniqueId();
    const QString chessID = chess->uniqueId();
    AddressBook::shared()->removeRecord(ben);
    AddressBook::shared()->removeRecord(chess);
    anna->setValueForProperty("Writer", kABJobTitleProperty);
    ASSERT_TRUE(AddressBook::shared()->save());
    // Anna's change is more than the margin of 100 seconds after the stored update date.
    UserDefaults::standard().setObject(
        anna->valueForProperty(kABModificationDateProperty).toDateTime().addSecs(-101),
        abkeys::lastABPersonUpdate);

    GoogleABAutoUpdate push; // with no engine, what it would push is kept for later
    push.startupAnalyzer();
    QStringList inserted = pending(pushkeys::kNewFile);
    inserted.sort();
    QStringList expectedInserted{choir->uniqueId(), clara->uniqueId()};
    expectedInserted.sort();
    EXPECT_EQ(inserted, expectedInserted);
    EXPECT_TRUE(pending(pushkeys::kChangeFile).contains(anna->uniqueId()))
        << pending(pushkeys::kChangeFile).join(' ').toStdString();
    EXPECT_FALSE(pending(pushkeys::kChangeFile).contains(club->uniqueId()));
    QStringList deleted = pending(pushkeys::kDeleteFile);
    deleted.sort();
    QStringList expected{benID, chessID};
    expected.sort();
    EXPECT_EQ(deleted, expected);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(googlekeys::startMode));
}

// A record changed after the stored update date counts as changed only past the margin of 100
// seconds: within it, the change is the main program's own last save.
TEST_F(StartupAnalyzerTest, ChangeCountsOnlyPastTheMarginAfterTheStoredUpdateDate)
{
    struct Case
    {
        const char *name;
        int storedSecondsBeforeChange;
        bool changed;
    };
    const Case cases[] = {{"within the margin", 99, false}, {"past the margin", 101, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const PersonPtr anna = addPerson("Anna", c.name);
        const GroupPtr club = addGroup(QStringLiteral("Club ") + c.name, {});
        quitMainProgram();
        anna->setValueForProperty("Writer", kABJobTitleProperty);
        club->setValueForProperty("Note", kABGroupNameProperty);
        ASSERT_TRUE(AddressBook::shared()->save());
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setObject(anna->valueForProperty(kABModificationDateProperty)
                               .toDateTime()
                               .addSecs(-c.storedSecondsBeforeChange),
                           abkeys::lastABPersonUpdate);
        defaults.setObject(club->valueForProperty(kABModificationDateProperty)
                               .toDateTime()
                               .addSecs(-c.storedSecondsBeforeChange),
                           abkeys::lastABGroupUpdate);
        QFile::remove(QDir(folders.path()).filePath("pending/" + pushkeys::kChangeFile));
        GoogleABAutoUpdate push;
        push.startupAnalyzer();
        const QStringList changed = pending(pushkeys::kChangeFile);
        EXPECT_EQ(changed.contains(anna->uniqueId()), c.changed);
        EXPECT_EQ(changed.contains(club->uniqueId()), c.changed);
    }
}

// With the push of book changes off, or only of the ticked groups' changes, or nothing changed
// since the last quit, nothing is sent; the start mode is cleared all the same.
TEST_F(StartupAnalyzerTest, PushOffOrNothingChanged_SendsNothingAndClearsTheStartMode)
{
    struct Case
    {
        const char *name;
        int pushMode;
        bool changeTheBook;
    };
    const Case cases[] = {
        {"push off", 0, true}, {"push mode 2", 2, true}, {"nothing changed", 1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        addPerson("Anna", c.name);
        quitMainProgram();
        if (c.changeTheBook) {
            addPerson("Clara", c.name);
            ASSERT_TRUE(AddressBook::shared()->save());
        }
        UserDefaults &defaults = UserDefaults::standard();
        pushmode::choose(c.pushMode);
        // The switch's key, left behind saying the push is on, is not read.
        defaults.setInteger(1, pushkeys::autoPushABChanges);
        defaults.setBool(true, googlekeys::startMode);
        server.clearRequestLog();
        GoogleABAutoUpdate push;
        push.setGoogleTool(engine.get());
        QSignalSpy ended(&push, &GoogleABAutoUpdate::pushEnded);
        push.startupAnalyzer();
        runUntil([&] { return !ended.isEmpty(); }, 1000);
        EXPECT_TRUE(ended.isEmpty());
        EXPECT_TRUE(server.requestsTo(QStringLiteral("/batch")).isEmpty());
        EXPECT_TRUE(serverContactTitles().isEmpty())
            << serverContactTitles().join(' ').toStdString();
        EXPECT_FALSE(defaults.boolForKey(googlekeys::startMode));
    }
}

// A restart list that is no list of the book's identifiers is left on disk unread, with a line in
// the log: what it holds is taken for no record, so nothing is deleted for it.
TEST_F(StartupAnalyzerTest, ARestartListBeyondItsBudgetIsLeftUnreadAndDeletesNothing)
{
    addPerson("Anna", "Smith");
    quitMainProgram();
    const PersonPtr clara = addPerson("Clara", "Jensen");
    ASSERT_TRUE(AddressBook::shared()->save());
    const QString restart = QDir(folders.path()).filePath("restart/ABContacts");
    const QString stranger(2000, u'X');
    writeRestartList("ABContacts", {stranger});
    const QByteArray before = [&] {
        QFile file(restart);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();

    GoogleABAutoUpdate push; // with no engine, what it would push is kept for later
    push.startupAnalyzer();
    EXPECT_TRUE(pending(pushkeys::kDeleteFile).isEmpty())
        << pending(pushkeys::kDeleteFile).join(' ').size();
    EXPECT_TRUE(pending(pushkeys::kNewFile).contains(clara->uniqueId()));
    EXPECT_EQ(lines().filter(restart).size(), 1) << lines().join('\n').toStdString();
    QFile file(restart);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}
