// The real agent pushes a thousand new people on the People protocol while another program deletes
// some of them: the people deleted stay deleted, whatever the agent writes back to its records.

#include "tests/agent/agenttest.h"

#include "foundation/keychain/emkeychainproxy.h"
#include "google/engine/googlekeys.h"
#include "google/engine/googleoauthclient.h"
#include "model/push/abpushstatus.h"
#include "model/tolvanestoremodel.h"
#include "platform/addressbook/addressbook.h"
#include "platform/gdata/oauth/oauthcredential.h"
#include "platform/keychain/keychain.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"
#include "platform/store/managedobjectcontext.h"
#include "platform/store/persistentstore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString kClientId = QStringLiteral("tolvane-agent.apps.loopback");
const QString kClientSecret = QStringLiteral("agent-client-secret");

class AgentDeletedPeopleTest : public AgentTest
{
protected:
    void SetUp() override
    {
        AgentTest::SetUp();
        server.registerOAuthClient(kClientId, kClientSecret);
        setMainPreference(googlekeys::googleServiceProtocol, QStringLiteral("people"));
        setMainPreference(googlekeys::googleOAuthClientID, kClientId);
        ASSERT_TRUE(EMKeychainProxy::sharedProxy().addGenericKeychainItemForService(
            googleoauthclient::kKeychainService, kClientId, kClientSecret));
        // What the main program's sign-in leaves in the account's item.
        const GDataTestServer::MintedToken minted = server.mintToken(kAccount, kClientId);
        ASSERT_FALSE(minted.refreshToken.isEmpty());
        ASSERT_TRUE(EMKeychainProxy::sharedProxy().addGenericKeychainItemForService(
            keychainService, kAccount,
            serializeOAuthCredential(
                {kClientId, minted.refreshToken,
                 QStringLiteral("https://www.googleapis.com/auth/contacts")})));
    }

    void TearDown() override
    {
        if (agent.state() != QProcess::NotRunning) {
            agent.kill();
            agent.waitForFinished(5000);
        }
        keychain::deletePassword(genericItemRef(googleoauthclient::kKeychainService, kClientId));
        AgentTest::TearDown();
    }

    bool storeHoldsSnapshot()
    {
        StoreError error;
        auto store = PersistentStore::open(QDir(data.path()).filePath("Tolvane.store"),
                                           tolvaneStoreModel(), &error);
        if (!store)
            return false;
        ManagedObjectContext context(store);
        ABPushStatus *status = ABPushStatus::sharedABPushStatusInContext(context);
        return status && !status->abContactCount().isNull();
    }

    // abtool imports the people in one save; their identifiers.
    QStringList importPeople(int count)
    {
        QByteArray cards;
        for (int i = 0; i < count; ++i)
            cards += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Pushed;P%1;;;\r\n"
                                    "FN:P%1 Pushed\r\nEND:VCARD\r\n")
                         .arg(i, 4, 10, QChar(u'0'))
                         .toUtf8();
        const QString path = QDir(data.path()).filePath(QStringLiteral("pushed.vcf"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(cards);
        file.close();
        return abtool({QStringLiteral("import"), path}).split(u'\n', Qt::SkipEmptyParts);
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
    const QStringList people = importPeople(kPeople);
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
