// The download's "Also contacts in no group" takes the contacts the person means by it on either
// protocol: on Atom those without any membership; on People, where every contact is one of My
// Contacts or starred, those in no group of the user's own.

#include "tests/support/google/commandservertest.h"

#include "loader/passes/downloadpass.h"

#include <gtest/gtest.h>

namespace {

class NoGroupSelectionTest : public CommandServerTest,
                             public ::testing::WithParamInterface<ServiceProtocol>
{
protected:
    NoGroupSelectionTest()
        : CommandServerTest(GetParam())
    {}
};

TEST_P(NoGroupSelectionTest, TheOptionAddsTheContactsInNoGroupOfTheUsersOwn)
{
    ASSERT_TRUE(seedContactsInAndOutOfGroups());

    downloadpass::Options options = downloadpass::Options::fromPreferences();
    options.contacts = true;
    options.noGroup = true;
    const downloadpass::Preview preview =
        downloadpass::previewAdvanced(engine->lists(), options, {});

    // Atom shows no starred group: that contact has no membership there.
    EXPECT_EQ(preview.counts.addressBook.contactsAdded,
              protocol() == ServiceProtocol::People ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Protocols, NoGroupSelectionTest, testing::ValuesIn(kServiceProtocols),
                         [](const testing::TestParamInfo<ServiceProtocol> &info) {
                             return protocolName(info.param);
                         });

} // namespace
