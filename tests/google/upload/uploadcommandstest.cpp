// The upload commands against the loopback server, confirmed and cancelled through their sheets.

#include "tests/support/google/commandservertest.h"

#include "google/engine/googlekeys.h"
#include "google/upload/uploadkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

#include <QThread>

#include <gtest/gtest.h>

namespace {

// The name runUntilCleanup waits on before each confirmed command counts as finished.
const QString kDone = QStringLiteral("Simple Google Update");

class UploadCommandsTest : public CommandServerTest
{
protected:
    void SetUp() override
    {
        CommandServerTest::SetUp();
        // Ann is in Friends, Bob in both Friends and Work, and Acme is a company in Work. Bob's
        // two groups drive the test that creates him once.
        ann = addPerson("Ann", "Lee");
        bob = addPerson("Bob", "Moss");
        acme = addCompany("Acme");
        friends = addGroup("Friends", {ann, bob});
        work = addGroup("Work", {bob, acme});
        // Saved before any command runs, so the commands see these records.
        ASSERT_TRUE(AddressBook::shared()->save());
    }

    // Answers the next sheet, runs the command and waits for the process to end.
    bool confirm(int button, const std::function<void()> &command)
    {
        // The answer is queued before the command because the command shows its sheet itself. The
        // button number picks the sheet's choice, e.g. the second button is "Upload the People".
        prompter.answer(button);
        command();
        return runUntilCleanup(kDone);
    }

    // The number of batch requests the loopback server has received so far.
    int batchRequests() { return int(requestsTo(QStringLiteral("/batch")).size()); }

    PersonPtr ann, bob, acme;
    GroupPtr friends, work;
};

TEST_F(UploadCommandsTest, AllPeople_Confirmed_EveryPersonButMeIsCreatedLinkedAndSaved)
{
    // The sheet counts three people, but only Ann and Bob reach Google, and the Me record stays
    // without a Google ID.
    ASSERT_TRUE(confirm(kAlertSecondButtonReturn, [&] { engine->uploadFromABAllPeople(); }));

    EXPECT_EQ(prompter.shown().front().prompt,
              (Prompt{"Upload the 3 people in Address Book to Google?",
                      "This cannot be undone!",
                      {"Cancel", "Upload the People"}}));
    EXPECT_EQ(serverContactTitles(), QStringList({"Ann Lee", "Bob Moss"}));
    EXPECT_FALSE(googleID(ann).isEmpty());
    EXPECT_FALSE(googleID(bob).isEmpty());
    EXPECT_TRUE(googleID(me).isEmpty());
    // No unsaved changes means the Google IDs linked back into the book were also saved.
    EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());
}

TEST_F(UploadCommandsTest, AllPeople_SecondRun_ShowsUpToDateAndSendsNothing)
{
    ASSERT_TRUE(confirm(kAlertSecondButtonReturn, [&] { engine->uploadFromABAllPeople(); }));
    const int batches = batchRequests();

    prompter.answer(kAlertSecondButtonReturn);
    engine->uploadFromABAllPeople();
    // Waits until a third sheet has been shown, the last being the up-to-date notice.
    ASSERT_TRUE(runUntil([&] { return prompter.shown().size() == 3; }));

    EXPECT_EQ(lastPrompt(), (Prompt{"All Address Book people information is up-to-date!",
                                    "No updates are required at this time.",
                                    {"OK"},
                                    Prompt::Style::Informational}));
    // An unchanged batch count means the second run sent nothing.
    EXPECT_EQ(batchRequests(), batches);
    EXPECT_EQ(serverContactTitles(), QStringList({"Ann Lee", "Bob Moss"}));
}

TEST_F(UploadCommandsTest, AllCompanies_Confirmed_OnlyCompaniesAreCreated)
{
    ASSERT_TRUE(confirm(kAlertSecondButtonReturn, [&] { engine->uploadFromABAllCompanies(); }));

    EXPECT_EQ(prompter.shown().front().prompt.message,
              "Upload the 1 companies in Address Book to Google?");
    EXPECT_EQ(serverContactTitles(), QStringList({"Acme"}));
    EXPECT_FALSE(googleID(acme).isEmpty());
}

// A group and its members in one command: the members go out only once the new group is on
// Google, so each of them holds its membership.
TEST_F(UploadCommandsTest, GroupWithMembers_Confirmed_MembersHoldTheNewGroup)
{
    // The third button creates the group and uploads its members.
    ASSERT_TRUE(confirm(kAlertThirdButtonReturn, [&] { engine->uploadFromABABGroup("Friends"); }));

    EXPECT_EQ(prompter.shown().front().prompt,
              (Prompt{"Upload the Address Book Group \"Friends\" to Google?",
                      "This cannot be undone!",
                      {"Cancel", "Just create the Group", "Create Group AND Upload all Members"}}));
    EXPECT_EQ(serverGroupTitles(), QStringList({"Friends"}));
    // The group ID stored in the book is the one the server gave.
    EXPECT_EQ(googleID(friends), serverGroupID("Friends"));
    EXPECT_EQ(serverContactTitles(), QStringList({"Ann Lee", "Bob Moss"}));
    EXPECT_EQ(membershipsOf("Ann Lee"), QStringList({"Friends"}));
    EXPECT_EQ(membershipsOf("Bob Moss"), QStringList({"Friends"}));
    EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());
}

TEST_F(UploadCommandsTest, GroupOnly_Confirmed_CreatesTheGroupAndNoContact)
{
    // The second button creates the group alone.
    ASSERT_TRUE(confirm(kAlertSecondButtonReturn, [&] { engine->uploadFromABABGroup("Friends"); }));

    EXPECT_EQ(serverGroupTitles(), QStringList({"Friends"}));
    EXPECT_EQ(googleID(friends), serverGroupID("Friends"));
    EXPECT_TRUE(serverContactTitles().isEmpty());
    EXPECT_TRUE(journal.contains("closeUserInfo"));
}

TEST_F(UploadCommandsTest, AllManualGroupsWithMembers_APersonInTwoGroupsIsCreatedOnceWithBoth)
{
    // The manual groups are Friends and Work. The title list holding one Bob Moss shows he was
    // created once, with both memberships.
    ASSERT_TRUE(confirm(kAlertThirdButtonReturn, [&] { engine->uploadFromABAllManualGroups(); }));

    EXPECT_EQ(prompter.shown().front().prompt.message, "Upload 2 Address Book Groups to Google?");
    EXPECT_EQ(serverGroupTitles(), QStringList({"Friends", "Work"}));
    EXPECT_EQ(serverContactTitles(), QStringList({"Acme", "Ann Lee", "Bob Moss"}));
    EXPECT_EQ(membershipsOf("Bob Moss"), QStringList({"Friends", "Work"}));
    EXPECT_EQ(membershipsOf("Acme"), QStringList({"Work"}));
}

TEST_F(UploadCommandsTest, AllSmartGroupsWithMembers_MembersHoldTheSmartGroup)
{
    UserDefaults::standard().setBool(true, googlekeys::gmUpdateSmartGroups);
    // Only Ann matches the smart group, so only she is uploaded and holds it.
    addSmartGroup("Lees", "Lee");
    ASSERT_TRUE(AddressBook::shared()->save());

    ASSERT_TRUE(confirm(kAlertThirdButtonReturn, [&] { engine->uploadFromABAllSmartGroups(); }));

    EXPECT_EQ(
        prompter.shown().front().prompt.buttons,
        QStringList({"Cancel", "Upload just Smart Groups", "Upload Smart Groups AND Members"}));
    EXPECT_EQ(serverGroupTitles(), QStringList({"Lees"}));
    EXPECT_EQ(serverContactTitles(), QStringList({"Ann Lee"}));
    EXPECT_TRUE(membershipsOf("Ann Lee").contains("Lees"));
}

TEST_F(UploadCommandsTest, ABGroupMembers_CreatingTheGroup_MembersHoldIt)
{
    ASSERT_TRUE(
        confirm(kAlertThirdButtonReturn, [&] { engine->uploadFromABABGroupMembers("Work"); }));

    EXPECT_EQ(prompter.shown().front().prompt,
              (Prompt{"Upload the 2 members of Address Book group \"Work\" to Google?",
                      "This cannot be undone!",
                      {"Cancel", "Just Upload the Members.",
                       "Upload the Members AND Create the group."}}));
    // The group name is left in the defaults under the current upload group key.
    EXPECT_EQ(UserDefaults::standard().stringForKey(googlekeys::currentUploadGroupName), "Work");
    EXPECT_EQ(serverGroupTitles(), QStringList({"Work"}));
    EXPECT_EQ(serverContactTitles(), QStringList({"Acme", "Bob Moss"}));
    EXPECT_EQ(membershipsOf("Acme"), QStringList({"Work"}));
}

TEST_F(UploadCommandsTest, ABGroupMembers_MembersOnly_NoGroupIsCreated)
{
    ASSERT_TRUE(
        confirm(kAlertSecondButtonReturn, [&] { engine->uploadFromABABGroupMembers("Work"); }));

    EXPECT_TRUE(serverGroupTitles().isEmpty());
    EXPECT_EQ(serverContactTitles(), QStringList({"Acme", "Bob Moss"}));
}

TEST_F(UploadCommandsTest, GoogleGroupMembers_UpdatesOnlyTheMembersFromTheirRecords)
{
    // Friends and its members are created first, so Ann and Bob are linked. Carl is added
    // afterwards, is in no group and is never linked.
    ASSERT_TRUE(confirm(kAlertThirdButtonReturn, [&] { engine->uploadFromABABGroup("Friends"); }));
    const PersonPtr carl = addPerson("Carl", "Lind");
    ASSERT_TRUE(AddressBook::shared()->save());
    // A change a moment after the write-back could not be told from the write-back's own touch.
    QThread::msleep(2100);
    // Renaming Ann after the gap makes her record newer than the write-back, so the update sends
    // the new name.
    ann->setValueForProperty(QStringLiteral("Annie"), kABFirstNameProperty);
    ASSERT_TRUE(AddressBook::shared()->save());
    journal.clear();

    ASSERT_TRUE(confirm(kAlertSecondButtonReturn,
                        [&] { engine->uploadFromABGoogleGroupMembers("Friends"); }));

    // Two Google contacts are counted, Ann and Bob; Carl is not a member.
    EXPECT_EQ(prompter.shown().last().prompt,
              (Prompt{"Use Address Book data to update the information on  2 Google Contacts who "
                      "are members of group \"Friends\"?",
                      "This cannot be undone!",
                      {"Cancel", "Upload Google Contacts"}}));
    EXPECT_EQ(serverContactTitles(), QStringList({"Annie Lee", "Bob Moss"}));
    EXPECT_EQ(membershipsOf("Annie Lee"), QStringList({"Friends"}));
    EXPECT_TRUE(googleID(carl).isEmpty());
}

TEST_F(UploadCommandsTest, AllGoogleContacts_UpdatesChangedContactsAndAddsNoOthers)
{
    // Only the members are uploaded, so Bob and Acme are linked and no group exists.
    ASSERT_TRUE(
        confirm(kAlertSecondButtonReturn, [&] { engine->uploadFromABABGroupMembers("Work"); }));
    QThread::msleep(2100);
    // Only Acme changes. The title list after still holds one Bob and no Ann, so no unlinked
    // person is added.
    acme->setValueForProperty(QStringLiteral("Acme Works"), kABOrganizationProperty);
    ASSERT_TRUE(AddressBook::shared()->save());
    journal.clear();

    ASSERT_TRUE(
        confirm(kAlertSecondButtonReturn, [&] { engine->uploadFromABAllGoogleContacts(); }));

    EXPECT_EQ(prompter.shown().last().prompt.message,
              "Use Address Book data to update the information on  2 Google Contacts?");
    // An updated company carries its name in its organisation and an empty title.
    EXPECT_EQ(serverContactTitles(), QStringList({"", "Bob Moss"}));
    // The company is found by its empty title.
    const GDataEntryContactPtr company = serverContact("");
    ASSERT_TRUE(company);
    ASSERT_EQ(company->organizations().size(), 1u);
    EXPECT_EQ(company->organizations().front().orgName, "Acme Works");
}

// The trace name, the command run on the tool, and the message its sheet is expected to show.
struct SheetCase
{
    const char *name;
    std::function<void(GoogleContactTool &)> command;
    const char *message;
};

TEST_F(UploadCommandsTest, EveryAddressBookCommand_Cancelled_SendsNothing)
{
    const SheetCase cases[] = {
        {"group", [](GoogleContactTool &tool) { tool.uploadFromABABGroup("Work"); },
         "Upload the Address Book Group \"Work\" to Google?"},
        {"manual groups", [](GoogleContactTool &tool) { tool.uploadFromABAllManualGroups(); },
         "Upload 2 Address Book Groups to Google?"},
        {"group members",
         [](GoogleContactTool &tool) { tool.uploadFromABABGroupMembers("Friends"); },
         "Upload the 2 members of Address Book group \"Friends\" to Google?"},
        {"companies", [](GoogleContactTool &tool) { tool.uploadFromABAllCompanies(); },
         "Upload the 1 companies in Address Book to Google?"},
        {"people", [](GoogleContactTool &tool) { tool.uploadFromABAllPeople(); },
         "Upload the 3 people in Address Book to Google?"},
    };
    // For each case the first button, Cancel, is queued, and the test waits for exactly one more
    // sheet.
    for (const SheetCase &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype shown = prompter.shown().size();
        prompter.answer(kAlertFirstButtonReturn);
        c.command(*engine);
        ASSERT_TRUE(runUntil([&] { return prompter.shown().size() == shown + 1; }));
        EXPECT_EQ(lastPrompt().message, c.message);
        EXPECT_EQ(lastPrompt().buttons.front(), "Cancel");
    }
    // The predicate never holds, so this only lets the loop run for its limit, letting any late
    // request arrive before the counts.
    runUntil([] { return false; }, 300);
    EXPECT_EQ(batchRequests(), 0);
    EXPECT_TRUE(serverContactTitles().isEmpty());
    EXPECT_TRUE(serverGroupTitles().isEmpty());
    // Cancelling the group commands left Friends without a Google ID.
    EXPECT_TRUE(googleID(friends).isEmpty());
}

TEST(UploadCommandNotices, NothingToUpload_ShowsTheNoticeOrNothing)
{
    // Only the Me record: no groups, no companies, no Google contacts.
    GoogleContactTool tool(GoogleContactTool::Role::MainProgram);
    // No answers are queued; the notices are only recorded.
    ScriptedPrompter prompter;
    const SheetCase cases[] = {
        {"manual groups", [](GoogleContactTool &t) { t.uploadFromABAllManualGroups(); },
         "There are no manual groups in Address Book."},
        {"smart groups", [](GoogleContactTool &t) { t.uploadFromABAllSmartGroups(); },
         "There are no smart groups in Address Book."},
        {"companies", [](GoogleContactTool &t) { t.uploadFromABAllCompanies(); },
         "There are no company records in Address Book."},
        {"group members", [](GoogleContactTool &t) { t.uploadFromABABGroupMembers("Nobody"); },
         "All information is already up to date."},
        {"google contacts", [](GoogleContactTool &t) { t.uploadFromABAllGoogleContacts(); },
         "No Google Contacts found in the Address Book data."},
    };
    for (const SheetCase &c : cases) {
        SCOPED_TRACE(c.name);
        c.command(tool);
        ASSERT_FALSE(prompter.shown().isEmpty());
        // Each notice carries its reason in the informative text and offers only OK.
        EXPECT_EQ(prompter.shown().last().prompt.informativeText, c.message);
        EXPECT_EQ(prompter.shown().last().prompt.buttons, QStringList({"OK"}));
    }
    // The first notice (manual groups) says no update is required, while the last (Google
    // contacts) says none is possible.
    EXPECT_EQ(prompter.shown().last().prompt.message, "No update is possible.");
    EXPECT_EQ(prompter.shown().first().prompt.message, "No update is required.");

    // Neither command shows any sheet for a group that does not exist.
    const qsizetype shown = prompter.shown().size();
    tool.uploadFromABABGroup("Nobody");
    tool.uploadFromABGoogleGroupMembers("Nobody");
    EXPECT_EQ(prompter.shown().size(), shown);
}

} // namespace
