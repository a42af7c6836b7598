/*
 * Tests the snapshot row adapters. Rows of address book people and groups carry the record's
 * unique id and the Google link property for their kind, or a null link when the record has none.
 * Rows of Google contacts and groups read the program's extended property of their kind to get the
 * address book id and creation date.
 */
#include "tests/support/google/abpersontestbook.h"
#include "tests/support/google/googleentrybuilders.h"

#include "addressbook/addressbookkeys.h"
#include "foundation/text/textdate.h"
#include "google/push/snapshotadapters.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

namespace {

class SnapshotAdaptersTest : public ABPersonTest
{
};

TEST_F(SnapshotAdaptersTest, RecordRows_CarryTheLinkPropertyOfTheirKindOrNone)
{
    const PersonPtr linked = addPerson(QStringLiteral("Ann"));
    // A person is linked by setting kContactIDProperty; the group gets its link from the second
    // argument to addGroup.
    linked->setValueForProperty(QStringLiteral("http://c/1"), kContactIDProperty);
    const PersonPtr unlinked = addPerson(QStringLiteral("Bob"));
    const GroupPtr group = addGroup(QStringLiteral("Team"), QStringLiteral("http://g/1"));

    const auto people = snapshotrows::ofPeople({linked, unlinked});
    ASSERT_EQ(people.size(), 2u);
    EXPECT_EQ(people[0].uniqueId(), linked->uniqueId());
    EXPECT_EQ(people[0].googleID(), QStringLiteral("http://c/1"));
    // An unlinked person's row gives a null string, not only an empty one.
    EXPECT_TRUE(people[1].googleID().isNull());
    const auto groups = snapshotrows::ofGroups(QList<GroupPtr>{group});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].googleID(), QStringLiteral("http://g/1"));
}

TEST_F(SnapshotAdaptersTest, EntryRows_ReadTheProgramsPropertyOfTheirKind)
{
    // The group property name is stored in user defaults as "tolvaneGroup", and the group's
    // extended property below uses that same name, so ofGroups reads it.
    UserDefaults::standard().setString(QStringLiteral("tolvaneGroup"),
                                       abkeys::googleGroupExtendedPropertyName);
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1236967766000, Qt::UTC);
    const GDataEntryContactPtr contact = makeContact({QStringLiteral("http://c/1"), {}});
    contact->setExtendedProperties(
        {makeProperty(kContactExtended, {{QStringLiteral("aID"), QStringLiteral("AB-1")},
                                         {QStringLiteral("crD"), textdate::format(created)}})});
    const GDataEntryContactPtr foreign = makeContact({QStringLiteral("http://c/2"), {}});
    // This contact has no extended property, only an updated date one day after the other
    // contact's creation date.
    foreign->setUpdatedDate(created.addDays(1));
    const GDataEntryContactGroupPtr group = makeGroup(QStringLiteral("http://g/1"), {});
    group->setExtendedProperties({makeProperty(QStringLiteral("tolvaneGroup"),
                                               {{QStringLiteral("aID"), QStringLiteral("G-1")}})});

    const auto contacts = snapshotrows::ofContacts({contact, foreign});
    ASSERT_EQ(contacts.size(), 2u);
    EXPECT_EQ(contacts[0].tolvaneABID(), QStringLiteral("AB-1"));
    EXPECT_EQ(contacts[0].tolvaneCreateDate(), created);
    // Made by another client: no identifier, created when last updated.
    EXPECT_EQ(contacts[1].tolvaneABID(), QStringLiteral(""));
    EXPECT_EQ(contacts[1].tolvaneCreateDate(), created.addDays(1));
    const auto groups = snapshotrows::ofGroups(std::vector<GDataEntryContactGroupPtr>{group});
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].tolvaneABID(), QStringLiteral("G-1"));
    // The group row's identifier is the Google group's link.
    EXPECT_EQ(groups[0].identifier(), QStringLiteral("http://g/1"));
}

} // namespace
