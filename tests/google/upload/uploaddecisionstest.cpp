/*
 * Checks how uploaddecisions picks Add, Update or Skip for address book people and groups, and how
 * isInScope follows the options. UploadDecisionsTest registers an as-of property, turns every
 * option on and seeds three Google groups. linkedContact builds a Google contact whose extended
 * property carries the record identifier, a version text under the mask key, an as-of stamp and,
 * when given, a build time. decide hands the collected groups and contacts to a GoogleContactLists
 * marked complete and asks for the person's decision. Each table case's arrange runs first and may
 * change contacts, groups or options; the test then calls decide.
 */
#include "tests/support/google/abpersontestbook.h"
#include "tests/support/google/googleentrybuilders.h"
#include "tests/support/google/uploadservertest.h"

#include "addressbook/addressbookkeys.h"
#include "foundation/text/textdate.h"
#include "google/batch/batchwriteback.h"
#include "google/engine/googlecontactlists.h"
#include "google/engine/googlekeys.h"
#include "google/entries/samesecondwrites.h"
#include "google/upload/uploaddecisions.h"
#include "google/upload/uploadkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

#include <functional>

namespace {

using uploaddecisions::UploadAction;

// Used both as options.dataMask and as the key under which linkedContact stores the version text.
// LinkedOptionsChanged_Update sets the option to another mask after linking, and the decision
// becomes Update even though the stored version text still matches the record.
const QString kMask = QStringLiteral("dm1111111111001");
// Person property registered as a String in SetUp and named in user defaults under
// googleContactAsOfDatePropertyName. The unstamped write-back case writes it by hand before
// linking.
const QString kAsOfProperty = QStringLiteral("com.test.googleAsOf");
// Identifier of the my-contacts group, the only membership a linked contact has unless a case
// passes its own hrefs.
const QString kMyContacts = QStringLiteral("g/mycontacts");

// The record's modification date as stored. Cases shift it by a millisecond or a second to build
// times near the record's version.
QDateTime modifiedOf(const PersonPtr &person)
{
    return person->valueForProperty(kABModificationDateProperty).toDateTime();
}

// Version text compared with the one stored on the contact. A case that stores this exact text
// expects Skip unless something else differs.
QString versionOf(const PersonPtr &person)
{
    return textdate::format(modifiedOf(person));
}

// The using declarations make the fixture's protected builders public, so the free arrange lambdas
// and helpers that take an UploadDecisionsTest reference can call them.
class UploadDecisionsTest : public ABPersonTest
{
public:
    // The table's arrangers build through the fixture.
    using ABPersonTest::addCompany;
    using ABPersonTest::addGroup;
    using ABPersonTest::addPerson;

    // The base SetUp runs first, then the as-of name goes into user defaults and the property type
    // is registered so persons can hold it. Every option is switched on so that kinds, memberships
    // and smart groups all take part. Three Google groups follow: my-contacts, "g/club" (paired
    // with a book group by inClub) and "g/googleonly" (which no book group ever pairs with).
    void SetUp() override
    {
        ABPersonTest::SetUp();
        UserDefaults::standard().setString(kAsOfProperty,
                                           abkeys::googleContactAsOfDatePropertyName);
        AddressBook::shared()->addPropertiesAndTypes(RecordClass::Person,
                                                     {{kAsOfProperty, PropertyType::String}});
        options.people = true;
        options.companies = true;
        options.memberships = true;
        options.smartGroups = true;
        options.dataMask = kMask;
        options.extendedPropertyName = kContactExtended;
        googleGroups.push_back(myContactsGroup(kMyContacts));
        googleGroups.push_back(makeGroup("g/club", QStringLiteral("Club")));
        googleGroups.push_back(makeGroup("g/googleonly", QStringLiteral("Only on Google")));
    }

    // A contact linked to the person by its record identifier, last written with that version
    // text of the record, its as-of stamp the given seconds before Google's updated date, and
    // the time the write was built, when given.
    GDataEntryContactPtr linkedContact(const PersonPtr &person, const QString &version,
                                       QStringList hrefs = {kMyContacts}, double asOfLag = 0,
                                       const QString &built = {})
    {
        // Google's updated date is set an hour back. The as-of stamp is derived from it, so only
        // the gap between the two matters: a lag of 20 s gives Skip and 21 s gives Update.
        const QDateTime updated =
            QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600);
        // The identifier is "c/" plus the record's unique id; the table test checks an Update's
        // googleObj against exactly this.
        const GDataEntryContactPtr contact =
            makeContact({"c/" + person->uniqueId(), person->uniqueId(), {}, hrefs});
        contact->setUpdatedDate(updated);
        // "aID" links the contact to the record. The version sits under the mask key. "asOf" is
        // Google's updated date minus the lag: asOfLag 21 becomes -21000 ms.
        std::vector<GDataExtendedProperty::XMLValue> elements = {
            {"aID", person->uniqueId()},
            {kMask, version},
            {"asOf", textdate::format(updated.addMSecs(qint64(-asOfLag * 1000)))}};
        // "crD" is added only when a build time is given. Cases pass the record's own version text
        // or one a second later.
        if (!built.isEmpty())
            elements.emplace_back("crD", built);
        contact->addExtendedProperty(makeProperty(kContactExtended, elements));
        // Every call appends another contact, and decide hands all of them to the lists.
        contacts.push_back(contact);
        return contact;
    }

    // The lists are rebuilt on every call, so changes to groups, contacts or options made after an
    // earlier decide are seen. Both lists are marked complete before deciding.
    uploaddecisions::UploadDecision decide(const PersonPtr &person)
    {
        lists.setGroups(googleGroups);
        lists.setContacts(contacts);
        lists.setContactListComplete(true);
        lists.setGroupListComplete(true);
        return uploaddecisions::decisionForABPerson(lists, person, options);
    }

    // Starts default-constructed and is filled in SetUp. Cases may change it before decide reads
    // it.
    uploaddecisions::ContactDecisionOptions options;
    // Google's groups as decide passes them on; tests may append more before deciding.
    std::vector<GDataEntryContactGroupPtr> googleGroups;
    // Contacts gathered by linkedContact, in the order they were made.
    std::vector<GDataEntryContactPtr> contacts;
    GoogleContactLists lists;
};

// A person last written in the second of its version, as this process saw the write go: built
// from the version modified, and taken by Google or not.
PersonPtr writtenInItsSecond(UploadDecisionsTest &t, const PersonPtr &person,
                             const QDateTime &modified, bool taken)
{
    // Records that this process built a write for the record from the given modified date, and, if
    // taken, that Google accepted it. The contact then carries the record's version both as
    // version and as build time. With the record's exact date and taken the decision is Skip. With
    // the date 1 ms earlier, or not taken, it is Update. The same contact with nothing noted
    // (another process) is also Update.
    samesecondwrites::noteBuilt(person->uniqueId(), modified, modified);
    if (taken)
        samesecondwrites::noteTaken(person->uniqueId());
    t.linkedContact(person, versionOf(person), {kMyContacts}, 0, versionOf(person));
    return person;
}

// One row of the table. The decision for the arranged person must equal expected.
struct ContactCase
{
    // Becomes the test name through the instantiation lambda, so it must be a valid gtest name and
    // unique in the table.
    const char *name;
    // Builds the person and its contact (if any) and returns the person.
    std::function<PersonPtr(UploadDecisionsTest &)> arrange;
    UploadAction expected;
};

// Joins the fixture to gtest's parameter interface, so arrange gets the live fixture.
class ContactDecisionTable : public UploadDecisionsTest,
                             public ::testing::WithParamInterface<ContactCase>
{
};

TEST_P(ContactDecisionTable, DecidesAddUpdateOrSkip)
{
    // Arrange runs before decide, so its contacts and option changes are in place when the lists
    // are built.
    const PersonPtr person = GetParam().arrange(*this);
    const uploaddecisions::UploadDecision decision = decide(person);
    EXPECT_EQ(decision.action, GetParam().expected);
    // An Update must carry the linked contact to overwrite. Add and Skip carry none.
    if (decision.action == UploadAction::Update) {
        ASSERT_TRUE(decision.googleObj);
        EXPECT_EQ(decision.googleObj->identifier(), "c/" + person->uniqueId());
    } else {
        EXPECT_FALSE(decision.googleObj);
    }
}

// The book group gets Google id "g/club", pairing it with the group seeded in SetUp. The person's
// membership then counts against the contact's hrefs.
PersonPtr inClub(UploadDecisionsTest &t, const PersonPtr &person)
{
    const GroupPtr club = t.addGroup("Club", "g/club");
    club->addMember(person);
    return person;
}

// Cases without a linked contact expect Add. The rest link a contact and vary the version, the
// options, the as-of lag, the write-back, the same-second notes and the memberships.
const ContactCase kContactCases[] = {
    {"NewPerson_Add", [](UploadDecisionsTest &t) { return t.addPerson("Ann", "Lee"); },
     UploadAction::Add},
    {"NewCompany_Add", [](UploadDecisionsTest &t) { return t.addCompany("Acme"); },
     UploadAction::Add},
    {"LinkedUnchanged_Skip",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         t.linkedContact(p, versionOf(p));
         return p;
     },
     UploadAction::Skip},
    {"LinkedRecordChanged_Update",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         // The stored version is a minute before now, a text different from the record's own, so
         // the record counts as changed.
         t.linkedContact(p, textdate::format(QDateTime::currentDateTime().addSecs(-60)));
         return p;
     },
     UploadAction::Update},
    {"LinkedOptionsChanged_Update",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         t.linkedContact(p, versionOf(p));
         // Changed after linking; the stored version sits under the old mask key.
         t.options.dataMask = "dm0000000000001";
         return p;
     },
     UploadAction::Update},
    {"ChangedOnGoogleExactly20Seconds_Skip",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         // A lag of exactly 20 s is still Skip; the next case shows 21 s is Update.
         t.linkedContact(p, versionOf(p), {kMyContacts}, 20.0);
         return p;
     },
     UploadAction::Skip},
    {"ChangedOnGoogle21Seconds_Update",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         t.linkedContact(p, versionOf(p), {kMyContacts}, 21.0);
         return p;
     },
     UploadAction::Update},
    {"OnlyTheStampedLinkWriteBackTouchedTheRecord_Skip",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         // The stamped write-back changes the record, yet the decision is still Skip.
         batchwriteback::writeContactLinks(p, *t.linkedContact(p, versionOf(p)), true);
         return p;
     },
     UploadAction::Skip},
    {"OnlyTheUnstampedLinkWriteBackTouchedTheRecord_Skip",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         // In the unstamped case the as-of property is set by hand before the write-back.
         p->setValueForProperty(textdate::format(QDateTime::currentDateTime()), kAsOfProperty);
         batchwriteback::writeContactLinks(p, *t.linkedContact(p, versionOf(p)), false);
         return p;
     },
     UploadAction::Skip},
    {"EditedHalfASecondAfterTheLinkWriteBack_Update",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         batchwriteback::writeContactLinks(p, *t.linkedContact(p, versionOf(p)), true);
         // An edit after waitBeforeEditing counts as a change even after a stamped write-back.
         waitBeforeEditing(p);
         p->setValueForProperty(QStringLiteral("Leeds"), kABLastNameProperty);
         return p;
     },
     UploadAction::Update},
    {"WrittenInTheSecondOfItsVersionByAnotherProcess_Update",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         // Build time equals the version with no notes in samesecondwrites, so this process cannot
         // vouch for the write and the decision is Update.
         t.linkedContact(p, versionOf(p), {kMyContacts}, 0, versionOf(p));
         return p;
     },
     UploadAction::Update},
    {"WrittenInTheSecondOfItsVersionAndTakenHere_Skip",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         return writtenInItsSecond(t, p, modifiedOf(p), true);
     },
     UploadAction::Skip},
    {"EditedLaterInTheSecondOfAWriteTakenHere_Update",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         return writtenInItsSecond(t, p, modifiedOf(p).addMSecs(-1), true);
     },
     UploadAction::Update},
    {"WrittenInTheSecondOfItsVersionButNotTaken_Update",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         return writtenInItsSecond(t, p, modifiedOf(p), false);
     },
     UploadAction::Update},
    {"WrittenInALaterSecondThanItsVersion_Skip",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         t.linkedContact(p, versionOf(p), {kMyContacts}, 0,
                         textdate::format(modifiedOf(p).addSecs(1)));
         return p;
     },
     UploadAction::Skip},
    {"LinkedGroupMembershipHeld_Skip",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = inClub(t, t.addPerson("Ann", "Lee"));
         t.linkedContact(p, versionOf(p), {kMyContacts, "g/club"});
         return p;
     },
     UploadAction::Skip},
    {"GoogleOnlyMembershipDoesNotCount_Skip",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = t.addPerson("Ann", "Lee");
         // "g/googleonly" has no paired book group, so this membership plays no part in the
         // decision.
         t.linkedContact(p, versionOf(p), {kMyContacts, "g/googleonly"});
         return p;
     },
     UploadAction::Skip},
    {"JoinedLinkedGroup_Update",
     [](UploadDecisionsTest &t) {
         // The record is in Club but the contact lists only my-contacts.
         const PersonPtr p = inClub(t, t.addPerson("Ann", "Lee"));
         t.linkedContact(p, versionOf(p), {kMyContacts});
         return p;
     },
     UploadAction::Update},
    {"LeftLinkedGroup_Update",
     [](UploadDecisionsTest &t) {
         // The book group is paired but the person is not its member, while the contact still
         // lists "g/club".
         t.addGroup("Club", "g/club");
         const PersonPtr p = t.addPerson("Ann", "Lee");
         t.linkedContact(p, versionOf(p), {kMyContacts, "g/club"});
         return p;
     },
     UploadAction::Update},
    {"MembershipsOptionOff_MembershipsDoNotDecide",
     [](UploadDecisionsTest &t) {
         const PersonPtr p = inClub(t, t.addPerson("Ann", "Lee"));
         t.linkedContact(p, versionOf(p), {kMyContacts});
         // The setup is the same as JoinedLinkedGroup_Update, but with memberships off the result
         // is Skip.
         t.options.memberships = false;
         return p;
     },
     UploadAction::Skip},
};

// Each case's name field becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Cases, ContactDecisionTable, ::testing::ValuesIn(kContactCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(UploadDecisionsTest, Scope_KindsAndTheMeRecordFollowTheOptions)
{
    const PersonPtr person = addPerson("Ann", "Lee");
    const PersonPtr company = addCompany("Acme");
    // Marks the person as the me record, so neverMoveMeCard can take it out of scope.
    options.me = person;
    struct Case
    {
        bool people, companies, neverMoveMe, personIn, companyIn;
    };
    // Each row gives people, companies and neverMoveMe, then the expected scope of the person and
    // of the company. The last row keeps people on but drops the person because it is the me
    // record; the company stays in.
    const Case cases[] = {
        {true, true, false, true, true},   {true, false, false, true, false},
        {false, true, false, false, true}, {false, false, false, false, false},
        {true, true, true, false, true},
    };
    for (const Case &c : cases) {
        options.people = c.people;
        options.companies = c.companies;
        options.neverMoveMeCard = c.neverMoveMe;
        EXPECT_EQ(uploaddecisions::isInScope(person, options), c.personIn)
            << c.people << c.companies << c.neverMoveMe;
        EXPECT_EQ(uploaddecisions::isInScope(company, options), c.companyIn)
            << c.people << c.companies << c.neverMoveMe;
    }
}

TEST_F(UploadDecisionsTest, SmartGroupMembershipsCountOnlyWithTheirOption)
{
    const PersonPtr person = addPerson("Ann", "Lee");
    // The smart group matches last name "Lee", so the person falls into it without being added.
    const GroupPtr smart = Group::createSmartGroup(
        SearchElement::forProperty(RecordClass::Person, kABLastNameProperty, {}, {},
                                   QStringLiteral("Lee"), SearchElement::Comparison::Equal));
    smart->setValueForProperty(QStringLiteral("Lees"), kABGroupNameProperty);
    AddressBook::shared()->addRecord(smart);
    // The Google group is added before decide, and the smart group takes its id after being added
    // to the book.
    googleGroups.push_back(makeGroup("g/lees", QStringLiteral("Lees")));
    smart->setValueForProperty(QStringLiteral("g/lees"), kGroupIDProperty);
    // The contact lists only my-contacts, so a counted smart membership looks like a newly joined
    // group.
    linkedContact(person, versionOf(person), {kMyContacts});

    options.smartGroups = false;
    // With smart groups off the smart membership is ignored: Skip. With them on it counts: Update.
    EXPECT_EQ(decide(person).action, UploadAction::Skip);
    options.smartGroups = true;
    EXPECT_EQ(decide(person).action, UploadAction::Update);
}

TEST_F(UploadDecisionsTest, Groups_AddStampOrUpdateByName)
{
    // A Google group under a different name, for the rename check below.
    googleGroups.push_back(makeGroup("g/renamed", QStringLiteral("Old name")));
    lists.setGroups(googleGroups);
    lists.setGroupListComplete(true);

    const GroupPtr fresh = addGroup("Fresh");
    // No Google id and no Google group of that name: Add.
    EXPECT_EQ(uploaddecisions::decisionForABGroup(lists, fresh).action, UploadAction::Add);

    // No Google id, but Google has a group named "Club". The decision is Skip and, as a side
    // effect, writes "g/club" into the book group, so the second call sees a paired group and is
    // Skip too.
    const GroupPtr found = addGroup("Club");
    const uploaddecisions::UploadDecision stamped =
        uploaddecisions::decisionForABGroup(lists, found);
    EXPECT_EQ(stamped.action, UploadAction::Skip);
    EXPECT_EQ(found->valueForProperty(kGroupIDProperty).toString(), "g/club");
    EXPECT_EQ(uploaddecisions::decisionForABGroup(lists, found).action, UploadAction::Skip);

    // Paired by id with a Google group whose name differs: Update, carrying that group.
    const GroupPtr renamed = addGroup("New name", "g/renamed");
    const uploaddecisions::UploadDecision update =
        uploaddecisions::decisionForABGroup(lists, renamed);
    EXPECT_EQ(update.action, UploadAction::Update);
    ASSERT_TRUE(update.googleObj);
    EXPECT_EQ(update.googleObj->identifier(), "g/renamed");
}

} // namespace
