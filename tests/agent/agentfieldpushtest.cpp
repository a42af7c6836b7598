// The real agent program, abtool and the loopback server: a phone renames a person while the book
// changes the person's job title; Google ends with both, on either protocol.
#include "tests/agent/agentpeopletest.h"
#include "tests/support/google/anotherclient.h"

#include "google/push/pushkeys.h"
#include "platform/defaults/userdefaults.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString kPhoneTitle = QStringLiteral("Renamed ByPhone");

class AgentFieldPushTest : public AgentPeopleTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        if (GetParam()) {
            AgentPeopleTest::SetUp();
            storeSignedInCredential();
        } else {
            AgentTest::SetUp();
            storePassword();
        }
        setMainPreference(pushkeys::autoABStrict, false);
    }

    void TearDown() override
    {
        if (agent.state() != QProcess::NotRunning) {
            agent.kill();
            agent.waitForFinished(5000);
        }
        if (GetParam())
            AgentPeopleTest::TearDown();
        else
            AgentTest::TearDown();
    }

    GDataEntryContactPtr contactTitled(const QString &title)
    {
        for (const GDataEntryContactPtr &contact : serverContacts())
            if (contact->title() == title)
                return contact;
        return nullptr;
    }

    static QString jobOf(const GDataEntryContactPtr &contact)
    {
        QString job;
        if (contact)
            for (const GDataOrganization &organization : contact->organizations())
                job = organization.orgTitle.value_or(job);
        return job;
    }

    QProcess agent;
};

TEST_P(AgentFieldPushTest, ThePhonesRenameAndTheBooksNewJobTitle_BothReachGoogle)
{
    agent.start(QStringLiteral(AGENT_PATH), {});
    ASSERT_TRUE(agent.waitForStarted(10000));
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    const QStringList people = importPeople(QStringLiteral("Pushed"), 2);
    ASSERT_EQ(people.size(), 2);
    ASSERT_TRUE(runUntil([this] { return serverContactTitles().size() == 2; }, 60000));
    ASSERT_TRUE(runUntilServerQuiet(90000));

    GDataEntryContactPtr contact = contactTitled(QStringLiteral("P0000 Pushed"));
    ASSERT_TRUE(contact);
    const QString contactID = contact->identifier();
    contact->setTitle(kPhoneTitle);
    const QString failed =
        anotherclient::updateContact(server.baseUrl(), kAccount, kPassword, *contact);
    ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();

    ASSERT_FALSE(
        abtool({QStringLiteral("set"), people[0], QStringLiteral("JobTitle"), "Manager"}).isNull());
    ASSERT_TRUE(runUntil([this] { return jobOf(contactTitled(kPhoneTitle)) == "Manager"; }, 60000))
        << serverContactTitles().join(u',').toStdString() << " "
        << jobOf(contactTitled(QStringLiteral("P0000 Pushed"))).toStdString();
    ASSERT_TRUE(runUntilServerQuiet(90000));
    contact = contactTitled(kPhoneTitle);
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->identifier(), contactID);
    EXPECT_EQ(jobOf(contact), QStringLiteral("Manager"));
    QStringList titles = serverContactTitles();
    titles.sort();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("P0001 Pushed"), kPhoneTitle}));
}

INSTANTIATE_TEST_SUITE_P(Protocols, AgentFieldPushTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "People" : "Atom");
                         });

} // namespace
