// When an edit last changed each property of a record: the time of the save that wrote it, seen by
// every program, untouched by link writes, and kept after the change journal dropped the save.
#include "tests/platform/addressbook/addressbookfixture.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/person.h"

#include <QThread>

namespace {

class EditTimesTest : public AddressBookFixture
{
protected:
    void SetUp() override
    {
        main = openBook(100, QStringLiteral("Tolvane"));
        agent = openBook(200, QStringLiteral("Agent Tolvane"));
        ann = Person::create();
        ann->setValueForProperty(QStringLiteral("Ann"), kABFirstNameProperty);
        main->addRecord(ann);
        ASSERT_TRUE(main->save());
    }

    // Saves the main program's changes; the time span the save was written in.
    std::pair<QDateTime, QDateTime> saveTimed()
    {
        const QDateTime before = QDateTime::currentDateTimeUtc();
        EXPECT_TRUE(main->save());
        return {before, QDateTime::currentDateTimeUtc()};
    }

    std::unique_ptr<AddressBook> main;
    std::unique_ptr<AddressBook> agent;
    PersonPtr ann;
};

TEST_F(EditTimesTest, EachPropertyKeepsTheTimeOfTheLastSaveThatEditedIt)
{
    EXPECT_TRUE(agent->editTimes(ann->uniqueId()).isEmpty());

    ann->setValueForProperty(QStringLiteral("Clerk"), kABJobTitleProperty);
    const auto [jobFrom, jobTo] = saveTimed();
    const qint64 afterJob = main->lastReadChange();
    QThread::msleep(20);
    ann->setValueForProperty(QStringLiteral("Met at the fair"), kABNoteProperty);
    // A link write is no edit: its property gets no time, and the job title keeps its own.
    ann->setLinkValueForProperty(QStringLiteral("Manager"), kABJobTitleProperty);
    const auto [noteFrom, noteTo] = saveTimed();

    const QHash<QString, QDateTime> times = agent->editTimes(ann->uniqueId());
    EXPECT_EQ(times.keys().size(), 2) << times.keys().join(u',').toStdString();
    EXPECT_GE(times.value(kABJobTitleProperty), jobFrom);
    EXPECT_LE(times.value(kABJobTitleProperty), jobTo);
    EXPECT_GE(times.value(kABNoteProperty), noteFrom);
    EXPECT_LE(times.value(kABNoteProperty), noteTo);

    // Kept after the journal dropped the saves that wrote them.
    ann->setValueForProperty(QStringLiteral("Lee"), kABLastNameProperty);
    ASSERT_TRUE(main->save());
    ASSERT_TRUE(waitFor([&] { return agent->lastReadChange() == main->lastReadChange(); }));
    ASSERT_TRUE(agent->setJournalReader(QStringLiteral("Agent Tolvane"), main->lastReadChange()));
    ASSERT_FALSE(agent->recordsSavedSince(afterJob));
    EXPECT_EQ(agent->editTimes(ann->uniqueId()).value(kABNoteProperty),
              times.value(kABNoteProperty));

    // Gone with the record.
    main->removeRecord(ann);
    ASSERT_TRUE(main->save());
    EXPECT_TRUE(agent->editTimes(ann->uniqueId()).isEmpty());
}

// A restore brings back the backup's values and the times they were edited at: the later edit
// it undid leaves no time behind to beat a change made on Google since.
TEST_F(EditTimesTest, ARestoreBringsBackTheBackupsTimes)
{
    ann->setValueForProperty(QStringLiteral("Clerk"), kABJobTitleProperty);
    ASSERT_TRUE(main->save());
    const QHash<QString, QDateTime> backedUp = main->editTimes(ann->uniqueId());
    const QString archive = m_dir.filePath(QStringLiteral("backup.abbu"));
    ASSERT_TRUE(main->exportArchive(archive));
    QThread::msleep(20);
    ann->setValueForProperty(QStringLiteral("Director"), kABJobTitleProperty);
    ann->setValueForProperty(QStringLiteral("Met at the fair"), kABNoteProperty);
    ASSERT_TRUE(main->save());

    ASSERT_TRUE(main->restoreArchive(archive));
    EXPECT_EQ(main->editTimes(ann->uniqueId()), backedUp);
}

} // namespace
