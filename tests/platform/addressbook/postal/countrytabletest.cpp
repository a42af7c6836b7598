// The country table's postcode patterns as the reader searches texts with them.

#include "platform/addressbook/postal/countrytable.h"
#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/postcodeexpression.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A pattern that matches the empty text finds a "postcode" at every character of any text, and
// the reader then reads the whole text once more for each: "(BB\d{5})?" is how the metadata
// writes a country whose addresses may go without a postcode.
TEST(CountryTableTest, NoCountrysPostcodePatternMatchesTheEmptyText)
{
    for (const postal::CountryFormat &country : postal::countryFormats()) {
        const QRegularExpression whole(
            QRegularExpression::anchoredPattern(QString::fromUtf8(country.zip)));
        ASSERT_TRUE(whole.isValid()) << country.key;
        // A country without postcodes is never searched for one.
        if (!*country.zip)
            continue;
        EXPECT_FALSE(whole.match(QString()).hasMatch()) << country.key << " " << country.zip;
        bool matched = false;
        postal::postcodeExpression(country).forEachMatch(u" ", 0, [&](auto) {
            matched = true;
            return false;
        });
        EXPECT_FALSE(matched) << country.key;
    }
}

} // namespace
