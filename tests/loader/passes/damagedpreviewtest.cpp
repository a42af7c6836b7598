// The download's preview counts as added only the contacts the pass adds a person for: a contact
// whose own record in the book is damaged is left out by the pass, so the preview leaves it out
// too.

#include "tests/platform/addressbook/storedrows.h"
#include "tests/support/google/abpersontestbook.h"
#include "tests/support/google/commandservertest.h"
#include "tests/support/google/googleentrybuilders.h"

#include "loader/passes/downloadpass.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"

#include <gtest/gtest.h>

namespace {

class DamagedPreviewTest : public CommandServerTest
{
};

TEST_F(DamagedPreviewTest, AContactOfADamagedRecordIsNotCountedAsAdded)
{
    const QString damagedId =
        addPerson(QStringLiteral("Dana"), QStringLiteral("Damaged"))->uniqueId();
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(storedrows::damageBody(AddressBook::databasePath(), damagedId));
    AddressBook::closeShared();
    ASSERT_TRUE(AddressBook::shared()->isDamagedRecord(damagedId));

    const GDataEntryContactPtr linked = makeContact({{}, "Dana Damaged", {"dana@x.org"}});
    linked->addExtendedProperty(
        makeProperty(kContactExtended, {{QStringLiteral("aID"), damagedId}}));
    server.seedContacts(kUser, {linked, makeContact({{}, "Nora New", {"nora@x.org"}})});
    engine->fetchAllGroupsWithUIRefresh(false, true);
    ASSERT_TRUE(runUntil([&] { return engine->contactArray().size() == 2; }));

    downloadpass::Options options = downloadpass::Options::fromPreferences();
    options.contacts = true;
    // Neither contact is in a group: the option takes both.
    options.noGroup = true;
    const downloadpass::Preview preview =
        downloadpass::previewAdvanced(engine->lists(), options, {});
    EXPECT_EQ(preview.counts.addressBook.contactsAdded, 1);
}

} // namespace
