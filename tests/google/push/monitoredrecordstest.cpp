/*
 * Checks the rule that picks which address-book records a push to Google follows. SetUp builds two
 * ticked groups (one with a subgroup, one smart), one unticked group, and a person in each plus
 * one in none. kSelectionCases then gives the expected answer for each person under each mix of
 * the three options. The same table shows that gathering the selected IDs in bulk agrees with
 * asking one record at a time, that the push mode is weighed before any selection, and that the
 * options are read from an agent's defaults domain before the one behind it.
 */
#include "google/push/monitoredrecords.h"

#include "addressbook/records/recordlists.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "google/push/tickedgroups.h"
#include "google/upload/googleelementkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "tests/support/addressbook/abtestbook.h"

#include <gtest/gtest.h>

namespace {

using monitoredrecords::Selection;

// Ticked: Watched (with Inner below it) and a smart group of the last name "Smart"; Other is not
// ticked. One record in each, and one in none.
class MonitoredRecordsTest : public AddressBookTest
{
protected:
    void SetUp() override
    {
        AddressBookTest::SetUp();
        const GroupPtr watched = addGroup("Watched");
        const GroupPtr inner = addGroup("Inner");
        const GroupPtr other = addGroup("Other");
        const GroupPtr smart = addSmartGroup(
            "Smart",
            SearchElement::forProperty(RecordClass::Person, kABLastNameProperty, {}, {},
                                       QStringLiteral("Smart"), SearchElement::Comparison::Equal));
        // Inner is a subgroup of Watched and is not ticked itself, so In Inner is selected only
        // when nested groups or all groups are on.
        ASSERT_TRUE(watched->addSubgroup(inner));
        const PersonPtr inWatched = addPerson("In", "Watched");
        const PersonPtr inInner = addPerson("In", "Inner");
        const PersonPtr inOther = addPerson("In", "Other");
        // In Smart joins no group by hand; it is in the smart group only because its last name
        // matches the search.
        const PersonPtr inSmart = addPerson("In", "Smart");
        const PersonPtr loner = addPerson("No", "Group");
        ASSERT_TRUE(watched->addMember(inWatched));
        ASSERT_TRUE(inner->addMember(inInner));
        // Other is not ticked, so its member is selected only when allGroups is on.
        ASSERT_TRUE(other->addMember(inOther));
        ASSERT_TRUE(AddressBook::shared()->save());
        ticked = {watched->uniqueId(), smart->uniqueId()};
        records = {inWatched->uniqueId(), inInner->uniqueId(), inOther->uniqueId(),
                   inSmart->uniqueId(), loner->uniqueId()};
    }

    Selection selection(bool allGroups, bool nestedGroups, bool noGroupRecords) const
    {
        return {ticked, allGroups, nestedGroups, noGroupRecords};
    }

    QSet<QString> ticked;
    // In Watched, in Inner, in Other, in the smart group, in no group.
    QStringList records;
};

struct SelectionCase
{
    bool allGroups, nestedGroups, noGroupRecords;
    bool watched, inner, other, smart, loner;
};

// Each row reads allGroups, nestedGroups, noGroupRecords, then the answers for Watched, Inner,
// Other, Smart and the loner; In Smart is selected in every row because its group is ticked, and
// in the fifth row allGroups alone selects In Inner with nesting off.
const SelectionCase kSelectionCases[] = {
    {false, false, false, true, false, false, true, false},
    {false, true, false, true, true, false, true, false},
    {false, false, true, true, false, false, true, true},
    {false, true, true, true, true, false, true, true},
    {true, false, false, true, true, true, true, false},
    {true, true, true, true, true, true, true, true},
};

} // namespace

TEST_F(MonitoredRecordsTest, ARecordIsSelectedByItsGroupsAndTheOptions)
{
    for (const SelectionCase &c : kSelectionCases) {
        SCOPED_TRACE(testing::Message() << "all groups " << c.allGroups << ", nested "
                                        << c.nestedGroups << ", no group " << c.noGroupRecords);
        const Selection chosen = selection(c.allGroups, c.nestedGroups, c.noGroupRecords);
        const bool expected[] = {c.watched, c.inner, c.other, c.smart, c.loner};
        // expected lies in the order of records, so the streamed i names the person on a failure.
        for (int i = 0; i < records.size(); ++i)
            EXPECT_EQ(monitoredrecords::selects(chosen, records[i]), expected[i]) << i;
    }
}

// The monitored contacts are gathered group by group, the rule asks one record at a time: they
// must name the same records, the Me record (in no group) among them.
TEST_F(MonitoredRecordsTest, SelectedRecordIDs_AreTheRecordsTheRuleSelects)
{
    for (const SelectionCase &c : kSelectionCases) {
        SCOPED_TRACE(testing::Message() << "all groups " << c.allGroups << ", nested "
                                        << c.nestedGroups << ", no group " << c.noGroupRecords);
        const Selection chosen = selection(c.allGroups, c.nestedGroups, c.noGroupRecords);
        QStringList expected;
        // Every record in the book, not just SetUp's five, so records made elsewhere must agree as
        // well.
        for (const PersonPtr &record : AddressBookTool::allRecords())
            if (monitoredrecords::selects(chosen, record->uniqueId()))
                expected << record->uniqueId();
        QStringList selected = monitoredrecords::selectedRecordIDs(chosen);
        // Both are sorted because the bulk gathering goes group by group and gives its own order.
        expected.sort();
        selected.sort();
        EXPECT_EQ(selected, expected);
    }
}

TEST_F(MonitoredRecordsTest, ThePushModeDecidesBeforeTheSelection)
{
    // With no option on, only In Watched and In Smart are selected, so monitored-groups mode
    // answers both ways across the records.
    const Selection chosen = selection(false, false, false);
    for (const QString &id : std::as_const(records)) {
        EXPECT_FALSE(monitoredrecords::pushes(monitoredrecords::kNoPush, chosen, id));
        EXPECT_TRUE(monitoredrecords::pushes(monitoredrecords::kEveryChange, chosen, id));
        EXPECT_EQ(monitoredrecords::pushes(monitoredrecords::kMonitoredGroups, chosen, id),
                  monitoredrecords::selects(chosen, id));
        // A mode value beyond the three named ones pushes nothing.
        EXPECT_FALSE(monitoredrecords::pushes(3, chosen, id));
    }
}

// Each option is the agent's where its own domain holds it; else the domain behind it answers.
// The ticked groups come from their one list, and "Only the ticked groups" from the push's one
// record, whatever either domain holds under their keys.
TEST(MonitoredRecordsSelection, EachOptionComesFromTheAgentsDomainFirst_TheGroupsFromTheirList)
{
    UserDefaults agent(QStringLiteral("test.agent"));
    UserDefaults behind(QStringLiteral("test.main"));
    // Behind holds false under this key, and later the agent holds true, yet each time allGroups
    // follows only the pushmode flag.
    behind.setBool(false, pushkeys::autoABUsesSelectedGroups);
    pushmode::setOnlyTickedGroups(true);
    behind.setObject(QStringList{"behind:ABGroup"}, pushkeys::autoABGroupKeys);
    behind.setBool(true, googlekeys::autoABSelectedGroupsIncludeNestedGroups);
    behind.setBool(false, pushkeys::autoABUsesContactsWithoutGroups);
    ASSERT_TRUE(tickedgroups::write({"a:ABGroup"}));

    // In the first round the agent domain holds nothing, so nested on and no-group records off
    // come from behind, and the groups come from the ticked list rather than behind:ABGroup.
    Selection read = monitoredrecords::selectionOf(agent, behind);
    EXPECT_FALSE(read.allGroups);
    EXPECT_EQ(read.groupIDs, QSet<QString>{"a:ABGroup"});
    EXPECT_TRUE(read.nestedGroups);
    EXPECT_FALSE(read.noGroupRecords);

    agent.setBool(true, pushkeys::autoABUsesSelectedGroups);
    pushmode::setOnlyTickedGroups(false);
    agent.setObject(QStringList{}, pushkeys::autoABGroupKeys);
    // The agent's true now wins over behind's false, while nestedGroups still comes from behind,
    // which the agent never sets.
    agent.setBool(true, pushkeys::autoABUsesContactsWithoutGroups);
    read = monitoredrecords::selectionOf(agent, behind);
    EXPECT_TRUE(read.allGroups);
    EXPECT_EQ(read.groupIDs, QSet<QString>{"a:ABGroup"});
    EXPECT_TRUE(read.nestedGroups);
    EXPECT_TRUE(read.noGroupRecords);
}
