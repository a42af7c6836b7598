// The real agent pushes a thousand new people on the People protocol while another program deletes
// some of them: the people deleted stay deleted, whatever the agent writes back to its records.

#include "tests/agent/agentpeopletest.h"

#include "platform/addressbook/addressbook.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"

#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

namespace {

class AgentDeletedPeopleTest : public AgentPeopleTest
{
protected:
    void SetUp() override
    {
        AgentPeopleTest::SetUp();
        storeSignedInCredential();
    }

    void TearDown() override
    {
        if (agent.state() != QProcess::NotRunning) {
            agent.kill();
            agent.waitForFinished(5000);
        }
        AgentPeopleTest::TearDown();
    }

    QProcess agent;
};

TEST_F(AgentDeletedPeopleTest, PeopleDeletedWhileTheAgentPushesThemStayDeleted)
{
    constexpr int kPeople = 1000;
    constexpr int kDeleted = 50;
    agent.start(QStringLiteral(AGENT_PATH), {});
    ASSERT_TRUE(agent.waitForStarted(10000));
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));

    // Each batch is answered a little late, so the deletes fall among the push's write-backs.
    server.injectFault(QStringLiteral("batchCreateContacts"), 0, 20, 1000, false, "POST");
    const QStringList people = importPeople(QStringLiteral("Pushed"), kPeople);
    ASSERT_EQ(people.size(), kPeople);
    ASSERT_TRUE(runUntil(
        [this] { return !server.requestsTo(QStringLiteral("batchCreateContacts")).isEmpty(); },
        60000));
    QStringList deleted;
    for (int i = 0; i < kDeleted; ++i) {
        deleted.append(people.at(i * (kPeople / kDeleted)));
        ASSERT_FALSE(abtool({QStringLiteral("delete"), deleted.last()}).isNull());
    }

    // The push is over once Google holds every person that was not deleted.
    ASSERT_TRUE(
        runUntil([this] { return serverContactTitles().size() >= kPeople - kDeleted; }, 180000))
        << serverContactTitles().size();
    EXPECT_TRUE(busprograms::quit(agentcommands::kBundleIdentifier));
    ASSERT_TRUE(agent.waitForFinished(30000));

    AddressBook book(AddressBook::databasePath(), 1, QStringLiteral("check"));
    ASSERT_TRUE(book.isOpen()) << book.errorString().toStdString();
    QStringList back;
    for (const QString &uniqueId : std::as_const(deleted))
        if (book.recordForUniqueId(uniqueId))
            back.append(uniqueId);
    EXPECT_EQ(back.size(), 0) << "deleted people back in the book: " << back.size() << " of "
                              << kDeleted;
    const QSet<QString> gone(deleted.begin(), deleted.end());
    int kept = 0;
    for (const QString &uniqueId : people)
        kept += !gone.contains(uniqueId) && book.personForUniqueId(uniqueId) ? 1 : 0;
    EXPECT_EQ(kept, kPeople - kDeleted);
}

} // namespace
