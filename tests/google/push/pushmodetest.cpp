#include "google/push/pushmode.h"

#include "google/push/pushkeys.h"
#include "platform/defaults/userdefaults.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// The push's record as both programs read it, beside what an earlier version left in the main
// program's domain.
class PushModeTest : public ::testing::Test
{
protected:
    UserDefaults main{pushkeys::kMainProgramDomain};
    UserDefaults agent{pushkeys::kAgentDomain};
};

// The mode and "Only the members of the ticked groups" an earlier version kept in the main
// program's domain are read once into the record; once the record holds them, neither they nor a
// damaged record bring them back.
TEST_F(PushModeTest, OldValuesOfTheMainProgramAreReadOnce_ADamagedRecordNeverBringsThemBack)
{
    main.setInteger(monitoredrecords::kMonitoredGroups, pushkeys::autoABPushMode);
    main.setBool(true, pushkeys::autoABUsesSelectedGroups);
    EXPECT_EQ(pushmode::current(), monitoredrecords::kMonitoredGroups);
    EXPECT_TRUE(pushmode::onlyTickedGroups());
    EXPECT_EQ(agent.integerForKey(pushkeys::autoABPushMode), monitoredrecords::kMonitoredGroups);
    EXPECT_FALSE(main.objectForKey(pushkeys::autoABPushMode).isValid());
    EXPECT_FALSE(main.objectForKey(pushkeys::autoABUsesSelectedGroups).isValid());

    // The person stopped the push; an earlier version writes its old mode again.
    pushmode::setPushOn(false);
    main.setInteger(pushmode::kEveryChange, pushkeys::autoABPushMode);
    EXPECT_EQ(pushmode::current(), pushmode::kNoPush);
    EXPECT_FALSE(main.objectForKey(pushkeys::autoABPushMode).isValid());

    QFile record(UserDefaults::domainPath(pushkeys::kAgentDomain));
    ASSERT_TRUE(record.open(QIODevice::WriteOnly | QIODevice::Truncate));
    record.write("\x01\x02 not a preference file");
    record.close();
    EXPECT_EQ(pushmode::current(), pushmode::kNoPush);
    EXPECT_FALSE(main.boolForKey(pushkeys::autoPushABChanges));
}

// "Only the members of the ticked groups" holds whatever the mode: a push of every change becomes
// one of the ticked groups; choosing every change in the agent's panel unticks it; the switch
// stops and gives back the mode as stored, and its key always says what the mode does.
TEST_F(PushModeTest, TheOptionHoldsInEveryModeAndTheSwitchFollowsTheMode)
{
    pushmode::choose(pushmode::kEveryChange);
    pushmode::setOnlyTickedGroups(true);
    EXPECT_EQ(pushmode::current(), monitoredrecords::kMonitoredGroups);

    pushmode::setPushOn(false);
    EXPECT_EQ(pushmode::current(), pushmode::kNoPush);
    EXPECT_FALSE(main.boolForKey(pushkeys::autoPushABChanges));
    pushmode::setOnlyTickedGroups(false);
    pushmode::setPushOn(true);
    EXPECT_EQ(pushmode::current(), pushmode::kEveryChange);
    EXPECT_TRUE(main.boolForKey(pushkeys::autoPushABChanges));

    pushmode::setOnlyTickedGroups(true);
    pushmode::choose(pushmode::kEveryChange);
    EXPECT_FALSE(pushmode::onlyTickedGroups());
    EXPECT_EQ(pushmode::current(), pushmode::kEveryChange);

    // The switch's key written by someone else says nothing the mode does not.
    main.setBool(false, pushkeys::autoPushABChanges);
    pushmode::choose(monitoredrecords::kMonitoredGroups);
    EXPECT_TRUE(main.boolForKey(pushkeys::autoPushABChanges));
}

// The record the main program hands over the bus: one holding a value the record cannot hold (a
// mode of none of the modes, a text, a key of none of the record's) is refused whole, and the
// record as stored stays; one it can hold is taken.
TEST_F(PushModeTest, ARecordHoldingAValueItCannotHold_IsRefusedWholeAndChangesNothing)
{
    pushmode::choose(pushmode::kEveryChange);
    const QVariantMap refused[] = {
        {{pushkeys::autoABPushMode, 99}},
        {{pushkeys::autoABPushMode, -1}},
        {{pushkeys::autoABPushMode, QStringLiteral("1")}},
        {{pushkeys::autoABPushMode, true}},
        {{pushkeys::autoABPushMode, 2}, {pushkeys::autoABStoppedPushMode, 0}},
        {{pushkeys::autoABPushMode, 2}, {pushkeys::autoABUsesSelectedGroups, 2}},
        {{pushkeys::autoABPushMode, 2}, {pushkeys::autoABPushedThrough, 3}},
    };
    for (const QVariantMap &record : refused) {
        SCOPED_TRACE(QStringList(record.keys()).join(u',').toStdString());
        EXPECT_TRUE(pushmode::takeRecord(record).has_value());
        EXPECT_EQ(pushmode::current(), pushmode::kEveryChange);
        EXPECT_FALSE(pushmode::onlyTickedGroups());
    }
    EXPECT_FALSE(pushmode::takeRecord({{pushkeys::autoABPushMode, 0},
                                       {pushkeys::autoABStoppedPushMode, 2},
                                       {pushkeys::autoABUsesSelectedGroups, true}})
                     .has_value());
    EXPECT_EQ(pushmode::current(), pushmode::kNoPush);
    pushmode::setPushOn(true);
    EXPECT_EQ(pushmode::current(), monitoredrecords::kMonitoredGroups);
}

// A mode of none of the modes in the preferences (by hand, or from a version that knew others)
// pushes nothing, and ticking the switch gives a push of every change.
TEST_F(PushModeTest, AStoredModeOfNoneOfTheModes_PushesNothingUntilTheSwitchIsTicked)
{
    agent.setInteger(99, pushkeys::autoABPushMode);
    EXPECT_EQ(pushmode::current(), pushmode::kNoPush);
    pushmode::setPushOn(true);
    EXPECT_EQ(pushmode::current(), pushmode::kEveryChange);
}

} // namespace
