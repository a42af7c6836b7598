#include "addressbookfixture.h"
#include "recorddamages.h"
#include "storedrows.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/sqlite/recordcodec.h"
#include "tests/support/logcapture.h"

#include <QFile>

namespace {

using recorddamages::Damage;
using recorddamages::kDamages;
using storedrows::runSql;

class DamagedRecordTest : public AddressBookFixture
{
protected:
    void TearDown() override { AddressBook::setDamagedRecordsHandler({}); }

    // A book of people, all in one group; the identifier of the one in the middle.
    QString bookOfPeople(int count)
    {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(databasePath() + suffix);
        auto book = openBook();
        const GroupPtr friends = Group::create();
        friends->setValueForProperty(QStringLiteral("Friends"), kABGroupNameProperty);
        book->addRecord(friends);
        QString middle;
        for (int i = 0; i < count; ++i) {
            const PersonPtr person = Person::create();
            person->setValueForProperty(QStringLiteral("P%1").arg(i), kABFirstNameProperty);
            book->addRecord(person);
            friends->addMember(person);
            if (i == count / 2)
                middle = person->uniqueId();
        }
        EXPECT_TRUE(book->save());
        m_groupId = friends->uniqueId();
        return middle;
    }

    QString m_groupId;
};

} // namespace

// Every other record is read; the damaged one is named with what is known of it, in the log and
// to the program's handler, and a save of the rest leaves its row exactly as it was, its place in
// its group included.
TEST_F(DamagedRecordTest, ADamagedRecordIsLeftOutAndKeptAsItIsStored)
{
    for (const Damage &damage : kDamages) {
        SCOPED_TRACE(damage.label);
        const QString damagedId = bookOfPeople(30);
        ASSERT_TRUE(runSql(databasePath(), damage.sql.arg(damagedId)));
        const QString before = storedrows::row(databasePath(), damagedId);
        QStringList told;
        AddressBook::setDamagedRecordsHandler([&told](const AddressBook &book) {
            for (const DamagedRecord &damaged : book.damagedRecords())
                told << damaged.uniqueId;
        });
        const LogCapture log;
        // The body too large to be a record is never read: SQLite itself makes no room for it.
        sqlite3_memory_highwater(1);

        auto book = openBook(200, QStringLiteral("agent"));
        EXPECT_LT(sqlite3_memory_highwater(0), RecordCodec::kMaxStoredBytes / 4);
        ASSERT_TRUE(book->isOpen()) << book->errorString().toStdString();
        EXPECT_EQ(book->people().size(), 30); // and Me
        EXPECT_FALSE(book->recordForUniqueId(damagedId));
        ASSERT_EQ(book->damagedRecords().size(), 1);
        const DamagedRecord damaged = book->damagedRecords().front();
        EXPECT_EQ(damaged.uniqueId, damagedId);
        EXPECT_EQ(damaged.kind, damage.kind);
        EXPECT_TRUE(damaged.reason.contains(damage.reason)) << damaged.reason.toStdString();
        EXPECT_EQ(told, QStringList{damagedId});
        AddressBook::setDamagedRecordsHandler({});
        EXPECT_TRUE(log.lines().join(u'\n').contains(damagedId))
            << log.lines().join(u'\n').toStdString();

        // A save of its group and of another person writes nothing over it.
        const GroupPtr group = book->groupForUniqueId(m_groupId);
        ASSERT_TRUE(group);
        group->setValueForProperty(QStringLiteral("Friends and family"), kABGroupNameProperty);
        book->people().front()->setValueForProperty(QStringLiteral("Changed"), kABLastNameProperty);
        ASSERT_TRUE(book->save());
        book.reset();
        EXPECT_EQ(storedrows::row(databasePath(), damagedId), before);
        auto reopened = openBook(300);
        EXPECT_TRUE(reopened->groupForUniqueId(m_groupId)->memberIds().contains(damagedId));
        EXPECT_EQ(reopened->people().size(), 30);
        EXPECT_EQ(reopened->damagedRecords().size(), 1);
    }
}

// A record another program's save leaves damaged leaves the book here as it would at an open;
// once a program removes it on purpose, every program forgets it, and its row and its place in
// its group are gone.
TEST_F(DamagedRecordTest, DamageAndRemovalSavedElsewhereAreReadIn)
{
    for (const Damage &damage : kDamages) {
        SCOPED_TRACE(damage.label);
        const QString damagedId = bookOfPeople(5);
        auto reader = openBook(100);
        QStringList told;
        AddressBook::setDamagedRecordsHandler([&told, &reader](const AddressBook &book) {
            if (&book != reader.get())
                return;
            QStringList ids;
            for (const DamagedRecord &damaged : book.damagedRecords())
                ids << damaged.uniqueId;
            told << ids.join(u',');
        });
        {
            auto writer = openBook(200, QStringLiteral("agent"));
            writer->personForUniqueId(damagedId)->setValueForProperty(QStringLiteral("Changed"),
                                                                      kABLastNameProperty);
            ASSERT_TRUE(writer->save());
        }
        ASSERT_TRUE(runSql(databasePath(), damage.sql.arg(damagedId)));

        reader->checkForExternalChanges();
        EXPECT_FALSE(reader->recordForUniqueId(damagedId));
        ASSERT_EQ(reader->damagedRecords().size(), 1);
        EXPECT_TRUE(reader->damagedRecords().front().reason.contains(damage.reason))
            << reader->damagedRecords().front().reason.toStdString();
        EXPECT_EQ(told, QStringList{damagedId});

        {
            auto remover = openBook(300, QStringLiteral("abtool"));
            ASSERT_TRUE(remover->removeDamagedRecord(damagedId));
            EXPECT_FALSE(remover->isDamagedRecord(damagedId));
            ASSERT_TRUE(remover->save());
        }
        reader->checkForExternalChanges();
        EXPECT_FALSE(reader->isDamagedRecord(damagedId));
        EXPECT_TRUE(reader->wasClearedAsDamaged(damagedId));
        EXPECT_EQ(told, (QStringList{damagedId, QString()}));
        EXPECT_TRUE(storedrows::row(databasePath(), damagedId).isEmpty());
        EXPECT_FALSE(reader->groupForUniqueId(m_groupId)->memberIds().contains(damagedId));
        AddressBook::setDamagedRecordsHandler({});
        reader.reset();
        auto reopened = openBook(400);
        EXPECT_TRUE(reopened->damagedRecords().isEmpty());
        EXPECT_EQ(reopened->groupForUniqueId(m_groupId)->memberIds().size(), 4);
    }
}
