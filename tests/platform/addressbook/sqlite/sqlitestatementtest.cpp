#include "platform/addressbook/sqlite/sqlitestatement.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

TEST(SqliteStatement, TextsReadBackAsTheyWereBound)
{
    // ASCII texts take a shorter way than others: a character past ASCII anywhere, in a full
    // word of eight bytes or in the bytes after the last, must still be decoded.
    const QString texts[] = {
        QString(),
        QStringLiteral("ABPerson-7d1f0c"),
        QStringLiteral("12345678"),
        QStringLiteral("1234567ë"),
        QStringLiteral("12345678ë"),
        QStringLiteral("ë2345678abc"),
        QStringLiteral("Zoë Łukasz"),
        QString::fromUtf8("\xf0\x9f\x93\x87 cards"),
    };
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE items (name TEXT)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    for (const QString &text : texts) {
        {
            SqliteStatement insert(db, "INSERT INTO items (name) VALUES (?1)");
            insert.bind(1, text);
            ASSERT_TRUE(insert.run());
        }
        SqliteStatement read(db, "SELECT name FROM items ORDER BY rowid DESC LIMIT 1");
        ASSERT_TRUE(read.next());
        EXPECT_EQ(read.text(0), text);
    }
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
}
