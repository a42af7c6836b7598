#include "platform/ui/damagedrecordnotice.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "tests/platform/addressbook/indexdamage.h"
#include "tests/platform/addressbook/storedrows.h"
#include "tests/support/scriptedprompter.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class DamagedRecordNoticeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        UserDefaults(kABPreferencesDomain).removeObjectForKey(kABDamagedRecordsTold);
        damagedrecordnotice::install(QStringLiteral("Agent Tolvane"));
    }
    void TearDown() override { AddressBook::setDamagedRecordsHandler({}); }

    QString path() const { return m_dir.filePath(QStringLiteral("AddressBook.sqlite")); }

    QStringList addPeople(int count)
    {
        AddressBook book(path(), 100, QStringLiteral("Tolvane"));
        QStringList ids;
        for (int i = 0; i < count; ++i) {
            const PersonPtr person = Person::create();
            book.addRecord(person);
            ids << person->uniqueId();
        }
        EXPECT_TRUE(book.save());
        return ids;
    }

    void runSql(const QString &sql) { ASSERT_TRUE(storedrows::runSql(path(), sql)); }
    // The record's stored form goes aside, for repair().
    void damage(const QString &uniqueId)
    {
        runSql(QStringLiteral("CREATE TABLE IF NOT EXISTS sound (uid TEXT, body BLOB);"
                              "INSERT INTO sound SELECT uid, body FROM records WHERE uid = '%1';"
                              "UPDATE records SET body = x'0102' WHERE uid = '%1'")
                   .arg(uniqueId));
    }
    void repair(const QString &uniqueId)
    {
        runSql(QStringLiteral("UPDATE records SET body = (SELECT body FROM sound WHERE uid = '%1')"
                              " WHERE uid = '%1'")
                   .arg(uniqueId));
    }

    // The notices a start of a program shows: its book opened, its event loop run a while.
    QList<Prompt> noticesOfAStart(qint64 processId)
    {
        const qsizetype before = prompter.shown().size();
        {
            AddressBook book(path(), processId, QStringLiteral("agent"));
            EXPECT_TRUE(book.isOpen());
            const QDeadlineTimer deadline(200);
            while (!deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        QList<Prompt> notices;
        for (qsizetype i = before; i < prompter.shown().size(); ++i)
            notices << prompter.shown().at(i).prompt;
        return notices;
    }

    QTemporaryDir m_dir;
    ScriptedPrompter prompter;
};

} // namespace

// A damaged record is named once, whichever program starts next; another one damaged later is
// named on its own, and one read whole again and then damaged anew is named again.
TEST_F(DamagedRecordNoticeTest, EachDamagedRecordIsNamedOnce)
{
    const QStringList ids = addPeople(3);
    damage(ids.at(1));

    const QList<Prompt> first = noticesOfAStart(200);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.front().message,
              "Agent Tolvane could not read every record of the address book");
    EXPECT_EQ(first.front().buttons, QStringList{"OK"});
    EXPECT_TRUE(first.front().informativeText.contains(ids.at(1)));
    EXPECT_TRUE(first.front().informativeText.contains(path()));
    EXPECT_FALSE(first.front().informativeText.contains(ids.at(0)));
    EXPECT_TRUE(noticesOfAStart(300).isEmpty());

    damage(ids.at(2));
    const QList<Prompt> second = noticesOfAStart(400);
    ASSERT_EQ(second.size(), 1);
    EXPECT_TRUE(second.front().informativeText.contains(ids.at(2)));
    EXPECT_FALSE(second.front().informativeText.contains(ids.at(1)));

    repair(ids.at(1));
    repair(ids.at(2));
    EXPECT_TRUE(noticesOfAStart(500).isEmpty());
    runSql(QStringLiteral("UPDATE records SET body = x'0102' WHERE uid = '%1'").arg(ids.at(2)));
    const QList<Prompt> third = noticesOfAStart(600);
    ASSERT_EQ(third.size(), 1);
    EXPECT_TRUE(third.front().informativeText.contains(ids.at(2)));
    EXPECT_FALSE(third.front().informativeText.contains(ids.at(1)));
}

// A book written by a newer program holds nothing this one can read: the notice names a few and
// counts the rest.
TEST_F(DamagedRecordNoticeTest, ManyDamagedRecordsAreCountedBeyondTheFirstFew)
{
    for (const QString &uniqueId : addPeople(25))
        damage(uniqueId);
    const QList<Prompt> notices = noticesOfAStart(200);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices.front().informativeText.contains("and 15 more, named in the log"))
        << notices.front().informativeText.toStdString();
}

// A book whose file SQLite's check finds damaged is told once in each run of a program, with what
// the check found and what the person can do.
TEST_F(DamagedRecordNoticeTest, ADamagedFileIsToldOnceWithWhatTheCheckFound)
{
    addPeople(300);
    const QList<qint64> leaves = indexdamage::pages(path(), "leaf");
    ASSERT_GT(leaves.size(), 1);
    ASSERT_TRUE(indexdamage::changePage(path(), leaves.at(1), [](QByteArray &page) {
        page.fill('\0');
        return true;
    }));
    const QList<Prompt> first = noticesOfAStart(200);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first.front().message, "Agent Tolvane opened a damaged address book to read only");
    EXPECT_EQ(first.front().buttons, QStringList{"OK"});
    EXPECT_TRUE(first.front().informativeText.contains(path()));
    EXPECT_TRUE(first.front().informativeText.contains("abtool rebuild"));
    EXPECT_TRUE(noticesOfAStart(300).isEmpty());
}
