/*
 * Checks the contact lookups over a GoogleContactLists: by identifier (including earlier
 * identifiers), by e-mail address, by ETag, by group, by name, and by the IDs held in the
 * program's extended property. Each case fills the fixture's list through makeContact and
 * lists.setContacts, calls a lookup, and turns the result into its identifier with idOf, so "found
 * nothing" compares as an empty string. In the identifier, e-mail, ETag and name cases, a key that
 * two contacts hold finds nothing. In the ABID and GID cases the first holder in list order is
 * found.
 */
#include "google/lookups/contactlookups.h"

#include "addressbook/addressbookkeys.h"
#include "platform/defaults/userdefaults.h"

#include "tests/support/google/googleentrybuilders.h"

#include <gtest/gtest.h>

namespace {

using contactlookups::PersonNames;

class ContactLookupsTest : public ::testing::Test
{
protected:
    // Builds every contact from its spec and replaces the list's contents. The spec fields,
    // positionally, are identifier, title, e-mail addresses, group IDs, ETag and organisations.
    void setContacts(const std::vector<ContactSpec> &specs)
    {
        std::vector<GDataEntryContactPtr> contacts;
        for (const ContactSpec &spec : specs)
            contacts.push_back(makeContact(spec));
        lists.setContacts(contacts);
    }
    // The identifier of what was found, "" for nothing.
    static QString idOf(const GDataEntryContactPtr &contact)
    {
        // A null result becomes an empty string, which is the expected value of every "not found"
        // case.
        return contact ? contact->identifier() : QString();
    }

    // A new fixture is made for each case, so each starts with an empty list.
    GoogleContactLists lists;
};

// An empty expected identifier means the lookup must find nothing.
struct KeyCase
{
    const char *name;
    QString key;
    QString expected;
};

TEST_F(ContactLookupsTest, ContactForID_AnswersOnlyAUniqueIdentifier)
{
    // Two contacts share "c2", so that identifier is not unique and finds nothing.
    setContacts({{u"c1"_qs, u"One"_qs}, {u"c2"_qs, u"Two"_qs}, {u"c2"_qs, u"Copy"_qs}});
    const KeyCase cases[] = {
        {"unique", u"c1"_qs, u"c1"_qs},
        {"held twice", u"c2"_qs, {}},
        {"missing", u"c9"_qs, {}},
        {"null", QString(), {}},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(idOf(contactlookups::contactForID(lists, c.key)), c.expected) << c.name;
}

// Whatever holds the name a contact had before Google renamed it finds the contact; a contact
// that holds the name now comes first.
TEST_F(ContactLookupsTest, ContactForID_FindsARenamedContactUnderItsOldName)
{
    // The renamed contact holds "c-old" only among its earlier identifiers.
    const GDataEntryContactPtr renamed = makeContact({u"c2"_qs, u"Two"_qs});
    renamed->setPreviousIdentifiers({u"c-old"_qs});
    const GDataEntryContactPtr renamedFromATakenName = makeContact({u"c3"_qs, u"Three"_qs});
    // This contact's earlier identifier "c1" is another contact's current one. The current holder
    // must win for "c1".
    renamedFromATakenName->setPreviousIdentifiers({u"c1"_qs});
    lists.setContacts({makeContact({u"c1"_qs, u"One"_qs}), renamed, renamedFromATakenName});
    const KeyCase cases[] = {
        {"renamed", u"c-old"_qs, u"c2"_qs},
        {"old name now another's", u"c1"_qs, u"c1"_qs},
        {"never held", u"c9"_qs, {}},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(idOf(contactlookups::contactForID(lists, c.key)), c.expected) << c.name;
}

// Addresses match regardless of case, including letters beyond ASCII and signs that fold to plain
// letters. One contact holding an address twice in different case is still found. Two contacts
// holding it in different case find nothing.
TEST_F(ContactLookupsTest, ContactForEmailAddress_IgnoresCaseAndNeedsOneContact)
{
    setContacts({{u"c1"_qs, u"Bob"_qs, {u"Bob@Example.com"_qs, u"bob@example.com"_qs}},
                 {u"c2"_qs, u"Ann"_qs, {u"ann@example.com"_qs}},
                 {u"c3"_qs, u"Ann again"_qs, {u"ANN@example.com"_qs}},
                 {u"c4"_qs, u"Eve"_qs, {u"eve@example.com"_qs}},
                 {u"c5"_qs, u"Åsa"_qs, {u"Åsa@Example.com"_qs}},
                 {u"c6"_qs, u"Kim"_qs, {u"\u212Aim@example.com"_qs}}});
    const KeyCase cases[] = {
        {"exact", u"eve@example.com"_qs, u"c4"_qs},
        {"other case", u"EVE@EXAMPLE.COM"_qs, u"c4"_qs},
        {"other case beyond ASCII", u"åsa@example.com"_qs, u"c5"_qs},
        // The Kelvin sign folds to a plain k.
        {"plain letters for a sign that folds to them", u"kim@example.com"_qs, u"c6"_qs},
        {"held twice by one contact", u"bob@example.com"_qs, u"c1"_qs},
        {"held by two contacts in different case", u"ann@example.com"_qs, {}},
        {"missing", u"zed@example.com"_qs, {}},
        {"null", QString(), {}},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(idOf(contactlookups::contactForEmailAddress(lists, c.key)), c.expected) << c.name;
}

TEST_F(ContactLookupsTest, ContactForEmailAddress_FindsEveryAddressOfContactsWithMany)
{
    std::vector<ContactSpec> specs;
    // Three contacts with 40 addresses each. Every address, looked up with upper-case "P" and "A",
    // must find its own contact, so no address past the first few may be missed.
    for (int c = 0; c < 3; ++c) {
        QStringList addresses;
        for (int a = 0; a < 40; ++a)
            addresses.append(u"p%1.a%2@example.com"_qs.arg(c).arg(a));
        specs.push_back({u"c"_qs + QString::number(c), u"Many"_qs, addresses});
    }
    setContacts(specs);
    for (int c = 0; c < 3; ++c) {
        for (int a = 0; a < 40; ++a) {
            EXPECT_EQ(idOf(contactlookups::contactForEmailAddress(
                          lists, u"P%1.A%2@example.com"_qs.arg(c).arg(a))),
                      u"c"_qs + QString::number(c))
                << c << " " << a;
        }
    }
}

TEST_F(ContactLookupsTest, ContactForETag_AnswersOnlyAUniqueETag)
{
    // c2 and c3 share the ETag "e2". c4 has no ETag, and a null key must not find it.
    setContacts({{u"c1"_qs, u"One"_qs, {}, {}, u"e1"_qs},
                 {u"c2"_qs, u"Two"_qs, {}, {}, u"e2"_qs},
                 {u"c3"_qs, u"Three"_qs, {}, {}, u"e2"_qs},
                 {u"c4"_qs, u"No photo"_qs}});
    const KeyCase cases[] = {
        {"unique", u"e1"_qs, u"c1"_qs},
        {"held twice", u"e2"_qs, {}},
        {"missing", u"e9"_qs, {}},
        {"null", QString(), {}},
    };
    for (const KeyCase &c : cases)
        EXPECT_EQ(idOf(contactlookups::contactForETag(lists, c.key)), c.expected) << c.name;
}

// Members come in list order. c2 names "g2" twice but appears once. An empty or null group ID
// finds no one. The count must equal the number of members listed.
TEST_F(ContactLookupsTest, MembersOfGroupID_ListsMembersInListOrder)
{
    setContacts({{u"c1"_qs, u"One"_qs, {}, {u"g1"_qs, u"g2"_qs}},
                 {u"c2"_qs, u"Two"_qs, {}, {u"g2"_qs, u"g2"_qs}},
                 {u"c3"_qs, u"Three"_qs}});
    struct Case
    {
        QString group;
        QStringList expected;
    } cases[] = {
        {u"g2"_qs, {u"c1"_qs, u"c2"_qs}},
        {u"g1"_qs, {u"c1"_qs}},
        {u"g9"_qs, {}},
        {u""_qs, {}},
        {QString(), {}},
    };
    for (const Case &c : cases) {
        QStringList found;
        for (const GDataEntryContactPtr &contact : contactlookups::membersOfGroupID(lists, c.group))
            found.append(contact->identifier());
        EXPECT_EQ(found, c.expected) << c.group.toStdString();
        EXPECT_EQ(contactlookups::countOfMembersOfGroupID(lists, c.group), c.expected.size());
    }
}

// A name query, and the identifier of the contact it must find ("" for none).
struct NameCase
{
    const char *name;
    PersonNames person;
    QString expected;
};

TEST_F(ContactLookupsTest, ContactForName_MatchesWholeNamesOnly)
{
    // The titles cover lower case, diacritics, a "last, first" order, a trailing suffix, a company
    // known by its organisation, and a two-word given name.
    setContacts({{u"alice"_qs, u"Alice Lindqvist"_qs},
                 {u"anna"_qs, u"anna smith jr"_qs},
                 {u"zoe"_qs, u"Zoë Ålund"_qs},
                 {u"bo1"_qs, u"Bo Berg"_qs},
                 {u"bo2"_qs, u"Berg, Bo"_qs},
                 {u"exact"_qs, u"Carl Dahl"_qs},
                 {u"acme"_qs, u"Someone at Acme"_qs, {}, {}, std::nullopt, {u"Acme Ltd"_qs}},
                 {u"mary"_qs, u"Mary Ann Jones"_qs}});
    using Kind = PersonNames::Kind;
    // The PersonNames fields run kind, title, first, middle, nick and last. Names match as whole
    // words, ignoring case and diacritics. A person needs a first, middle or nickname beside a
    // last name. A two-word given name must keep its order. A company matches only its whole
    // organisation name. Neither kind matches only the exact title. The title "X" makes a match
    // rest on the name parts alone. Both Berg contacts hold both words, so that query finds
    // nothing.
    const NameCase cases[] = {
        {"a name that is only the start of other words",
         {Kind::Person, u"Al Li"_qs, u"Al"_qs, {}, {}, u"Li"_qs},
         {}},
        {"exact title",
         {Kind::Person, u"Carl Dahl"_qs, u"Carl"_qs, {}, {}, u"Dahl"_qs},
         u"exact"_qs},
        {"names inside a longer title, other case",
         {Kind::Person, u"Anna Maria Smith"_qs, u"Anna"_qs, u"Maria"_qs, {}, u"Smith"_qs},
         u"anna"_qs},
        {"diacritics ignored",
         {Kind::Person, u"Zoe Alund"_qs, u"Zoe"_qs, {}, {}, u"Alund"_qs},
         u"zoe"_qs},
        {"two contacts hold both names",
         {Kind::Person, u"Bo Berg Sr"_qs, u"Bo"_qs, {}, {}, u"Berg"_qs},
         {}},
        {"nickname beside the last name",
         {Kind::Person, u"X"_qs, {}, {}, u"Anna"_qs, u"Smith"_qs},
         u"anna"_qs},
        {"middle name beside the last name",
         {Kind::Person, u"X"_qs, {}, u"Anna"_qs, {}, u"Smith"_qs},
         u"anna"_qs},
        {"given name of two words",
         {Kind::Person, u"X"_qs, u"Mary Ann"_qs, {}, {}, u"Jones"_qs},
         u"mary"_qs},
        {"given name of two words out of order",
         {Kind::Person, u"X"_qs, u"Ann Mary"_qs, {}, {}, u"Jones"_qs},
         {}},
        {"last name alone", {Kind::Person, u"Smith"_qs, {}, {}, {}, u"Smith"_qs}, {}},
        {"first name alone", {Kind::Person, u"Anna"_qs, u"Anna"_qs, {}, {}, {}}, {}},
        {"company by organisation", {Kind::Company, u"Acme Ltd"_qs}, u"acme"_qs},
        {"company by part of an organisation", {Kind::Company, u"Acme"_qs}, {}},
        {"neither person nor company",
         {Kind::Neither, u"Anna Smith"_qs, u"Anna"_qs, {}, {}, u"Smith"_qs},
         {}},
        {"neither, exact title", {Kind::Neither, u"Carl Dahl"_qs}, u"exact"_qs},
    };
    for (const NameCase &c : cases)
        EXPECT_EQ(idOf(contactlookups::contactForName(lists, c.person)), c.expected) << c.name;
}

TEST_F(ContactLookupsTest, ContactForABIDAndGID_ReadOnlyTheContactsOwnPropertyAndTakeTheFirst)
{
    // The extended property name that counts as the program's own is read from this preference, so
    // it is set before the contacts are searched.
    UserDefaults::standard().setObject(u"tolvaneContact"_qs,
                                       abkeys::googleContactExtendedPropertyName);
    std::vector<GDataEntryContactPtr> contacts;
    auto add = [&](const QString &id, const std::vector<GDataExtendedProperty> &properties) {
        contacts.push_back(makeContact({id, id}));
        contacts.back()->setExtendedProperties(properties);
    };
    add(u"own"_qs,
        {makeProperty(u"tolvaneContact"_qs, {{u"aID"_qs, u"p1"_qs}, {u"gID"_qs, u"g1"_qs}})});
    add(u"other"_qs,
        {makeProperty(u"elsewhere"_qs, {{u"aID"_qs, u"p2"_qs}, {u"gID"_qs, u"g2"_qs}})});
    // Two properties of the program's name on one contact make its p3 unreadable, so p3 finds
    // nothing.
    add(u"two own"_qs, {makeProperty(u"tolvaneContact"_qs, {{u"aID"_qs, u"p3"_qs}}),
                        makeProperty(u"tolvaneContact"_qs, {{u"aID"_qs, u"p3"_qs}})});
    add(u"dup a"_qs,
        {makeProperty(u"tolvaneContact"_qs, {{u"aID"_qs, u"p4"_qs}, {u"gID"_qs, u"g4"_qs}})});
    // "dup a" and "dup b" hold the same IDs, and the earlier one in the list is found.
    add(u"dup b"_qs,
        {makeProperty(u"tolvaneContact"_qs, {{u"aID"_qs, u"p4"_qs}, {u"gID"_qs, u"g4"_qs}})});
    // The held aID is empty, yet an empty key must still find nothing.
    add(u"empty"_qs, {makeProperty(u"tolvaneContact"_qs, {{u"aID"_qs, u""_qs}})});
    lists.setContacts(contacts);
    const KeyCase abids[] = {
        {"own property", u"p1"_qs, u"own"_qs},
        {"another program's property", u"p2"_qs, {}},
        {"two properties of the program's name", u"p3"_qs, {}},
        {"held twice", u"p4"_qs, u"dup a"_qs},
        {"empty", u""_qs, {}},
        {"null", QString(), {}},
    };
    for (const KeyCase &c : abids)
        EXPECT_EQ(idOf(contactlookups::contactForABID(lists, c.key)), c.expected) << c.name;
    const KeyCase gids[] = {
        {"own property", u"g1"_qs, u"own"_qs},
        {"another program's property", u"g2"_qs, {}},
        {"held twice", u"g4"_qs, u"dup a"_qs},
        {"empty", u""_qs, {}},
    };
    for (const KeyCase &c : gids)
        EXPECT_EQ(idOf(contactlookups::contactForGID(lists, c.key)), c.expected) << c.name;
}

TEST_F(ContactLookupsTest, Lookups_OnAnEmptyList_FindNothing)
{
    // Every lookup on an empty list gives null, even for an empty key.
    EXPECT_EQ(contactlookups::contactForID(lists, u""_qs), nullptr);
    EXPECT_EQ(contactlookups::contactForEmailAddress(lists, u""_qs), nullptr);
    EXPECT_EQ(
        contactlookups::contactForName(lists, {PersonNames::Kind::Neither, u""_qs, {}, {}, {}, {}}),
        nullptr);
}

} // namespace
