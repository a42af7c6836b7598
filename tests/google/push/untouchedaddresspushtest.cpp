// A push of a job title changed in the book leaves each contact's address and note on the server
// as Google held them, text and parts, for every address of the postal tables.

#include "tests/support/google/untouchedaddressroad.h"

namespace {

class UntouchedAddressPushTest : public UntouchedAddressRoadTest
{
};

TEST_P(UntouchedAddressPushTest, AJobTitlePushedLeavesEveryAddressAndNoteAsGoogleHasThem)
{
    ASSERT_TRUE(seedAndDownload());
    const QStringList changed = changeJobTitles();
    ASSERT_EQ(changed.size(), qsizetype(seeded.size()));

    const QStringList failures = pushChanged(changed, 120000);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

    expectAsSeeded();
}

INSTANTIATE_TEST_SUITE_P(Roads, UntouchedAddressPushTest, ::testing::ValuesIn(kAddressRoads),
                         addressRoadName);

} // namespace
