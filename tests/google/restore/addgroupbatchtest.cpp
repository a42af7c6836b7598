#include "tests/support/google/commandservertest.h"

#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"

namespace {

class AddGroupBatchTest : public CommandServerTest
{
protected:
    // Sends the groups and waits for the outcome sheet and the refetch of the groups after it.
    Prompt addAndWait(const QList<GroupPtr> &groups)
    {
        const qsizetype before = prompter.shown().size();
        engine->batchAddABGroups(groups);
        EXPECT_TRUE(runUntil([&] { return prompter.shown().size() > before; }));
        EXPECT_TRUE(runUntil([&] { return !engine->isGoogleContactFetchPending(); }));
        return lastPrompt();
    }
};

TEST_F(AddGroupBatchTest, EveryGroupMadeIsLinkedToTheAddressBookGroupItCameFrom)
{
    const GroupPtr friends = addGroup(QStringLiteral("Climbing"), {});
    const GroupPtr work = addGroup(QStringLiteral("Choir"), {});
    const Prompt outcome = addAndWait({friends, work});
    EXPECT_EQ(outcome.message, QStringLiteral("Batch Add Group Completed"));
    EXPECT_EQ(outcome.style, Prompt::Style::Informational);
    // The sheet names the groups, never Google's statuses or the batch identifiers.
    EXPECT_EQ(
        outcome.informativeText,
        QStringLiteral("Batch Add Group Completed.\n2 groups added on Google:\nChoir\nClimbing"));
    EXPECT_EQ(googleID(friends), serverGroupID(QStringLiteral("Climbing")));
    EXPECT_EQ(googleID(work), serverGroupID(QStringLiteral("Choir")));
    EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());
    // The groups were fetched again: the engine knows both.
    EXPECT_TRUE(runUntil([&] {
        return engine->lists().groups().size() >= 2 &&
               serverGroupTitles().contains(QStringLiteral("Choir"));
    }));
}

// A group Google refused makes the send a failure, named with Google's reason beside the group it
// made, which is linked.
TEST_F(AddGroupBatchTest, ARefusedGroupIsAFailureNamedBesideTheGroupMade)
{
    const GroupPtr refused = addGroup(QStringLiteral("Climbing"), {});
    const GroupPtr made = addGroup(QStringLiteral("Choir"), {});
    server.injectBatchEntryStatus(refused->uniqueId(), 403, QStringLiteral("Forbidden"));
    const Prompt outcome = addAndWait({refused, made});
    EXPECT_EQ(outcome.message, QStringLiteral("Batch Add Group Failed"));
    EXPECT_EQ(outcome.style, Prompt::Style::Warning);
    EXPECT_EQ(outcome.informativeText,
              QStringLiteral("Add Group Failed: Google refused 1 group:\nClimbing (Forbidden)\n\n"
                             "1 group added on Google:\nChoir"));
    EXPECT_TRUE(googleID(refused).isEmpty());
    EXPECT_EQ(googleID(made), serverGroupID(QStringLiteral("Choir")));
}

TEST_F(AddGroupBatchTest, AFailedSendIsShownAndLinksNothing)
{
    const GroupPtr group = addGroup(QStringLiteral("Climbing"), {});
    server.injectFault(QStringLiteral("/batch"), 503, 4, 0, false, "POST");
    const Prompt outcome = addAndWait({group});
    EXPECT_EQ(outcome.message, QStringLiteral("Batch Add Group Failed"));
    EXPECT_EQ(outcome.style, Prompt::Style::Warning);
    EXPECT_TRUE(outcome.informativeText.startsWith(QStringLiteral("Add Group Failed: ")));
    EXPECT_TRUE(googleID(group).isEmpty());
    EXPECT_FALSE(serverGroupTitles().contains(QStringLiteral("Climbing")));
}

} // namespace
