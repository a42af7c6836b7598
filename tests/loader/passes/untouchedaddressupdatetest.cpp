// The data loader's full update after the job titles changed in the book sends each changed
// person and leaves each contact's address and note on the server as Google held them, text and
// parts, for every address of the postal tables.

#include "tests/support/google/untouchedaddressroad.h"

#include "loader/passes/uploadplanner.h"

namespace {

class UntouchedAddressUpdateTest : public UntouchedAddressRoadTest
{
};

TEST_P(UntouchedAddressUpdateTest, AnUpdateOfJobTitlesLeavesEveryAddressAndNoteAsGoogleHasThem)
{
    ASSERT_TRUE(seedAndDownload());
    ASSERT_EQ(changeJobTitles().size(), qsizetype(seeded.size()));

    const uploadplanner::Plan plan = uploadplanner::planSimple(
        engine->lists(), uploadplanner::Options::fromPreferences(), [](const QString &) {});
    ASSERT_EQ(plan.contactActions.size(), seeded.size());
    for (const BatchAction &action : plan.contactActions)
        ASSERT_EQ(action.action, batchactions::update);
    ASSERT_TRUE(sendContactActions(plan.contactActions));

    expectAsSeeded();
}

INSTANTIATE_TEST_SUITE_P(Roads, UntouchedAddressUpdateTest, ::testing::ValuesIn(kAddressRoads),
                         addressRoadName);

} // namespace
