// The download's "Also contacts in no group" takes the contacts the person means by it on either
// protocol: on Atom those without any membership; on People, where every contact is one of My
// Contacts or starred, those in no group of the user's own.

#include "tests/support/google/commandservertest.h"
#include "tests/support/google/googleentrybuilders.h"

#include "loader/passes/downloadpass.h"

#include <QJsonArray>
#include <QJsonObject>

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
    const QString club = server.seedGroups(kUser, {makeGroup({}, "Club")}).value(0);
    const QString myContacts = serverGroupID("System Group: My Contacts");
    ASSERT_FALSE(myContacts.isEmpty());
    server.seedContacts(kUser, {makeContact({{}, "In Club", {}, {myContacts, club}}),
                                makeContact({{}, "In My Contacts", {}, {myContacts}})});
    server.seedPerson(kUser, {{"names", QJsonArray{QJsonObject{{"unstructuredName", "Starred"}}}},
                              {"memberships",
                               QJsonArray{QJsonObject{{"contactGroupMembership",
                                                       QJsonObject{{"contactGroupResourceName",
                                                                    "contactGroups/starred"}}}}}}});
    engine->fetchAllGroupsWithUIRefresh(false, true);
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 3; }));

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
