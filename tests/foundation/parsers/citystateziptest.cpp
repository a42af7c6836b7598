// One city-state-ZIP line split by the number of its words and where its digits stand, read
// under the user's order of the three fields and with the user's default country.
#include "foundation/parsers/citystatezip.h"
#include "foundation/parsers/parserkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/localizedpropertyorlabel.h"
#include "platform/defaults/userdefaults.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace zeltor {

void PrintTo(const CityStateZip &c, std::ostream *os)
{
    *os << "{" << c.city.toStdString() << "|" << c.state.toStdString() << "|" << c.zip.toStdString()
        << "|" << c.country.toStdString() << "}";
}

} // namespace zeltor

namespace {

using zeltor::CityStateZip;

// City, state and ZIP in that order, an English locale and "United States" as default country,
// as a US user has them.
class CityStateZipLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        setOrder(kABAddressCityKey, kABAddressStateKey, kABAddressZIPKey);
        defaults.setString("United States", zeltor::kDefaultCountryKey);
    }
    void TearDown() override
    {
        QLocale::setDefault(QLocale::c());
        for (const QString &key : {zeltor::kLabel1Key, zeltor::kLabel2Key, zeltor::kLabel3Key,
                                   zeltor::kDefaultCountryKey})
            defaults.removeObjectForKey(key);
    }
    void setOrder(const QString &first, const QString &second, const QString &third)
    {
        defaults.setString(localizedPropertyOrLabel(first), zeltor::kLabel1Key);
        defaults.setString(localizedPropertyOrLabel(second), zeltor::kLabel2Key);
        defaults.setString(localizedPropertyOrLabel(third), zeltor::kLabel3Key);
    }

    UserDefaults &defaults = UserDefaults::standard();
};

struct Line
{
    const char *text;
    CityStateZip expected;
};

void expectLines(std::initializer_list<Line> lines)
{
    for (const Line &line : lines)
        EXPECT_EQ(zeltor::parseCSZ(QString::fromUtf8(line.text)), line.expected) << line.text;
}

const QString kUS = QStringLiteral("United States");

// The lines a US user writes, and how the word count decides where the fields stand, even where
// that splits a city of three words ("San Luis Obispo").
TEST_F(CityStateZipLine, TheWordsAndTheirDigitsPlaceTheFields)
{
    expectLines({
        {"Springfield, IL 62704", {"Springfield", "IL", "62704", kUS}},
        {"springfield il 62704", {"springfield", "IL", "62704", kUS}},
        {"New York NY 10001 USA", {"New York", "NY", "10001", kUS}},
        {"San Luis Obispo CA 93401", {"San Luis", "Obispo Ca", "93401", kUS}},
        {"62704", {"", "", "62704", kUS}},
        {"Paris", {"Paris", "", "", kUS}},
        {"75001 Paris", {"", "", "75001", "Paris"}},
        {"Chicago illinois 60601", {"Chicago", "Illinois", "60601", kUS}},
        // Four words: the postcode third, fourth, second, or none.
        {"Dover DE 19901 US", {"Dover", "DE", "19901", kUS}},
        {"Rapid City SD 57701", {"Rapid City", "SD", "57701", kUS}},
        {"Lyon 69001 Rhone France", {"Lyon", "", "69001", "Rhone France"}},
        {"Salt Lake City Utah", {"Salt Lake", "City Utah", "", kUS}},
        // Six words and more: the last is the postcode, the one before it the state.
        {"Rancho Palos Verdes Estates CA 90275",
         {"Rancho Palos Verdes Estates", "CA", "90275", kUS}},
        // After the one comma.
        {"Toronto, Ontario", {"Toronto", "Ontario", "", kUS}},
        {"Toronto, ON M5H2N2 CA", {"Toronto", "ON", "M5H2N2", "Canada"}},
        {"Springfield, IL 62704 USA", {"Springfield", "IL", "62704", kUS}},
        {"Sydney, New South Wales 2000", {"Sydney", "New South Wales", "2000", kUS}},
        {"Sydney, New South Wales 2000 Australia",
         {"Sydney", "New South Wales", "2000", "Australia"}},
    });
}

// Each value is cut at its first character that is no letter, digit, space or hyphen; a state of
// two letters is written in capitals and any other is capitalised; a country code becomes its
// name.
TEST_F(CityStateZipLine, ValuesAreTrimmedAndSpelled)
{
    expectLines({
        {"Springfield. IL 62704", {"Springfield", "IL", "62704", kUS}},
        {"St. Louis, MO 63101", {"St", "MO", "63101", kUS}},
        {"Winston-Salem, NC 27101", {"Winston-Salem", "NC", "27101", kUS}},
        {"  Austin,   tx   78701  ", {"Austin", "TX", "78701", kUS}},
        {"Lyon, RHONE 69001 FR", {"Lyon", "Rhone", "69001", "France"}},
        {"Berlin BE 10115 DE", {"Berlin", "BE", "10115", "Germany"}},
    });
}

// The three positions go to the fields the preferences name, in their order; a field that none
// of them names stays empty.
TEST_F(CityStateZipLine, ThePositionsGoToTheFieldsTheLabelsName)
{
    setOrder(kABAddressStateKey, kABAddressCityKey, kABAddressZIPKey);
    expectLines({{"Bavaria Munich 80331", {"Munich", "Bavaria", "80331", kUS}}});
    defaults.removeObjectForKey(zeltor::kLabel3Key);
    expectLines({{"Bavaria Munich 80331", {"Munich", "Bavaria", "", kUS}}});
}

// Without a default country the line's country is the locale's own.
TEST_F(CityStateZipLine, WithoutADefaultCountryTheLocalesCountry)
{
    defaults.setString("", zeltor::kDefaultCountryKey);
    expectLines({{"Boston MA 02108", {"Boston", "MA", "02108", kUS}}});
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    expectLines({{"Berlin 10115", {"Berlin", "", "10115", "Deutschland"}}});
}

} // namespace
