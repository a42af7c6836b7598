// The real agent pushes a thousand new people on the People protocol while another program deletes
// some of them: the people deleted stay deleted, whatever the agent writes back to its records.
// A contact another client deleted is made again for an edit the book made after the agent saw
// the deletion, whatever the clock said then.

#include "tests/agent/agentpeopletest.h"
#include "tests/support/google/anotherclient.h"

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

// Another client deletes a person's contact; the book then edits the person twice: once before
// the agent sees the deletion, which makes nothing again, and once after it with the clock set
// ten minutes back, which is still an edit made after the deletion was seen: the contact is made
// again, with that edit.
class AgentDeletedContactTest : public AgentOnEitherProtocolTest
{
protected:
    // The job titles of the server's contacts.
    QStringList jobTitles()
    {
        QStringList titles;
        for (const GDataEntryContactPtr &contact : serverContacts())
            for (const GDataOrganization &organization : contact->organizations())
                titles << organization.orgTitle.value_or(QString());
        return titles;
    }
};

TEST_P(AgentDeletedContactTest, AnEditWithTheClockSetBackAfterTheDeletionWasSeen_MakesItAgain)
{
    agent.start(QStringLiteral(AGENT_PATH), {});
    ASSERT_TRUE(agent.waitForStarted(10000));
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    const QStringList people = importPushed(QStringLiteral("Gone"), 1);
    ASSERT_EQ(people.size(), 1);

    const std::vector<GDataEntryContactPtr> contacts = serverContacts();
    ASSERT_EQ(contacts.size(), 1u);
    ASSERT_EQ(anotherclient::deleteContact(server.baseUrl(), kAccount, kPassword, *contacts[0]),
              QString());
    server.clearRequestLog();
    ASSERT_FALSE(
        abtool({QStringLiteral("set"), people[0], QStringLiteral("JobTitle"), "Pilot"}).isNull());
    ASSERT_TRUE(runUntil([this] { return !server.requestLog().isEmpty(); }, 30000));
    ASSERT_TRUE(runUntilServerQuiet(90000));
    ASSERT_TRUE(serverContactTitles().isEmpty()) << serverContactTitles().join(u',').toStdString();

    ASSERT_FALSE(abtoolWithClockSetBack(QStringLiteral("-10m"),
                                        {QStringLiteral("set"), people[0],
                                         QStringLiteral("JobTitle"), QStringLiteral("Captain")})
                     .isNull())
        << "abtool failed, or libfaketime is not installed (scripts/setup installs it)";
    EXPECT_TRUE(
        runUntil([this] { return jobTitles() == QStringList{QStringLiteral("Captain")}; }, 60000))
        << jobTitles().join(u',').toStdString();
    ASSERT_TRUE(runUntilServerQuiet(90000));
    EXPECT_EQ(serverContactTitles(), QStringList{QStringLiteral("P0000 Gone")});
}

INSTANTIATE_TEST_SUITE_P(Protocols, AgentDeletedContactTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "People" : "Atom");
                         });

} // namespace
