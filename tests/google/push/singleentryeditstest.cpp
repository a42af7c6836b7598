/*
 * Tests the single-entry edits in two ways. The first group of tests builds a Google contact from
 * a browser panel's dictionary and checks its title, primary flags, IM protocols, postal addresses
 * and group memberships. The second group runs the engine's single requests against the loopback
 * server: group creation, contact insert and contact deletion, the prompts they show and the
 * contact fetches that follow. The panel helper supplies the keys every panel carries, so each
 * case names only the values it checks. The fixture's writes helper reads the server's request log
 * for the non-GET requests that reached a path.
 */
#include "google/push/singleentryedits.h"
#include "google/engine/googlecontacttool.h"
#include "google/lookups/contactlookups.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/gdata/gdataconstants.h"
#include "tests/support/google/browseredittest.h"

#include <QJsonObject>

#include <gtest/gtest.h>

#include <iterator>

namespace {

// Starts from empty first, last and nick names and empty notes, then lays the given values over
// them. A key such as "nameDict.first" lands in the nested name dictionary under the part after
// the dot, and any other key replaces the top-level entry as it is.
QVariantMap panel(const QVariantMap &values)
{
    QVariantMap dictionary{{"nameDict", QVariantMap{{"first", ""}, {"last", ""}, {"nick", ""}}},
                           {"notes", ""}};
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().startsWith("nameDict.")) {
            // value() hands back a copy of the nested map, so it is changed and then inserted
            // again under "nameDict".
            QVariantMap names = dictionary.value("nameDict").toMap();
            // mid(9) drops the nine characters of "nameDict.", so "nameDict.nick" becomes "nick".
            names.insert(it.key().mid(9), it.value());
            dictionary.insert("nameDict", names);
        } else {
            dictionary.insert(it.key(), it.value());
        }
    }
    return dictionary;
}

} // namespace

// The present name parts are joined by single spaces, with the nickname in double quotes between
// first and last, and a missing part leaves no extra space: a last name alone gives "Smith", not "
// Smith".
TEST(SingleEntryEdits, Titles_AreCleanedInBothForms)
{
    GoogleContactTool tool(GoogleContactTool::Role::Agent);
    struct Case
    {
        QVariantMap values;
        QString title;
    };
    const Case cases[] = {
        {{{"nameDict.first", "A"}, {"nameDict.nick", "B"}}, "A \"B\""},
        {{{"nameDict.last", "Smith"}}, "Smith"},
        {{{"nameDict.first", "Ann"}, {"nameDict.last", "Smith"}}, "Ann Smith"},
        {{{"nameDict.first", "Ann"}, {"nameDict.nick", "Nan"}, {"nameDict.last", "Smith"}},
         "Ann \"Nan\" Smith"},
    };
    // title() is optional; value_or turns a missing title into an empty string so the comparison
    // still runs.
    for (const Case &c : cases)
        EXPECT_EQ(singleentryedits::contactFromBrowserPanel(tool, panel(c.values), {})
                      ->title()
                      .value_or(QString()),
                  c.title);
}

TEST(SingleEntryEdits, PrimaryFlagsRelationsAndAddresses)
{
    GoogleContactTool tool(GoogleContactTool::Role::Agent);
    // With only home values, each list holds one entry and that entry is flagged primary; an IM
    // type of -1 reads back with the Google Talk protocol.
    const GDataEntryContactPtr onlyHome =
        singleentryedits::contactFromBrowserPanel(tool,
                                                  panel({{"homeEmail", "h@example.com"},
                                                         {"homePhone", "555"},
                                                         {"homeIM", "me"},
                                                         {"homeIMType", -1}}),
                                                  {});
    ASSERT_EQ(onlyHome->emailAddresses().size(), 1u);
    EXPECT_TRUE(onlyHome->emailAddresses()[0].primary);
    ASSERT_EQ(onlyHome->phoneNumbers().size(), 1u);
    EXPECT_TRUE(onlyHome->phoneNumbers()[0].primary);
    ASSERT_EQ(onlyHome->IMAddresses().size(), 1u);
    // The home handle reads back as the home handle.
    EXPECT_EQ(onlyHome->IMAddresses()[0].rel, QString::fromLatin1(kGDataContactHome));
    EXPECT_EQ(onlyHome->IMAddresses()[0].protocol, QString::fromLatin1(kGDataIMProtocolGoogleTalk));
    EXPECT_TRUE(onlyHome->IMAddresses()[0].primary);

    // With both work and home values, each list has two entries and only the first is primary; the
    // IM types 6 and 0 read back as Skype in the first entry and AIM in the second.
    const GDataEntryContactPtr both = singleentryedits::contactFromBrowserPanel(
        tool,
        panel({{"workEmail", "w@example.com"},
               {"homeEmail", "h@example.com"},
               {"workPhone", "1"},
               {"homePhone", "2"},
               {"workIM", "w"},
               {"workIMType", 6},
               {"homeIM", "h"},
               {"homeIMType", 0},
               {"workAddrDict", QVariantMap{{"street1", "1 Main St"},
                                            {"street2", "Suite 2"},
                                            {"city", "Springfield"},
                                            {"country", "USA"}}},
               {"homeAddrDict", QVariantMap{{"country", "USA"}}}}),
        {});
    EXPECT_TRUE(both->emailAddresses()[0].primary);
    EXPECT_FALSE(both->emailAddresses()[1].primary);
    EXPECT_TRUE(both->phoneNumbers()[0].primary);
    EXPECT_FALSE(both->phoneNumbers()[1].primary);
    EXPECT_EQ(both->IMAddresses()[0].protocol, QString::fromLatin1(kGDataIMProtocolSkype));
    EXPECT_EQ(both->IMAddresses()[1].protocol, QString::fromLatin1(kGDataIMProtocolAIM));
    EXPECT_FALSE(both->IMAddresses()[1].primary);
    // A country alone makes no address; the two street lines are kept, no separator of an empty
    // part is written.
    ASSERT_EQ(both->postalAddresses().size(), 1u);
    // State and postal code are absent, so the lines run street1, street2, city, country with no
    // blank line between them.
    EXPECT_EQ(both->postalAddresses()[0].stringValue,
              QStringLiteral("1 Main St\nSuite 2\nSpringfield\nUSA"));
    // Only the work dictionary yields an address, and that single address carries the primary
    // flag.
    EXPECT_TRUE(both->postalAddresses()[0].primary);
}

// A new contact's addresses are written in their country's layout, as the push and the editor
// write them, with the parts beside the text.
TEST(SingleEntryEdits, AddressesInTheLayoutOfTheirCountry)
{
    GoogleContactTool tool(GoogleContactTool::Role::Agent);
    const GDataEntryContactPtr entry = singleentryedits::contactFromBrowserPanel(
        tool,
        panel({{"homeAddrDict", QVariantMap{{"street1", "Heidestraße 19"},
                                            {"street2", ""},
                                            {"city", "Köln"},
                                            {"state", ""},
                                            {"postal", "51147"},
                                            {"country", "Germany"}}}}),
        {});
    ASSERT_EQ(entry->postalAddresses().size(), 1u);
    const GDataPostalAddress &address = entry->postalAddresses()[0];
    // For Germany the postal code comes before the city on one line, and the empty street2 and
    // state give no lines.
    EXPECT_EQ(address.stringValue, QStringLiteral("Heidestraße 19\n51147 Köln\nGermany"));
    EXPECT_EQ(address.rel, QString::fromLatin1(kGDataContactHome));
    // parts holds the structured fields beside the formatted text; the city and postal code are
    // checked there.
    ASSERT_TRUE(address.parts);
    EXPECT_EQ(address.parts->city, QStringLiteral("Köln"));
    EXPECT_EQ(address.parts->postalCode, QStringLiteral("51147"));
}

TEST(SingleEntryEdits, AllNeverBecomesAMembership)
{
    GoogleContactTool tool(GoogleContactTool::Role::Agent);
    // The group list mixes the name "All" with a group link; only the link is expected as a
    // membership, so "All" is skipped rather than added.
    const GDataEntryContactPtr entry = singleentryedits::contactFromBrowserPanel(
        tool, panel({}), {QStringLiteral("All"), QStringLiteral("http://groups/1")});
    std::vector<QString> hrefs;
    for (const GDataGroupMembershipInfo &info : entry->groupMembershipInfos())
        hrefs.push_back(info.href);
    EXPECT_EQ(hrefs, std::vector<QString>{QStringLiteral("http://groups/1")});
}

namespace {

// The engine's single requests against the loopback server.
class SingleEntryRequestsTest : public BrowserEditTest
{
protected:
    // Collects, in log order, the method of every logged request that is not a GET and whose URL
    // contains pathPart, so reads made along the way never count.
    QStringList writes(const QString &pathPart)
    {
        QStringList found;
        for (const QJsonValue &request : server.requestLog()) {
            const QJsonObject object = request.toObject();
            if (object.value("method").toString() != u"GET" &&
                object.value("url").toString().contains(pathPart))
                found << object.value("method").toString();
        }
        return found;
    }
};

TEST_F(SingleEntryRequestsTest, AnAddressBookGroupBecomesAGoogleGroupOfItsName)
{
    seedAndLogIn({}, 0);
    for (const QString &name : {QStringLiteral("Golf"), QString()}) {
        // The log is cleared for each name, so each name is judged only by its own requests.
        server.clearRequestLog();
        const GroupPtr group = Group::create();
        group->setValueForProperty(name, kABGroupNameProperty);
        singleentryedits::newGroupForABGroup(*engine, group);
        // The call waits for the answer itself.
        EXPECT_EQ(writes("/groups/"), name.isEmpty() ? QStringList() : QStringList{"POST"})
            << name.toStdString();
    }
    // After both names the server holds a group titled Golf.
    EXPECT_TRUE(serverGroupTitles().contains("Golf"));
}

TEST_F(SingleEntryRequestsTest, AddContact_InsertsTheFixedContactAndFetchesTheContactsAgain)
{
    seedAndLogIn({}, 0);
    // addContact takes only the engine, so what it inserts is a fixed contact: the title "Title"
    // and one primary email "Email" with the Other rel.
    singleentryedits::addContact(*engine);
    // The insert fetches the contacts again once it is in.
    ASSERT_TRUE(runUntil([&] { return fetchesOf("contacts") > 0; }));
    const std::vector<GDataEntryPtr> contacts = serverEntries(GDataEntryBase::Kind::Contact);
    ASSERT_EQ(contacts.size(), 1u);
    const auto contact = std::dynamic_pointer_cast<GDataEntryContact>(contacts.front());
    ASSERT_TRUE(contact);
    EXPECT_EQ(contact->title(), QStringLiteral("Title"));
    ASSERT_EQ(contact->emailAddresses().size(), 1u);
    const GDataEmail &email = contact->emailAddresses().front();
    EXPECT_EQ(email.address, "Email");
    EXPECT_EQ(email.rel, QString::fromLatin1(kGDataContactOther));
    EXPECT_TRUE(email.primary);
    // A successful insert shows no prompt.
    EXPECT_TRUE(promptMessages().isEmpty());
}

TEST_F(SingleEntryRequestsTest, AddContact_ARefusedInsertSaysSoAndLowersTheWait)
{
    seedAndLogIn({}, 0);
    engine->armSingleInsertTreadInterval(3.0);
    // The server refuses the contact POST with 403, so the insert fails before any contact is
    // stored.
    server.injectFault("/contacts/", 403, 1, 0, false, "POST");
    singleentryedits::addContact(*engine);
    ASSERT_TRUE(runUntil([&] { return !promptMessages().isEmpty(); }));
    const Prompt &sheet = prompter.shown().constFirst().prompt;
    EXPECT_EQ(sheet.message, "Add failed");
    EXPECT_TRUE(sheet.informativeText.startsWith("Item add failed: "));
    // After the refusal the single-insert wait is no longer armed, and the server holds no
    // contact.
    EXPECT_FALSE(engine->singleInsertWait().isArmed());
    EXPECT_TRUE(serverEntries(GDataEntryBase::Kind::Contact).empty());
}

TEST_F(SingleEntryRequestsTest, DeleteEntry_SaysWhetherTheEntryWent)
{
    struct Case
    {
        const char *name;
        int status; // a fault for the deletion, or 0
        const char *message;
        const char *informativeStart;
        Prompt::Style style;
        bool gone;
    };
    const Case cases[] = {
        {"deleted", 0, "Deleted", "Entry deleted", Prompt::Style::Informational, true},
        {"refused", 403, "Delete failed", "Entry delete failed: ", Prompt::Style::Warning, false},
    };
    // The second argument is the number of cases, and each case takes the contact at its own index
    // in contactIDs, so no case deletes a contact another case already touched.
    seedAndLogIn({}, int(std::size(cases)));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case &c = cases[i];
        // The prompt count and the fetch count are taken before the call, so the test waits for
        // this case's new prompt and compares fetches against this case's starting value.
        const qsizetype shown = prompter.shown().size();
        const int fetches = fetchesOf("contacts");
        const GDataEntryContactPtr contact =
            contactlookups::contactForID(engine->lists(), contactIDs.at(qsizetype(i)));
        ASSERT_TRUE(contact) << c.name;
        if (c.status)
            server.injectFault("/contacts/", c.status, 1, 0, false, "DELETE");
        singleentryedits::deleteEntry(*engine, *contact);
        ASSERT_TRUE(runUntil([&] { return prompter.shown().size() > shown; })) << c.name;
        // The prompt at index shown is the one this deletion produced, since earlier cases'
        // prompts come before it.
        const ScriptedPrompter::Shown &sheet = prompter.shown().at(shown);
        EXPECT_TRUE(sheet.asSheet) << c.name;
        EXPECT_EQ(sheet.prompt.message, c.message) << c.name;
        EXPECT_TRUE(sheet.prompt.informativeText.startsWith(c.informativeStart)) << c.name;
        EXPECT_EQ(sheet.prompt.style, c.style) << c.name;
        // A contact the server no longer finds counts as gone, and that must match whether the
        // case expects the deletion to succeed.
        EXPECT_EQ(serverContact(contactIDs.at(qsizetype(i))) == nullptr, c.gone) << c.name;
        // Only a deletion that went fetches the contacts again.
        if (c.gone)
            EXPECT_TRUE(runUntil([&] { return fetchesOf("contacts") > fetches; })) << c.name;
        else
            EXPECT_EQ(fetchesOf("contacts"), fetches) << c.name;
    }
}

} // namespace
