// An edited browser dictionary written back into a Google entry: what is written reads back as
// written, only the element the user saw changes, and the company mark and gender stay apart.
#include "tests/support/google/googleentrytest.h"

#include "foundation/text/textdate.h"
#include "google/browser/browserdictionary.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/entryedits.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressformatter.h"
#include "platform/gdata/atom/atomwriter.h"
#include "platform/gdata/gdataconstants.h"

#include <functional>

namespace {

using namespace tolvane;

// Short names for Google's home and work rel values, used as the rel of every home or work element
// these cases build or expect.
const QString kHome = kGDataContactHome;
const QString kWork = kGDataContactWork;

// Fixture for writing an edited browser dictionary back into a contact; its helpers build contacts
// and read single keys of the program's extended property.
class EntryEditsTest : public GoogleEntryTest
{
protected:
    // Builds one extended property under kContactProperty that carries the given key and value
    // pairs as its XML values; contacts get their held aID, isCo and gender flags this way.
    static GDataExtendedProperty property(const std::vector<GDataExtendedProperty::XMLValue> &xml)
    {
        GDataExtendedProperty made = GDataExtendedProperty::propertyWithName(kContactProperty);
        made.setXMLValues(xml);
        return made;
    }

    // A person with one value of every kind the editor shows, and the program's property.
    static GDataEntryContactPtr fullContact()
    {
        const auto contact = GDataEntryContact::contactEntryWithTitle(QStringLiteral("Ada Byron"));
        contact->setIdentifier(QStringLiteral("http://c/base/1"));
        contact->setExtendedProperties(
            {property({{"aID", "P:ABPerson"}, {"isCo", "0"}, {"gender", "F"}})});
        // Each kind gets one home element, flagged primary, and one work element, so every home
        // and work key the browser shows has something to replace and a neighbour that must stay
        // put. The empty braces leave the label unset.
        contact->setEmailAddresses({{"ada@home", kHome, {}, true}, {"ada@work", kWork, {}, false}});
        // One phone of each rel the browser shows: mobile, home and work. Only the mobile one is
        // primary.
        contact->setPhoneNumbers({{"555-0100", QString(kGDataPhoneNumberMobile), {}, true},
                                  {"555-0101", QString(kGDataPhoneNumberHome), {}, false},
                                  {"555-0102", QString(kGDataPhoneNumberWork), {}, false}});
        contact->setIMAddresses({{"ada.h", QString(kGDataIMProtocolJabber), kHome, {}, true},
                                 {"ada.w", QString(kGDataIMProtocolAIM), kWork, {}, false}});
        // Addresses are held as formatted text: a street line, then city, state and ZIP separated
        // by two spaces, then the country. The editor's address accessors parse this layout back
        // into parts.
        contact->setPostalAddresses(
            {{"1 Main St\nSpringfield  IL  62701\nUnited States", kHome, {}, true},
             {"9 Mill Rd\nSpringfield  IL  62702\nUnited States", kWork, {}, false}});
        contact->setOrganizations({{"Engines", "Analyst", kWork, {}, true}});
        contact->setContentWithString(QStringLiteral("likes numbers"));
        return contact;
    }

    // Builds the browser's address dictionary for an Illinois address in the United States. The
    // second street part is always empty, so a case that reads it back expects an empty second
    // street.
    static QVariantMap address(const QString &street, const QString &city, const QString &postal)
    {
        return googleAddressDictionary({street, QString(), city, QStringLiteral("IL"), postal,
                                        QStringLiteral("United States")});
    }

    // Gives nullopt when the contact has no readable program property or the property lacks the
    // key. A missing key therefore differs from a key held as "", which the gender cases rely on.
    static std::optional<QString> property(const GDataEntryContact &contact, const QString &key)
    {
        const auto values = tolvaneExtendedPropertyXMLValuesDictionary(contact);
        if (!values || !values->contains(key))
            return std::nullopt;
        return values->value(key);
    }
};

// For every browser key, writes a new value and checks that the matching accessor returns it. This
// is done both over an existing element and into an empty contact, and no other key the browser
// shows may change.
TEST_F(EntryEditsTest, EditedValue_ReadsBackAsWritten)
{
    using Read = std::function<QVariant(const GDataEntryContact &)>;
    // Addresses are compared as dictionaries because a dictionary is what is inserted. A value of
    // true reads the home address and false reads the work address.
    const auto readAddress = [](bool home) {
        return Read([home](const GDataEntryContact &c) {
            return googleAddressDictionary(home ? tolvaneHomeAddress(c) : tolvaneWorkAddress(c));
        });
    };
    // Each case gives a browser dictionary key, the value inserted under it, and the accessor that
    // must give that value back. Integer values stay integers, so the type-code accessors must
    // return ints to compare equal.
    const struct
    {
        const char *name;
        QString key;
        QVariant value;
        Read read;
    } cases[] = {
        {"home e-mail", "homeEmail", "new@home",
         [](auto &c) {
             return tolvaneHomeEmail(c);
         }},
        {"work e-mail", "workEmail", "new@work",
         [](auto &c) {
             return tolvaneWorkEmail(c);
         }},
        {"mobile", "mobilePhone", "555-0200",
         [](auto &c) {
             return tolvaneMobilePhone(c);
         }},
        {"home phone", "homePhone", "555-0201",
         [](auto &c) {
             return tolvaneHomePhone(c);
         }},
        {"work phone", "workPhone", "555-0202",
         [](auto &c) {
             return tolvaneWorkPhone(c);
         }},
        {"home handle", "homeIM", "ada.home",
         [](auto &c) {
             return tolvaneHomeIM(c);
         }},
        {"work handle", "workIM", "ada.work",
         [](auto &c) {
             return tolvaneWorkIM(c);
         }},
        {"home Skype code", "homeIMType", 6,
         [](auto &c) {
             return tolvaneHomeIMType(c);
         }},
        {"work IM code", "workIMType", 7,
         [](auto &c) {
             return tolvaneWorkIMType(c);
         }},
        {"organisation", "org", "Looms",
         [](auto &c) {
             return tolvaneOrg(c);
         }},
        {"job", "job", "Countess",
         [](auto &c) {
             return tolvaneJob(c);
         }},
        {"notes", "notes", "a new note",
         [](auto &c) {
             return tolvaneNote(c);
         }},
        {"home address", "homeAddrDict", address("2 Elm St", "Peoria", "61602"), readAddress(true)},
        {"work address", "workAddrDict", address("8 Oak Ave", "Joliet", "60431"),
         readAddress(false)},
    };
    // Into a contact that has each value, and into one that has none.
    for (const bool full : {true, false}) {
        // Every case starts from a fresh contact, so a value written by an earlier case cannot
        // satisfy a later one.
        for (const auto &c : cases) {
            const GDataEntryContactPtr contact =
                full ? fullContact() : GDataEntryContact::contactEntryWithTitle(QString("Ada"));
            // The dictionary starts as what the browser would show for this contact. Only the
            // case's key, plus at most one paired IM key, differs from the contact's own state.
            QVariantMap dictionary = tolvaneBrowserDictionary(*contact);
            const QVariant value = c.value;
            // A handle is added only with a code, and a code belongs to a handle.
            if (c.key.endsWith(u"IMType") && !full)
                dictionary.insert(c.key.left(c.key.size() - 4), QStringLiteral("ada.any"));
            // The two branches never both apply. For "workIMType" the earlier branch strips the
            // four letters "Type" (left(10 - 4) gives "workIM") and inserts a handle. For "workIM"
            // this branch inserts code 3 under "workIMType". On a full contact both values already
            // exist, so nothing is paired.
            if (c.key.endsWith(u"IM") && !full)
                dictionary.insert(c.key + QStringLiteral("Type"), 3);
            // Inserted after any paired value so the case's own value is the one written.
            dictionary.insert(c.key, value);
            // Writes the whole dictionary, not only the changed key. Every unchanged value is
            // rewritten too, which is why the loop below can detect one that moved.
            assignValues(*contact, dictionary);
            EXPECT_EQ(c.read(*contact), value) << c.name << (full ? " (replaced)" : " (added)");
            // Nothing else the browser shows moved.
            QVariantMap expected = dictionary;
            QVariantMap actual = tolvaneBrowserDictionary(*contact);
            // The type codes and the isCo and gender flags are not listed. "name" is listed so the
            // contact's title must also survive each edit.
            for (const char *key :
                 {"homeEmail", "workEmail", "mobilePhone", "homePhone", "workPhone", "homeIM",
                  "workIM", "org", "job", "notes", "homeAddrDict", "workAddrDict", "name"}) {
                // The case's own key was already checked against its new value above.
                if (c.key != QLatin1String(key)) {
                    EXPECT_EQ(actual.value(key), expected.value(key)) << c.name << ": " << key;
                }
            }
        }
    }
}

// updateEmail's last argument picks the home rel when true. The work address, added first into an
// empty contact, becomes primary. The home one, added second, does not, because a primary e-mail
// already exists. A new element gets a rel and no label.
TEST_F(EntryEditsTest, NewElement_IsPrimaryOnlyWhenNoneOfItsKindIs)
{
    const auto contact = GDataEntryContact::contactEntryWithTitle(QStringLiteral("Ada"));
    updateEmail(*contact, QStringLiteral("ada@work"), false);
    updateEmail(*contact, QStringLiteral("ada@home"), true);
    ASSERT_EQ(contact->emailAddresses().size(), 2u);
    EXPECT_TRUE(contact->emailAddresses()[0].primary);
    EXPECT_FALSE(contact->emailAddresses()[1].primary);
    EXPECT_EQ(contact->emailAddresses()[1].rel, kHome);
    EXPECT_EQ(contact->emailAddresses()[1].label, std::nullopt);
}

// Writing back exactly what the browser read must leave the serialised Atom entry byte for byte
// the same. Any reordered element, changed primary flag or rewritten property fails the
// comparison.
TEST_F(EntryEditsTest, UnchangedDictionary_ChangesNothing)
{
    const GDataEntryContactPtr contact = fullContact();
    // Serialised before the write-back, so the comparison covers everything assignValues touches.
    const QByteArray before = atomwriter::entryXML(*contact);
    assignValues(*contact, tolvaneBrowserDictionary(*contact));
    EXPECT_EQ(atomwriter::entryXML(*contact), before);
}

// With every extended property removed, the write-back creates a new program property. It gets aID
// "tolvaneBrowser", and gT holds the contact's title as set by fullContact.
TEST_F(EntryEditsTest, ContactWithoutProgramProperty_GetsTheBrowsersProperty)
{
    const GDataEntryContactPtr contact = fullContact();
    contact->setExtendedProperties({});
    assignValues(*contact, tolvaneBrowserDictionary(*contact));
    ASSERT_TRUE(tolvaneHasExtendedProperties(*contact));
    EXPECT_EQ(property(*contact, "aID"), QStringLiteral("tolvaneBrowser"));
    EXPECT_EQ(property(*contact, "gT"), QStringLiteral("Ada Byron"));
}

// Each case holds isCo and gender flags, then writes a new company mark and gender through the
// browser dictionary. Whenever isCo ends as "1" the gender is emptied, even if a gender was sent:
// in "company only", a held "0"/"F" with true and female gives "1" and "". A person keeps or takes
// the gender sent, and kGenderNone gives "".
TEST_F(EntryEditsTest, GenderAndCompanyMark_StayApartAndNoEditIsLost)
{
    const struct
    {
        const char *name;
        QString isCo, gender; // held
        // What the browser dictionary carries under "isCo" (a bool) and "gender" (one of the
        // kGender constants).
        bool newIsCo;
        int newGender;
        QString expectIsCo, expectGender;
    } cases[] = {
        {"gender only", "0", "F", false, kGenderMale, "0", "M"},
        {"gender cleared", "0", "F", false, kGenderNone, "0", ""},
        {"company only", "0", "F", true, kGenderFemale, "1", ""},
        {"person only keeps the gender", "1", "F", false, kGenderFemale, "0", "F"},
        {"both, to a person with a gender", "1", "", false, kGenderMale, "0", "M"},
        {"both, to a company", "0", "M", true, kGenderFemale, "1", ""},
    };
    // A fresh contact per case, with the held flags set under an existing aID.
    for (const auto &c : cases) {
        const auto contact = GDataEntryContact::contactEntryWithTitle(QStringLiteral("Pat"));
        contact->setExtendedProperties(
            {property({{"aID", "P:ABPerson"}, {"isCo", c.isCo}, {"gender", c.gender}})});
        QVariantMap dictionary = tolvaneBrowserDictionary(*contact);
        // Both keys override what the browser read from the held property, so every case writes
        // both flags at once.
        dictionary.insert("isCo", c.newIsCo);
        dictionary.insert("gender", c.newGender);
        assignValues(*contact, dictionary);
        EXPECT_EQ(property(*contact, "isCo"), c.expectIsCo) << c.name;
        EXPECT_EQ(property(*contact, "gender"), c.expectGender) << c.name;
        // An existing property keeps its aID "P:ABPerson"; it is not replaced by the browser's own
        // aID.
        EXPECT_EQ(property(*contact, "aID"), QStringLiteral("P:ABPerson")) << c.name;
    }
}

// A single flag written into a contact without extended properties creates exactly one program
// property with no plain value. Its XML values run aID, gID (the contact's identifier), asOf and
// then the flags. Gender "M" adds isCo "0", isCo "1" adds an empty gender, and isCo "0" adds
// nothing further.
TEST_F(EntryEditsTest, FlagOnContactWithoutProperty_MakesTheBrowsersProperty)
{
    const struct
    {
        QString property, value;
        std::vector<GDataExtendedProperty::XMLValue> expected;
    } cases[] = {
        {"gender", "M", {{"gender", "M"}, {"isCo", "0"}}},
        {"isCo", "1", {{"isCo", "1"}, {"gender", ""}}},
        {"isCo", "0", {{"isCo", "0"}}},
    };
    for (const auto &c : cases) {
        const auto contact = GDataEntryContact::contactEntryWithTitle(QStringLiteral("Pat"));
        // The identifier is set so the gID value has a known text to compare.
        contact->setIdentifier(QStringLiteral("http://c/base/7"));
        assignExPropValue(*contact, c.value, c.property);
        ASSERT_EQ(contact->extendedProperties().size(), 1u);
        const GDataExtendedProperty &made = contact->extendedProperties().front();
        EXPECT_EQ(made.name(), kContactProperty);
        EXPECT_EQ(made.value(), std::nullopt);
        std::vector<GDataExtendedProperty::XMLValue> values = made.XMLValues();
        // The three leading values must be present before the flag values can be sliced off.
        ASSERT_GE(values.size(), 3u);
        EXPECT_EQ(values[0], (GDataExtendedProperty::XMLValue{"aID", "tolvaneBrowser"}));
        EXPECT_EQ(values[1], (GDataExtendedProperty::XMLValue{"gID", "http://c/base/7"}));
        EXPECT_EQ(values[2].first, QStringLiteral("asOf"));
        // asOf is only required to parse as a date; it is not compared with a fixed text.
        EXPECT_TRUE(textdate::parse(values[2].second).isValid()) << values[2].second.toStdString();
        // With the three leading values dropped, the remainder must equal the expected flags
        // exactly, in order and with nothing extra.
        values.erase(values.begin(), values.begin() + 3);
        EXPECT_EQ(values, c.expected) << c.property.toStdString() << "=" << c.value.toStdString();
    }
}

// Both held addresses are in Springfield. Replacing the home one must leave the work one, same
// city included, unchanged at index 1 with its work rel. The new home text follows the stored
// layout.
TEST_F(EntryEditsTest, HomeAddressEdit_LeavesAWorkAddressInTheSameCity)
{
    const GDataEntryContactPtr contact = fullContact();
    // The last argument true targets the home address.
    updateAddress(*contact, address("2 Elm St", "Springfield", "62703"), true);
    ASSERT_EQ(contact->postalAddresses().size(), 2u);
    EXPECT_EQ(contact->postalAddresses()[0].stringValue,
              QStringLiteral("2 Elm St\nSpringfield  IL  62703\nUnited States"));
    EXPECT_EQ(contact->postalAddresses()[1].stringValue,
              QStringLiteral("9 Mill Rd\nSpringfield  IL  62702\nUnited States"));
    EXPECT_EQ(contact->postalAddresses()[1].rel, kWork);

    // Emptying it removes that one address alone.
    updateAddress(*contact, googleAddressDictionary({}), true);
    // An empty address dictionary removes the home element rather than keeping an empty one, so
    // the work address moves to index 0.
    ASSERT_EQ(contact->postalAddresses().size(), 1u);
    EXPECT_EQ(contact->postalAddresses()[0].rel, kWork);
}

// An address as the upload writes it for its country is shown with each part where it was, and a
// street changed in the editor goes back up with the city, region and postal code it had.
TEST_F(EntryEditsTest, AddressOfEachLayout_ShownEditedAndWrittenBackWithItsParts)
{
    // Each shown address lists street1, street2, city, state, postal and country, the order the
    // browser's address dictionary uses. The state is empty for every country but Japan and the
    // United States.
    const struct
    {
        const char *name;
        zeltor::GoogleAddress shown;
    } cases[] = {
        {"UnitedKingdom", {"10 Downing Street", "", "London", "", "SW1A 2AA", "United Kingdom"}},
        {"Germany", {"Unter den Linden 5", "", "Berlin", "", "10117", "Germany"}},
        {"France", {"8 rue de la Paix", "", "Paris", "", "75002", "France"}},
        {"Netherlands", {"Damrak 1", "", "Amsterdam", "", "1012 JS", "Netherlands"}},
        {"Switzerland", {"Bahnhofstrasse 1", "", "Zürich", "", "8001", "Switzerland"}},
        {"Japan", {"1-1 Chiyoda", "", "Chiyoda-ku", "Tokyo", "100-0001", "Japan"}},
        {"Sweden", {"Drottninggatan 1", "", "Stockholm", "", "111 52", "Sweden"}},
        {"UnitedStates", {"1 Main St", "", "Springfield", "IL", "62701", "United States"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The stored text is what the address formatter produces from the address-book parts. The
        // second street part is not passed, matching the empty street2 in each case.
        const QString uploaded =
            addressformatter::formattedAddress({{kABAddressStreetKey, c.shown.street1},
                                                {kABAddressCityKey, c.shown.city},
                                                {kABAddressStateKey, c.shown.state},
                                                {kABAddressZIPKey, c.shown.postal},
                                                {kABAddressCountryKey, c.shown.country}});
        const GDataEntryContactPtr contact = fullContact();
        // Replaces all of fullContact's addresses with one primary home address in that country's
        // layout.
        contact->setPostalAddresses({{uploaded, kHome, {}, true}});
        // Parsing the uploaded text must give every part back where it was, for each country's
        // layout.
        EXPECT_EQ(tolvaneHomeAddress(*contact), c.shown) << uploaded.toStdString();

        // Starts from the parsed parts and changes only street1. Whatever updateAddress writes
        // must parse back with the city, state, postal code and country unchanged.
        QVariantMap edited = googleAddressDictionary(tolvaneHomeAddress(*contact));
        edited.insert(QStringLiteral("street1"), QStringLiteral("2 New Road"));
        updateAddress(*contact, edited, true);
        zeltor::GoogleAddress expected = c.shown;
        expected.street1 = QStringLiteral("2 New Road");
        ASSERT_EQ(contact->postalAddresses().size(), 1u);
        // On failure the stored text is printed, showing how the edit was laid out.
        EXPECT_EQ(tolvaneHomeAddress(*contact), expected)
            << contact->postalAddresses()[0].stringValue.toStdString();
    }
}

// Two organisations share the job title "Analyst". Renaming through updateOrgAndJob changes only
// the first, the primary work one. The second keeps its name and its "club" label.
TEST_F(EntryEditsTest, OrganisationEdit_LeavesAnotherOrganisationWithTheSameJob)
{
    const GDataEntryContactPtr contact = fullContact();
    contact->setOrganizations({{"Engines", "Analyst", kWork, {}, true},
                               {"Society", "Analyst", std::nullopt, "club", false}});
    updateOrgAndJob(*contact, QStringLiteral("Looms"), QStringLiteral("Analyst"));
    ASSERT_EQ(contact->organizations().size(), 2u);
    EXPECT_EQ(contact->organizations()[0].orgName, QStringLiteral("Looms"));
    EXPECT_EQ(contact->organizations()[1].orgName, QStringLiteral("Society"));
    EXPECT_EQ(contact->organizations()[1].label, QStringLiteral("club"));

    // Emptying both keeps the element, with an empty name and title.
    updateOrgAndJob(*contact, QString(), QString());
    // Unlike an emptied address, emptied organisation and job values keep both elements. The first
    // is left with an empty name and an empty title.
    ASSERT_EQ(contact->organizations().size(), 2u);
    EXPECT_EQ(contact->organizations()[0].orgName, QStringLiteral(""));
    EXPECT_EQ(contact->organizations()[0].orgTitle, QStringLiteral(""));
}

// A person's title joins first name, the nickname in double quotes, and last name with single
// spaces. Without a last name the quoted nickname ends the title. A company whose organisation is
// not empty takes the organisation as its title. A company with an empty organisation keeps the
// title fullContact gave it.
TEST_F(EntryEditsTest, Name_ComposesTheTitleOrFollowsACompanysOrganisation)
{
    const struct
    {
        const char *name;
        bool company;
        QString first, nick, last, org;
        QString expectedTitle;
    } cases[] = {
        {"first and last", false, "Ada", "", "King", "", "Ada King"},
        {"first alone", false, "Ada", "", "", "", "Ada"},
        {"with nick", false, "Ada", "Countess", "King", "", "Ada \"Countess\" King"},
        {"nick without last", false, "Ada", "Countess", "", "", "Ada \"Countess\""},
        {"company renamed", true, "", "", "", "Looms Ltd", "Looms Ltd"},
        {"company without organisation keeps its title", true, "", "", "", "", "Ada Byron"},
    };
    for (const auto &c : cases) {
        const GDataEntryContactPtr contact = fullContact();
        QVariantMap dictionary = tolvaneBrowserDictionary(*contact);
        // The name dictionary always says "isCompany" false. Whether the company rule applies
        // follows the separate "isCo" key inserted below.
        dictionary.insert("nameDict", QVariantMap{{"first", c.first},
                                                  {"nick", c.nick},
                                                  {"last", c.last},
                                                  {"middle", ""},
                                                  {"isCompany", false},
                                                  {"coName", ""}});
        dictionary.insert("isCo", c.company);
        dictionary.insert("org", c.org);
        assignValues(*contact, dictionary);
        EXPECT_EQ(contact->title(), c.expectedTitle) << c.name;
        // For a renamed company, the browser's title and organisation accessors must both give the
        // new organisation too.
        if (c.company && !c.org.isEmpty()) {
            EXPECT_EQ(tolvaneTitle(*contact), c.org) << c.name;
            EXPECT_EQ(tolvaneOrg(*contact), c.org) << c.name;
        }
    }
}

// Empty values for home e-mail, mobile, work phone and home handle remove those elements. Only the
// work e-mail, the home phone and the work handle remain.
TEST_F(EntryEditsTest, ClearedValues_RemoveTheirElements)
{
    const GDataEntryContactPtr contact = fullContact();
    // A second e-mail with the home address goes with it.
    std::vector<GDataEmail> emails = contact->emailAddresses();
    // An extra e-mail with no rel, the label "old" and the same address as the home e-mail.
    // Clearing the home e-mail must remove it as well.
    emails.push_back({"ada@home", std::nullopt, QStringLiteral("old"), false});
    contact->setEmailAddresses(emails);
    QVariantMap dictionary = tolvaneBrowserDictionary(*contact);
    for (const char *key : {"homeEmail", "mobilePhone", "workPhone", "homeIM"})
        dictionary.insert(key, QString());
    assignValues(*contact, dictionary);
    ASSERT_EQ(contact->emailAddresses().size(), 1u);
    EXPECT_EQ(contact->emailAddresses()[0].address, QStringLiteral("ada@work"));
    ASSERT_EQ(contact->phoneNumbers().size(), 1u);
    EXPECT_EQ(contact->phoneNumbers()[0].stringValue, QStringLiteral("555-0101"));
    ASSERT_EQ(contact->IMAddresses().size(), 1u);
    EXPECT_EQ(tolvaneWorkIM(*contact), QStringLiteral("ada.w"));
    // With no home handle left, the accessor gives an empty string.
    EXPECT_EQ(tolvaneHomeIM(*contact), QStringLiteral(""));
}

} // namespace
