/*
 * Runs the shared keychain proxy against the test session's real keyring, adding, finding and
 * rewriting generic and internet password items. Each test checks what the call returns, the
 * status it reports, the lines it logs through the captured log and the change signals it emits.
 * Items are looked up again after each write, so the checks read what the keyring stores rather
 * than what the object holds. Labels are read back through the keyring's command-line tool,
 * because a found item reads none. Every fixture uses its own service and server names, so
 * parallel tests never meet each other's items.
 */
#include "foundation/keychain/emkeychainproxy.h"
#include "tests/support/logcapture.h"

#include <QProcess>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kHttps = 0x68747073; // 'htps'

// Tests share the keyring of the test session and run side by side, so each keeps its items under
// a service (or server) name of its own.
class KeychainProxyTest : public ::testing::Test
{
protected:
    // The proxy is one shared object, so state set on it, such as error logging, reaches every
    // test until reset.
    EMKeychainProxy &proxy = EMKeychainProxy::sharedProxy();
    const QString service = QStringLiteral("tolvane-test-") + QUuid::createUuid().toString();
    const QString server =
        QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".example.com");
    // Tests expect no lines here unless error logging is on or an add collides with an existing
    // item.
    LogCapture log;
};

TEST_F(KeychainProxyTest, GenericPassword_AddFindAndChange)
{
    auto added = proxy.addGenericKeychainItemForService(service, "me@example.com", "first");
    ASSERT_TRUE(added);
    EXPECT_EQ(added->serviceName(), service);
    EXPECT_EQ(added->username(), "me@example.com");
    EXPECT_EQ(added->password(), "first");

    // The write goes through to the keyring: the fresh find below reads the new password from the
    // store.
    ASSERT_TRUE(added->setPassword("second"));
    // Starting at Failed shows that the find itself set Success.
    KeychainStatus status = KeychainStatus::Failed;
    auto found = proxy.genericKeychainItemForService(service, "me@example.com", &status);
    ASSERT_TRUE(found);
    EXPECT_EQ(status, KeychainStatus::Success);
    EXPECT_EQ(found->password(), "second");
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(KeychainProxyTest, InternetPassword_AddFindAndChange)
{
    auto added = proxy.addInternetKeychainItemForServer(server, "me", "first", "/m8", 443, kHttps);
    ASSERT_TRUE(added);
    ASSERT_TRUE(added->setPassword("second"));
    auto found = proxy.internetKeychainItemForServer(server, "me", "/m8", 443, kHttps);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->password(), "second");
    EXPECT_EQ(found->server(), server);
    EXPECT_EQ(found->path(), "/m8");
    EXPECT_EQ(found->port(), 443);
    EXPECT_EQ(found->protocol(), kHttps);
    // Port and path are part of the lookup: the same server and account with port 80 or path
    // /other find nothing.
    EXPECT_FALSE(proxy.internetKeychainItemForServer(server, "me", "/m8", 80, kHttps));
    EXPECT_FALSE(proxy.internetKeychainItemForServer(server, "me", "/other", 443, kHttps));
}

TEST_F(KeychainProxyTest, InternetFindWithoutPath_SearchesTheEmptyPathAndKeepsPathMissing)
{
    // Stored with an empty path and port 0; a null path in the find matches that item, yet the
    // found item's path stays null rather than empty.
    ASSERT_TRUE(proxy.addInternetKeychainItemForServer(server, "me", "pw", "", 0, kHttps));
    auto found = proxy.internetKeychainItemForServer(server, "me", QString(), 0, kHttps);
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->path().isNull());
}

// A missing service, server or username, or an empty password for an internet item, answers null
// before reaching the keyring, so nothing is logged.
TEST_F(KeychainProxyTest, MissingArguments_AnswerNullWithoutLogging)
{
    // Starting at Success shows that the failed find wrote ItemNotFound.
    KeychainStatus status = KeychainStatus::Success;
    EXPECT_FALSE(proxy.genericKeychainItemForService(service, "", &status));
    EXPECT_EQ(status, KeychainStatus::ItemNotFound);
    EXPECT_FALSE(proxy.internetKeychainItemForServer("", "me", "", 0, kHttps));
    EXPECT_FALSE(proxy.internetKeychainItemForServer(server, "", "", 0, kHttps));
    EXPECT_FALSE(proxy.addGenericKeychainItemForService("", "me", "pw"));
    EXPECT_FALSE(proxy.addGenericKeychainItemForService(service, "", "pw"));
    EXPECT_FALSE(proxy.addInternetKeychainItemForServer(server, "me", "", "", 0, kHttps));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST_F(KeychainProxyTest, FindOfMissingItem_AnswersNotFoundAndLogsOnlyWhenAsked)
{
    KeychainStatus status = KeychainStatus::Success;
    EXPECT_FALSE(proxy.genericKeychainItemForService(service, "nobody", &status));
    EXPECT_EQ(status, KeychainStatus::ItemNotFound);
    EXPECT_TRUE(log.lines().isEmpty());

    // Turned off again at once because the proxy is shared by every test.
    proxy.setLogsErrors(true);
    EXPECT_FALSE(proxy.genericKeychainItemForService(service, "nobody"));
    proxy.setLogsErrors(false);
    // The logged line names the method in selector form, followed by the keyring's own not-found
    // text.
    EXPECT_EQ(log.lines(), QStringList{"Error (genericKeychainItemForService:withUsername:) - The "
                                       "specified item could not be found in the keychain."});
}

TEST_F(KeychainProxyTest, AddOverExistingItem_AnswersNullLogsAndKeepsThePassword)
{
    ASSERT_TRUE(proxy.addGenericKeychainItemForService(service, "me", "kept"));
    // A second add under the same service and account is refused and logged, and the first
    // password stays stored.
    EXPECT_FALSE(proxy.addGenericKeychainItemForService(service, "me", "other"));
    EXPECT_EQ(log.lines(), QStringList{"Error (addGenericKeychainItemForService:withUsername:"
                                       "password:) - The specified item already exists in the "
                                       "keychain."});
    EXPECT_EQ(proxy.genericKeychainItemForService(service, "me")->password(), "kept");
}

TEST_F(KeychainProxyTest, SetPassword_NullIsRefusedANewValueNotifiesOnce)
{
    auto item = proxy.addGenericKeychainItemForService(service, "me", "old");
    ASSERT_TRUE(item);
    QSignalSpy changes(item.get(), &EMKeychainItem::passwordChanged);
    // A null password is refused without a signal; a changed value emits passwordChanged exactly
    // once.
    EXPECT_FALSE(item->setPassword(QString()));
    EXPECT_EQ(item->password(), "old");
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(item->setPassword("new"));
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(KeychainProxyTest, PasswordOutsideAscii_ReadsBackEqual)
{
    // Includes a character outside the Basic Multilingual Plane, which QString holds as a
    // surrogate pair, so the round trip covers multi-unit characters.
    const QString password = QStringLiteral("Pässwörd – ключ 🔑");
    auto item = proxy.addGenericKeychainItemForService(service, "añadido", password);
    ASSERT_TRUE(item);
    EXPECT_EQ(proxy.genericKeychainItemForService(service, "añadido")->password(), password);
    ASSERT_TRUE(item->setPassword(password + u'!'));
    EXPECT_EQ(proxy.genericKeychainItemForService(service, "añadido")->password(), password + u'!');
}

TEST_F(KeychainProxyTest, ChangedAttributes_MoveTheStoredPassword)
{
    auto generic = proxy.addGenericKeychainItemForService(service, "old", "pw");
    ASSERT_TRUE(generic);
    // Renaming the username and the service moves the stored password: the old key finds nothing,
    // and a later password write lands under the new key.
    ASSERT_TRUE(generic->setUsername("new"));
    ASSERT_TRUE(generic->setServiceName(service + "-2"));
    EXPECT_FALSE(proxy.genericKeychainItemForService(service, "old"));
    EXPECT_EQ(proxy.genericKeychainItemForService(service + "-2", "new")->password(), "pw");
    ASSERT_TRUE(generic->setPassword("changed"));
    EXPECT_EQ(proxy.genericKeychainItemForService(service + "-2", "new")->password(), "changed");

    auto internet = proxy.addInternetKeychainItemForServer(server, "me", "pw", "/a", 80, kHttps);
    ASSERT_TRUE(internet);
    // Path, port, protocol and server are all rewritten; only the lookup built from every new
    // value finds the password.
    ASSERT_TRUE(internet->setPath("/b"));
    ASSERT_TRUE(internet->setPort(8080));
    ASSERT_TRUE(internet->setProtocol(0x68747470)); // 'http'
    ASSERT_TRUE(internet->setServer("new." + server));
    EXPECT_FALSE(proxy.internetKeychainItemForServer(server, "me", "/a", 80, kHttps));
    EXPECT_EQ(proxy.internetKeychainItemForServer("new." + server, "me", "/b", 8080, 0x68747470)
                  ->password(),
              "pw");
}

TEST_F(KeychainProxyTest, WriteThatFails_AnswersNoKeepsNewValueInObjectAndStoredPasswords)
{
    auto mine = proxy.addGenericKeychainItemForService(service, "mine", "my password");
    ASSERT_TRUE(proxy.addGenericKeychainItemForService(service, "taken", "their password"));
    ASSERT_TRUE(mine);
    QSignalSpy changes(mine.get(), &EMKeychainItem::usernameChanged);
    // Renaming onto a taken username answers false, yet the object keeps the new name and emits
    // usernameChanged once, while both stored passwords stay as they were.
    EXPECT_FALSE(mine->setUsername("taken"));
    EXPECT_EQ(mine->username(), "taken");
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(proxy.genericKeychainItemForService(service, "mine")->password(), "my password");
    EXPECT_EQ(proxy.genericKeychainItemForService(service, "taken")->password(), "their password");
}

// The labels the keyring shows for the items kept under the service and account, as the keyring's
// own command-line tool reads them.
QStringList keyringLabels(const QString &service, const QString &account)
{
    // Searches every item whose server attribute is the service and whose user attribute is the
    // account, and collects the text after each "label = " line of the output.
    QProcess tool;
    tool.start("secret-tool", {"search", "--all", "server", service, "user", account});
    // After ten seconds without an answer, a marker string is returned so the comparison fails
    // showing that value.
    if (!tool.waitForFinished(10000))
        return {"<secret-tool did not answer>"};
    QStringList labels;
    const QString text = QString::fromUtf8(tool.readAllStandardOutput());
    for (const QString &line : text.split(u'\n'))
        if (line.startsWith("label = "))
            labels << line.mid(8);
    return labels;
}

// The label is set on the keyring's item, and stays there when the password or an attribute of
// the item is written again; an item found reads none of its own.
TEST_F(KeychainProxyTest, Label_IsTheKeyringItemsAndStaysThroughOtherWrites)
{
    const QString label = QStringLiteral("Tolvane – Google-Konto ключ");
    auto generic = proxy.addGenericKeychainItemForService(service, "me", "pw");
    ASSERT_TRUE(generic);
    // A newly added item has a null label until one is set.
    EXPECT_TRUE(generic->label().isNull());
    QSignalSpy changes(generic.get(), &EMKeychainItem::labelChanged);
    ASSERT_TRUE(generic->setLabel(label));
    EXPECT_EQ(generic->label(), label);
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(keyringLabels(service, "me"), QStringList{label});

    ASSERT_TRUE(generic->setPassword("changed"));
    EXPECT_EQ(keyringLabels(service, "me"), QStringList{label});
    ASSERT_TRUE(generic->setUsername("you"));
    // The label follows the item to its new username, and the old username keeps none.
    EXPECT_EQ(keyringLabels(service, "you"), QStringList{label});
    EXPECT_TRUE(keyringLabels(service, "me").isEmpty());
    // A found item reads a null label even though the keyring holds one.
    EXPECT_TRUE(proxy.genericKeychainItemForService(service, "you")->label().isNull());

    auto internet = proxy.addInternetKeychainItemForServer(server, "me", "pw", "/m8", 443, kHttps);
    ASSERT_TRUE(internet);
    ASSERT_TRUE(internet->setLabel(label));
    ASSERT_TRUE(internet->setPort(8443));
    // After the port changes to 8443 the item is found under the service attribute that
    // internetItemRef builds from the new values, still carrying the label.
    EXPECT_EQ(keyringLabels(internetItemRef(server, "me", "/m8", 8443, kHttps).service, "me"),
              QStringList{label});
}

TEST(KeychainProxy, SharedProxy_IsOneObject)
{
    // Each call answers the same object, which is why settings made on it carry over between
    // calls.
    EXPECT_EQ(&EMKeychainProxy::sharedProxy(), &EMKeychainProxy::sharedProxy());
}

} // namespace
