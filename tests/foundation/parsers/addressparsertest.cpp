#include "foundation/parsers/addressparser.h"
#include "foundation/parsers/parserkeys.h"
#include "platform/defaults/userdefaults.h"
#include "tests/support/logcapture.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace zeltor {

// Shown when a case fails.
void PrintTo(const GoogleAddress &a, std::ostream *os)
{
    *os << "{" << a.street1.toStdString() << "|" << a.street2.toStdString() << "|"
        << a.city.toStdString() << "|" << a.state.toStdString() << "|" << a.postal.toStdString()
        << "|" << a.country.toStdString() << "}";
}

} // namespace zeltor

namespace {

// An English locale and a default country, as a US user has.
class AddressParser : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        UserDefaults::standard().setString("United States", zeltor::kDefaultCountryKey);
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        UserDefaults::standard().removeObjectForKey(zeltor::kDefaultCountryKey);
    }
};

TEST_F(AddressParser, UnpackAddress_ReadsTheLinesInTheLayoutOfTheirCountry)
{
    struct Case
    {
        const char *text;
        zeltor::GoogleAddress expected; // street1, street2, city, state, postal, country
    };
    // Under a home in the United States: an address that names no country and is written in
    // its layout is in it.
    const Case cases[] = {
        {"12 Main St\nApt 4\nSpringfield, IL 62704\nUSA",
         {"12 Main St", "Apt 4", "Springfield", "IL", "62704", "USA"}},
        {"12 Main St\nSpringfield, IL\n62704",
         {"12 Main St", "", "Springfield", "IL", "62704", "United States"}},
        {"5 Elm Street", {"5 Elm Street", "", "", "", "", "United States"}},
        {"Springfield, IL 62704", {"", "", "Springfield", "IL", "62704", "United States"}},
        {"12 Main St\rSpringfield, IL 62704",
         {"12 Main St", "", "Springfield", "IL", "62704", "United States"}},
        {"12 Main St\nBuilding 7, Floor 3\nSpringfield, IL 62704",
         {"12 Main St", "Building 7, Floor 3", "Springfield", "IL", "62704", "United States"}},
        {"12 Main St\n \n   \nSpringfield, IL 62704\n",
         {"12 Main St", "", "Springfield", "IL", "62704", "United States"}},
        // line ends of pasted text do not stay in the fields
        {"12 Main St\r\nApt 4\r\nSpringfield, IL 62704\r\nUSA",
         {"12 Main St", "Apt 4", "Springfield", "IL", "62704", "USA"}},
        {"12 Main St\nApt 4\nSpringfield, IL\n62704\nUSA",
         {"12 Main St", "Apt 4", "Springfield", "IL", "62704", "USA"}},
        // street rows beyond the second are kept, not dropped
        {"Acme Corp\n12 Main St\nSuite 5\nSpringfield, IL\n62704\nUSA",
         {"Acme Corp", "12 Main St\nSuite 5", "Springfield", "IL", "62704", "USA"}},
        // Counting lines took these apart: a street number with a leading nought is a street,
        // a postcode of its own line and a county line have their places in the layout, and a
        // town after its postcode is the town of another country.
        {"05 Elm Street", {"05 Elm Street", "", "", "", "", "United States"}},
        {"10 Downing Street\nLondon\nSW1A 2AA\nUnited Kingdom",
         {"10 Downing Street", "", "London", "", "SW1A 2AA", "United Kingdom"}},
        {"Rose Cottage\nMain Street\nWitney\nOxfordshire\nOX28 6HA\nEngland",
         {"Rose Cottage", "Main Street", "Witney", "Oxfordshire", "OX28 6HA", "England"}},
        {"1 Adderley Street\nCape Town\n8001\nSouth Africa",
         {"1 Adderley Street", "", "Cape Town", "", "8001", "South Africa"}},
        {"8 rue de la Paix\n75002 Paris", {"8 rue de la Paix", "", "Paris", "", "75002", ""}},
        {"Via Roma 1\n00184 Roma RM\nItalia", {"Via Roma 1", "", "Roma", "RM", "00184", "Italia"}},
        {"4 Kirchstrasse\n10115 Germany", {"4 Kirchstrasse", "", "", "", "10115", "Germany"}},
        {"〒100-0001 東京都千代田区千代田1-1",
         {"千代田1-1", "", "千代田区", "東京都", "100-0001", ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zeltor::unpackAddress(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST_F(AddressParser, UnpackAddress_TheHomeCountryIsThatOfThePreference)
{
    UserDefaults::standard().setString("France", zeltor::kDefaultCountryKey);
    EXPECT_EQ(zeltor::unpackAddress("8 rue de la Paix\n75002 Paris"),
              (zeltor::GoogleAddress{"8 rue de la Paix", "", "Paris", "", "75002", "France"}));
    EXPECT_EQ(zeltor::unpackAddress("12 Main St\nSpringfield, IL 62704"),
              (zeltor::GoogleAddress{"12 Main St", "", "Springfield", "IL", "62704", ""}));
}

TEST_F(AddressParser, UnpackAddress_WithoutRowsLogsAndGivesEmptyFields)
{
    setLevel(1);
    for (const char *text : {"", "  \n ", "\r\r"})
        EXPECT_EQ(zeltor::unpackAddress(text), zeltor::GoogleAddress{}) << text;
    EXPECT_EQ(lines(), QStringList(3, "[NSString unpackAddress] - No Rows in googleAddress"));
}

} // namespace
