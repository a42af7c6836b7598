// What a postcode pattern allows, weighed without a text, against what searching texts finds.

#include "platform/addressbook/postal/postcodeshape.h"
#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrytable.h"
#include "tests/support/postaladdresstables.h"

#include <gtest/gtest.h>

namespace {

TEST(PostcodeShapeTest, APatternsShapeIsWhatItAllows)
{
    const struct
    {
        const char *pattern;
        qsizetype longest;
        qsizetype fewestDigits;
        bool oneWord;
        char16_t firstLetter;
    } cases[] = {
        {R"(\d{5}([ \-]\d{4})?)", 10, 5, false, 0},
        {R"(\d{5,6})", 6, 5, true, 0},
        {R"([1-7]\d{4})", 5, 5, true, 0},
        {R"(\d{3}[A-Z]{2}\d{3})", 8, 6, true, 0},
        {R"([A-Z]\d{4}[A-Z]|(?:[A-Z]{2})?\d{6})", 8, 4, true, 0},
        {R"(\d{4}[ ]?[A-Z]{2})", 7, 4, false, 0},
        {R"(LV-\d{4})", 7, 4, false, u'L'},
        {R"(ASCN 1ZZ)", 8, 1, false, u'A'},
        {R"((PC )?\d{3})", 6, 3, false, 0},
        {R"(GIR[ ]?0AA|BFPO[ ]?\d{1,4})", 9, 1, false, 0},
        {R"(969([12]\d|3[12])([ \-]\d{4})?)", 10, 5, false, 0},
    };
    for (const auto &c : cases) {
        const postal::PostcodeShape shape = postal::postcodeShape(QString::fromUtf8(c.pattern));
        EXPECT_EQ(shape.longest, c.longest) << c.pattern;
        EXPECT_EQ(shape.fewestDigits, c.fewestDigits) << c.pattern;
        EXPECT_EQ(shape.oneWord, c.oneWord) << c.pattern;
        EXPECT_EQ(shape.firstLetter, QChar(c.firstLetter)) << c.pattern;
    }
}

// The reader skips a country whose postcode weighed shorter than the best reading's: the weight
// may never be less than what the search finds, in any text of either table, for any country.
TEST(PostcodeShapeTest, NoCountrysPostcodeInATextIsLongerThanWeighed)
{
    for (const PostalAddressCase *c : allPostalAddressCases()) {
        postal::PostcodeLengths lengths(QString::fromUtf8(c->text));
        for (const postal::CountryFormat &country : postal::countryFormats()) {
            const qsizetype most = lengths.atMost(country);
            EXPECT_LE(lengths.of(country), most) << c->what << " in " << country.key;
        }
    }
}

} // namespace
