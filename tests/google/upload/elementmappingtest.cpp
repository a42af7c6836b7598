/*
 * Tests how address-book labels become Google rels or free-text labels, and how `elementmapping`
 * writes a person's e-mails, phones, postal addresses and IM handles onto a `GDataEntryContact`.
 * Most tests are tables whose expected results are `describe` strings: the value, then `rel=` or
 * `label=`, then `primary` on the marked element. The fixture's `contact` is reused across calls
 * within one test, so each call starts from whatever the previous call left on it. The primary
 * test builds Google's elements first, reads them into the person with the `tolvane` functions,
 * and then maps the person back onto a copy of them.
 */
#include "tests/support/google/abpersontestbook.h"
#include "tests/support/google/elementdescriptions.h"

#include "google/download/multivaluemapping.h"
#include "google/upload/elementmapping.h"
#include "google/upload/labelmapping.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/gdata/gdataconstants.h"

#include <QVariantMap>

namespace {

using labelmapping::RelOrLabel;

// Builds a pair with only the rel set, converted from a Latin-1 constant. `label` builds the
// opposite pair, with only the label set. `EXPECT_EQ` therefore checks both optional halves, so a
// rel result never equals a label result.
RelOrLabel rel(const char *value)
{
    return {QString::fromLatin1(value), std::nullopt};
}

RelOrLabel label(const QString &value)
{
    return {std::nullopt, value};
}

// One table row: the book label passed in and the rel-or-label pair expected back.
struct LabelCase
{
    QString abLabel;
    RelOrLabel expected;
};

TEST(LabelMappingTest, EmailAndPostalLabels_StandardPairsBecomeRelsOthersStayText)
{
    // For e-mails and postals, only the standard work and home labels become their rels, and both
    // the other label and an empty label become the other rel. The plain word "work" and the
    // phone-only mobile label stay as text.
    const LabelCase cases[] = {
        {kABEmailWorkLabel, rel(kGDataContactWork)},
        {kABEmailHomeLabel, rel(kGDataContactHome)},
        {kABOtherLabel, rel(kGDataContactOther)},
        {QString(), rel(kGDataContactOther)},
        {QStringLiteral("Holiday flat"), label(QStringLiteral("Holiday flat"))},
        // A standard label of another kind travels unchanged.
        {kABPhoneMobileLabel, label(kABPhoneMobileLabel)},
        {QStringLiteral("work"), label(QStringLiteral("work"))},
    };
    // Streaming the label into the failure message shows which row failed; a row with an empty
    // label prints nothing.
    for (const LabelCase &c : cases)
        EXPECT_EQ(labelmapping::googleRelForLabel(c.abLabel), c.expected)
            << c.abLabel.toStdString();
}

TEST(LabelMappingTest, PhoneLabels_StandardKindsCellAndMain)
{
    // "Cell" and "my CELLPHONE" both map to the mobile rel, while the text "Mobile" stays a label.
    // The main phone label becomes the text label "Main" rather than a rel.
    const LabelCase cases[] = {
        {kABPhoneWorkLabel, rel(kGDataPhoneNumberWork)},
        {kABPhoneHomeLabel, rel(kGDataPhoneNumberHome)},
        {kABPhoneMobileLabel, rel(kGDataPhoneNumberMobile)},
        {QStringLiteral("Cell"), rel(kGDataPhoneNumberMobile)},
        {QStringLiteral("my CELLPHONE"), rel(kGDataPhoneNumberMobile)},
        {kABPhoneWorkFAXLabel, rel(kGDataPhoneNumberWorkFax)},
        {kABPhoneHomeFAXLabel, rel(kGDataPhoneNumberHomeFax)},
        {kABPhonePagerLabel, rel(kGDataPhoneNumberPager)},
        {kABPhoneMainLabel, label(QStringLiteral("Main"))},
        {kABOtherLabel, rel(kGDataContactOther)},
        {QString(), rel(kGDataContactOther)},
        {QStringLiteral("Mobile"), label(QStringLiteral("Mobile"))},
        {QStringLiteral("Boat"), label(QStringLiteral("Boat"))},
    };
    for (const LabelCase &c : cases)
        EXPECT_EQ(labelmapping::googlePhoneRelForLabel(c.abLabel), c.expected)
            << c.abLabel.toStdString();
}

// `googleIMRelForLabel` receives each service's own work and home labels as its second and third
// arguments.
TEST(LabelMappingTest, IMLabels_WorkAndHomeGetEmptyLabelOtherHasNone)
{
    const QString work = kABJabberWorkLabel;
    const QString home = kABJabberHomeLabel;
    // Work and home give their rel together with a present but empty label, not a missing one, so
    // `describe` prints "label=" for them.
    EXPECT_EQ(labelmapping::googleIMRelForLabel(work, work, home),
              (RelOrLabel{QString::fromLatin1(kGDataContactWork), QString()}));
    EXPECT_EQ(labelmapping::googleIMRelForLabel(home, work, home),
              (RelOrLabel{QString::fromLatin1(kGDataContactHome), QString()}));
    EXPECT_EQ(labelmapping::googleIMRelForLabel(QString(), work, home), rel(kGDataContactOther));
    // Unlike for e-mails, the other label stays as text for IMs; only an empty label gives the
    // other rel.
    EXPECT_EQ(labelmapping::googleIMRelForLabel(kABOtherLabel, work, home), label(kABOtherLabel));
    EXPECT_EQ(labelmapping::googleIMRelForLabel(QStringLiteral("Games"), work, home),
              label(QStringLiteral("Games")));
}

// Fixture holding one contact that successive calls within a test overwrite in turn.
class ElementMappingTest : public ABPersonTest
{
protected:
    GDataEntryContact contact;
};

struct EmailCase
{
    const char *name;
    Labelled values;
    // Index of the primary value passed to `setValues`; -1 means no primary is set.
    int primary;
    // When true, the person's primary identifier is then made to match none of the values.
    bool primaryUnknown;
    QStringList expected;
};

TEST_F(ElementMappingTest, Emails_PrimaryIndexLabelsAndEmptyValues)
{
    const QString work = kABEmailWorkLabel;
    const QString home = kABEmailHomeLabel;
    // A missing or unknown primary falls to the first value written. A blank primary is dropped,
    // and no other value is promoted in its place. Surrounding whitespace is trimmed from each
    // value before it is written.
    const EmailCase cases[] = {
        {"primary set on the second",
         {{work, "a@x.org"}, {home, "b@x.org"}},
         1,
         false,
         {"a@x.org rel=work", "b@x.org rel=home primary"}},
        {"no primary: the first",
         {{work, "a@x.org"}, {home, "b@x.org"}},
         -1,
         false,
         {"a@x.org rel=work primary", "b@x.org rel=home"}},
        {"primary not found: the first",
         {{work, "a@x.org"}, {home, "b@x.org"}},
         1,
         true,
         {"a@x.org rel=work primary", "b@x.org rel=home"}},
        {"empty primary is dropped, the other is not primary",
         {{work, "a@x.org"}, {home, " \t "}},
         1,
         false,
         {"a@x.org rel=work"}},
        {"custom label and cleaning",
         {{"Club", "  c@x.org "}},
         -1,
         false,
         {"c@x.org label=Club primary"}},
    };
    for (const EmailCase &c : cases) {
        const PersonPtr person = addPerson(QStringLiteral("Ann"));
        setValues(person, kABEmailProperty, PropertyType::MultiString, c.values, c.primary);
        if (c.primaryUnknown)
            setPrimaryToUnknown(person, kABEmailProperty);
        // A fresh target for each row, so no row's addresses leak into the next.
        GDataEntryContact target;
        elementmapping::abEmailsFor(target, person);
        EXPECT_EQ(describe(target.emailAddresses()), c.expected) << c.name;
    }
}

// A person whose e-mails are all blank leaves the contact's addresses untouched. A person with no
// e-mail property at all clears them.
TEST_F(ElementMappingTest, Emails_NoneClearsAllUnusableLeavesTheContactsAddresses)
{
    contact.setEmailAddresses({GDataEmail::emailWithLabel(std::nullopt, "old@x.org")});
    const PersonPtr unusable = addPerson(QStringLiteral("Ann"));
    setValues(unusable, kABEmailProperty, PropertyType::MultiString, {{kABWorkLabel, "  "}});
    elementmapping::abEmailsFor(contact, unusable);
    EXPECT_EQ(describe(contact.emailAddresses()), QStringList{"old@x.org"});

    elementmapping::abEmailsFor(contact, addPerson(QStringLiteral("Bob")));
    EXPECT_TRUE(contact.emailAddresses().empty());
}

TEST_F(ElementMappingTest, Phones_FormattedShortOnesDroppedAndNoneClears)
{
    const PersonPtr person = addPerson(QStringLiteral("Ann"));
    // The primary is index 2, "Boat"; the main label comes out as the text label "Main".
    setValues(person, kABPhoneProperty, PropertyType::MultiString,
              {{kABPhoneMobileLabel, "5551234"}, {kABPhoneMainLabel, "7"}, {"Boat", "5559876"}}, 2);
    // The formatter runs on every number kept. Here "7" becomes "+1 7" and survives, whereas
    // unformatted it is too short.
    elementmapping::abPhonesFor(contact, person,
                                [](const QString &number) { return "+1 " + number; });
    EXPECT_EQ(
        describe(contact.phoneNumbers()),
        (QStringList{"+1 5551234 rel=mobile", "+1 7 label=Main", "+1 5559876 label=Boat primary"}));

    const PersonPtr unformatted = addPerson(QStringLiteral("Bob"));
    setValues(unformatted, kABPhoneProperty, PropertyType::MultiString,
              {{kABPhoneWorkFAXLabel, "5551234"}, {kABPhoneMainLabel, "7"}});
    // Without a formatter the single digit is dropped. No primary was given, so the first number
    // kept is marked primary.
    elementmapping::abPhonesFor(contact, unformatted);
    EXPECT_EQ(describe(contact.phoneNumbers()), QStringList{"5551234 rel=work_fax primary"});

    const PersonPtr single = addPerson(QStringLiteral("Cy"));
    setValues(single, kABPhoneProperty, PropertyType::MultiString, {{kABPhoneHomeLabel, "7"}});
    // The only number is too short, so the contact keeps the list the previous call left on it.
    elementmapping::abPhonesFor(contact, single);
    EXPECT_EQ(describe(contact.phoneNumbers()), QStringList{"5551234 rel=work_fax primary"});

    // A person with no phone property clears the contact's numbers.
    elementmapping::abPhonesFor(contact, addPerson(QStringLiteral("Di")));
    EXPECT_TRUE(contact.phoneNumbers().empty());
}

// Leaves out each part given as a null string; an empty but non-null or whitespace string is still
// inserted as a key.
QVariantMap address(const QString &street, const QString &city, const QString &country)
{
    QVariantMap map;
    if (!street.isNull())
        map.insert(kABAddressStreetKey, street);
    if (!city.isNull())
        map.insert(kABAddressCityKey, city);
    if (!country.isNull())
        map.insert(kABAddressCountryKey, country);
    return map;
}

TEST_F(ElementMappingTest, Postals_CleanedFormattedCountryOnlyAndShortTextsDropped)
{
    contact.setPostalAddresses({GDataPostalAddress::postalAddressWithString("Old Road 1")});
    const PersonPtr person = addPerson(QStringLiteral("Ann"));
    // The home address has only whitespace street and city plus a country, and is dropped. The
    // work address has its runs of whitespace collapsed and its lines joined by a newline. The
    // "Cabin" address holds a single letter and is dropped. Index 0, the home address, was
    // primary, so nothing is marked primary.
    setValues(person, kABAddressProperty, PropertyType::MultiDictionary,
              {{kABAddressHomeLabel, address("  ", " ", "France")},
               {kABAddressWorkLabel, address("1  Main\tSt", "Springfield", QString())},
               {"Cabin", address("A", QString(), QString())}},
              0);
    elementmapping::abPostalsFor(contact, person);
    EXPECT_EQ(describe(contact.postalAddresses()), QStringList{"1 Main St\nSpringfield rel=work"});

    // An address with only a country counts as unusable, so the contact keeps what it had.
    const PersonPtr countryOnly = addPerson(QStringLiteral("Bob"));
    setValues(countryOnly, kABAddressProperty, PropertyType::MultiDictionary,
              {{kABAddressHomeLabel, address(QString(), QString(), "Germany")}});
    elementmapping::abPostalsFor(contact, countryOnly);
    EXPECT_EQ(describe(contact.postalAddresses()), QStringList{"1 Main St\nSpringfield rel=work"});

    elementmapping::abPostalsFor(contact, addPerson(QStringLiteral("Cy")));
    EXPECT_TRUE(contact.postalAddresses().empty());
}

// A download never writes an address of a rel the book has no label for, so nobody could have
// changed or removed it in the book: it stays on the contact, whatever the book holds.
TEST_F(ElementMappingTest, Postals_AnAddressOfAnUnknownRelStays)
{
    // The school rel has no book label, so the book could never have held this address.
    GDataPostalAddress school = GDataPostalAddress::postalAddressWithString("1 School Lane");
    school.rel = QStringLiteral("http://schemas.google.com/g/2005#school");
    GDataPostalAddress home = GDataPostalAddress::postalAddressWithString("Old Road 1");
    home.rel = QString::fromLatin1(kGDataContactHome);
    const std::vector<GDataPostalAddress> held = {school, home};

    const PersonPtr person = addPerson(QStringLiteral("Ann"));
    setValues(person, kABAddressProperty, PropertyType::MultiDictionary,
              {{kABAddressWorkLabel, address("1 Main St", "Springfield", QString())}}, 0);
    contact.setPostalAddresses(held);
    // The person's work address replaces the home one and comes first, marked primary; the school
    // address follows it unchanged.
    elementmapping::abPostalsFor(contact, person);
    EXPECT_EQ(describe(contact.postalAddresses()),
              (QStringList{"1 Main St\nSpringfield rel=work primary", "1 School Lane rel=school"}));

    // The held list is set again because the previous call replaced the contact's addresses.
    contact.setPostalAddresses(held);
    elementmapping::abPostalsFor(contact, addPerson(QStringLiteral("Bob")));
    EXPECT_EQ(describe(contact.postalAddresses()), QStringList{"1 School Lane rel=school"});
}

TEST_F(ElementMappingTest, IMs_ServiceOrderLabelsAndLonePrimary)
{
    const PersonPtr person = addPerson(QStringLiteral("Ann"));
    // Jabber is set before AIM, yet the expected list puts AIM first, then Jabber, then Yahoo. The
    // blank handle is dropped and " annaim " is trimmed.
    setValues(person, kABJabberInstantProperty, PropertyType::MultiString,
              {{kABJabberHomeLabel, "ann@jabber.org"}, {QString(), "  "}});
    setValues(person, kABAIMInstantProperty, PropertyType::MultiString,
              {{kABAIMHomeLabel, " annaim "}});
    setValues(person, kABYahooInstantProperty, PropertyType::MultiString,
              {{"Games", "ann_y"}, {QString(), "ann_y2"}});
    // With several handles none is marked primary; the Yahoo handle with an empty label gets the
    // other rel.
    elementmapping::abIMsFor(contact, person);
    EXPECT_EQ(describe(contact.IMAddresses()),
              (QStringList{"annaim AIM rel=home label=", "ann@jabber.org JABBER rel=home label=",
                           "ann_y YAHOO label=Games", "ann_y2 YAHOO rel=other"}));

    const PersonPtr lone = addPerson(QStringLiteral("Bob"));
    setValues(lone, kABMSNInstantProperty, PropertyType::MultiString, {{kABMSNWorkLabel, "bob"}});
    // A lone handle is marked primary.
    elementmapping::abIMsFor(contact, lone);
    EXPECT_EQ(describe(contact.IMAddresses()), QStringList{"bob MSN rel=work label= primary"});

    // Without usable handles the contact keeps its own.
    const PersonPtr empty = addPerson(QStringLiteral("Cy"));
    setValues(empty, kABICQInstantProperty, PropertyType::MultiString, {{QString(), " "}});
    elementmapping::abIMsFor(contact, empty);
    EXPECT_EQ(describe(contact.IMAddresses()), QStringList{"bob MSN rel=work label= primary"});
}

// Which value Google marks primary is Google's until the person chooses one in the book: an
// update after a download marks none where Google marks none, keeps Google's choice, and sends
// the person's. A field Google holds no value of yet gets the first as primary.
struct PrimaryCase
{
    const char *name;
    std::vector<bool> googlePrimary; // one flag per value Google holds; empty: Google holds none
    int bookPrimary;                 // the value the person marks primary after the download; -1
    // The primary flags expected on the sent e-mails, phones and addresses alike.
    std::vector<bool> sent;
};

TEST_F(ElementMappingTest, Primary_GooglesFlagStaysUnlessThePersonChoseAnother)
{
    const PrimaryCase cases[] = {
        {"Google marks none", {false, false}, -1, {false, false}},
        {"Google marks the second", {false, true}, -1, {false, true}},
        {"the person marks the second where Google marks none", {false, false}, 1, {false, true}},
        {"the person marks the first where Google marks the second",
         {false, true},
         0,
         {true, false}},
        {"Google holds no value", {}, -1, {true, false}},
    };
    const QStringList emails = {QStringLiteral("a@x.org"), QStringLiteral("b@x.org")};
    const QStringList phones = {QStringLiteral("555 0101"), QStringLiteral("555 0102")};
    const QStringList streets = {QStringLiteral("1 Main St\nSpringfield, IL 62704"),
                                 QStringLiteral("2 Elm St\nSpringfield, IL 62704")};
    // A generic lambda, so one helper reads the `primary` flag of all three element types.
    const auto flagsOf = [](const auto &elements) {
        std::vector<bool> flags;
        for (const auto &element : elements)
            flags.push_back(element.primary);
        return flags;
    };
    for (const PrimaryCase &c : cases) {
        GDataEntryContact google;
        std::vector<GDataEmail> googleEmails;
        std::vector<GDataPhoneNumber> googlePhones;
        std::vector<GDataPostalAddress> googleAddresses;
        // Every kind gets the same flag at each index, so a single expected vector checks all
        // three.
        for (std::size_t i = 0; i < c.googlePrimary.size(); ++i) {
            googleEmails.push_back(GDataEmail::emailWithLabel(std::nullopt, emails[int(i)]));
            googleEmails.back().rel = QString::fromLatin1(kGDataContactHome);
            googlePhones.push_back(GDataPhoneNumber::phoneNumberWithString(phones[int(i)]));
            googlePhones.back().rel = QString::fromLatin1(kGDataPhoneNumberHome);
            googleAddresses.push_back(GDataPostalAddress::postalAddressWithString(streets[int(i)]));
            googleAddresses.back().rel = QString::fromLatin1(kGDataContactHome);
            googleEmails.back().primary = googlePhones.back().primary =
                googleAddresses.back().primary = c.googlePrimary[i];
        }
        google.setEmailAddresses(googleEmails);
        google.setPhoneNumbers(googlePhones);
        google.setPostalAddresses(googleAddresses);
        const PersonPtr person = addPerson(QStringLiteral("Ann"));
        // With no Google values, the book's values are entered directly, with no primary.
        // Otherwise they come from reading Google's contact in, the way a download does.
        if (c.googlePrimary.empty()) {
            setValues(person, kABEmailProperty, PropertyType::MultiString,
                      {{kABEmailHomeLabel, emails[0]}, {kABEmailHomeLabel, emails[1]}});
            setValues(person, kABPhoneProperty, PropertyType::MultiString,
                      {{kABPhoneHomeLabel, phones[0]}, {kABPhoneHomeLabel, phones[1]}});
            setValues(person, kABAddressProperty, PropertyType::MultiDictionary,
                      {{kABAddressHomeLabel, address("1 Main St", "Springfield", QString())},
                       {kABAddressHomeLabel, address("2 Elm St", "Springfield", QString())}});
        } else {
            tolvane::googlizeEmailsFor(person, google);
            tolvane::googlizePhonesFor(person, google);
            tolvane::googlizeAddressesFor(person, google);
        }
        // Marks the same index primary in all three properties by editing a mutable copy and
        // writing it back as a `MultiValue`.
        if (c.bookPrimary >= 0) {
            for (const QString *property :
                 {&kABEmailProperty, &kABPhoneProperty, &kABAddressProperty}) {
                MutableMultiValue values = person->multiValueForProperty(*property).mutableCopy();
                values.setPrimaryIdentifier(values.identifierAt(c.bookPrimary));
                person->setValueForProperty(QVariant::fromValue(MultiValue(values)), *property);
            }
        }
        // The update starts from Google's elements, as an upload after a download would.
        GDataEntryContact updated = google;
        elementmapping::abEmailsFor(updated, person);
        elementmapping::abPhonesFor(updated, person);
        elementmapping::abPostalsFor(updated, person);
        EXPECT_EQ(flagsOf(updated.emailAddresses()), c.sent) << c.name << ": e-mail";
        EXPECT_EQ(flagsOf(updated.phoneNumbers()), c.sent) << c.name << ": phones";
        EXPECT_EQ(flagsOf(updated.postalAddresses()), c.sent) << c.name << ": addresses";
    }
}

} // namespace
