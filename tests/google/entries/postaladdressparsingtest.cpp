/*
 * Checks how a Google postal address text is split into six address parts, into raw numbered
 * lines, and into a display label. SetUp fixes the en_US locale and the address preferences before
 * every case: the city, state and ZIP labels, "Canada" as the default country, and country
 * defaulting switched on. parsed wraps a text in a GDataPostalAddress and reads it back through
 * tolvaneAddress, so each case compares whole GoogleAddress values. Only the preference case
 * changes these defaults, and SetUp restores them before the next case.
 */
#include "google/entries/postaladdressparsing.h"
#include "foundation/parsers/parserkeys.h"
#include "google/engine/googlekeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/localizedpropertyorlabel.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/gdataconstants.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

using zeltor::GoogleAddress;

class PostalAddressParsingTest : public ::testing::Test
{
protected:
    // Runs before every case and resets both preferences the default-country case changes, so no
    // case depends on the order cases run in.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        UserDefaults &defaults = UserDefaults::standard();
        // The three address label preferences are set to the localized city, state and ZIP
        // property labels.
        defaults.setString(localizedPropertyOrLabel(kABAddressCityKey), zeltor::kLabel1Key);
        defaults.setString(localizedPropertyOrLabel(kABAddressStateKey), zeltor::kLabel2Key);
        defaults.setString(localizedPropertyOrLabel(kABAddressZIPKey), zeltor::kLabel3Key);
        // Together with the defaulting switch below, this supplies "Canada" as the country of an
        // address whose text names none but is laid out as Canada's.
        defaults.setString(QStringLiteral("Canada"), zeltor::kDefaultCountryKey);
        defaults.setBool(true, googlekeys::doDefaultCountry);
    }

    // Gives nullopt when the text has no non-blank line.
    static std::optional<GoogleAddress> parsed(const char *text)
    {
        return tolvane::tolvaneAddress(
            GDataPostalAddress::postalAddressWithString(QString::fromUtf8(text)));
    }
};

// Each part is read where its country's layout puts it; the home country is shown only for an
// address written in the home country's layout (here Canada's), not for a United States one.
TEST_F(PostalAddressParsingTest, PartsFollowTheLayoutOfTheAddressCountry)
{
    // A single street line takes the default country. A lone "city state ZIP" line reads as a
    // United States address and gets no country. Leading digits stay in the city, as with "0
    // Springfield". A trailing "FR" line becomes "France", while "USA" is kept as written. A ZIP
    // on its own line still fills the postal part. Lines below the postal code that name no
    // country are appended to street2, joined by newlines.
    const struct
    {
        const char *text;
        GoogleAddress expected;
    } cases[] = {
        {"12 Main St", {"12 Main St", "", "", "", "", "Canada"}},
        {"Springfield IL 62704", {"", "", "Springfield", "IL", "62704", ""}},
        {"0 Springfield IL 62704", {"", "", "0 Springfield", "IL", "62704", ""}},
        {"1 Main St\nSpringfield IL 62704", {"1 Main St", "", "Springfield", "IL", "62704", ""}},
        {"1 Main St\nSpringfield IL 62704\nFR",
         {"1 Main St", "", "Springfield", "IL", "62704", "France"}},
        {"1 Main St\nSuite 200\nSpringfield IL 62704",
         {"1 Main St", "Suite 200", "Springfield", "IL", "62704", ""}},
        {"1 Main St\nSpringfield IL\n62704", {"1 Main St", "", "Springfield", "IL", "62704", ""}},
        {"1 Main St\nSuite 200\nSpringfield IL 62704\nUnited States",
         {"1 Main St", "Suite 200", "Springfield", "IL", "62704", "United States"}},
        {"1 Main St\nSuite 200\nSpringfield IL\n62704\nUSA",
         {"1 Main St", "Suite 200", "Springfield", "IL", "62704", "USA"}},
        // Lines below the postal code that name no country stay in the street, not lost.
        {"1 Main St\nSuite 200\nSpringfield IL\n62704\nde\nignored",
         {"1 Main St", "Suite 200\nde\nignored", "Springfield", "IL", "62704", ""}},
        {"24 Sussex Dr\nOttawa ON K1M 1M4",
         {"24 Sussex Dr", "", "Ottawa", "ON", "K1M 1M4", "Canada"}},
    };
    // Each text is parsed on its own; the failure message shows the text.
    for (const auto &c : cases)
        EXPECT_EQ(parsed(c.text), c.expected) << c.text;
}

// Every variant must parse as the same two-line United States address. Carriage returns, CR LF
// pairs, repeated line ends, and blank or whitespace-only lines all count as line breaks. A tab,
// double spaces and a no-break space inside a line each become one space, so "1\tMain  St" reads
// as "1 Main St".
TEST_F(PostalAddressParsingTest, LineEndsBlankLinesAndWhiteSpace)
{
    const GoogleAddress twoLines = {"1 Main St", "", "Springfield", "IL", "62704", ""};
    const char *const texts[] = {
        "1 Main St\rSpringfield IL 62704",
        "1 Main St\r\nSpringfield IL 62704",
        "1 Main St\n\n\nSpringfield IL 62704",
        "1 Main St\r\r\rSpringfield IL 62704",
        "1 Main St\n \nSpringfield IL 62704",
        // clean turns the four blanks into one, so the line is dropped like a blank one.
        "1 Main St\n    \nSpringfield IL 62704",
        "1\tMain  St\nSpringfield\u00a0IL 62704",
    };
    for (const char *text : texts)
        EXPECT_EQ(parsed(text), twoLines) << text;
}

// Empty text and text made only of spaces and line ends give nullopt, not an empty address.
TEST_F(PostalAddressParsingTest, TextWithoutLines_GivesNothing)
{
    for (const char *text : {"", " ", "\n\n", "  \n \r  "})
        EXPECT_EQ(parsed(text), std::nullopt) << text;
}

TEST_F(PostalAddressParsingTest, MissingCountry_ByThePreferences)
{
    UserDefaults &defaults = UserDefaults::standard();
    // With the default country emptied, and defaulting still on, an address without a country gets
    // "United States". Switching defaulting off leaves the country empty.
    defaults.setString(QString(""), zeltor::kDefaultCountryKey);
    EXPECT_EQ(parsed("12 Main St")->country, "United States");
    defaults.setBool(false, googlekeys::doDefaultCountry);
    EXPECT_EQ(parsed("12 Main St")->country, "");
}

// The raw address maps the first five lines to gLine1 through gLine5. Missing lines give "", and
// lines after the fifth are dropped.
TEST_F(PostalAddressParsingTest, RawAddress_FirstFiveLines)
{
    const auto raw = [](const char *text) {
        return tolvane::tolvaneRawAddress(
            GDataPostalAddress::postalAddressWithString(QString::fromUtf8(text)));
    };
    EXPECT_EQ(
        raw("a\nb\nc"),
        (QMap<QString, QString>{
            {"gLine1", "a"}, {"gLine2", "b"}, {"gLine3", "c"}, {"gLine4", ""}, {"gLine5", ""}}));
    EXPECT_EQ(
        raw("1\n2\n3\n4\n5\n6\n7"),
        (QMap<QString, QString>{
            {"gLine1", "1"}, {"gLine2", "2"}, {"gLine3", "3"}, {"gLine4", "4"}, {"gLine5", "5"}}));
}

// The rel decides first: home and work give the localized home and work labels, even when a label
// such as "Vacation" is also set. Without a rel, a label matching the localized home label in any
// case gives that label, and any other label is kept as written. The other rel gives its own label
// if set, else the localized other label. With neither, the result is "address".
TEST_F(PostalAddressParsingTest, Label_ByRelThenLabel)
{
    const QString home = localizedPropertyOrLabel(kABHomeLabel);
    const QString work = localizedPropertyOrLabel(kABWorkLabel);
    const QString other = localizedPropertyOrLabel(kABOtherLabel);
    const struct
    {
        std::optional<QString> rel;
        std::optional<QString> label;
        QString expected;
    } cases[] = {
        {QString(kGDataContactHome), std::nullopt, home},
        {std::nullopt, home.toUpper(), home},
        {QString(kGDataContactWork), QString("Vacation"), work},
        {std::nullopt, QString("Vacation"), "Vacation"},
        {QString(kGDataContactOther), QString("Cabin"), "Cabin"},
        {QString(kGDataContactOther), std::nullopt, other},
        {std::nullopt, std::nullopt, "address"},
    };
    for (const auto &c : cases) {
        GDataPostalAddress address = GDataPostalAddress::postalAddressWithString("1 Main St");
        address.rel = c.rel;
        address.label = c.label;
        EXPECT_EQ(tolvane::tolvaneLabel(address), c.expected)
            << c.rel.value_or("-").toStdString() << " " << c.label.value_or("-").toStdString();
    }
}

} // namespace
