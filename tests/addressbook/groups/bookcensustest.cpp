#include "tests/support/addressbook/abtestbook.h"

#include "addressbook/groups/bookcensus.h"
#include "addressbook/groups/groupmembers.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"

namespace {

using namespace AddressBookTool;

class BookCensusTest : public AddressBookTest
{
protected:
    // A record whose show-as flags say neither person nor company.
    static PersonPtr addNeither(const QString &last)
    {
        const PersonPtr record = addPerson(QString(), last);
        record->setValueForProperty(2, kABPersonFlags);
        return record;
    }

    // Adds the person to the group here while another program deletes the person: the save
    // keeps the membership, and once the deletion is read in the group names a record the book
    // no longer holds.
    static QString memberDeletedElsewhere(const GroupPtr &group)
    {
        const PersonPtr gone = addPerson(QStringLiteral("Gone"), QStringLiteral("Away"));
        EXPECT_TRUE(AddressBook::shared()->save());
        EXPECT_TRUE(group->addMember(gone));
        {
            AddressBook other(AddressBook::databasePath(), 7, QStringLiteral("Other"));
            EXPECT_TRUE(other.removeRecord(other.personForUniqueId(gone->uniqueId())));
            EXPECT_TRUE(other.save());
        }
        EXPECT_TRUE(AddressBook::shared()->save());
        AddressBook::shared()->checkForExternalChanges();
        return gone->uniqueId();
    }
};

// A person in two groups, companies, records of neither kind, a smart group overlapping a manual
// one and a member the book no longer holds, counted under each choice of kinds.
TEST_F(BookCensusTest, CountsAsTheMemberListsDoUnderEachChoiceOfKinds)
{
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Ash"));
    const PersonPtr bob = addPerson(QStringLiteral("Bob"), QStringLiteral("Smith"));
    addPerson(QStringLiteral("Zed"), QStringLiteral("Smith"));
    const PersonPtr acme = addCompany(QStringLiteral("Acme"));
    addCompany(QStringLiteral("Solo"));
    const PersonPtr odd = addNeither(QStringLiteral("Odd"));
    addNeither(QStringLiteral("Stray"));
    const GroupPtr friends = addGroup(QStringLiteral("Friends"));
    const GroupPtr work = addGroup(QStringLiteral("Work"));
    const GroupPtr smiths = addSmartGroup(
        QStringLiteral("Smiths"),
        SearchElement::forProperty(RecordClass::Person, kABLastNameProperty, {}, {},
                                   QStringLiteral("Smith"), SearchElement::Comparison::Equal));
    for (const PersonPtr &member : {ann, bob, acme})
        ASSERT_TRUE(friends->addMember(member));
    for (const PersonPtr &member : {ann, odd})
        ASSERT_TRUE(work->addMember(member));
    const QString gone = memberDeletedElsewhere(work);
    ASSERT_TRUE(work->memberIds().contains(gone));
    ASSERT_FALSE(AddressBook::shared()->personForUniqueId(gone));

    const BookCensus census;
    // The Me record, Ann, Bob and Zed; Acme and Solo.
    EXPECT_EQ(census.kinds().people, 4);
    EXPECT_EQ(census.kinds().companies, 2);
    struct Case
    {
        bool people;
        bool companies;
        int friends;
        int work;
        int smiths;
        // Of the Me record, Solo and Stray, the records in no group and no smart group.
        int noGroup;
    };
    for (const Case &c : {Case{true, true, 3, 2, 2, 3}, Case{true, false, 2, 1, 2, 1},
                          Case{false, true, 1, 0, 0, 1}, Case{false, false, 0, 0, 0, 0}}) {
        const std::string name =
            "people " + std::to_string(c.people) + ", companies " + std::to_string(c.companies);
        const std::pair<GroupPtr, int> groups[] = {
            {friends, c.friends}, {work, c.work}, {smiths, c.smiths}};
        for (const auto &[group, count] : groups) {
            EXPECT_EQ(census.membersOfKinds(group, c.people, c.companies), count) << name;
            EXPECT_EQ(membersOfABGroup(group, c.people, c.companies).size(), count) << name;
        }
        EXPECT_EQ(census.noGroup(c.people, c.companies), c.noGroup) << name;
        EXPECT_EQ(countNoGroupIncludePeople(c.people, c.companies), c.noGroup) << name;
    }
}

} // namespace
