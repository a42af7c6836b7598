// The book's links after the account's server moved to another address: a link that names an
// entry of the lists under another scheme, host or port takes the entry's present identifier;
// one of another account, a People resource name, or one whose entry another record holds stays
// as it is.
#include "loader/matching/movedserverlinks.h"

#include "addressbook/google/linkproperties.h"
#include "google/engine/googlecontactlists.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "tests/support/google/googleentrybuilders.h"
#include "tests/support/google/linkpreferences.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

const QString kServer = QStringLiteral("http://127.0.0.1:47180");
const QString kEarlierServer = QStringLiteral("http://127.0.0.1:41234");
const QString kJoContact = QStringLiteral("/m8/feeds/contacts/jo%40example.com/base/");
const QString kAnnContact = QStringLiteral("/m8/feeds/contacts/ann%40example.com/base/");
const QString kJoGroup = QStringLiteral("/m8/feeds/groups/jo%40example.com/base/");
// The loopback server's People face names a person under its own address, without the account.
const QString kPeople = QStringLiteral("/v1/people/");

class MovedServerLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(linkpreferences::useTestLinkProperties());
        lists.setContacts({makeContact({kServer + kJoContact + "c1", QStringLiteral("Jo One")}),
                           makeContact({kServer + kJoContact + "c2", QStringLiteral("Jo Two")}),
                           makeContact({kServer + kPeople + "c3", QStringLiteral("Jo Three")})});
        lists.setGroups({makeGroup(kServer + kJoGroup + "g1", QStringLiteral("Book Club"))});
        lists.setContactListComplete(true);
        lists.setGroupListComplete(true);
    }

    static PersonPtr linkedPerson(const QString &link)
    {
        const PersonPtr person = Person::create();
        person->setValueForProperty(link, kABLastNameProperty);
        AddressBookTool::setGoogleID(link, person);
        EXPECT_TRUE(AddressBook::shared()->addRecord(person));
        return person;
    }
    static QString linkOf(const PersonPtr &person)
    {
        return person->valueForProperty(AddressBookTool::contactIDPropertyName()).toString();
    }

    GoogleContactLists lists;
};

TEST_F(MovedServerLinksTest, OnlyALinkToTheSameAccountsEntryElsewhereFollowsTheServer)
{
    const struct
    {
        const char *name;
        QString stored;
        QString expected;
    } cases[] = {
        {"another port", kEarlierServer + kJoContact + "c1", kServer + kJoContact + "c1"},
        {"another scheme and host", "https://www.google.com" + kJoContact + "c2",
         kServer + kJoContact + "c2"},
        {"another account's entry of the same number", kEarlierServer + kAnnContact + "c1",
         kEarlierServer + kAnnContact + "c1"},
        {"a People resource name", kEarlierServer + kPeople + "c3",
         kEarlierServer + kPeople + "c3"},
        {"an entry the account no longer holds", kEarlierServer + kJoContact + "c9",
         kEarlierServer + kJoContact + "c9"},
        {"an entry under another projection",
         kEarlierServer + "/m8/feeds/contacts/jo%40example.com/full/c1",
         kEarlierServer + "/m8/feeds/contacts/jo%40example.com/full/c1"},
    };
    QList<PersonPtr> people;
    for (const auto &c : cases)
        people << linkedPerson(c.stored);
    ASSERT_TRUE(AddressBook::shared()->save());

    EXPECT_EQ(movedserverlinks::followMovedServer(lists), 2);
    for (int i = 0; i < people.size(); ++i)
        EXPECT_EQ(linkOf(people[i]), cases[i].expected) << cases[i].name;
    // The links are saved with the pass that found them.
    EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());
}

// A book that holds two people for one contact (a run under the earlier address made a second)
// keeps the one linked at the present address as the contact's: two links to one contact would
// leave every lookup of it without an answer.
TEST_F(MovedServerLinksTest, ALinkTheBookHoldsAtThePresentAddressIsNeverGivenToASecondPerson)
{
    const PersonPtr present = linkedPerson(kServer + kJoContact + "c1");
    const PersonPtr earlier = linkedPerson(kEarlierServer + kJoContact + "c1");
    const PersonPtr again = linkedPerson("http://localhost:5000" + kJoContact + "c2");
    const PersonPtr twice = linkedPerson(kEarlierServer + kJoContact + "c2");

    EXPECT_EQ(movedserverlinks::followMovedServer(lists), 1);
    EXPECT_EQ(linkOf(present), kServer + kJoContact + "c1");
    EXPECT_EQ(linkOf(earlier), kEarlierServer + kJoContact + "c1");
    // Of two earlier links to one contact, one takes it.
    EXPECT_EQ(QSet<QString>({linkOf(again), linkOf(twice)}),
              QSet<QString>({kServer + kJoContact + "c2", kEarlierServer + kJoContact + "c2"}));
}

TEST_F(MovedServerLinksTest, AGroupLinkFollowsTheServerToo)
{
    const GroupPtr group = Group::create();
    group->setValueForProperty(QStringLiteral("Book Club"), kABGroupNameProperty);
    AddressBookTool::setGoogleID(kEarlierServer + kJoGroup + "g1", group);
    ASSERT_TRUE(AddressBook::shared()->addRecord(group));

    EXPECT_EQ(movedserverlinks::followMovedServer(lists), 1);
    EXPECT_EQ(group->valueForProperty(AddressBookTool::groupIDPropertyName()).toString(),
              kServer + kJoGroup + "g1");
}

} // namespace
