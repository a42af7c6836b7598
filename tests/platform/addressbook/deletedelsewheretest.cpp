#include "addressbookfixture.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "tests/support/logcapture.h"

#include <QProcess>
#include <QSignalSpy>

#include <sqlite3.h>

namespace {

// How many rows of the table name the record.
int rowsFor(const QString &path, const char *table, const QString &uniqueId)
{
    sqlite3 *db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_stmt *query = nullptr;
    const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + table + " WHERE uid = ?1";
    sqlite3_prepare_v2(db, sql.constData(), -1, &query, nullptr);
    const QByteArray id = uniqueId.toUtf8();
    sqlite3_bind_text(query, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
    const int rows = sqlite3_step(query) == SQLITE_ROW ? sqlite3_column_int(query, 0) : -1;
    sqlite3_finalize(query);
    sqlite3_close(db);
    return rows;
}

} // namespace

// A record this program read and changed is deleted by another program before this one saves.
class DeletedElsewhereTest : public AddressBookFixture
{
protected:
    void SetUp() override { seed(); }

    // Two persons and a group, saved; seeded again, the book holds new ones besides.
    void seed()
    {
        m_people.clear();
        auto book = openBook(1, QStringLiteral("setup"));
        for (const char *name : {"Ann", "Bob"}) {
            const PersonPtr person = Person::create();
            person->setValueForProperty(QString::fromLatin1(name), kABFirstNameProperty);
            book->addRecord(person);
            m_people.append(person->uniqueId());
        }
        const GroupPtr friends = Group::create();
        friends->setValueForProperty(QStringLiteral("Friends"), kABGroupNameProperty);
        book->addRecord(friends);
        m_friends = friends->uniqueId();
        ASSERT_TRUE(book->save());
    }

    // Deletes the record in another program, abtool.
    void deleteElsewhere(const QString &uniqueId)
    {
        QProcess process;
        process.start(QStringLiteral(ABTOOL_PATH),
                      {QStringLiteral("--db"), databasePath(), QStringLiteral("delete"), uniqueId});
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    }

    QStringList m_people;
    QString m_friends;
};

TEST_F(DeletedElsewhereTest, ASaveNeverBringsBackARecordDeletedAfterItWasRead)
{
    struct Case
    {
        const char *name;
        bool group;
        // The deletion was read in before the save, with the change here still unsaved.
        bool readInFirst;
    };
    static constexpr Case kCases[] = {
        {"person, deletion not read in", false, false},
        {"person, deletion read in", false, true},
        {"group, deletion not read in", true, false},
        {"group, deletion read in", true, true},
    };
    for (const Case &test : kCases) {
        SCOPED_TRACE(test.name);
        seed();
        LogCapture log;
        auto book = openBook(100, QStringLiteral("agent"));
        const QString changed = test.group ? m_friends : m_people.at(0);
        if (test.group) {
            ASSERT_TRUE(book->groupForUniqueId(m_friends)->addMember(
                book->personForUniqueId(m_people.at(1))));
        } else {
            const PersonPtr ann = book->personForUniqueId(changed);
            ann->setValueForProperty(QStringLiteral("linked"), kABNoteProperty);
            ASSERT_TRUE(ann->setImageData(QByteArray("picture")));
        }
        // Another record changed in the same save is written as ever.
        book->personForUniqueId(m_people.at(1))
            ->setValueForProperty(QStringLiteral("Bobby"), kABFirstNameProperty);
        deleteElsewhere(changed);
        if (test.readInFirst)
            book->checkForExternalChanges();
        QSignalSpy saved(book.get(), &AddressBook::databaseChanged);

        ASSERT_TRUE(book->save());
        EXPECT_FALSE(book->recordForUniqueId(changed));
        ASSERT_EQ(saved.size(), 1);
        EXPECT_FALSE(saved.first()
                         .first()
                         .toMap()
                         .value(kABUpdatedRecords)
                         .toStringList()
                         .contains(changed));
        EXPECT_TRUE(log.lines().join(u'\n').contains(
            changed + QStringLiteral(" was deleted by another program")))
            << log.lines().join(u'\n').toStdString();
        auto reopened = openBook(300);
        EXPECT_FALSE(reopened->recordForUniqueId(changed));
        EXPECT_EQ(
            reopened->personForUniqueId(m_people.at(1))->valueForProperty(kABFirstNameProperty),
            QVariant(QStringLiteral("Bobby")));
        // A picture without its record would make every backup of the book unrestorable.
        EXPECT_EQ(rowsFor(databasePath(), "images", changed), 0);
        EXPECT_EQ(rowsFor(databasePath(), "records", changed), 0);
    }
}

// A save that wrote nothing but changes to records deleted meanwhile tells the others of no
// change: an entry with no record stands for a restore, which drops their unsaved changes.
TEST_F(DeletedElsewhereTest, ASaveOfOnlyDeletedRecordsLeavesTheOthersUnsavedChangesAlone)
{
    auto writer = openBook(100, QStringLiteral("agent"));
    auto other = openBook(200, QStringLiteral("Tolvane"));
    writer->personForUniqueId(m_people.at(0))
        ->setValueForProperty(QStringLiteral("Anna"), kABFirstNameProperty);
    other->personForUniqueId(m_people.at(1))
        ->setValueForProperty(QStringLiteral("Bobby"), kABFirstNameProperty);
    deleteElsewhere(m_people.at(0));

    ASSERT_TRUE(writer->save());
    other->checkForExternalChanges();
    ASSERT_TRUE(other->save());
    auto reopened = openBook(300);
    EXPECT_FALSE(reopened->recordForUniqueId(m_people.at(0)));
    EXPECT_EQ(reopened->personForUniqueId(m_people.at(1))->valueForProperty(kABFirstNameProperty),
              QVariant(QStringLiteral("Bobby")));
}

// Records made here are inserted whatever the others saved meanwhile.
TEST_F(DeletedElsewhereTest, ARecordMadeHereIsInsertedAfterAnotherProgramsDeletion)
{
    auto book = openBook(100, QStringLiteral("agent"));
    const PersonPtr cy = Person::create();
    cy->setValueForProperty(QStringLiteral("Cy"), kABFirstNameProperty);
    ASSERT_TRUE(book->addRecord(cy));
    deleteElsewhere(m_people.at(0));
    ASSERT_TRUE(book->save());

    auto reopened = openBook(300);
    EXPECT_TRUE(reopened->personForUniqueId(cy->uniqueId()));
    EXPECT_FALSE(reopened->recordForUniqueId(m_people.at(0)));
}
