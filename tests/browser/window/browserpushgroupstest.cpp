// The browser window of the main program over the application delegate's push selection, its
// Reload item and what the agent's push and the New Contact sheet send, against the loopback
// server.
#include "app/menus/commandkeys.h"
#include "app/windows/windowfactory.h"
#include "browser/models/contactarraycontroller.h"
#include "browser/models/grouparraycontroller.h"
#include "browser/toolbar/browsertoolbar.h"
#include "browser/toolbar/toolbaritems.h"
#include "browser/window/browserwindowcontroller.h"
#include "google/engine/googlecontacttool.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/searchelement.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/scripting/agentcommands.h"
#include "tests/support/app/mainprogramtest.h"

#include <QAction>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The browser is open once it shows this many rows, which matches the generated contacts.
constexpr int kContacts = 5;

// The group has only a title, so it matches a book group by name alone.
GDataEntryPtr googleGroup(const QString &title)
{
    auto group = std::make_shared<GDataEntryContactGroup>();
    group->setTitle(title);
    return group;
}

// The first window of the launch is the browser: three people in the book, five contacts on
// Google, and the book's groups "Golfers" (plain) and "Lees" (smart), named like Google groups.
class BrowserPushGroupsTest : public MainProgramTest
{
protected:
    void SetUp() override
    {
        MainProgramTest::SetUp();
        windowfactory::setMaker(WindowController::Kind::Browser,
                                [] { return std::make_unique<BrowserWindowController>(); });
        storePassword(kPassword);
        server.generateContacts(kAccount, kContacts);
        // Golfers and Lees share names with the book's groups made below, while Chess exists only
        // on Google.
        server.seedGroups(kAccount,
                          {googleGroup("Golfers"), googleGroup("Lees"), googleGroup("Chess")});
        for (int i = 0; i < 3; ++i) {
            const PersonPtr person = Person::create();
            person->setValueForProperty(QStringLiteral("Reader%1").arg(i), kABFirstNameProperty);
            // The last name makes each of the three people a member of the Lees smart group.
            person->setValueForProperty(QStringLiteral("Lee"), kABLastNameProperty);
            ASSERT_TRUE(AddressBook::shared()->addRecord(person));
        }
        golfers = Group::create();
        golfers->setValueForProperty(QStringLiteral("Golfers"), kABGroupNameProperty);
        AddressBook::shared()->addRecord(golfers);
        // The smart group matches every person whose last name equals "Lee".
        lees = Group::createSmartGroup(
            SearchElement::forProperty(RecordClass::Person, kABLastNameProperty, {}, {},
                                       QStringLiteral("Lee"), SearchElement::Comparison::Equal));
        lees->setValueForProperty(QStringLiteral("Lees"), kABGroupNameProperty);
        AddressBook::shared()->addRecord(lees);
        // The book is saved before the program starts, so the browser sees both groups at launch.
        ASSERT_TRUE(AddressBook::shared()->save());
        UserDefaults::standard().setInteger(1, QStringLiteral("systemGroupUseAll"));
    }
    BrowserWindowController *browser() const
    {
        return qobject_cast<BrowserWindowController *>(delegate->googleBrowserWindowController());
    }
    bool openBrowser()
    {
        // Waiting for every contact ensures the groups have also been loaded before a test reads
        // their types.
        return startProgram() && runUntil([this] {
                   return browser() && browser()->contactArrayController() &&
                          browser()->contactArrayController()->rowCount() == kContacts;
               });
    }
    QString typeOf(const QString &name) const
    {
        for (const GroupRow &row : browser()->groupArrayController()->groupArray()) {
            if (row.groupName == name)
                return row.groupType;
        }
        // An empty string means no row has the name.
        return QString();
    }

    // The agent's announcement of a push it ended, as it sends it on the bus.
    static void announcePush(const QString &account)
    {
        // The signal carries the account whose push ended as its only argument.
        QDBusMessage signal = QDBusMessage::createSignal(
            agentcommands::kPath, agentcommands::kInterface, agentcommands::kContactsPushed);
        signal << account;
        QDBusConnection::sessionBus().send(signal);
    }
    int shownContacts() const { return browser()->contactArrayController()->rowCount(); }

    GroupPtr golfers;
    GroupPtr lees;
};

TEST_F(BrowserPushGroupsTest, GoogleGroupsPushedFromTheAddressBookShowAsBoundRows)
{
    UserDefaults &defaults = UserDefaults::standard();
    pushmode::choose(pushmode::kEveryChange);
    // The saved push selection names the book groups by unique identifier.
    defaults.setObject(QStringList{golfers->uniqueId(), lees->uniqueId()},
                       commandkeys::autoABGroupKeys);
    ASSERT_TRUE(openBrowser());
    // With pushing on, the pushed smart group shows as "d", the pushed plain group as "e", and the
    // Google-only group as "f".
    EXPECT_EQ(typeOf("Lees"), "d");
    EXPECT_EQ(typeOf("Golfers"), "e");
    EXPECT_EQ(typeOf("Chess"), "f");
}

TEST_F(BrowserPushGroupsTest, AGroupLeftOutOfASavedSelectionIsNotBound)
{
    UserDefaults &defaults = UserDefaults::standard();
    pushmode::choose(pushmode::kEveryChange);
    defaults.setObject(QStringList{lees->uniqueId()}, commandkeys::autoABGroupKeys);
    ASSERT_TRUE(openBrowser());
    EXPECT_EQ(typeOf("Lees"), "d");
    // A group missing from the saved selection shows as "f", like a group that exists only on
    // Google.
    EXPECT_EQ(typeOf("Golfers"), "f");
}

TEST_F(BrowserPushGroupsTest, WithTheAutomaticPushOffPushedGroupsArePlain)
{
    UserDefaults &defaults = UserDefaults::standard();
    pushmode::setPushOn(false);
    defaults.setObject(QStringList{golfers->uniqueId(), lees->uniqueId()},
                       commandkeys::autoABGroupKeys);
    ASSERT_TRUE(openBrowser());
    // With pushing off, both groups show as "f" even though the selection names them.
    EXPECT_EQ(typeOf("Lees"), "f");
    EXPECT_EQ(typeOf("Golfers"), "f");
}

TEST_F(BrowserPushGroupsTest, TheReloadItemRefetchesThroughTheBrowsersEngine)
{
    ASSERT_TRUE(openBrowser());
    // The first fetch must finish, and its requests be cleared, so that only the Reload item's
    // requests are counted.
    ASSERT_TRUE(runUntil([this] { return !requestsTo("/m8/feeds/contacts/").isEmpty(); }));
    QTest::qWait(300);
    server.clearRequestLog();
    QAction *const reload = browser()->toolbar()->item(toolbaritems::reload);
    ASSERT_NE(reload, nullptr);
    reload->trigger();
    EXPECT_TRUE(runUntil([this] {
        // Reload must fetch both the groups feed and the contacts feed.
        return !requestsTo("/m8/feeds/groups/").isEmpty() &&
               !requestsTo("/m8/feeds/contacts/").isEmpty();
    }));
}

// The browser of the account shows what the agent sent, once the agent says its push ended,
// without the browser's Refresh; a browser of another account fetches nothing for it.
TEST_F(BrowserPushGroupsTest, TheBrowserOfTheAccountShowsWhatTheAgentSent)
{
    ASSERT_TRUE(openBrowser());
    ASSERT_TRUE(runUntil([this] { return !requestsTo("/m8/feeds/contacts/").isEmpty(); }));
    QTest::qWait(300);
    // The extra contact is seeded after the first fetch, so it shows only if the browser fetches
    // again.
    server.seedContacts(kAccount, {GDataEntryContact::contactEntryWithTitle("Pushed One")});
    server.clearRequestLog();
    announcePush(QStringLiteral("someone.else@example.com"));
    QTest::qWait(1000);
    // After a second of waiting, an announcement for another account has caused no contacts fetch
    // and no new row.
    EXPECT_TRUE(requestsTo("/m8/feeds/contacts/").isEmpty());
    EXPECT_EQ(shownContacts(), kContacts);

    // The account is sent upper-cased, and the browser still fetches, so the account comparison
    // ignores case.
    announcePush(delegate->appGoogleContactTool()->user().toUpper());
    EXPECT_TRUE(runUntil([this] { return shownContacts() == kContacts + 1; }));
}

// The New Contact sheet's own send shows in the browser it was opened on, without its Refresh.
TEST_F(BrowserPushGroupsTest, TheNewContactSheetsOwnSendShowsInTheBrowser)
{
    ASSERT_TRUE(openBrowser());
    saveNewContact(browser(), QStringLiteral("Sent"), false, true);
    // The new contact appears as one more row without any reload.
    EXPECT_TRUE(runUntil([this] { return shownContacts() == kContacts + 1; }));
}

} // namespace
