#include "loader/matching/recordmatching.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/linkproperties.h"
#include "foundation/text/textdate.h"
#include "google/download/downloadkeys.h"
#include "google/engine/googlecontactlists.h"
#include "google/engine/googlekeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/defaults/userdefaults.h"
#include "tests/support/addressbook/testpersons.h"
#include "tests/support/google/googleentrybuilders.h"
#include "tests/support/google/linkpreferences.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The link property names a record needs before its properties can be added.
void useLinkProperties()
{
    ASSERT_TRUE(linkpreferences::useTestLinkProperties());
}

struct ContactMatchCase
{
    const char *name;
    QString first;
    QString last;
    QString email;
    // The contacts of the account: identifier, title, e-mail; "aID" marks the one that carries the
    // record's identifier in its own property.
    std::vector<ContactSpec> contacts;
    QString ownABIDOf;
    // The identifier expected to be linked; empty for none (an "add").
    QString expected;
};

void PrintTo(const ContactMatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class RecordMatchingTest : public ::testing::TestWithParam<ContactMatchCase>
{
protected:
    void SetUp() override { useLinkProperties(); }
};

TEST_P(RecordMatchingTest, LinksOnlyTheContactThatIsTheRecords)
{
    const ContactMatchCase &c = GetParam();
    const PersonPtr person = Person::create();
    person->setValueForProperty(c.first, kABFirstNameProperty);
    person->setValueForProperty(c.last, kABLastNameProperty);
    if (!c.email.isEmpty())
        person->setValueForProperty(QVariant::fromValue(labelledValues(PropertyType::MultiString,
                                                                       {{kABEmailWorkLabel, c.email}})),
                                    kABEmailProperty);
    ASSERT_TRUE(AddressBook::shared()->addRecord(person));
    std::vector<GDataEntryContactPtr> contacts;
    for (const ContactSpec &spec : c.contacts) {
        GDataEntryContactPtr contact = makeContact(spec);
        if (spec.identifier == c.ownABIDOf)
            contact->setExtendedProperties(
                {makeProperty(QStringLiteral("tolvaneContact"), {{QStringLiteral("aID"), person->uniqueId()}})});
        contacts.push_back(contact);
    }
    GoogleContactLists lists;
    lists.setContacts(contacts);
    lists.setContactListComplete(true);

    const GDataEntryContactPtr found = recordmatching::googleContactFor(lists, person);
    EXPECT_EQ(found ? found->identifier() : QString(), c.expected);
    EXPECT_EQ(person->valueForProperty(AddressBookTool::contactIDPropertyName()).toString(),
              c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RecordMatchingTest,
    ::testing::Values(
        ContactMatchCase{"NamesArePartsOfOtherWords", "Al", "Li", "", {{"c1", QStringLiteral("Alice Lindqvist")}}, "", ""},
        ContactMatchCase{"WholeNamesInEitherOrder", "Al", "Li", "", {{"c1", QStringLiteral("Li, Al")}}, "", "c1"},
        ContactMatchCase{"TwoTitlesHoldTheNames", "Al", "Li", "",
                         {{"c1", QStringLiteral("Al Li Jr")}, {"c2", QStringLiteral("Dr. Al Li")}}, "", ""},
        ContactMatchCase{"AddressDiffersInCase", "Anna", "Berg", "Anna@Example.org",
                         {{"c1", QStringLiteral("Someone Else"), {"anna@example.org"}}}, "", "c1"},
        ContactMatchCase{"ContactCarriesTheRecord", "Nobody", "Known", "",
                         {{"c1", std::nullopt}, {"c2", QStringLiteral("Other")}}, "c1", "c1"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GroupMatchingTest, TakesTheStoredIdentifierThenTheTitleThenTheSystemGroupAndTheFirstOfSeveral)
{
    useLinkProperties();
    GoogleContactLists lists;
    lists.setGroups({makeGroup("g1", QStringLiteral("System Group: Friends"), QStringLiteral("Friends")),
                     makeGroup("g2", QStringLiteral("Club")), makeGroup("g3", QStringLiteral("Club")),
                     makeGroup("g4", QStringLiteral("Band"))});
    lists.setGroupListComplete(true);
    const auto groupNamed = [](const QString &name) {
        const GroupPtr group = Group::create();
        group->setValueForProperty(name, kABGroupNameProperty);
        return group;
    };
    const GDataEntryContactGroupPtr friends =
        recordmatching::googleGroupFor(lists, groupNamed(QStringLiteral("Friends")));
    ASSERT_TRUE(friends);
    EXPECT_EQ(friends->identifier(), QStringLiteral("g1"));
    const GroupPtr club = groupNamed(QStringLiteral("Club"));
    const GDataEntryContactGroupPtr clubMatch = recordmatching::googleGroupFor(lists, club);
    ASSERT_TRUE(clubMatch);
    // Two groups of one title: the first in list order.
    EXPECT_EQ(clubMatch->identifier(), QStringLiteral("g2"));
    const GroupPtr renamed = groupNamed(QStringLiteral("Renamed"));
    AddressBookTool::setGoogleID(QStringLiteral("g4"), renamed);
    ASSERT_TRUE(recordmatching::googleGroupFor(lists, renamed));
    EXPECT_EQ(recordmatching::googleGroupFor(lists, renamed)->identifier(), QStringLiteral("g4"));
    EXPECT_FALSE(recordmatching::googleGroupFor(lists, groupNamed(QStringLiteral("Nowhere"))));
}

// The download's options that decide what a rewrite writes, in the order of their digits.
const QString kDownloadSwitches[] = {googlekeys::abUpdateName,    googlekeys::abUpdateEmail,
                                     googlekeys::abUpdatePhone,   googlekeys::abUpdatePostal,
                                     googlekeys::abUpdateIM,      googlekeys::abUpdateMemberships,
                                     googlekeys::abUpdateCompany, googlekeys::abUpdateTitle,
                                     googlekeys::abUpdatePicture, googlekeys::abUpdateNotes};

struct DataMaskCase
{
    const char *name;
    // One preference changed from every switch on, append-notes mode 0 and IM option 1.
    QString key;
    QVariant value;
    const char *expected;
};

void PrintTo(const DataMaskCase &c, std::ostream *os)
{
    *os << c.name;
}

class AddressBookDataMaskTest : public ::testing::TestWithParam<DataMaskCase>
{
protected:
    void SetUp() override
    {
        UserDefaults &defaults = UserDefaults::standard();
        for (const QString &key : kDownloadSwitches)
            defaults.setBool(true, key);
        defaults.setInteger(0, googlekeys::abUpdateAppendNotes);
        defaults.setInteger(1, googlekeys::abUpdateIMUseHome);
        // The upload's options and the download's other choices are set apart from the mask's.
        for (const QString &key :
             {googlekeys::gmUpdateName, googlekeys::gmUpdateEmail, googlekeys::gmUpdateNotes,
              googlekeys::abUpdatePresumeDoubleFirst})
            defaults.setBool(false, key);
    }
};

TEST_P(AddressBookDataMaskTest, CarriesTheDownloadOptionsAndNothingElse)
{
    const DataMaskCase &c = GetParam();
    UserDefaults &defaults = UserDefaults::standard();
    if (!c.key.isEmpty())
        defaults.setObject(c.value, c.key);
    recordmatching::setABDataMask();
    EXPECT_EQ(defaults.stringForKey(abkeys::addressBookDataMask), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Options, AddressBookDataMaskTest,
    ::testing::Values(
        DataMaskCase{"AsSet", {}, {}, "111111111101"},
        DataMaskCase{"NameOff", googlekeys::abUpdateName, false, "011111111101"},
        DataMaskCase{"PhoneOff", googlekeys::abUpdatePhone, false, "110111111101"},
        DataMaskCase{"MembershipsOff", googlekeys::abUpdateMemberships, false, "111110111101"},
        DataMaskCase{"PictureOff", googlekeys::abUpdatePicture, false, "111111110101"},
        DataMaskCase{"NotesOff", googlekeys::abUpdateNotes, false, "111111111001"},
        DataMaskCase{"AppendNotesMode", googlekeys::abUpdateAppendNotes, 2, "111111111121"},
        // Printed as a number: a mode of ten takes two digits.
        DataMaskCase{"AppendNotesModeTen", googlekeys::abUpdateAppendNotes, 10, "1111111111101"},
        DataMaskCase{"IMNotAtHome", googlekeys::abUpdateIMUseHome, 0, "111111111100"},
        DataMaskCase{"UploadNameOn", googlekeys::gmUpdateName, true, "111111111101"},
        DataMaskCase{"UploadNotesOn", googlekeys::gmUpdateNotes, true, "111111111101"},
        DataMaskCase{"PresumeDoubleFirstOn", googlekeys::abUpdatePresumeDoubleFirst, true,
                     "111111111101"}),
    [](const auto &info) { return std::string(info.param.name); });

struct RewriteCase
{
    const char *name;
    // The person's stored link values, relative to the current mask, the contact's version and
    // the person's last change.
    std::optional<QString> mask;
    bool sameVersion;
    // Seconds from the person's last change to its as-of stamp; none: no stamp.
    std::optional<int> asOfOffset;
    bool rewritten;
};

void PrintTo(const RewriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class PersonRewriteTest : public ::testing::TestWithParam<RewriteCase>
{
protected:
    void SetUp() override { useLinkProperties(); }
};

const QString kCurrentMask = QStringLiteral("111111111101");

// The stamp is written in whole seconds and the person's last change keeps its milliseconds, so an
// offset of n seconds puts the stamp between n - 1 and n seconds from the change: 90 stays inside
// the allowance and 91 is always past it.
TEST_P(PersonRewriteTest, RewritesOnlyAPersonThatIsNotInStepWithTheContact)
{
    const RewriteCase &c = GetParam();
    const PersonPtr person = Person::create();
    person->setValueForProperty(QStringLiteral("Berg"), kABLastNameProperty);
    ASSERT_TRUE(AddressBook::shared()->addRecord(person));
    const GDataEntryContactPtr contact = makeContact({"c1", QStringLiteral("Anna Berg")});
    contact->setUpdatedDate(
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600));

    if (c.mask)
        person->setLinkValueForProperty(*c.mask, linkpreferences::contactDataMask);
    const QDateTime otherVersion = contact->updatedDate().addSecs(-600);
    person->setLinkValueForProperty(
        textdate::format(c.sameVersion ? contact->updatedDate() : otherVersion),
        linkpreferences::contactVersion);
    const QDateTime changed = person->valueForProperty(kABModificationDateProperty).toDateTime();
    ASSERT_TRUE(changed.isValid());
    if (c.asOfOffset)
        person->setLinkValueForProperty(textdate::format(changed.addSecs(*c.asOfOffset)),
                                        linkpreferences::contactAsOf);
    // Link values leave the person's last change where it was.
    ASSERT_EQ(person->valueForProperty(kABModificationDateProperty).toDateTime(), changed);

    EXPECT_EQ(recordmatching::personNeedsRewrite(*contact, person, kCurrentMask), c.rewritten);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PersonRewriteTest,
    ::testing::Values(RewriteCase{"InStep", kCurrentMask, true, 0, false},
                      RewriteCase{"NoMask", std::nullopt, true, 0, true},
                      RewriteCase{"OtherOptions", QStringLiteral("011111111101"), true, 0, true},
                      RewriteCase{"OtherVersion", kCurrentMask, false, 0, true},
                      RewriteCase{"NoAsOf", kCurrentMask, true, std::nullopt, true},
                      RewriteCase{"AsOf89sLater", kCurrentMask, true, 89, false},
                      RewriteCase{"AsOf90sLater", kCurrentMask, true, 90, false},
                      RewriteCase{"AsOf91sLater", kCurrentMask, true, 91, true},
                      RewriteCase{"AsOf89sEarlier", kCurrentMask, true, -89, false},
                      RewriteCase{"AsOf91sEarlier", kCurrentMask, true, -91, true},
                      RewriteCase{"AsOfAnHourLater", kCurrentMask, true, 3600, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
