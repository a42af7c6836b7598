// What the reader weighs a text by before reading it in a country's layout: its folding, the
// countries whose postcodes it may hold, the countries whose states it names.

#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrytable.h"
#include "tests/support/postaladdresstables.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

TEST(CountryFactsTest, CaseFoldingIsUnicodes)
{
    QStringList texts{QString(),
                      QStringLiteral("already small"),
                      QStringLiteral("ASCII Mixed 12"),
                      QStringLiteral("KADIKÖY/İSTANBUL"),
                      QStringLiteral("\u212A\u017F"),
                      QStringLiteral("STRASSE Straße")};
    for (const PostalAddressCase *c : allPostalAddressCases())
        texts.append(QString::fromUtf8(c->text));
    // Every character of the first planes' scripts, among Latin letters and alone.
    for (char16_t c = 1; c < 0x800; ++c) {
        texts.append(QStringLiteral("aÄ") + QChar(c) + QStringLiteral("Zé"));
        texts.append(QString(QChar(c)));
    }
    for (const QString &text : std::as_const(texts))
        EXPECT_EQ(postal::caseFolded(text), text.toCaseFolded()) << text.toStdString();
}

// A text is weighed without folding it only where its folding is its small letters.
TEST(CountryFactsTest, SimplifiedAsciiIsWhatSimplifyingLeavesOfASCII)
{
    const QString texts[] = {QString(),
                             QStringLiteral("abc"),
                             QStringLiteral("a b"),
                             QStringLiteral(" abc"),
                             QStringLiteral("abc "),
                             QStringLiteral("a  b"),
                             QStringLiteral("a\tb"),
                             QStringLiteral("a \nb"),
                             QStringLiteral("Köln"),
                             QStringLiteral("a\u00a0b"),
                             QStringLiteral("a \u2003b")};
    for (const QString &text : texts) {
        const bool ascii =
            std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
        EXPECT_EQ(postal::isSimplifiedAscii(text),
                  !text.isEmpty() && ascii && text.simplified() == text)
            << text.toStdString();
    }
}

// Every likely country whose postcode the text may hold, once, the longest first and in the
// likely order among those of one length; the home country never.
TEST(CountryFactsTest, CandidatesAreTheLikelyCountriesByTheMostTheirPostcodeCanBe)
{
    const postal::CountryFormat &home = postal::countryFormat(QStringLiteral("US"));
    for (const PostalAddressCase *c : allPostalAddressCases()) {
        postal::PostcodeLengths lengths(QString::fromUtf8(c->text));
        QList<postal::PostcodeCandidate> candidates;
        lengths.forEachCandidate(home, [&](const postal::PostcodeCandidate &candidate) {
            candidates.append(candidate);
            return true;
        });
        QList<postal::PostcodeCandidate> wanted;
        const QList<const postal::CountryFormat *> &likely = postal::likelyCountries();
        for (qsizetype rank = 0; rank < likely.size(); ++rank) {
            if (const qsizetype most = lengths.atMost(*likely[rank]); most && likely[rank] != &home)
                wanted.append({likely[rank], rank, most});
        }
        std::stable_sort(wanted.begin(), wanted.end(),
                         [](const auto &a, const auto &b) { return a.zipLength > b.zipLength; });
        ASSERT_EQ(candidates.size(), wanted.size()) << c->what;
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            EXPECT_EQ(candidates[i].country, wanted[i].country) << c->what << " at " << i;
            EXPECT_EQ(candidates[i].rank, wanted[i].rank) << c->what << " at " << i;
            EXPECT_EQ(candidates[i].zipLength, wanted[i].zipLength) << c->what << " at " << i;
        }
    }
}

TEST(CountryFactsTest, AStateIsNamedWhereAPartCanStart)
{
    const struct
    {
        const char *text;
        const char *country;
        bool named;
    } cases[] = {
        {"1 Main St\nSpringfield, IL 62704", "US", true},
        {"1 Main St\nSpringfield, Illinois", "US", true},
        {"Xyz", "US", false},
        // Inside a word a Latin name is none; an ideographic one needs no space beside it.
        {"xxTokyo", "JP", false},
        {"1-1 Chiyoda, Tokyo", "JP", true},
        {"ABC東京都千代田区", "JP", true},
        // Any county ending in "shire" is a British one.
        {"Rose Cottage\nWitney\nOxfordshire", "GB", true},
        {"Rose Cottage\nWitney\nXyzshire", "GB", true},
        {"Rose Cottage\nWitney\nXyzshire", "IE", false},
    };
    for (const auto &c : cases) {
        const postal::StatesNamed states(QString::fromUtf8(c.text));
        EXPECT_EQ(states.holds(postal::countryFormat(QString::fromLatin1(c.country))), c.named)
            << c.text << " in " << c.country;
    }
}

} // namespace
