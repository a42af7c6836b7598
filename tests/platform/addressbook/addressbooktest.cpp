/*
 * Exercises AddressBook's record model through books the fixture opens on one database file. Most
 * tests change records in one book and save, then open another book with a new process id,
 * standing for another program, and check what it reads back. Persons and groups are built with
 * the two helpers below, which add a record without saving it. Tests on the shared book and the
 * database path restore the path and environment they change.
 */
#include "addressbookfixture.h"
#include "fullperson.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>

namespace {

// Sets a last name only when one is given, so a person made with one name has no last-name value
// at all.
PersonPtr addPerson(AddressBook &book, const QString &first, const QString &last = {})
{
    PersonPtr person = Person::create();
    person->setValueForProperty(first, kABFirstNameProperty);
    if (!last.isEmpty())
        person->setValueForProperty(last, kABLastNameProperty);
    book.addRecord(person);
    return person;
}

// Adds a plain group named name; like addPerson, it leaves saving to the caller.
GroupPtr addGroup(AddressBook &book, const QString &name)
{
    GroupPtr group = Group::create();
    group->setValueForProperty(name, kABGroupNameProperty);
    book.addRecord(group);
    return group;
}

} // namespace

using AddressBookTest = AddressBookFixture;

TEST_F(AddressBookTest, NewBook_StartsWithSavedMeRecord)
{
    auto book = openBook();
    // A new book already holds one person, the me record, with a first name and nothing unsaved,
    // so that record was written at open.
    ASSERT_TRUE(book->me());
    EXPECT_FALSE(book->me()->valueForProperty(kABFirstNameProperty).toString().isEmpty());
    EXPECT_EQ(book->people().size(), 1);
    EXPECT_FALSE(book->hasUnsavedChanges());

    // A second book reads the same me record rather than making its own: same id, still one
    // person.
    auto reopened = openBook(101);
    ASSERT_TRUE(reopened->me());
    EXPECT_EQ(reopened->me()->uniqueId(), book->me()->uniqueId());
    EXPECT_EQ(reopened->people().size(), 1);
}

TEST_F(AddressBookTest, UniqueIdentifiers_NameTheirKind)
{
    auto book = openBook();
    // Uppercase hex in 8-4-4-4-12 groups followed by a colon; the kind after the colon is checked
    // by endsWith below.
    const QRegularExpression uuid(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}:"));
    const PersonPtr person = Person::create();
    const GroupPtr group = Group::create();
    const GroupPtr smart = Group::createSmartGroup(
        SearchElement::forProperty(RecordClass::Person, kABLastNameProperty, {}, {},
                                   QStringLiteral("x"), SearchElement::Comparison::Equal));
    // One row per kind of record, with the suffix its id and recordType must show.
    const struct
    {
        RecordPtr record;
        QString suffix;
    } cases[] = {{person, QStringLiteral("ABPerson")},
                 {group, QStringLiteral("ABGroup")},
                 {smart, QStringLiteral("ABSmartGroup")}};
    for (const auto &c : cases) {
        EXPECT_TRUE(uuid.match(c.record->uniqueId()).hasMatch())
            << c.record->uniqueId().toStdString();
        EXPECT_TRUE(c.record->uniqueId().endsWith(u':' + c.suffix));
        EXPECT_EQ(c.record->recordType(), c.suffix);
        EXPECT_EQ(c.record->valueForProperty(kABUIDProperty).toString(), c.record->uniqueId());
        // The UID property mirrors the id and refuses to be set.
        EXPECT_FALSE(c.record->setValueForProperty(QStringLiteral("X:ABPerson"), kABUIDProperty));
        // Each record can still be added after the checks.
        EXPECT_TRUE(book->addRecord(c.record));
    }
}

TEST_F(AddressBookTest, Values_OfWrongTypeOrUnknownPropertyAreRefused)
{
    const PersonPtr person = Person::create();
    // Each refusal gives a property a value it does not take: a number for a name, a string for
    // flags, a multi-value or a date, or a group's property on a person.
    EXPECT_FALSE(person->setValueForProperty(42, kABFirstNameProperty));
    EXPECT_FALSE(person->setValueForProperty(QStringLiteral("x"), kABPersonFlags));
    EXPECT_FALSE(person->setValueForProperty(QStringLiteral("x"), kABEmailProperty));
    EXPECT_FALSE(person->setValueForProperty(QStringLiteral("x"), kABCreationDateProperty));
    EXPECT_FALSE(person->setValueForProperty(QStringLiteral("x"), kABGroupNameProperty));
    // A refused set leaves no value behind.
    EXPECT_FALSE(person->valueForProperty(kABFirstNameProperty).isValid());

    MutableMultiValue dates(PropertyType::MultiDateComponents);
    dates.addValue(QStringLiteral("not a date"), kABAnniversaryLabel);
    // The multi-value is declared to hold dates but holds a string, so the whole value is refused.
    EXPECT_FALSE(person->setValueForProperty(QVariant::fromValue(dates), kABOtherDatesProperty));
}

TEST_F(AddressBookTest, SaveAndReopen_KeepsEveryValueExactly)
{
    auto book = openBook();
    const PersonPtr person = addPerson(*book, QStringLiteral("Ann"), QStringLiteral("Lee"));
    person->setValueForProperty(QDate(1970, 2, 28), kABBirthdayProperty);
    // The extra bit beside kABShowAsCompany must come back unchanged.
    person->setValueForProperty(kABShowAsCompany | 0x20, kABPersonFlags);
    MutableMultiValue emails(PropertyType::MultiString);
    emails.addValue(QStringLiteral("ann@home.example"), kABHomeLabel);
    const QString workId = emails.addValue(QStringLiteral("ann@work.example"), kABWorkLabel);
    emails.addValue(QStringLiteral("ann@boat.example"), QStringLiteral("Boat"));
    // The primary is the second entry, so a reload that reset it to the first would show.
    emails.setPrimaryIdentifier(workId);
    ASSERT_TRUE(person->setValueForProperty(QVariant::fromValue(emails), kABEmailProperty));
    MutableMultiValue addresses(PropertyType::MultiDictionary);
    // The newline in the street must survive the round trip.
    addresses.addValue(QVariantMap{{kABAddressStreetKey, QStringLiteral("1 Main St\nApt 2")},
                                   {kABAddressCityKey, QStringLiteral("Springfield")},
                                   {kABAddressCountryCodeKey, QStringLiteral("us")}},
                       kABHomeLabel);
    ASSERT_TRUE(person->setValueForProperty(QVariant::fromValue(addresses), kABAddressProperty));
    ASSERT_TRUE(
        person->setValueForProperty(QVariant::fromValue(MutableMultiValue()), kABPhoneProperty));
    // Dates read before the save; comparing them after reopening shows the save did not restamp
    // them or lose precision.
    const QDateTime created = person->valueForProperty(kABCreationDateProperty).toDateTime();
    const QDateTime modified = person->valueForProperty(kABModificationDateProperty).toDateTime();
    ASSERT_TRUE(book->save());

    auto reopened = openBook(101);
    const PersonPtr loaded = reopened->personForUniqueId(person->uniqueId());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->valueForProperty(kABLastNameProperty).toString(), QStringLiteral("Lee"));
    EXPECT_EQ(loaded->valueForProperty(kABBirthdayProperty), QVariant(QDate(1970, 2, 28)));
    EXPECT_EQ(loaded->valueForProperty(kABPersonFlags).toInt(), kABShowAsCompany | 0x20);
    EXPECT_EQ(loaded->multiValueForProperty(kABEmailProperty), MultiValue(emails));
    EXPECT_EQ(loaded->multiValueForProperty(kABEmailProperty).primaryIdentifier(), workId);
    EXPECT_EQ(loaded->multiValueForProperty(kABAddressProperty), MultiValue(addresses));
    EXPECT_TRUE(variantHoldsMultiValue(loaded->valueForProperty(kABPhoneProperty)));
    EXPECT_EQ(loaded->multiValueForProperty(kABPhoneProperty).count(), 0);
    EXPECT_EQ(loaded->valueForProperty(kABCreationDateProperty).toDateTime(), created);
    EXPECT_EQ(loaded->valueForProperty(kABModificationDateProperty).toDateTime(), modified);
    // Stored dates come back in UTC.
    EXPECT_EQ(loaded->valueForProperty(kABCreationDateProperty).toDateTime().timeSpec(), Qt::UTC);
}

// A person saved in a run of bulk saves is kept in its stored form and read again when next
// looked at.
// A book is read with the stored forms of many persons copied into one block, each decoded when
// first looked at: each person must read back its own values, in any order, whether its stored
// form is small, ends a block or is larger than any block, and after its book is gone as well.
TEST_F(AddressBookTest, PersonsReadAfterTheOpen_EachHoldTheirOwnValuesAndOutliveTheirBook)
{
    // Person 7's note is 200000 characters, larger than any block. The others vary; for example, i
    // = 3 gives "note 3 " plus 111 'd', and i = 0 gives "note 0 " alone.
    const auto noteOf = [](int i) {
        const qsizetype length = i == 7 ? 200000 : (i * 37) % 3000;
        return QStringLiteral("note %1 ").arg(i) + QString(length, QChar(u'a' + i % 26));
    };
    constexpr int kPeople = 150;
    QStringList ids;
    {
        auto book = openBook();
        for (int i = 0; i < kPeople; ++i) {
            const PersonPtr person = addPerson(*book, QStringLiteral("P%1").arg(i));
            person->setValueForProperty(noteOf(i), kABNoteProperty);
            ids.append(person->uniqueId());
        }
        ASSERT_TRUE(book->save());
    }
    // Checks that the person holds its own name and note, not a neighbour's.
    const auto expectOwnValues = [&](const PersonPtr &person, int i) {
        EXPECT_EQ(person->valueForProperty(kABFirstNameProperty).toString(),
                  QStringLiteral("P%1").arg(i));
        EXPECT_EQ(person->valueForProperty(kABNoteProperty).toString(), noteOf(i)) << i;
    };
    QList<PersonPtr> people;
    {
        auto book = openBook(101);
        for (const QString &id : ids)
            people.append(book->personForUniqueId(id));
        // Every id is looked up before any value is read.
        ASSERT_FALSE(people.contains(nullptr));
        // The second half is read in reverse while the book is open; the first half is read after
        // the block ends and the book is gone.
        for (int i = kPeople - 1; i >= kPeople / 2; --i)
            expectOwnValues(people.at(i), i);
    }
    for (int i = kPeople / 2 - 1; i >= 0; --i)
        expectOwnValues(people.at(i), i);
}

TEST_F(AddressBookTest, PersonSavedInBulk_HoldsEveryValueAndTakesFurtherChanges)
{
    auto book = openBook();
    // The guard lives through both saves, so both happen in a bulk run.
    const BulkSaves bulkSaves(book.get());
    const PersonPtr person = fullPerson();
    ASSERT_TRUE(book->addRecord(person));
    QVariantList before;
    // Snapshots every class property before the save.
    for (const QString &property : person->classProperties())
        before.append(person->valueForProperty(property));
    ASSERT_TRUE(book->save());

    QVariantList after;
    for (const QString &property : person->classProperties())
        after.append(person->valueForProperty(property));
    // Saving in bulk must leave the person reading the same values as before.
    EXPECT_EQ(after, before);
    // A change after a bulk save must reach the disk with the next save.
    ASSERT_TRUE(person->setValueForProperty(QStringLiteral("Changed"), kABNoteProperty));
    ASSERT_TRUE(book->save());
    auto reopened = openBook(101);
    const PersonPtr loaded = reopened->personForUniqueId(person->uniqueId());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->valueForProperty(kABNoteProperty), QVariant(QStringLiteral("Changed")));
    EXPECT_EQ(loaded->multiValueForProperty(kABEmailProperty),
              person->multiValueForProperty(kABEmailProperty));
    EXPECT_EQ(loaded->valueForProperty(kABBirthdayProperty),
              person->valueForProperty(kABBirthdayProperty));
}

TEST_F(AddressBookTest, Changes_StayUnsavedUntilSaveAndStampTheModificationDate)
{
    auto book = openBook();
    const PersonPtr person = addPerson(*book, QStringLiteral("Ann"));
    EXPECT_TRUE(book->hasUnsavedChanges());
    ASSERT_TRUE(book->save());
    EXPECT_FALSE(book->hasUnsavedChanges());
    const QDateTime before = person->valueForProperty(kABModificationDateProperty).toDateTime();

    // Waits 5 ms so the later clock reading is strictly greater and EXPECT_GT does not meet equal
    // timestamps.
    QThread::msleep(5);
    person->setValueForProperty(QStringLiteral("Bea"), kABFirstNameProperty);
    EXPECT_TRUE(book->hasUnsavedChanges());
    EXPECT_GT(person->valueForProperty(kABModificationDateProperty).toDateTime(), before);
    // Another book still reads Ann: unsaved changes are not on disk.
    EXPECT_EQ(openBook(101)
                  ->personForUniqueId(person->uniqueId())
                  ->valueForProperty(kABFirstNameProperty),
              QVariant(QStringLiteral("Ann")));
}

TEST_F(AddressBookTest, LinkValues_AreSavedAndAnnouncedButLeaveTheModificationDate)
{
    auto book = openBook();
    // Registers the property so the link value below is accepted.
    book->addPropertiesAndTypes(RecordClass::Person,
                                {{QStringLiteral("com.test.link"), PropertyType::String}});
    const PersonPtr person = addPerson(*book, QStringLiteral("Ann"));
    ASSERT_TRUE(book->save());
    const QVariant before = person->valueForProperty(kABModificationDateProperty);
    // The spy starts after the first save, so it counts only the link save.
    QSignalSpy saved(book.get(), &AddressBook::databaseChanged);

    // Waits so that a restamped modification date would differ from before.
    QThread::msleep(5);
    ASSERT_TRUE(
        person->setLinkValueForProperty(QStringLiteral("g/1"), QStringLiteral("com.test.link")));
    EXPECT_TRUE(book->hasUnsavedChanges());
    ASSERT_TRUE(book->save());
    EXPECT_EQ(saved.count(), 1);
    auto reader = openBook(101);
    const PersonPtr stored = reader->personForUniqueId(person->uniqueId());
    EXPECT_EQ(stored->valueForProperty(QStringLiteral("com.test.link")),
              QVariant(QStringLiteral("g/1")));
    // The save wrote the link value but not a new modification date.
    EXPECT_EQ(stored->valueForProperty(kABModificationDateProperty), before);

    ASSERT_TRUE(person->removeLinkValueForProperty(QStringLiteral("com.test.link")));
    ASSERT_TRUE(book->save());
    EXPECT_FALSE(openBook(102)
                     ->personForUniqueId(person->uniqueId())
                     ->valueForProperty(QStringLiteral("com.test.link"))
                     .isValid());
    // Removing the link value leaves the date as well.
    EXPECT_EQ(person->valueForProperty(kABModificationDateProperty), before);
    // Read-only properties stay so for link writes.
    EXPECT_FALSE(person->setLinkValueForProperty(QDateTime::currentDateTimeUtc(),
                                                 kABModificationDateProperty));
}

TEST_F(AddressBookTest, Lookups_HandOutOneObjectPerRecord)
{
    auto book = openBook();
    const PersonPtr person = addPerson(*book, QStringLiteral("Ann"));
    book->save();
    auto other = openBook(101);
    // fromList comes from people(); each lookup below must return that very object.
    const PersonPtr fromList = other->people().last();
    EXPECT_EQ(other->recordForUniqueId(person->uniqueId()).get(), fromList.get());
    EXPECT_EQ(other->personForUniqueId(person->uniqueId()).get(), fromList.get());
    const auto found = other->recordsMatchingSearchElement(
        SearchElement::forProperty(RecordClass::Person, kABFirstNameProperty, {}, {},
                                   QStringLiteral("Ann"), SearchElement::Comparison::Equal));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().get(), fromList.get());
    // A group lookup with a person's id yields nothing.
    EXPECT_FALSE(other->groupForUniqueId(person->uniqueId()));
}

TEST_F(AddressBookTest, AddRecord_RefusesARecordAlreadyInABook)
{
    auto book = openBook();
    const PersonPtr person = addPerson(*book, QStringLiteral("Ann"));
    EXPECT_FALSE(book->addRecord(person));
    // Both a record already in the book and a null record are refused.
    EXPECT_FALSE(book->addRecord(nullptr));
}

TEST_F(AddressBookTest, CustomProperties_AreOnDiskAtOnceAndNeverAddedTwice)
{
    auto book = openBook();
    auto agent = openBook(200, QStringLiteral("Agent Tolvane"));
    // Returns the number of properties newly added: 1.
    EXPECT_EQ(book->addPropertiesAndTypes(RecordClass::Person,
                                          {{QStringLiteral("GoogleID"), PropertyType::String}}),
              1);
    // GoogleID is already there and the first name is built in, so nothing is added: 0.
    EXPECT_EQ(book->addPropertiesAndTypes(RecordClass::Person,
                                          {{QStringLiteral("GoogleID"), PropertyType::String},
                                           {kABFirstNameProperty, PropertyType::String}}),
              0);
    // The property is written directly, leaving no unsaved change.
    EXPECT_FALSE(book->hasUnsavedChanges());
    EXPECT_TRUE(book->properties(RecordClass::Person).contains(QStringLiteral("GoogleID")));
    // Properties are per class.
    EXPECT_FALSE(book->properties(RecordClass::Group).contains(QStringLiteral("GoogleID")));

    // The other program sees the schema without a save or a reload.
    EXPECT_EQ(agent->typeOfProperty(RecordClass::Person, QStringLiteral("GoogleID")),
              PropertyType::String);
    const PersonPtr person = addPerson(*agent, QStringLiteral("Ann"));
    EXPECT_TRUE(person->setValueForProperty(QStringLiteral("g1"), QStringLiteral("GoogleID")));
    // A property that was never added is refused.
    EXPECT_FALSE(person->setValueForProperty(QStringLiteral("x"), QStringLiteral("Missing")));
    agent->save();

    // A third book finds the person by the custom property's value.
    const auto found = openBook(300)->recordsMatchingSearchElement(
        SearchElement::forProperty(RecordClass::Person, QStringLiteral("GoogleID"), {}, {},
                                   QStringLiteral("g1"), SearchElement::Comparison::Equal));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first()->uniqueId(), person->uniqueId());
}

TEST_F(AddressBookTest, Me_IsKeptAndClearedWhenItsRecordIsRemoved)
{
    auto book = openBook();
    const PersonPtr ann = addPerson(*book, QStringLiteral("Ann"));
    // A person in no book can't become me.
    EXPECT_FALSE(book->setMe(Person::create()));
    ASSERT_TRUE(book->setMe(ann));
    // Setting me is an unsaved change until saved.
    EXPECT_TRUE(book->hasUnsavedChanges());
    book->save();
    EXPECT_EQ(openBook(101)->me()->uniqueId(), ann->uniqueId());

    book->removeRecord(ann);
    EXPECT_FALSE(book->me());
    book->save();
    EXPECT_FALSE(openBook(102)->me());
}

TEST_F(AddressBookTest, Groups_HoldMembersAndSubgroupsAndRefuseCycles)
{
    auto book = openBook();
    const PersonPtr ann = addPerson(*book, QStringLiteral("Ann"));
    const PersonPtr bob = addPerson(*book, QStringLiteral("Bob"));
    const GroupPtr friends = addGroup(*book, QStringLiteral("Friends"));
    const GroupPtr close = addGroup(*book, QStringLiteral("Close"));
    const GroupPtr closest = addGroup(*book, QStringLiteral("Closest"));

    // Bob is added before Ann, so the order checked after reopening is insertion order, not name
    // order.
    EXPECT_TRUE(friends->addMember(bob));
    EXPECT_TRUE(friends->addMember(ann));
    // A person in no book can't be a member.
    EXPECT_FALSE(friends->addMember(Person::create()));
    EXPECT_TRUE(friends->addSubgroup(close));
    EXPECT_TRUE(close->addSubgroup(closest));
    // Refused in turn: a group in itself, a subgroup added twice, closest under friends (which
    // would close friends, close, closest, friends), and close under friends.
    EXPECT_FALSE(friends->addSubgroup(friends));
    EXPECT_FALSE(friends->addSubgroup(close));
    EXPECT_FALSE(closest->addSubgroup(friends));
    EXPECT_FALSE(close->addSubgroup(friends));
    ASSERT_TRUE(book->save());

    auto reopened = openBook(101);
    const GroupPtr loaded = reopened->groupForUniqueId(friends->uniqueId());
    ASSERT_TRUE(loaded);
    ASSERT_EQ(loaded->members().size(), 2);
    EXPECT_EQ(loaded->members().at(0)->uniqueId(), bob->uniqueId());
    ASSERT_EQ(loaded->subgroups().size(), 1);
    EXPECT_EQ(loaded->subgroups().first()->uniqueId(), close->uniqueId());
    // Ann belongs to Friends only.
    const auto parents = reopened->personForUniqueId(ann->uniqueId())->parentGroups();
    ASSERT_EQ(parents.size(), 1);
    EXPECT_EQ(parents.first().get(), loaded.get());
    // Friends, Close and Closest.
    EXPECT_EQ(reopened->groups().size(), 3);
}

TEST_F(AddressBookTest, RemoveRecord_TakesRecordsOutOfTheirGroupsOnly)
{
    auto book = openBook();
    const PersonPtr ann = addPerson(*book, QStringLiteral("Ann"));
    const GroupPtr parent = addGroup(*book, QStringLiteral("Parent"));
    const GroupPtr child = addGroup(*book, QStringLiteral("Child"));
    parent->addSubgroup(child);
    parent->addMember(ann);
    child->addMember(ann);
    book->save();

    // Removing child takes it out of parent's subgroups but leaves its member Ann in the book.
    book->removeRecord(child);
    EXPECT_TRUE(parent->subgroups().isEmpty());
    EXPECT_TRUE(book->personForUniqueId(ann->uniqueId()));
    book->removeRecord(ann);
    EXPECT_TRUE(parent->members().isEmpty());
    // A second removal of the same record fails.
    EXPECT_FALSE(book->removeRecord(ann));
    book->save();

    auto reopened = openBook(101);
    EXPECT_FALSE(reopened->recordForUniqueId(child->uniqueId()));
    EXPECT_FALSE(reopened->recordForUniqueId(ann->uniqueId()));
    EXPECT_TRUE(reopened->groupForUniqueId(parent->uniqueId())->members().isEmpty());
}

TEST_F(AddressBookTest, Members_KeepTheirOrderThroughSavesThatAddAndRemoveThem)
{
    auto book = openBook();
    QList<PersonPtr> people;
    for (const char *name : {"Ann", "Bob", "Cy", "Dee"})
        people.append(addPerson(*book, QString::fromLatin1(name)));
    const GroupPtr friends = addGroup(*book, QStringLiteral("Friends"));
    // Reads member names through a fresh book on each call, so the order comes from disk.
    const auto membersOnDisk = [&] {
        QStringList names;
        auto reopened = openBook(101);
        for (const PersonPtr &member : reopened->groupForUniqueId(friends->uniqueId())->members())
            names.append(member->valueForProperty(kABFirstNameProperty).toString());
        return names;
    };

    friends->addMember(people[0]);
    friends->addMember(people[1]);
    ASSERT_TRUE(book->save());
    friends->addMember(people[2]);
    ASSERT_TRUE(book->save());
    // Cy is appended after the first save's Ann and Bob.
    EXPECT_EQ(membersOnDisk(), (QStringList{"Ann", "Bob", "Cy"}));
    friends->removeMember(people[0]);
    friends->addMember(people[3]);
    ASSERT_TRUE(book->save());
    // Ann leaves and Dee joins at the end: Bob, Cy, Dee.
    EXPECT_EQ(membersOnDisk(), (QStringList{"Bob", "Cy", "Dee"}));
    book->removeRecord(people[2]);
    friends->addMember(people[0]);
    ASSERT_TRUE(book->save());
    // Removing Cy's record drops it from the group, and Ann rejoins at the end, not at her old
    // place: Bob, Dee, Ann.
    EXPECT_EQ(membersOnDisk(), (QStringList{"Bob", "Dee", "Ann"}));
}

TEST_F(AddressBookTest, SmartGroups_ListMatchingPersonsAndTakeNoMembers)
{
    auto book = openBook();
    const PersonPtr ann = addPerson(*book, QStringLiteral("Ann"), QStringLiteral("Lee"));
    addPerson(*book, QStringLiteral("Bob"), QStringLiteral("Ray"));
    // Case-insensitive equality with "lee" matches Ann Lee, not Bob Ray.
    const GroupPtr smart = Group::createSmartGroup(SearchElement::forProperty(
        RecordClass::Person, kABLastNameProperty, {}, {}, QStringLiteral("lee"),
        SearchElement::Comparison::EqualCaseInsensitive));
    smart->setValueForProperty(QStringLiteral("Lees"), kABGroupNameProperty);
    ASSERT_TRUE(book->addRecord(smart));
    const GroupPtr plain = addGroup(*book, QStringLiteral("Plain"));

    // A smart group takes no members and is neither a parent nor a subgroup.
    EXPECT_FALSE(smart->addMember(ann));
    EXPECT_FALSE(smart->addSubgroup(plain));
    EXPECT_FALSE(plain->addSubgroup(smart));
    // Only the smart group carries the search element property.
    EXPECT_TRUE(smart->classProperties().contains(kABSearchElementProperty));
    EXPECT_FALSE(plain->classProperties().contains(kABSearchElementProperty));
    book->save();

    auto reopened = openBook(101);
    const GroupPtr loaded = reopened->groupForUniqueId(smart->uniqueId());
    ASSERT_TRUE(loaded && loaded->isSmartGroup());
    // Membership comes from the search: Ann alone.
    ASSERT_EQ(loaded->members().size(), 1);
    EXPECT_EQ(loaded->members().first()->uniqueId(), ann->uniqueId());
    EXPECT_TRUE(loaded->classProperties().contains(kABSearchElementProperty));
    // The smart group and the plain one.
    EXPECT_EQ(reopened->groups().size(), 2);
}

TEST_F(AddressBookTest, Images_AreStoredAtSaveAndRemovedWithEmptyData)
{
    auto book = openBook();
    const PersonPtr ann = addPerson(*book, QStringLiteral("Ann"));
    // Passing 22 as the length keeps exactly those bytes.
    const QByteArray picture("\x89PNG\r\n\x1a\n-picture-bytes", 22);
    EXPECT_FALSE(ann->hasImage());
    ann->setImageData(picture);
    EXPECT_TRUE(ann->hasImage());
    EXPECT_EQ(ann->imageData(), picture);
    book->save();

    auto reopened = openBook(101);
    const PersonPtr loaded = reopened->personForUniqueId(ann->uniqueId());
    EXPECT_TRUE(loaded->hasImage());
    EXPECT_EQ(loaded->imageData(), picture);
    loaded->setImageData({});
    EXPECT_FALSE(loaded->hasImage());
    reopened->save();
    EXPECT_FALSE(openBook(102)->personForUniqueId(ann->uniqueId())->hasImage());
}

TEST_F(AddressBookTest, PhoneFormatSettings_ComeFromTheAddressBookPreferences)
{
    auto book = openBook();
    // Phone formatting is off until the preferences turn it on.
    EXPECT_FALSE(book->phoneFormatSettings().enabled);
    UserDefaults preferences(kABPreferencesDomain);
    preferences.setBool(true, kABPhoneFormatEnabled);
    preferences.setObject(QStringList{QStringLiteral("(###) ###-####")},
                          kABPhoneFormatPhoneFormatter);
    // The book was opened before the preferences were set, so the settings are read when asked
    // for.
    const PhoneFormatSettings settings = book->phoneFormatSettings();
    EXPECT_TRUE(settings.enabled);
    EXPECT_EQ(settings.formats, QStringList{QStringLiteral("(###) ###-####")});
}

TEST_F(AddressBookTest, DatabasePath_IsTheSetPathElseTheEnvironmentElseTheDataFolder)
{
    // The program's book is opened from the path in force at its first use after a close.
    AddressBook::closeShared();
    // With no set path and no environment variable, the path lies in the data folder under the
    // home directory.
    qunsetenv("TOLVANE_AB_DB");
    EXPECT_TRUE(AddressBook::databasePath().endsWith(
        QStringLiteral("/.local/share/tolvane-ab/AddressBook.sqlite")));
    // The environment variable is used when no path is set.
    qputenv("TOLVANE_AB_DB", databasePath().toUtf8());
    EXPECT_EQ(AddressBook::databasePath(), databasePath());
    // A set path wins over the environment.
    AddressBook::setDatabasePath(m_dir.filePath(QStringLiteral("set.sqlite")));
    EXPECT_EQ(AddressBook::databasePath(), m_dir.filePath(QStringLiteral("set.sqlite")));
    EXPECT_EQ(AddressBook::shared()->path(), m_dir.filePath(QStringLiteral("set.sqlite")));
    // shared() returns the same book on each call while it is open.
    EXPECT_EQ(AddressBook::shared(), AddressBook::shared());
    // Closes the shared book and clears the path and the variable so other tests start from the
    // default.
    AddressBook::closeShared();
    AddressBook::setDatabasePath(QString());
    qunsetenv("TOLVANE_AB_DB");
}
