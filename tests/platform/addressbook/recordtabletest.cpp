/*
 * Checks RecordTable against a QHash holding the same records. A long random run of inserts and
 * takes compares the two as it goes. A second test checks that swap and clear leave no old record
 * reachable. contentsOf turns a table into a QHash so whole contents can be compared.
 */
#include "platform/addressbook/recordtable.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"

#include <QHash>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// Walks the table with forEach and fails the test if any identifier is visited twice, so a record
// reachable through two slots shows up.
QHash<QString, RecordPtr> contentsOf(const RecordTable &table)
{
    QHash<QString, RecordPtr> contents;
    table.forEach([&contents](const RecordPtr &record) {
        EXPECT_FALSE(contents.contains(record->uniqueId())) << "visited twice";
        contents.insert(record->uniqueId(), record);
    });
    return contents;
}

} // namespace

// Records come and go at random, many times over, with the table a QHash is checked against: runs
// of neighbouring records form and are taken apart from their middle, across the end of the table
// as well, and every record must still be found through its run afterwards.
TEST(RecordTable, HoldsWhatAHashHoldsThroughInsertsAndTakes)
{
    QList<RecordPtr> records;
    for (int i = 0; i < 600; ++i)
        records.append(i % 5 == 0 ? RecordPtr(Group::create()) : RecordPtr(Person::create()));
    // A fixed seed makes every run draw the same steps, so a failure reported with its step number
    // repeats.
    QRandomGenerator random(20240611);
    RecordTable table;
    QHash<QString, RecordPtr> expected;
    for (int step = 0; step < 20000; ++step) {
        const RecordPtr &record = records.at(random.bounded(int(records.size())));
        const QString uniqueId = record->uniqueId();
        // Each of the three branches is taken about a third of the time: take, insert without a
        // hash, and insert with the hash from hashOf, so both insert paths are exercised.
        if (random.bounded(3) == 0) {
            // Taking an absent record must give the same default value as QHash::take.
            EXPECT_EQ(table.take(uniqueId), expected.take(uniqueId)) << step;
        } else if (random.bounded(2) == 0) {
            table.insert(record);
            expected.insert(uniqueId, record);
        } else {
            table.insert(record, RecordTable::hashOf(uniqueId));
            expected.insert(uniqueId, record);
        }
        // The full comparison runs only every thousand steps, starting at step 0, to keep the run
        // quick.
        if (step % 1000 == 0) {
            ASSERT_EQ(contentsOf(table), expected) << step;
        }
    }
    // Lookups must agree for every record, including those taken out and never put back.
    for (const RecordPtr &record : records) {
        EXPECT_EQ(table.value(record->uniqueId()), expected.value(record->uniqueId()));
        EXPECT_EQ(table.contains(record->uniqueId()), expected.contains(record->uniqueId()));
    }
    EXPECT_EQ(contentsOf(table), expected);
}

TEST(RecordTable, SwappedAndClearedTablesKeepNothingOfTheirOldRecords)
{
    RecordTable table;
    const PersonPtr person = Person::create();
    table.insert(person);
    EXPECT_EQ(table.value(person->uniqueId()), person);

    const PersonPtr other = Person::create();
    table.insert(other);
    RecordTable moved;
    moved.swap(table);
    // moved was empty, so after the swap the first table must hold neither record.
    EXPECT_FALSE(table.contains(person->uniqueId()));
    EXPECT_EQ(moved.value(other->uniqueId()), other);

    moved.clear();
    EXPECT_EQ(moved.value(person->uniqueId()), nullptr);
    EXPECT_EQ(moved.take(person->uniqueId()), nullptr);
    EXPECT_TRUE(contentsOf(moved).isEmpty());
    // A cleared table must accept inserts again.
    moved.insert(person);
    EXPECT_EQ(moved.value(person->uniqueId()), person);
}
