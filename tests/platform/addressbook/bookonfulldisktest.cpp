#include "storedrows.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "tests/support/nearlyfullfolder.h"

#include <QDir>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

bool holdsTable(const QString &path, const QString &table)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *query = nullptr;
    bool holds = false;
    if (sqlite3_open(QFile::encodeName(path).constData(), &db) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE name = ?1", -1, &query,
                           nullptr) == SQLITE_OK) {
        const QByteArray name = table.toUtf8();
        sqlite3_bind_text(query, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        holds = sqlite3_step(query) == SQLITE_ROW;
    }
    sqlite3_finalize(query);
    sqlite3_close(db);
    return holds;
}

// A book written by the version before the table of cleared damaged records, opened where the
// disk has no room for that table: it is read all the same, the table is made at the first save
// that can, and a save the disk refuses says why.
TEST(BookOnAFullDiskTest, ABookThatCannotTakeItsNewTableOpensAndARefusalNamesTheReason)
{
    NearlyFullFolder disk(1024 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.skipReason());
    const QString path = QDir(disk.path()).filePath(QStringLiteral("AddressBook.sqlite"));
    QString someone;
    {
        AddressBook book(path, 100, QStringLiteral("Tolvane"));
        ASSERT_TRUE(book.isOpen()) << book.errorString().toStdString();
        for (int i = 0; i < 20; ++i) {
            const PersonPtr person = Person::create();
            person->setValueForProperty(QStringLiteral("Person %1").arg(i), kABFirstNameProperty);
            book.addRecord(person);
            someone = person->uniqueId();
        }
        ASSERT_TRUE(book.save());
    }
    ASSERT_TRUE(storedrows::runSql(path, QStringLiteral("DROP TABLE cleared_damaged")));
    // Room for the shared memory file of the log, not for the table.
    ASSERT_TRUE(disk.fillUntilFree(40 * 1024));

    AddressBook book(path, 100, QStringLiteral("Tolvane"));
    ASSERT_TRUE(book.isOpen()) << book.errorString().toStdString();
    EXPECT_EQ(book.people().size(), 21);
    EXPECT_FALSE(book.wasClearedAsDamaged(someone));

    ASSERT_TRUE(disk.fillUntilFree(0));
    book.addRecord(Person::create());
    EXPECT_FALSE(book.save());
    EXPECT_TRUE(book.errorString().contains(QStringLiteral("disk is full")))
        << book.errorString().toStdString();
    EXPECT_TRUE(book.errorString().contains(path)) << book.errorString().toStdString();

    ASSERT_TRUE(disk.makeRoom());
    ASSERT_TRUE(book.save()) << book.errorString().toStdString();
    EXPECT_TRUE(holdsTable(path, QStringLiteral("cleared_damaged")));
    ASSERT_TRUE(book.removeRecord(book.personForUniqueId(someone)));
    EXPECT_TRUE(book.save());
    EXPECT_FALSE(book.wasClearedAsDamaged(someone));
}

// The address book tool tells why it cannot open a book on a full disk.
TEST(BookOnAFullDiskTest, TheToolNamesWhyItCannotOpenTheBook)
{
    NearlyFullFolder disk(1024 * 1024);
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.skipReason());
    const QString path = QDir(disk.path()).filePath(QStringLiteral("AddressBook.sqlite"));
    {
        AddressBook book(path, 100, QStringLiteral("Tolvane"));
        ASSERT_TRUE(book.isOpen());
    }
    ASSERT_TRUE(storedrows::runSql(path, QStringLiteral("DROP TABLE cleared_damaged")));
    ASSERT_TRUE(disk.fillUntilFree(0));
    QProcess process;
    process.start(QStringLiteral(ABTOOL_PATH),
                  {QStringLiteral("--db"), path, QStringLiteral("set"), QStringLiteral("x"),
                   kABFirstNameProperty, QStringLiteral("y")});
    ASSERT_TRUE(process.waitForFinished(60000));
    const QString err = QString::fromUtf8(process.readAllStandardError());
    EXPECT_NE(process.exitCode(), 0);
    const QString last = err.trimmed().split(u'\n').last();
    EXPECT_TRUE(last.startsWith(QStringLiteral("abtool: ")));
    EXPECT_GT(last.size(), QStringLiteral("abtool: ").size() + 10) << err.toStdString();
}

} // namespace
