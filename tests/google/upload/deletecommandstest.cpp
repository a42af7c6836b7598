// The delete commands against the loopback server: each deletes exactly its candidates, never the
// Me record's contact while it is kept off Google, and leaves the address book as it was.

#include "tests/support/google/anotherclient.h"
#include "tests/support/google/commandservertest.h"
#include "tests/support/google/googleentrybuilders.h"

#include "google/batch/batchaction.h"
#include "google/batch/batchkeys.h"
#include "google/engine/googlekeys.h"
#include "google/upload/uploadkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"

#include <QJsonValue>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kDeleteContacts = QStringLiteral("Delete Google Contacts");

class DeleteCommandsTest : public CommandServerTest
{
protected:
    explicit DeleteCommandsTest(ServiceProtocol protocol = ServiceProtocol::Atom)
        : CommandServerTest(protocol)
    {}

    int batchRequests() { return int(requestsTo(QStringLiteral("/batch")).size()); }

    bool deleteWith(int button, const std::function<void()> &command, const QString &process)
    {
        prompter.answer(button);
        command();
        return runUntilCleanup(process);
    }

    // Another client of the account rewrites the contact, which gets a new version on Google.
    void changeAsAnotherClient(const GDataEntryContactPtr &contact)
    {
        ASSERT_TRUE(contact);
        contact->setContentWithString(QStringLiteral("Met at the fair"));
        const QString failed =
            anotherclient::updateContact(server.baseUrl(), kUser, kPassword, *contact);
        ASSERT_TRUE(failed.isEmpty()) << failed.toStdString();
    }

    // The bodies of the logged batch requests, in order.
    QStringList batchBodies()
    {
        QStringList bodies;
        for (const QJsonValue &request : server.requestLog()) {
            if (request.toObject().value("url").toString().contains(QStringLiteral("/batch")))
                bodies << request.toObject().value("body").toString();
        }
        return bodies;
    }
};

// People, a company and the Me record, all uploaded and linked.
class DeleteABRecordsTest : public DeleteCommandsTest
{
protected:
    void SetUp() override
    {
        DeleteCommandsTest::SetUp();
        me->setValueForProperty(QStringLiteral("Mia"), kABFirstNameProperty);
        me->setValueForProperty(QStringLiteral("Self"), kABLastNameProperty);
        ann = addPerson("Ann", "Lee");
        bob = addPerson("Bob", "Moss");
        acme = addCompany("Acme");
        friends = addGroup("Friends", {ann, me});
        ASSERT_TRUE(AddressBook::shared()->save());
        UserDefaults::standard().setBool(false, googlekeys::gmUpdateNeverMoveMeCard);
        const BatchActionQueue queue =
            engine->buildBatchArrayForABContactArray({ann, bob, acme, me});
        ASSERT_EQ(queue.size(), 4u);
        engine->batchSimpleABContactActions(queue);
        ASSERT_TRUE(runUntil([&] {
            return flag(batchkeys::gmSimpleABContactActionsComplete) &&
                   engine->contactArray().size() == 4;
        }));
        ASSERT_TRUE(AddressBook::shared()->save());
        UserDefaults::standard().setBool(true, googlekeys::gmUpdateNeverMoveMeCard);
        links = linksOfRecords();
        journal.clear();
    }

    QStringList linksOfRecords()
    {
        QStringList ids;
        for (const PersonPtr &person : AddressBook::shared()->people())
            ids << person->uniqueId() + u'=' + googleID(person);
        return ids;
    }

    void expectAddressBookUntouched()
    {
        EXPECT_EQ(linksOfRecords(), links);
        EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());
    }

    PersonPtr ann, bob, acme;
    GroupPtr friends;
    QStringList links;
};

TEST_F(DeleteABRecordsTest, AllABPeople_MeKeptOff_DeletesThePeopleButNotMe)
{
    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteAllABPeople(); }, kDeleteContacts));

    EXPECT_EQ(prompter.shown().last().prompt,
              (Prompt{"Delete ALL People in the Address Book from Google Contacts?",
                      "This cannot be undone!",
                      {"Cancel", "Delete All People"}}));
    EXPECT_EQ(serverContactTitles(), QStringList({"Acme", "Mia Self"}));
    EXPECT_TRUE(flag(googlekeys::deleteGoogleContactsComplete));
    expectAddressBookUntouched();
    // The local copy is fetched again once Google answered.
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 2; }));
}

TEST_F(DeleteABRecordsTest, AllABPeople_MeNotKeptOff_DeletesMeToo)
{
    UserDefaults::standard().setBool(false, googlekeys::gmUpdateNeverMoveMeCard);
    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteAllABPeople(); }, kDeleteContacts));

    EXPECT_EQ(serverContactTitles(), QStringList({"Acme"}));
    expectAddressBookUntouched();
}

TEST_F(DeleteABRecordsTest, AllABCompanies_DeletesOnlyTheCompanies)
{
    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteAllABCompanies(); }, kDeleteContacts));

    EXPECT_EQ(serverContactTitles(), QStringList({"Ann Lee", "Bob Moss", "Mia Self"}));
    expectAddressBookUntouched();
}

TEST_F(DeleteABRecordsTest, MembersOfABGroup_MeKeptOff_DeletesTheOtherMembers)
{
    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteGoogleMembersOfABGroupWithName("Friends"); },
        kDeleteContacts));

    EXPECT_EQ(prompter.shown().last().prompt.message,
              "Delete the 1 Google Contacts who are members of Address Book group: Friends?");
    EXPECT_EQ(serverContactTitles(), QStringList({"Acme", "Bob Moss", "Mia Self"}));
    expectAddressBookUntouched();
}

TEST_F(DeleteABRecordsTest, Cancelled_DeletesNothingAndLeavesTheFlags)
{
    prompter.answer(kAlertFirstButtonReturn);
    engine->deleteAllABPeople();
    ASSERT_TRUE(runUntil([&] { return !prompter.shown().isEmpty(); }));
    runUntil([] { return false; }, 300);

    EXPECT_EQ(serverContactTitles().size(), 4);
    EXPECT_FALSE(
        UserDefaults::standard().objectForKey(googlekeys::deleteGoogleContactsComplete).isValid());
    EXPECT_FALSE(flag(googlekeys::waitingOnGoogle));
    expectAddressBookUntouched();
}

TEST_F(DeleteCommandsTest, NoNameContacts_DeletesOnlyContactsWithoutTitleOrOrganisationName)
{
    server.seedContacts(kUser, {makeContact({{}, std::nullopt, {"mail@example.com"}}),
                                makeContact({{}, std::nullopt, {}, {}, {}, {"Acme"}}),
                                makeContact({{}, "Named"})});
    engine->fetchAllContactsWithUIRefresh(false);
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 3; }));

    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteAllGoogleEmailOnlyContacts(); },
        kDeleteContacts));

    EXPECT_EQ(prompter.shown().last().prompt.message, "Delete the 1 Google \"No Name\" Contacts?");
    EXPECT_EQ(serverContacts().size(), 2u);
    EXPECT_TRUE(serverContactTitles().contains("Named"));
}

TEST_F(DeleteCommandsTest, GroupCommands_DeleteMembersOrNonMembers)
{
    const QStringList groups =
        server.seedGroups(kUser, {makeGroup({}, "Club"), makeGroup({}, "Other")});
    server.seedContacts(kUser, {makeContact({{}, "In Club", {}, {groups[0]}}),
                                makeContact({{}, "In Other", {}, {groups[1]}}),
                                makeContact({{}, "Loner"})});
    engine->fetchAllGroupsWithUIRefresh(false, true);
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 3; }));

    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteGoogleMembersOfGroupWithName("Club"); },
        kDeleteContacts));
    EXPECT_EQ(prompter.shown().last().prompt.message,
              "Delete ALL Google Contacts who are members of Google Group: Club?");
    EXPECT_EQ(serverContactTitles(), QStringList({"In Other", "Loner"}));

    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 2; }));
    journal.clear();
    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteAllGoogleNoGroupContacts(); },
        kDeleteContacts));
    EXPECT_EQ(serverContactTitles(), QStringList({"In Other"}));
}

class ChangedSinceTheFetchTest : public DeleteCommandsTest,
                                 public testing::WithParamInterface<ServiceProtocol>
{
protected:
    ChangedSinceTheFetchTest()
        : DeleteCommandsTest(GetParam())
    {}
};

// Each delete is conditional on the version the engine checked: one another client changed since
// is refused and stays, named as left alone, with no error and no second try; the other one
// goes.
TEST_P(ChangedSinceTheFetchTest, AllContacts_TheChangedOneIsLeftAloneAndNamed)
{
    server.seedContacts(kUser, {makeContact({{}, "Ada Loner"}), makeContact({{}, "Ben Loner"})});
    engine->fetchAllContactsWithUIRefresh(false);
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 2; }));
    changeAsAnotherClient(serverContact("Ben Loner"));
    server.clearRequestLog();

    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteAllGoogleContacts(); },
        "Delete All Google Contacts"));

    EXPECT_EQ(serverContactTitles(), QStringList({"Ben Loner"}));
    if (protocol() == ServiceProtocol::Atom) {
        const QStringList bodies = batchBodies();
        ASSERT_EQ(bodies.size(), 1);
        EXPECT_EQ(bodies.front().count(QStringLiteral("gd:etag=")), 2)
            << bodies.front().toStdString();
    }
    EXPECT_FALSE(ui.lastError);
    const Prompt notice{"Some Google Contacts were not deleted",
                        "Changed since they were counted, these no longer fit the command and stay "
                        "on Google: Ben Loner",
                        {"OK"},
                        Prompt::Style::Informational};
    EXPECT_EQ(
        std::count_if(prompter.shown().cbegin(), prompter.shown().cend(),
                      [&](const ScriptedPrompter::Shown &shown) { return shown.prompt == notice; }),
        1)
        << promptMessages().join(" | ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(Protocols, ChangedSinceTheFetchTest, testing::ValuesIn(kServiceProtocols),
                         [](const testing::TestParamInfo<ServiceProtocol> &info) {
                             return protocolName(info.param);
                         });

class NoGroupContactsTest : public DeleteCommandsTest,
                            public testing::WithParamInterface<ServiceProtocol>
{
protected:
    NoGroupContactsTest()
        : DeleteCommandsTest(GetParam())
    {}
};

// A contact in no group is what the person means by it on either protocol: on Atom one without any
// membership; on People, where every contact is one of My Contacts or starred, one in no group of
// the user's own, the system groups aside.
TEST_P(NoGroupContactsTest, DeletesTheContactsInNoGroupOfTheUsersOwn)
{
    ASSERT_TRUE(seedContactsInAndOutOfGroups());

    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteAllGoogleNoGroupContacts(); },
        kDeleteContacts));

    const bool people = protocol() == ServiceProtocol::People;
    EXPECT_EQ(
        prompter.shown().last().prompt.message,
        QStringLiteral("Delete the %1 Google Contacts who are not members of any Google Group")
            .arg(people ? 2 : 1));
    EXPECT_EQ(serverContactTitles(),
              people ? QStringList({"In Club"}) : QStringList({"In Club", "In My Contacts"}));
}

INSTANTIATE_TEST_SUITE_P(Protocols, NoGroupContactsTest, testing::ValuesIn(kServiceProtocols),
                         [](const testing::TestParamInfo<ServiceProtocol> &info) {
                             return protocolName(info.param);
                         });

TEST_F(DeleteCommandsTest, NoCandidates_ShowsTheNoticeAndSendsNothing)
{
    struct Case
    {
        std::function<void()> command;
        const char *title;
        const char *text;
    };
    const Case cases[] = {
        {[&] { engine->deleteAllGoogleEmailOnlyContacts(); },
         "There are no \"No Name\" Contacts to delete",
         "There are no contacts without a name at this time."},
        {[&] { engine->deleteAllGoogleNoGroupContacts(); }, "No Google Contacts selected to delete",
         "There are no non-group members."},
        {[&] { engine->deleteGoogleMembersOfABGroupWithName("Nobody"); },
         "No Google Contacts selected to delete",
         "There are no Google Contacts who are members of Address Book group: Nobody."},
        {[&] { engine->deleteAllABPeople(); }, "No Google Contacts selected to delete",
         "There are no Google Contacts who are people in Address Book"},
        {[&] { engine->deleteAllABCompanies(); }, "No Google Contacts selected to delete",
         "There are no Google Contacts which are companies in Address Book"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        c.command();
        EXPECT_EQ(lastPrompt(), (Prompt{c.title, c.text, {"OK"}, Prompt::Style::Informational}));
    }
    EXPECT_EQ(batchRequests(), 0);
}

TEST_F(DeleteCommandsTest, AllContacts_250Entries_ThreeBatchesEmptyTheAccount)
{
    server.generateContacts(kUser, 250);
    engine->fetchAllContactsWithUIRefresh(false);
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 250; }));

    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteAllGoogleContacts(); },
        "Delete All Google Contacts"));

    EXPECT_EQ(prompter.shown().last().prompt.message, "Please confirm:\nDelete all 250 contacts?");
    EXPECT_EQ(batchRequests(), 3);
    EXPECT_TRUE(serverContacts().empty());
    EXPECT_TRUE(flag(googlekeys::gmDeleteAllActionsComplete));
}

TEST_F(DeleteCommandsTest, AllGroups_DeletesEveryUserGroup)
{
    server.seedGroups(kUser, {makeGroup({}, "Club"), makeGroup({}, "Other")});
    engine->fetchAllGroupsWithUIRefresh(false, false);
    ASSERT_TRUE(runUntil(
        [&] { return serverGroupTitles().size() == 2 && engine->groupArray().size() > 2; }));

    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteAllGoogleGroups(); },
        "Delete All Google Groups"));

    EXPECT_TRUE(serverGroupTitles().isEmpty());
    EXPECT_TRUE(flag(googlekeys::gmDeleteAllActionsComplete));
}

class AllGroupsTest : public DeleteCommandsTest, public testing::WithParamInterface<ServiceProtocol>
{
protected:
    AllGroupsTest()
        : DeleteCommandsTest(GetParam())
    {}
};

// Google refuses to delete its system groups: the confirmation counts the user's own groups
// alone, and only those are sent, so the command ends without a refusal.
TEST_P(AllGroupsTest, CountsAndDeletesOnlyTheUsersOwnGroups)
{
    server.seedGroups(kUser, {makeGroup({}, "Club"), makeGroup({}, "Other")});
    engine->fetchAllGroupsWithUIRefresh(false, false);
    ASSERT_TRUE(runUntil(
        [&] { return serverGroupTitles().size() == 2 && engine->groupArray().size() > 2; }));
    server.clearRequestLog();

    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteAllGoogleGroups(); },
        "Delete All Google Groups"));

    EXPECT_EQ(prompter.shown().last().prompt.message,
              "Please confirm:\nDelete all 2 GoogleContact Groups?");
    EXPECT_TRUE(serverGroupTitles().isEmpty());
    EXPECT_FALSE(serverGroupID("System Group: My Contacts").isEmpty());
    EXPECT_FALSE(ui.lastError);
}

INSTANTIATE_TEST_SUITE_P(Protocols, AllGroupsTest, testing::ValuesIn(kServiceProtocols),
                         [](const testing::TestParamInfo<ServiceProtocol> &info) {
                             return protocolName(info.param);
                         });

// The end of a delete names the contacts Google deleted and those it refused, with its reason: a
// refusal is a failure, and no line speaks of HTTP statuses or batch identifiers.
TEST_F(DeleteCommandsTest, AllContacts_TheEndNamesTheContactsDeletedAndRefused)
{
    UserDefaults::standard().setBool(true, batchkeys::showGoogleProcessReports);
    server.seedContacts(kUser, {makeContact({{}, "Ada Loner"})});
    engine->fetchAllContactsWithUIRefresh(false);
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 1; }));
    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteAllGoogleContacts(); },
        "Delete All Google Contacts"));
    EXPECT_EQ(journal.filter("cleanup:").last(),
              "cleanup:Delete All Google Contacts/1 contact deleted on Google:\nAda Loner/");
    EXPECT_FALSE(ui.lastError);

    // The counter runs for the life of the program: the report kept for the record says where.
    const QRegularExpressionMatch last =
        QRegularExpression("batchID_(\\d+):").match(engine->lastBatchReport());
    ASSERT_TRUE(last.hasMatch()) << engine->lastBatchReport().toStdString();
    server.injectBatchEntryStatus(QStringLiteral("batchID_%1").arg(last.captured(1).toInt() + 1),
                                  403, QStringLiteral("Forbidden"));
    server.seedContacts(kUser, {makeContact({{}, "Ben Loner"}), makeContact({{}, "Cy Loner"})});
    engine->fetchAllContactsWithUIRefresh(false);
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 2; }));
    journal.clear();
    ASSERT_TRUE(deleteWith(
        kAlertSecondButtonReturn, [&] { engine->deleteAllGoogleContacts(); },
        "Simple Google Update"));

    const QStringList kept = serverContactTitles();
    ASSERT_EQ(kept.size(), 1);
    const QString deleted = kept.front() == "Ben Loner" ? "Cy Loner" : "Ben Loner";
    EXPECT_EQ(journal.filter("cleanup:").last(),
              QStringLiteral("cleanup:Simple Google Update/Google refused 1 contact:\n%1 "
                             "(Forbidden)\n\n1 contact deleted on Google:\n%2/403")
                  .arg(kept.front(), deleted));
}

// A delete that Google answered without deleting anything (the one candidate was changed by
// another client) names what stayed and reports no success.
TEST_F(DeleteCommandsTest, NoGroupContacts_NothingDeleted_ReportsNoSuccess)
{
    server.seedContacts(kUser, {makeContact({{}, "Ada Loner"})});
    engine->fetchAllContactsWithUIRefresh(false);
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 1; }));
    changeAsAnotherClient(serverContact("Ada Loner"));
    UserDefaults::standard().setBool(false, googlekeys::deleteGoogleContactsComplete);

    prompter.answer(kAlertSecondButtonReturn);
    engine->deleteAllGoogleNoGroupContacts();
    ASSERT_TRUE(runUntil([&] { return flag(googlekeys::deleteGoogleContactsComplete); }));

    EXPECT_EQ(serverContactTitles(), QStringList({"Ada Loner"}));
    EXPECT_EQ(lastPrompt().message, "Some Google Contacts were not deleted");
    EXPECT_TRUE(journal.filter("cleanup:").isEmpty()) << journal.join('\n').toStdString();
}

TEST_F(DeleteCommandsTest, AllContacts_NoEntries_CompletesAfterTheSheetAndSendsNothing)
{
    prompter.answer(kAlertSecondButtonReturn);
    engine->deleteAllGoogleContacts();
    ASSERT_TRUE(runUntil([&] { return flag(googlekeys::gmDeleteAllActionsComplete); }));
    EXPECT_EQ(batchRequests(), 0);
}

TEST_F(DeleteCommandsTest, GroupByName_DeletesTheOneGroupOfThatTitle)
{
    server.seedGroups(kUser,
                      {makeGroup({}, "Club"), makeGroup({}, "Twice"), makeGroup({}, "Twice")});
    engine->fetchAllGroupsWithUIRefresh(false, false);
    ASSERT_TRUE(runUntil(
        [&] { return serverGroupTitles().size() == 3 && engine->groupArray().size() > 3; }));

    engine->deleteGroupWithName("Twice");
    engine->deleteGroupWithName("Club");
    ASSERT_TRUE(runUntil([&] { return !prompter.shown().isEmpty(); }));

    EXPECT_EQ(lastPrompt(), (Prompt{"Delete Google Group Succeeded",
                                    "Entry deleted",
                                    {"OK"},
                                    Prompt::Style::Informational}));
    EXPECT_EQ(serverGroupTitles(), QStringList({"Twice", "Twice"}));
}

} // namespace
