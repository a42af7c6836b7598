// A postal address goes up to Google in its country's layout and comes back down with every
// field where it was.

#include "tests/support/google/abpersontestbook.h"
#include "tests/support/homecountry.h"

#include "foundation/parsers/parserkeys.h"
#include "google/download/multivaluemapping.h"
#include "google/upload/elementmapping.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/localizedpropertyorlabel.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"

namespace {

struct AddressCase
{
    const char *name;
    const char *street;
    const char *city;
    const char *state;
    const char *zip;
    const char *country;
};

const AddressCase kCases[] = {
    {"UnitedStates", "1600 Pennsylvania Ave NW", "Washington", "DC", "20500", "United States"},
    {"UnitedStatesTwoStreetLines", "42 Elm Street\rApt 3", "Springfield", "IL", "62704-1234",
     "USA"},
    {"UnitedStatesCityOfSeveralWords", "350 5th Ave", "New York", "NY", "10118", "USA"},
    {"Canada", "24 Sussex Dr", "Ottawa", "ON", "K1M 1M4", "Canada"},
    {"UnitedKingdom", "10 Downing Street", "London", "", "SW1A 2AA", "United Kingdom"},
    {"UnitedKingdomWithCounty", "1 High Street", "Oxford", "Oxfordshire", "OX1 1AA", "UK"},
    {"Germany", "Unter den Linden 77", "Berlin", "", "10117", "Germany"},
    {"France", "12 rue de Rivoli", "Paris", "", "75001", "France"},
    {"Netherlands", "Dam 1", "Amsterdam", "", "1012 JS", "Netherlands"},
    {"Switzerland", "Bahnhofstrasse 1", "Zürich", "ZH", "8001", "Switzerland"},
    {"Japan", "1-1 Chiyoda", "Chiyoda-ku", "Tokyo", "100-8111", "Japan"},
    {"Australia", "1 Macquarie St", "Sydney", "NSW", "2000", "Australia"},
    {"Sweden", "Drottninggatan 1", "Stockholm", "", "111 51", "Sweden"},
};

// Builds the map a person's address holds, leaving out every empty field; the UnitedKingdom row,
// with an empty state, gives four keys (street, city, ZIP, country). The round trip compares whole
// maps, so a key the download adds fails the test just as a lost one does.
QVariantMap addressOf(const AddressCase &c)
{
    QVariantMap address;
    const std::pair<const QString &, const char *> parts[] = {{kABAddressStreetKey, c.street},
                                                              {kABAddressCityKey, c.city},
                                                              {kABAddressStateKey, c.state},
                                                              {kABAddressZIPKey, c.zip},
                                                              {kABAddressCountryKey, c.country}};
    for (const auto &[key, value] : parts) {
        // Tests the first character, so an empty string such as a row's missing state puts no key
        // in the map.
        if (*value)
            address.insert(key, QString::fromUtf8(value));
    }
    return address;
}

// Writes the three labels, localized, as the first, second and third label settings; the tests use
// it to set the order of city, state and ZIP.
void setLabelOrder(const QString &first, const QString &second, const QString &third)
{
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setObject(localizedPropertyOrLabel(first), zeltor::kLabel1Key);
    defaults.setObject(localizedPropertyOrLabel(second), zeltor::kLabel2Key);
    defaults.setObject(localizedPropertyOrLabel(third), zeltor::kLabel3Key);
}

// Each row of kCases runs through both TEST_P tests below: 13 rows give 26 tests.
class CountryAddressRoundTripTest : public ABPersonTest,
                                    public ::testing::WithParamInterface<AddressCase>
{
protected:
    void SetUp() override
    {
        // Each test starts from city, state, ZIP order; the second test changes it after this
        // runs.
        ABPersonTest::SetUp();
        // The order the application shell registers for a United States locale.
        setLabelOrder(kABAddressCityKey, kABAddressStateKey, kABAddressZIPKey);
    }

    // The address as the download writes it after the upload sent it.
    QVariantMap roundTrip(const QVariantMap &address)
    {
        // Two separate people: the upload writes the sent person's address into the contact, and
        // the download writes it from that contact into a person who starts with no address. Only
        // what the contact carries can reach the result.
        const PersonPtr sent = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        setValues(sent, kABAddressProperty, PropertyType::MultiDictionary,
                  {{kABAddressHomeLabel, address}}, 0);
        GDataEntryContact contact;
        elementmapping::abPostalsFor(contact, sent);
        const PersonPtr received = addPerson(QStringLiteral("Bo"), QStringLiteral("Lee"));
        tolvane::googlizeAddressesFor(received, contact);
        const MultiValue values = received->multiValueForProperty(kABAddressProperty);
        // Any count other than one gives an empty map, which fails the comparison with every row,
        // since each row has at least a street.
        return values.count() == 1 ? values.valueAt(0).toMap() : QVariantMap();
    }
};

TEST_P(CountryAddressRoundTripTest, UploadThenDownload_KeepsEveryField)
{
    const QVariantMap address = addressOf(GetParam());
    // Map equality checks every key and value, so a field that is dropped, added, moved to another
    // key or rewritten fails. Country texts such as "USA" and "UK" must come back as given.
    EXPECT_EQ(roundTrip(address), address);
}

// The city line of a United States address is written "City, State ZIP" whatever order the user
// gave the three labels, so it is read that way too.
TEST_P(CountryAddressRoundTripTest, UploadThenDownload_KeepsEveryFieldWithZipFirstLabelOrder)
{
    // ZIP first; the expected map does not change.
    setLabelOrder(kABAddressZIPKey, kABAddressCityKey, kABAddressStateKey);
    const QVariantMap address = addressOf(GetParam());
    EXPECT_EQ(roundTrip(address), address);
}

// The lambda names each test after its row, for example
// Countries/CountryAddressRoundTripTest.UploadThenDownload_KeepsEveryField/Japan, so each name
// must be a valid test name.
INSTANTIATE_TEST_SUITE_P(Countries, CountryAddressRoundTripTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<AddressCase> &info) {
                             return std::string(info.param.name);
                         });

// Feeds Google's address text straight into the download, with no upload, to test how the text is
// split into fields.
class CountryAddressReadingTest : public ABPersonTest
{
protected:
    void SetUp() override
    {
        ABPersonTest::SetUp();
        setLabelOrder(kABAddressCityKey, kABAddressStateKey, kABAddressZIPKey);
    }

    // Wraps the text as the contact's only postal address and returns the first address the person
    // gets. It does not check the count, so the text must yield an address.
    QVariantMap downloaded(const QString &text)
    {
        const PersonPtr person = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        GDataEntryContact contact;
        contact.setPostalAddresses({{text, std::nullopt, std::nullopt, false}});
        tolvane::googlizeAddressesFor(person, contact);
        return person->multiValueForProperty(kABAddressProperty).valueAt(0).toMap();
    }
};

// A book address holding a country's code and no name keeps its country through Google's text
// under a home of another country, or none: the text names it.
TEST_F(CountryAddressReadingTest, ACountryCodeAloneComesBackAsItsCountryAwayFromHome)
{
    // Holds a country code and no country name, so the country can reach the download only as text
    // the upload writes from the code.
    const QVariantMap address{{kABAddressStreetKey, QStringLiteral("1 Main St")},
                              {kABAddressCityKey, QStringLiteral("Springfield")},
                              {kABAddressStateKey, QStringLiteral("IL")},
                              {kABAddressZIPKey, QStringLiteral("62701")},
                              {kABAddressCountryCodeKey, QStringLiteral("us")}};
    // The same round trip runs under a German home and under a home with no code or name; a fresh
    // sender and contact are made on each pass.
    for (const HomeCountry &home : {HomeCountry{"de", "Germany"}, HomeCountry{"", ""}}) {
        setHomeCountry(home);
        const PersonPtr sent = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
        setValues(sent, kABAddressProperty, PropertyType::MultiDictionary,
                  {{kABAddressHomeLabel, address}}, 0);
        GDataEntryContact contact;
        elementmapping::abPostalsFor(contact, sent);
        ASSERT_EQ(contact.postalAddresses().size(), 1);
        // Only the uploaded text is downloaded, so the country and state must be read back from
        // that text alone.
        const QVariantMap back = downloaded(contact.postalAddresses().front().stringValue);
        EXPECT_EQ(back.value(kABAddressCountryKey).toString(), QStringLiteral("United States"))
            << "at home in " << home.code;
        EXPECT_EQ(back.value(kABAddressStateKey).toString(), QStringLiteral("IL"));
    }
    // Puts the home country back once the loop is done.
    resetHomeCountry();
}

// Without a country line the default country chooses the layout, and its name is the country.
TEST_F(CountryAddressReadingTest, NoCountryLine_ReadInTheDefaultCountrysLayout)
{
    // With no country line, the text is read in this country's layout.
    UserDefaults::standard().setObject(QStringLiteral("Germany"), zeltor::kDefaultCountryKey);
    // In the German layout the postcode comes before the town: "10117 Berlin" splits into ZIP
    // 10117 and city Berlin, and the first line stays the street.
    const QVariantMap address = downloaded(QStringLiteral("Unter den Linden 77\n10117 Berlin"));
    EXPECT_EQ(address.value(kABAddressStreetKey).toString(), QStringLiteral("Unter den Linden 77"));
    EXPECT_EQ(address.value(kABAddressCityKey).toString(), QStringLiteral("Berlin"));
    EXPECT_EQ(address.value(kABAddressZIPKey).toString(), QStringLiteral("10117"));
    EXPECT_EQ(address.value(kABAddressCountryKey).toString(), QStringLiteral("Germany"));
}

// A text typed in another country's layout is still split where its shape is plain.
TEST_F(CountryAddressReadingTest, OtherLayoutThanTheCountrys_StillSplit)
{
    // "Bergen, Hordaland 5003" has the "City, State ZIP" shape, so it is split even though Norway
    // is named as the country.
    const QVariantMap address =
        downloaded(QStringLiteral("1 Lake Rd\nBergen, Hordaland 5003\nNorway"));
    EXPECT_EQ(address.value(kABAddressCityKey).toString(), QStringLiteral("Bergen"));
    EXPECT_EQ(address.value(kABAddressStateKey).toString(), QStringLiteral("Hordaland"));
    EXPECT_EQ(address.value(kABAddressZIPKey).toString(), QStringLiteral("5003"));
}

// Lines the reader cannot place all stay in the street; none is lost. A text that names its
// country has the town where the country's layout writes it, a postcode or not.
TEST_F(CountryAddressReadingTest, TextThatFitsNoLayout_KeepsEveryLineInTheStreet)
{
    // Three lines with no country and no postcode: the expected street keeps all three lines, with
    // the first break as "\r" and the second as "\n", and the result has no city.
    const QVariantMap unplaced =
        downloaded(QStringLiteral("Rose Cottage\nThe Green\nLittle Snoring"));
    EXPECT_EQ(unplaced.value(kABAddressStreetKey).toString(),
              QStringLiteral("Rose Cottage\rThe Green\nLittle Snoring"));
    EXPECT_FALSE(unplaced.contains(kABAddressCityKey));

    // The same lines with a country line added: the line just before the country becomes the city,
    // and the two lines above it stay as the street.
    const QVariantMap named =
        downloaded(QStringLiteral("Rose Cottage\nThe Green\nLittle Snoring\nUnited Kingdom"));
    EXPECT_EQ(named.value(kABAddressStreetKey).toString(),
              QStringLiteral("Rose Cottage\rThe Green"));
    EXPECT_EQ(named.value(kABAddressCityKey).toString(), QStringLiteral("Little Snoring"));
    EXPECT_EQ(named.value(kABAddressCountryKey).toString(), QStringLiteral("United Kingdom"));
}

} // namespace
