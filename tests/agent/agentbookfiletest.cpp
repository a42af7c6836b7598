// The agent's start on a book file it cannot open, or that SQLite's check finds damaged.

#include "tests/agent/agenttest.h"

#include "agent/agentkeys.h"
#include "agent/agenttexts.h"
#include "platform/addressbook/addressbook.h"
#include "platform/ui/damagedrecordnotice.h"
#include "tests/platform/addressbook/indexdamage.h"
#include "tests/platform/addressbook/storedrows.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

namespace {

QByteArray digestOf(const QString &path)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const QString &suffix : {QString(), QStringLiteral("-wal")}) {
        QFile file(path + suffix);
        if (file.open(QIODevice::ReadOnly))
            digest.addData(file.readAll());
    }
    return digest.result().toHex();
}

// A book that cannot be opened holds no Me record either: the agent names the book's own reason.
TEST_F(AgentTest, ABookThatCannotBeOpenedStopsTheAgentWithItsReason)
{
    AddressBook::closeShared();
    const QString path = AddressBook::databasePath();
    ASSERT_TRUE(storedrows::writeNoise(path));
    EXPECT_FALSE(startAgent());
    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().at(0).prompt.message, agenttexts::addressBookNotOpened);
    EXPECT_NE(prompter.shown().at(0).prompt.message, agenttexts::noMeRecord);
    EXPECT_TRUE(prompter.shown().at(0).prompt.informativeText.contains(path))
        << prompter.shown().at(0).prompt.informativeText.toStdString();
    EXPECT_EQ(terminations, 1);
    AddressBook::closeShared();
}

// A damaged file: the agent starts on what it reads, says so once, and writes nothing into it.
TEST_F(AgentTest, ADamagedBookFileIsToldOnceAndNeverWrittenInto)
{
    ASSERT_EQ(importPeople(QStringLiteral("Person"), 300).size(), 300);
    AddressBook::closeShared();
    const QString path = AddressBook::databasePath();
    const QList<qint64> leaves = indexdamage::pages(path, "leaf");
    ASSERT_GT(leaves.size(), 1);
    ASSERT_TRUE(indexdamage::changePage(path, leaves.at(1), [](QByteArray &page) {
        page.fill('\0');
        return true;
    }));
    const QByteArray damaged = digestOf(path);
    damagedrecordnotice::install(agentkeys::kApplicationName);

    storePassword();
    ASSERT_TRUE(startAgent());
    EXPECT_TRUE(AddressBook::shared()->isReadOnly());
    // The record the new book made for its user and the fixture's Me record as well.
    EXPECT_EQ(AddressBook::shared()->people().size(), 302);
    runUntil([] { return false; }, 1000);
    QStringList messages;
    for (const auto &shown : prompter.shown())
        messages << shown.prompt.message;
    EXPECT_EQ(
        messages.count(QStringLiteral("Agent Tolvane opened a damaged address book to read only")),
        1)
        << messages.join(u'\n').toStdString();
    delegate.reset();
    AddressBook::closeShared();
    AddressBook::setDamagedRecordsHandler({});
    EXPECT_EQ(digestOf(path), damaged);
}

} // namespace
