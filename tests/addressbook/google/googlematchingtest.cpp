/*
 * Tests how Google contacts and groups are matched to address book persons and groups: first by
 * the record identifier carried in the entry's extended properties, then by the stored Google
 * link, then, for contacts, by e-mail and finally by name. The existing… functions only look,
 * while personForGoogleContact and groupForGoogleGroup also link what they find or make a new
 * record. Each test builds its own records through the AddressBookTest fixture and fake Google
 * entries; some also check log lines, unsaved changes and what a second reader sees on disk.
 */
#include "tests/support/addressbook/abtestbook.h"
#include "tests/support/addressbook/fakegoogleentries.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/abgrouptolvane.h"
#include "addressbook/google/abpersontolvane.h"
#include "addressbook/google/googlecontactmatching.h"
#include "addressbook/google/googlegroupmatching.h"
#include "addressbook/google/linkproperties.h"
#include "addressbook/records/downloadsaves.h"
#include "addressbook/records/recordlookup.h"
#include "foundation/text/textdate.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "tests/platform/addressbook/storedrows.h"
#include "tests/support/logcapture.h"

#include <QTimeZone>

namespace {

using namespace AddressBookTool;

class GoogleMatchingTest : public AddressBookTest
{
protected:
    // Every test stores links, so adding the contact and group properties must succeed before any
    // test body runs.
    void SetUp() override
    {
        AddressBookTest::SetUp();
        ASSERT_TRUE(addTolvaneContactProperties());
        ASSERT_TRUE(addTolvaneGroupProperties());
    }

    // A nullopt title stands for a Google contact without a title, as in the bare and e-mail-only
    // cases.
    static FakeGoogleContact contact(const QString &id, std::optional<QString> title,
                                     const QStringList &emails = {})
    {
        FakeGoogleContact entry;
        entry.id = id;
        entry.titleText = std::move(title);
        entry.emails = emails;
        return entry;
    }

    static FakeGoogleGroup googleGroup(const QString &id, const QString &title)
    {
        FakeGoogleGroup entry;
        entry.id = id;
        entry.titleText = title;
        // A fixed update time lets the group tests compare the version stamped on a matched group
        // with it.
        entry.updated = QDateTime(QDate(2009, 3, 14), QTime(15, 9, 26), QTimeZone::utc());
        return entry;
    }

    static QString groupName(const GroupPtr &group)
    {
        return group->valueForProperty(kABGroupNameProperty).toString();
    }

    static int personCount() { return int(AddressBook::shared()->people().size()); }
};

// --- contacts ---

TEST_F(GoogleMatchingTest, Contact_MatchedInOrder_StoredIDThenLinkThenEmailThenName)
{
    const PersonPtr byStored = addPerson("Stored", "One", {"shared@x.org"});
    const PersonPtr byLink = addPerson("Linked", "Two", {"shared@x.org"});
    setGoogleID("g-link", byLink);
    const PersonPtr byEmail = addPerson("Mail", "Three", {"mail@x.org"});
    const PersonPtr byName = addPerson("Name", "Four");

    FakeGoogleContact stored = contact("g-stored", "Name Four", {"mail@x.org"});
    stored.properties = {{kContactExtended, {{"aID", byStored->uniqueId()}}}};
    FakeGoogleContact linked = contact("g-link", "Name Four", {"mail@x.org"});
    const FakeGoogleContact mailed = contact("g-mail", "Name Four", {"mail@x.org"});
    const FakeGoogleContact named = contact("g-name", "name four");

    // The stored identifier and the link give the same person whether the lookup only looks or
    // also links.
    for (auto find : {existingABPersonForGoogleContact, personForGoogleContact}) {
        EXPECT_EQ(find(stored), byStored);
        EXPECT_EQ(find(linked), byLink);
    }
    // Looking alone leaves the e-mail match unlinked, and the linking call then writes the
    // contact's ID onto it; the lowercase "name four" shows that names compare without case.
    EXPECT_EQ(existingABPersonForGoogleContact(mailed), byEmail);
    EXPECT_EQ(existingABPersonForGoogleContact(named), byName);
    EXPECT_TRUE(tolvane::googleID(byEmail).isNull());
    EXPECT_EQ(personForGoogleContact(mailed), byEmail);
    EXPECT_EQ(tolvane::googleID(byEmail), "g-mail");
    EXPECT_EQ(personForGoogleContact(named), byName);
    EXPECT_EQ(tolvane::googleID(byName), "g-name");
    // A found record keeps whatever it carried.
    EXPECT_TRUE(tolvane::googleID(byStored).isNull());
}

TEST_F(GoogleMatchingTest, Contact_StoredIDThatIsNotUsableIsPassedOver)
{
    const PersonPtr target = addPerson("T", "Arget");
    const PersonPtr other = addPerson("O", "Ther");
    // Each set is unusable: an empty aID, the identifier under another key, two aID entries, or a
    // property other than the extended one; each must fall through to the name "O Ther".
    const QList<std::pair<QString, QHash<QString, QString>>> unusable[] = {
        {{kContactExtended, {{"aID", ""}}}},
        {{kContactExtended, {{"other", target->uniqueId()}}}},
        {{kContactExtended, {{"aID", target->uniqueId()}}},
         {kContactExtended, {{"aID", target->uniqueId()}}}},
        {{"someoneElse", {{"aID", target->uniqueId()}}}},
    };
    for (const auto &properties : unusable) {
        FakeGoogleContact entry = contact("g", "O Ther");
        entry.properties = properties;
        EXPECT_EQ(existingABPersonForGoogleContact(entry), other);
    }
}

TEST_F(GoogleMatchingTest, Contact_WithoutEmailOrLinkIsReusedAtEveryUpdate)
{
    // A contact without record identifier and e-mail used to get a new person at every run.
    const FakeGoogleContact entry = contact("g-plain", "Plain Person");
    // The first call makes the person; once its names are filled in, later calls must return that
    // same person and add nobody.
    const PersonPtr first = personForGoogleContact(entry);
    ASSERT_NE(first, nullptr);
    first->setValueForProperty(QStringLiteral("Plain"), kABFirstNameProperty);
    first->setValueForProperty(QStringLiteral("Person"), kABLastNameProperty);
    const int count = personCount();
    EXPECT_EQ(personForGoogleContact(entry), first);
    EXPECT_EQ(personForGoogleContact(entry), first);
    EXPECT_EQ(personCount(), count);
}

TEST_F(GoogleMatchingTest, Contact_NameMatchLinkedToItselfIsReused)
{
    const PersonPtr person = addPerson("Self", "Linked");
    setGoogleID("g-self", person);
    // Two persons carry the link, so the link lookup is ambiguous; the name still finds it.
    setGoogleID("g-self", addPerson("Twin", "Linked"));
    EXPECT_EQ(personForGoogleContact(contact("g-self", "Self Linked")), person);
}

TEST_F(GoogleMatchingTest, Contact_PersonLinkedToAnotherContactIsNeverTaken)
{
    const PersonPtr taken = addPerson("Shared", "Address", {"family@x.org"});
    setGoogleID("g-first", taken);
    const int count = personCount();

    // Two Google contacts share an address: the second gets a person of its own.
    const PersonPtr byEmail =
        personForGoogleContact(contact("g-second", "Other", {"family@x.org"}));
    ASSERT_NE(byEmail, nullptr);
    EXPECT_NE(byEmail, taken);
    EXPECT_EQ(tolvane::googleID(byEmail), "g-second");
    EXPECT_EQ(tolvane::googleID(taken), "g-first");

    // A name match linked to another contact is refused as well; two new persons in all.
    const PersonPtr byName = personForGoogleContact(contact("g-third", "Shared Address"));
    EXPECT_NE(byName, taken);
    EXPECT_EQ(tolvane::googleID(byName), "g-third");
    EXPECT_EQ(personCount(), count + 2);
}

TEST_F(GoogleMatchingTest, Contact_PrimaryEmailBeforeTheFirst)
{
    const PersonPtr primary = addPerson("P", "Rimary", {"primary@x.org"});
    addPerson("F", "Irst", {"first@x.org"});
    FakeGoogleContact entry = contact("g", std::nullopt, {"first@x.org", "primary@x.org"});
    entry.primaryEmail = "primary@x.org";
    EXPECT_EQ(existingABPersonForGoogleContact(entry), primary);
}

TEST_F(GoogleMatchingTest, Contact_WithNeitherEmailNorTitleIsSkippedWithALine)
{
    const FakeGoogleContact bare = contact("g-bare", std::nullopt);
    // The log is captured at level 1; each of the two calls writes one skip line with the
    // contact's ID, and neither creates a person.
    LogCapture::setLevel(1);
    LogCapture log;
    const int count = personCount();
    EXPECT_EQ(existingABPersonForGoogleContact(bare), nullptr);
    EXPECT_EQ(personForGoogleContact(bare), nullptr);
    EXPECT_EQ(personCount(), count);
    EXPECT_EQ(log.lines(),
              (QStringList{"[AddressBookTool existingABPersonForGoogleContact:] Google contact w/o "
                           "Email or Tite: contact g-bare",
                           "[AddressBookTool personForGoogleContact:] Google contact w/o Email or "
                           "Tite: g-bare"}));
}

// A contact whose own record cannot be read is never given another person: not one found by its
// e-mail address or name, not a new one. Either would stand beside the record as a second copy
// once the record is restored from a backup.
TEST_F(GoogleMatchingTest, Contact_LinkedToADamagedRecordIsLeftOutAndNamed)
{
    // Two identical persons: the first will be damaged, and the second is the namesake that an
    // e-mail or name fallback would find.
    const PersonPtr linked = addPerson("Dana", "Damaged", {"dana@x.org"});
    addPerson("Dana", "Damaged", {"dana@x.org"});
    const QString damagedId = linked->uniqueId();
    // The record is saved, its row's body is broken on disk, and the shared book is closed so that
    // the next shared() reads the damage back.
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(storedrows::damageBody(AddressBook::databasePath(), damagedId));
    AddressBook::closeShared();
    ASSERT_TRUE(AddressBook::shared()->isDamagedRecord(damagedId));

    const struct
    {
        const char *label;
        FakeGoogleContact entry;
    } cases[] = {
        {"a namesake with its e-mail", contact("g-twin", "Dana Damaged", {"dana@x.org"})},
        {"nobody else", contact("g-alone", "Una Known", {"una@x.org"})},
    };
    for (auto c : cases) {
        SCOPED_TRACE(c.label);
        c.entry.properties = {{kContactExtended, {{"aID", damagedId}}}};
        LogCapture::setLevel(1);
        LogCapture log;
        const int count = personCount();
        EXPECT_EQ(existingABPersonForGoogleContact(c.entry), nullptr);
        EXPECT_EQ(personForGoogleContact(c.entry), nullptr);
        EXPECT_EQ(personCount(), count);
        // One line naming the damaged ID for each call: two calls, two lines.
        EXPECT_EQ(log.lines().filter(damagedId).size(), 2) << log.lines().join(u'\n').toStdString();
    }
}

TEST_F(GoogleMatchingTest, Contact_UnknownEmailWithoutTitleMakesALinkedPerson)
{
    const FakeGoogleContact entry = contact("g-new", std::nullopt, {"nobody@x.org"});
    EXPECT_EQ(existingABPersonForGoogleContact(entry), nullptr);
    const PersonPtr made = personForGoogleContact(entry);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(tolvane::googleID(made), "g-new");
    // Outside a download, a person that is made is saved at once.
    EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());
}

TEST_F(GoogleMatchingTest, CreatePerson_CarriesOnlyTheLinkAndTheCreationTimeWhenAsked)
{
    // Without the create-date preference the new person carries only its link: no note and no
    // first name.
    const PersonPtr plain = createPersonWithGoogleID("g-1");
    EXPECT_EQ(tolvane::googleID(plain), "g-1");
    EXPECT_FALSE(plain->valueForProperty(kABNoteProperty).isValid());
    EXPECT_FALSE(plain->valueForProperty(kABFirstNameProperty).isValid());

    UserDefaults::standard().setBool(true, abkeys::abUpdateIncludeCreateDate);
    // A second of slack before the creation; the note must parse to a time no earlier than this.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const PersonPtr dated = createPersonWithGoogleID("g-2");
    const QDateTime noted = textdate::parse(dated->valueForProperty(kABNoteProperty).toString());
    EXPECT_TRUE(noted.isValid());
    EXPECT_GE(noted, before);
    // A second address book opened on the same database file finds the person, so it has reached
    // the disk.
    AddressBook reader(AddressBook::databasePath(), 4242, QStringLiteral("reader"));
    EXPECT_NE(reader.personForUniqueId(dated->uniqueId()), nullptr);
}

TEST_F(GoogleMatchingTest, CreatePerson_InADownload_SavesInStepsAndAtOnceAgainAfterIt)
{
    const auto storedPeople = [] {
        AddressBook reader(AddressBook::databasePath(), 4243, QStringLiteral("reader"));
        return reader.people().size();
    };
    // Counted from disk through a fresh reader, so only saved persons count.
    const qsizetype before = storedPeople();
    {
        const DownloadSaves download;
        // Within a download, new persons one short of kPeoplePerSave stay unsaved; the next one
        // completes the step, and all of them are written at once.
        for (int i = 1; i < DownloadSaves::kPeoplePerSave; ++i)
            createPersonWithGoogleID(QStringLiteral("g-step-%1").arg(i));
        EXPECT_EQ(storedPeople(), before);
        EXPECT_TRUE(AddressBook::shared()->hasUnsavedChanges());
        createPersonWithGoogleID(QStringLiteral("g-step-last"));
        EXPECT_EQ(storedPeople(), before + DownloadSaves::kPeoplePerSave);
        EXPECT_FALSE(AddressBook::shared()->hasUnsavedChanges());
        // The next step starts anew.
        createPersonWithGoogleID(QStringLiteral("g-step-next"));
        EXPECT_EQ(storedPeople(), before + DownloadSaves::kPeoplePerSave);
        // The explicit save stores g-step-next; after the download ends, g-after is saved on its
        // own, which gives kPeoplePerSave + 2.
        ASSERT_TRUE(AddressBook::shared()->save());
    }
    createPersonWithGoogleID(QStringLiteral("g-after"));
    EXPECT_EQ(storedPeople(), before + DownloadSaves::kPeoplePerSave + 2);
}

// --- groups ---

TEST_F(GoogleMatchingTest, Group_MatchedByStoredIDThenLinkThenName)
{
    // The stored identifier points at "Stored" while the name "Named" would match another group,
    // so the results show the order of the rules.
    const GroupPtr stored = addGroup("Stored");
    const GroupPtr linked = addGroup("Linked");
    setGoogleID("gg-link", linked);
    const GroupPtr named = addGroup("Named");

    FakeGoogleGroup byStored = googleGroup("gg-stored", "Named");
    byStored.properties = {{kGroupExtended, {{"aID", stored->uniqueId()}}}};
    EXPECT_EQ(existingABGroupForGoogleGroup(byStored), stored);
    EXPECT_EQ(existingABGroupForGoogleGroup(googleGroup("gg-link", "Named")), linked);
    EXPECT_EQ(existingABGroupForGoogleGroup(googleGroup("gg-x", "Named")), named);
    EXPECT_EQ(existingABGroupForGoogleGroup(googleGroup("gg-y", "Nothing")), nullptr);

    // Finding and linking: the stored match takes the Google name and the link.
    EXPECT_EQ(groupForGoogleGroup(byStored), stored);
    EXPECT_EQ(groupName(stored), "Named");
    EXPECT_EQ(tolvane::googleID(stored), "gg-stored");
}

TEST_F(GoogleMatchingTest, Group_NameMatchIsRelinkedAndStamped)
{
    // The data mask preference is copied into the relinked group.
    UserDefaults::standard().setString(QStringLiteral("mask-9"), abkeys::addressBookDataMask);
    const GroupPtr group = addGroup("Family");
    setGoogleID("gg-old", group);
    // Although it is linked to gg-old, the group is still matched by name and its link moves to
    // gg-new; version is the entry's update time, and asOfDate is a valid time.
    const FakeGoogleGroup entry = googleGroup("gg-new", "Family");
    EXPECT_EQ(groupForGoogleGroup(entry), group);
    EXPECT_EQ(tolvane::googleID(group), "gg-new");
    const LinkPropertyNames names = groupLinkPropertyNames();
    EXPECT_EQ(textdate::parse(group->valueForProperty(names.version).toString()), entry.updated);
    EXPECT_TRUE(textdate::parse(group->valueForProperty(names.asOfDate).toString()).isValid());
    EXPECT_EQ(group->valueForProperty(names.dataMask).toString(), "mask-9");
}

TEST_F(GoogleMatchingTest, Group_SystemGroupPrefixIsDroppedOnlyAtTheStart)
{
    const GroupPtr coworkers = addGroup("Coworkers");
    const FakeGoogleGroup system = googleGroup("gg-sys", "System Group: Coworkers");
    // Looking alone does not strip the prefix; only groupForGoogleGroup does, and only at the very
    // start, so the odd title makes a new group under its full name.
    EXPECT_EQ(existingABGroupForGoogleGroup(system), nullptr);
    EXPECT_EQ(groupForGoogleGroup(system), coworkers);

    const GroupPtr made = groupForGoogleGroup(googleGroup("gg-odd", "My System Group: list"));
    EXPECT_EQ(groupName(made), "My System Group: list");
}

TEST_F(GoogleMatchingTest, Group_NewGroupIsAddedLinkedAndUnsaved)
{
    const GroupPtr made = groupForGoogleGroup(googleGroup("gg-new", "Brand New"));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(groupByName("Brand New"), made);
    EXPECT_EQ(tolvane::googleID(made), "gg-new");
    // Unlike a new person, a new group is left unsaved.
    EXPECT_TRUE(AddressBook::shared()->hasUnsavedChanges());
}

TEST_F(GoogleMatchingTest, Group_SmartGroupNameStaysMarkedAtEveryUpdate)
{
    const GroupPtr smart = addSmartGroup(
        "Clients",
        SearchElement::forProperty(RecordClass::Person, kABLastNameProperty, {}, {},
                                   QStringLiteral("X"), SearchElement::Comparison::Equal));
    const FakeGoogleGroup entry = googleGroup("gg-clients", "Clients");
    const GroupPtr made = groupForGoogleGroup(entry);
    // A Google group named like a smart group gets a group of its own, with the "(G) " mark in
    // front of its name.
    ASSERT_NE(made, smart);
    EXPECT_EQ(groupName(made), "(G) Clients");
    // The next update finds it by its link and keeps the mark, so both names stay findable.
    EXPECT_EQ(groupForGoogleGroup(entry), made);
    EXPECT_EQ(groupName(made), "(G) Clients");
    EXPECT_EQ(groupByName("Clients"), smart);
    EXPECT_EQ(groupByName("(G) Clients"), made);
}

} // namespace
