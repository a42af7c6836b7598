#include "google/push/tickedgroups.h"

#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "google/upload/googleelementkeys.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/defaults/userdefaults.h"
#include "tests/support/addressbook/abtestbook.h"

#include <gtest/gtest.h>

namespace {

const QString kAgentDomain = QStringLiteral("com.zel-tor.agentTolvane");

// The list as each program left it before: the push pane in the main program's domain (any
// host), the agent in that domain for this host and in its own.
class TickedGroupsTest : public AddressBookTest
{
protected:
    void SetUp() override
    {
        AddressBookTest::SetUp();
        UserDefaults::setValueForCurrentHost(pushkeys::kMainProgramDomain,
                                             pushkeys::autoABGroupKeys, QVariant());
        main.removeObjectForKey(pushkeys::autoABGroupKeys);
        agent.removeObjectForKey(pushkeys::autoABGroupKeys);
    }

    UserDefaults main{pushkeys::kMainProgramDomain};
    UserDefaults agent{kAgentDomain};
};

TEST_F(TickedGroupsTest, NothingSavedIsNoGroupTicked_WhatOneProgramWritesTheOtherReads)
{
    const GroupPtr friends = addGroup("Friends");
    const GroupPtr work = addGroup("Work");
    ASSERT_TRUE(AddressBook::shared()->save());
    EXPECT_TRUE(tickedgroups::read().isEmpty());
    QList<AutoABGroup> rows = tickedgroups::rows(tickedgroups::read());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_FALSE(rows[0].doSynch || rows[1].doSynch);
    EXPECT_TRUE(tickedgroups::tickedIDs(rows).isEmpty());

    ASSERT_TRUE(tickedgroups::write({work->uniqueId()}));
    rows = tickedgroups::rows(tickedgroups::read());
    EXPECT_EQ(rows[0].groupName, "Friends");
    EXPECT_FALSE(rows[0].doSynch);
    EXPECT_EQ(rows[1].groupName, "Work");
    EXPECT_TRUE(rows[1].doSynch);
    EXPECT_EQ(tickedgroups::tickedIDs(rows), QStringList{work->uniqueId()});
    // Where the main program reads its own preferences first, and where the agent wrote the list.
    EXPECT_EQ(main.stringArrayForKey(pushkeys::autoABGroupKeys), QStringList{work->uniqueId()});
    EXPECT_EQ(
        UserDefaults::valueForCurrentHost(pushkeys::kMainProgramDomain, pushkeys::autoABGroupKeys)
            .toStringList(),
        QStringList{work->uniqueId()});

    // Unticking every group saves an empty list, which reads as none ticked too.
    ASSERT_TRUE(tickedgroups::write({}));
    EXPECT_TRUE(tickedgroups::read().isEmpty());
}

// Stored lists of earlier runs: the agent's (this host) hid the pane's (any host), and its own
// domain's copy was read by it alone. The list of this host stays the one list; the pane's is read
// while there is none; the agent's own copy is never read again.
TEST_F(TickedGroupsTest, StoredListsOfEarlierRunsAreReadFromTheMainProgramsDomain)
{
    main.setObject(QStringList{"pane:ABGroup"}, pushkeys::autoABGroupKeys);
    agent.setObject(QStringList{"agent:ABGroup"}, pushkeys::autoABGroupKeys);
    EXPECT_EQ(tickedgroups::read(), QStringList{"pane:ABGroup"});
    ASSERT_TRUE(UserDefaults::setValueForCurrentHost(
        pushkeys::kMainProgramDomain, pushkeys::autoABGroupKeys, QStringList{"host:ABGroup"}));
    EXPECT_EQ(tickedgroups::read(), QStringList{"host:ABGroup"});
}

const QString kSelectionOptions[] = {pushkeys::autoABStrict,
                                     googlekeys::autoABSelectedGroupsIncludeNestedGroups,
                                     pushkeys::autoABSelectedGroupsIncludeNewGroups};

struct Case
{
    const char *name;
    bool ticked;
    bool usesSelectedGroups;
    bool hasSelectedGroups;
    // Whether the selection's options keep the YES they had.
    bool optionsKept;
};

class HasSelectedGroupsTest : public ::testing::TestWithParam<Case>
{
};

TEST_P(HasSelectedGroupsTest, ATickedGroupOrNoSelectionInUseCountsAsSelected)
{
    const Case &c = GetParam();
    UserDefaults defaults(QStringLiteral("com.zel-tor.tolvane.tickedgroupstest"));
    pushmode::setOnlyTickedGroups(c.usesSelectedGroups);
    for (const QString &key : kSelectionOptions)
        defaults.setBool(true, key);
    QList<AutoABGroup> groups(3);
    groups[0].groupName = QStringLiteral("Friends");
    groups[1].groupName = QStringLiteral("Work");
    groups[1].doSynch = c.ticked;
    EXPECT_EQ(tickedgroups::hasSelectedGroups(groups, defaults), c.hasSelectedGroups);
    for (const QString &key : kSelectionOptions)
        EXPECT_EQ(defaults.boolForKey(key), c.optionsKept) << key.toStdString();
    EXPECT_EQ(pushmode::onlyTickedGroups(), c.usesSelectedGroups);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HasSelectedGroupsTest,
    ::testing::Values(Case{"TickedWithSelection", true, true, true, true},
                      Case{"TickedWithoutSelection", true, false, true, true},
                      Case{"NoneTickedWithSelection", false, true, false, false},
                      Case{"NoneTickedWithoutSelection", false, false, true, false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
