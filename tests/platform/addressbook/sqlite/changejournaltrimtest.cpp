#include "platform/addressbook/sqlite/changejournal.h"
#include "platform/addressbook/sqlite/sqlitestatementcache.h"

#include <QSet>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

namespace {

const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, QTimeZone::utc());

class ChangeJournalTrimTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, ChangeJournal::createTableSql(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        cache = std::make_unique<SqliteStatementCache>(db);
        journal = std::make_unique<ChangeJournal>(cache.get());
    }
    void TearDown() override
    {
        journal.reset();
        cache.reset();
        EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
    }

    qint64 append(const QDateTime &time, const QStringList &updated,
                  const QStringList &deleted = {}, const QString &token = QStringLiteral("main"))
    {
        JournalEntry entry;
        entry.time = time;
        entry.processName = QStringLiteral("Tolvane");
        entry.senderToken = token;
        entry.updated = updated;
        entry.deleted = deleted;
        const std::optional<qint64> sequence = journal->append(entry);
        EXPECT_TRUE(sequence);
        return sequence.value_or(0);
    }
    QList<qint64> keptSequences() const
    {
        QList<qint64> kept;
        for (const JournalEntry &entry : journal->entriesAfter(0))
            kept << entry.sequence;
        return kept;
    }
    bool clear()
    {
        return sqlite3_exec(db,
                            "DELETE FROM changelog; DELETE FROM journal_readers;"
                            " DELETE FROM journal_state; DELETE FROM sqlite_sequence",
                            nullptr, nullptr, nullptr) == SQLITE_OK;
    }

    sqlite3 *db = nullptr;
    std::unique_ptr<SqliteStatementCache> cache;
    std::unique_ptr<ChangeJournal> journal;
};

// Five saves, made 30, 20 and 9 days ago, now, and with a clock 20 days behind: the clock never
// decides. Entries go only below the position every reader has passed, never the newest, and a
// reader behind the first kept entry is told that it missed some.
TEST_F(ChangeJournalTrimTest, DropsOnlyBelowEveryReadersPositionWhateverTheClockSays)
{
    const QList<QDateTime> times = {kNow.addDays(-30), kNow.addDays(-20), kNow.addDays(-9), kNow,
                                    kNow.addDays(-20)};
    const struct
    {
        const char *name;
        QList<QPair<QString, qint64>> readers;
        QList<qint64> kept;
        qint64 firstPositionNamed;
    } cases[] = {
        {"no reader: nothing goes", {}, {1, 2, 3, 4, 5}, 0},
        {"one reader", {{"agent", 3}}, {3, 4, 5}, 2},
        {"the lowest reader holds the rest", {{"other", 2}, {"agent", 4}}, {2, 3, 4, 5}, 1},
        {"a reader moves on", {{"agent", 2}, {"agent", 5}}, {5}, 4},
        {"a reader beyond the journal: the newest stays", {{"agent", 9}}, {5}, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(clear());
        journal = std::make_unique<ChangeJournal>(cache.get());
        for (int i = 0; i < times.size(); ++i)
            append(times[i], {QStringLiteral("r%1").arg(i + 1)});
        for (const auto &[reader, position] : c.readers)
            ASSERT_TRUE(journal->setReaderPosition(reader, position));
        EXPECT_EQ(keptSequences(), c.kept);
        for (qint64 position = 0; position <= 5; ++position) {
            SCOPED_TRACE(position);
            EXPECT_EQ(journal->missesEntriesAfter(position), position < c.firstPositionNamed);
            EXPECT_EQ(journal->recordsSavedBetween(position, 5).has_value(),
                      position >= c.firstPositionNamed);
        }
    }
}

// Entries an earlier version dropped by their age left no account: the oldest entry kept tells.
TEST_F(ChangeJournalTrimTest, EntriesDroppedByAnEarlierVersionAreStillMissed)
{
    for (int i = 1; i <= 4; ++i)
        append(kNow, {QStringLiteral("r%1").arg(i)});
    ASSERT_EQ(sqlite3_exec(db, "DELETE FROM changelog WHERE seq < 3", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_TRUE(journal->missesEntriesAfter(1));
    EXPECT_FALSE(journal->missesEntriesAfter(2));
    // A reader that trims nothing more keeps the account.
    ASSERT_TRUE(journal->setReaderPosition(QStringLiteral("agent"), 1));
    EXPECT_TRUE(journal->missesEntriesAfter(1));
    ASSERT_TRUE(journal->compactIfDue(journal->lastSequence() + 5000));
    EXPECT_TRUE(journal->missesEntriesAfter(1));
    EXPECT_FALSE(journal->missesEntriesAfter(2));
}

// Saves of 40 records over and over while no reader moves: the journal keeps about one entry per
// record, and from every position a reader still learns each record saved after it, by its last
// change (a deletion stays a deletion). A change of the whole book stays where it was.
TEST_F(ChangeJournalTrimTest, CompactionKeepsOneEntryPerRecordAndEveryRecordNamed)
{
    constexpr int kRecords = 40;
    constexpr int kSaves = 1500;
    // The records saved after each position, and the kind of each one's last change, as the
    // saves were made.
    QList<QMap<QString, QString>> after(kSaves + 2);
    const auto note = [&](qint64 sequence, const QString &id, const QString &kind) {
        for (qint64 position = 0; position < sequence; ++position)
            after[position].insert(id, kind);
    };
    qint64 wholeBook = 0;
    for (int i = 0; i < kSaves; ++i) {
        const QString id = QStringLiteral("r%1").arg(i * 7 % kRecords);
        if (i == 700) {
            JournalEntry restore;
            restore.time = kNow;
            restore.processName = QStringLiteral("abtool");
            wholeBook = journal->append(restore).value_or(0);
            ASSERT_GT(wholeBook, 0);
            continue;
        }
        // Every 50th save deletes its record, another saves two at once.
        if (i % 50 == 49) {
            note(append(kNow, {}, {id}), id, QStringLiteral("deleted"));
        } else if (i % 3 == 0) {
            const QString other = QStringLiteral("r%1").arg((i + 1) % kRecords);
            const qint64 sequence = append(kNow, {id, other});
            note(sequence, id, QStringLiteral("updated"));
            note(sequence, other, QStringLiteral("updated"));
        } else {
            note(append(kNow, {id}), id, QStringLiteral("updated"));
        }
    }
    const qint64 last = journal->lastSequence();
    ASSERT_EQ(last, kSaves);
    ASSERT_TRUE(journal->compactIfDue(last));

    const QList<qint64> kept = keptSequences();
    EXPECT_LE(kept.size(), kRecords + 1);
    EXPECT_TRUE(kept.contains(wholeBook));
    EXPECT_EQ(kept.back(), last);
    for (qint64 position = 0; position <= last; ++position) {
        SCOPED_TRACE(position);
        const std::optional<JournalEntry> named = journal->recordsSavedBetween(position, last);
        ASSERT_TRUE(named);
        QMap<QString, QString> kinds;
        for (const QString &id : named->updated)
            kinds.insert(id, QStringLiteral("updated"));
        for (const QString &id : named->deleted)
            kinds.insert(id, QStringLiteral("deleted"));
        EXPECT_EQ(kinds, after[position]);
    }
    // Entries cut down may have held another program's save of a record.
    EXPECT_TRUE(journal->holdsOtherSendersAfter(0, QStringLiteral("main")));
    EXPECT_FALSE(journal->holdsOtherSendersAfter(last, QStringLiteral("main")));
}

// Compaction waits for a thousand entries, and then for as many as it last kept.
TEST_F(ChangeJournalTrimTest, CompactionRunsOnlyOnceEnoughEntriesFollowTheLast)
{
    for (int i = 0; i < 999; ++i)
        append(kNow, {QStringLiteral("same")});
    ASSERT_TRUE(journal->compactIfDue(journal->lastSequence()));
    EXPECT_EQ(keptSequences().size(), 999);
    append(kNow, {QStringLiteral("same")});
    ASSERT_TRUE(journal->compactIfDue(journal->lastSequence()));
    EXPECT_EQ(keptSequences(), QList<qint64>{1000});
}

} // namespace
