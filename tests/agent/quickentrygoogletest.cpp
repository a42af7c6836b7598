// The quick entry's save to Google, against the loopback server: the tag of a contact created by
// hand, the system groups the preferences choose and the group chosen in the panel; and with both
// targets and the push on, a contact that reaches Google once, through the push exactly when the
// push takes the new record.
#include "tests/agent/agenttest.h"

#include "addressbook/google/linkproperties.h"
#include "agent/quickentrycontroller.h"
#include "agent/statusappdelegate.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pushkeys.h"
#include "google/push/tickedgroups.h"
#include "google/upload/googleelementkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/scripting/agentcommands.h"

#include <QDBusConnection>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class QuickEntryGoogleTest : public AgentTest
{
protected:
    void SetUp() override
    {
        AgentTest::SetUp();
        server.seedGroups(kAccount, {GDataEntryContactGroup::contactGroupEntryWithTitle(
                                        QStringLiteral("Book Club"))});
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setBool(false, QStringLiteral("gmUpdateIncludeCreateDate"));
        defaults.setBool(false, QStringLiteral("abUpdateIncludeCreateDate"));
        ASSERT_TRUE(startAndLogIn());
    }

    // Opens the panel, names the contact and saves it to Google alone.
    void saveToGoogleOnly(const QString &last, const QString &notes, const QString &googleGroup)
    {
        delegate->newContact();
        QuickEntryController *entry = delegate->quickEntry();
        ASSERT_TRUE(entry);
        entry->setAddToGoogleContacts(true);
        entry->setAddToAddressBook(false);
        entry->setValue("nameDict.first", "Grace");
        entry->setValue("nameDict.last", last);
        entry->setValue("googleGroup", googleGroup);
        entry->setValue("notes", notes);
        entry->saveNewGoogleContact();
    }

    GDataEntryContactPtr waitForServerContact(const QString &title)
    {
        GDataEntryContactPtr found;
        runUntil([&] {
            const GDataFeedPtr feed = server.entries(kAccount, GDataEntryBase::Kind::Contact);
            for (const GDataEntryPtr &entry : feed ? feed->entries() : std::vector<GDataEntryPtr>{})
                if (!entry->isDeleted() && entry->title() == title)
                    found = std::static_pointer_cast<GDataEntryContact>(entry);
            return found != nullptr;
        });
        return found;
    }

    // The groups of the contact's memberships: a system group by its id ("Family"), any other
    // by its title.
    QStringList groupsOf(const GDataEntryContact &contact)
    {
        const GDataFeedPtr groups = server.entries(kAccount, GDataEntryBase::Kind::ContactGroup);
        QStringList names;
        for (const auto &info : contact.groupMembershipInfos()) {
            if (info.deleted)
                continue;
            for (const GDataEntryPtr &entry : groups->entries()) {
                const auto &group = static_cast<const GDataEntryContactGroup &>(*entry);
                if (group.identifier() == info.href)
                    names << group.systemGroup().value_or(group.title().value_or(QString()));
            }
        }
        names.sort();
        return names;
    }
};

} // namespace

// The system groups come from the preferences, the user group from the panel; My Contacts, which
// any new contact may join, is left out of the comparison.
TEST_F(QuickEntryGoogleTest, GoogleOnly_JoinsTheChosenSystemGroupsAndTheChosenGroup)
{
    struct Case
    {
        const char *last;
        bool family, friends, coworkers;
        QString googleGroup;
        QStringList expected;
    };
    const Case cases[] = {
        {"Family", true, false, true, "Book Club", {"Book Club", "Coworkers", "Family"}},
        {"Friends", false, true, false, QuickEntryController::kNoGroup, {"Friends"}},
        {"Alone", false, false, false, QuickEntryController::kNoGroup, {}},
        {"Club", false, false, false, "Book Club", {"Book Club"}},
    };
    const qsizetype peopleBefore = AddressBook::shared()->people().size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last);
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setBool(c.family, QStringLiteral("family"));
        defaults.setBool(c.friends, QStringLiteral("friends"));
        defaults.setBool(c.coworkers, QStringLiteral("coworkers"));
        saveToGoogleOnly(c.last, {}, c.googleGroup);
        const GDataEntryContactPtr contact =
            waitForServerContact(QStringLiteral("Grace ") + c.last);
        ASSERT_TRUE(contact);
        QStringList groups = groupsOf(*contact);
        groups.removeAll(QStringLiteral("Contacts"));
        EXPECT_EQ(groups, c.expected);
    }
    EXPECT_EQ(AddressBook::shared()->people().size(), peopleBefore); // Google alone
}

// The tag of a contact created by hand: "(%GAcct)" in the preference stands for the manual entry;
// appended after an empty line when the notes have text, and only when tagging is on.
TEST_F(QuickEntryGoogleTest, GoogleOnly_NotesCarryTheCreationTag)
{
    struct Case
    {
        const char *last;
        QString tag;
        bool doTag;
        QString notes;
        QString expected; // as Google keeps it, with line feeds
    };
    const Case cases[] = {
        {"One", "(%GAcct)", true, "Met at the fair", "Met at the fair\n\nsource: manual entry"},
        {"Two", "by (%GAcct) here", true, "", "source: manual entry"},
        {"Three", "from the fair", true, "Met", "Met\n\nfrom the fair"},
        {"Four", "(%GAcct)", false, "Met", "Met"},
        {"Five", "", true, "Met", "Met"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.last);
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setString(c.tag, QStringLiteral("gmTagForCreatedRecords"));
        defaults.setBool(c.doTag, QStringLiteral("gmDoTagCreatedRecords"));
        saveToGoogleOnly(c.last, c.notes, QuickEntryController::kNoGroup);
        const GDataEntryContactPtr contact =
            waitForServerContact(QStringLiteral("Grace ") + c.last);
        ASSERT_TRUE(contact);
        EXPECT_EQ(contact->content(), std::optional<QString>(c.expected));
    }
}

// Both targets with the push on: the book takes the contact with the book's tag, and Google gets
// it through the push, once.
TEST_F(QuickEntryGoogleTest, BothTargetsWithThePushOn_BookHasItAndGoogleHasItOnce)
{
    UserDefaults::standard().setString("(%GAcct)", QStringLiteral("abTagForCreatedRecords"));
    delegate->newContact();
    QuickEntryController *entry = delegate->quickEntry();
    ASSERT_TRUE(entry);
    entry->setAddToGoogleContacts(true);
    entry->setAddToAddressBook(true);
    entry->setValue("nameDict.first", "Grace");
    entry->setValue("nameDict.last", "Both");
    entry->setValue("notes", "Met");
    entry->saveNewGoogleContact();

    PersonPtr saved;
    for (const PersonPtr &person : AddressBook::shared()->people())
        if (person->valueForProperty(kABLastNameProperty).toString() == QLatin1String("Both"))
            saved = person;
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->valueForProperty(kABNoteProperty).toString(),
              QStringLiteral("Met\r\rsource:manual entry"));
    ASSERT_TRUE(waitForServerContact(QStringLiteral("Grace Both")));
    QTest::qWait(1500);
    EXPECT_EQ(serverContactTitles().count(QStringLiteral("Grace Both")), 1);
}

// Both targets with the push on and the agent in push mode 2: the new record's groups decide
// whether the push takes it or the panel sends it; either way Google has it once and the book
// record is linked to it. Watched is ticked, Inner lies inside it, Other is not ticked.
TEST_F(QuickEntryGoogleTest, BothTargetsInPushModeTwo_TheRecordsGroupsDecideWhoSendsIt)
{
    const auto addGroup = [](const QString &name) {
        const GroupPtr group = Group::create();
        group->setValueForProperty(name, kABGroupNameProperty);
        AddressBook::shared()->addRecord(group);
        return group;
    };
    const GroupPtr watched = addGroup("Watched");
    const GroupPtr inner = addGroup("Inner");
    addGroup("Other");
    ASSERT_TRUE(watched->addSubgroup(inner));
    ASSERT_TRUE(AddressBook::shared()->save());
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setInteger(2, pushkeys::autoABPushMode);
    ASSERT_TRUE(tickedgroups::write({watched->uniqueId()}));
    delegate->loadAutoABGroups();
    const QString noGroup = QuickEntryController::kNoGroup;
    const struct
    {
        QString group;
        bool selectedOnly, nested, noGroupRecords;
        bool pushed;
    } cases[] = {
        {"Watched", true, false, false, true}, {"Other", true, false, false, false},
        {"Other", false, false, false, true},  {"Inner", true, false, false, false},
        {"Inner", true, true, false, true},    {noGroup, true, false, false, false},
        {noGroup, true, false, true, true},    {noGroup, false, false, false, false},
    };
    QStringList titles;
    for (const auto &c : cases) {
        const QString last = QStringLiteral("Case%1").arg(titles.size());
        titles << QStringLiteral("Grace ") + last;
        SCOPED_TRACE(QStringLiteral("%1: %2%3%4%5")
                         .arg(last, c.group, QString(c.selectedOnly ? ", ticked groups only" : ""),
                              QString(c.nested ? ", nested" : ""),
                              QString(c.noGroupRecords ? ", no group" : ""))
                         .toStdString());
        defaults.setBool(c.selectedOnly, pushkeys::autoABUsesSelectedGroups);
        defaults.setBool(c.nested, googlekeys::autoABSelectedGroupsIncludeNestedGroups);
        defaults.setBool(c.noGroupRecords, pushkeys::autoABUsesContactsWithoutGroups);
        delegate->closeConfigure();
        delegate->newContact();
        QuickEntryController *entry = delegate->quickEntry();
        ASSERT_TRUE(entry);
        entry->setAddToGoogleContacts(true);
        entry->setAddToAddressBook(true);
        entry->setValue("nameDict.first", "Grace");
        entry->setValue("nameDict.last", last);
        entry->setValue("abGroup1", c.group);
        entry->saveNewGoogleContact();
        ASSERT_TRUE(waitForServerContact(titles.last()));
        ASSERT_TRUE(runUntil([this] { return !delegate->sharedABUpdateTool()->isPushing(); }));
        PersonPtr saved;
        for (const PersonPtr &person : AddressBook::shared()->people())
            if (person->valueForProperty(kABLastNameProperty).toString() == last)
                saved = person;
        ASSERT_TRUE(saved);
        // Sent by the push or by the panel, the record is linked to its contact.
        const GDataEntryContactPtr made = waitForServerContact(titles.last());
        EXPECT_TRUE(runUntil([&] {
            return saved->valueForProperty(AddressBookTool::contactIDPropertyName()).toString() ==
                   made->identifier();
        }));
        // The monitored contacts, by which the listener pushes the record's later changes and its
        // deletion, hold it exactly when the push took it.
        delegate->recordAutoABGroupKeys();
        EXPECT_EQ(delegate->monitoredContactIDs().contains(saved->uniqueId()), c.pushed);
    }
    QTest::qWait(1500);
    const QStringList onServer = serverContactTitles();
    for (const QString &title : std::as_const(titles))
        EXPECT_EQ(onServer.count(title), 1) << title.toStdString();
}

namespace {

// What a browser of the main program hears of the agent on the session bus: the accounts of its
// announcements, with whether the server held the contact at each.
class BrowserEar : public QObject
{
    Q_OBJECT

public:
    explicit BrowserEar(std::function<bool()> serverHasIt)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus,
                                              QStringLiteral("browser-ear")))
        , m_serverHasIt(std::move(serverHasIt))
    {
        m_bus.connect(QString(), agentcommands::kPath, agentcommands::kInterface,
                      agentcommands::kContactsPushed, this, SLOT(heard(QString)));
    }
    ~BrowserEar() override { QDBusConnection::disconnectFromBus(QStringLiteral("browser-ear")); }

    QStringList accounts;
    QList<bool> serverHadIt;

public slots:
    void heard(const QString &account)
    {
        accounts << account;
        serverHadIt << m_serverHasIt();
    }

private:
    QDBusConnection m_bus;
    std::function<bool()> m_serverHasIt;
};

} // namespace

// An open browser refreshes on the agent's announcement: a contact the quick entry sent itself is
// announced once Google has it, as the push's contacts are.
TEST_F(QuickEntryGoogleTest, GoogleOnly_AnOpenBrowserHearsOfTheContactOnceGoogleHasIt)
{
    BrowserEar ear(
        [this] { return serverContactTitles().contains(QStringLiteral("Grace Announced")); });
    saveToGoogleOnly(QStringLiteral("Announced"), {}, QuickEntryController::kNoGroup);
    ASSERT_TRUE(runUntil([&] { return !ear.accounts.isEmpty(); }));
    QTest::qWait(500);
    EXPECT_EQ(ear.accounts, QStringList{kAccount});
    EXPECT_EQ(ear.serverHadIt, QList<bool>{true});
}

// The quick entry writes a new contact's address as the push and the editor write it: in its
// country's layout, the postcode before the town in Germany.
TEST_F(QuickEntryGoogleTest, GoogleOnly_TheAddressIsWrittenInTheLayoutOfItsCountry)
{
    delegate->newContact();
    QuickEntryController *entry = delegate->quickEntry();
    ASSERT_TRUE(entry);
    entry->setAddToGoogleContacts(true);
    entry->setAddToAddressBook(false);
    entry->setSelectedTab("work");
    entry->processExpressString(QStringLiteral("Grace Köln\nHeidestraße 19\n51147 Köln\nGermany"));
    entry->saveNewGoogleContact();
    const GDataEntryContactPtr made = waitForServerContact(QStringLiteral("Grace Köln"));
    ASSERT_TRUE(made);
    ASSERT_EQ(made->postalAddresses().size(), 1u);
    EXPECT_EQ(made->postalAddresses().front().stringValue,
              QStringLiteral("Heidestraße 19\n51147 Köln\nGermany"));
}

#include "quickentrygoogletest.moc"
