// The country a pasted address block gets in the New Contact sheet and the quick entry panel,
// where the block names none: the home country where the address is written in its layout, the
// one country whose postcode the address holds, and none where several countries write their
// addresses so.

#include "app/cardzap/zeltorcardzap.h"
#include "foundation/parsers/parserkeys.h"
#include "platform/defaults/userdefaults.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

class PastedCountryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QStringLiteral("en_US")));
        UserDefaults::standard().setInteger(7, zeltor::kMinPhoneNumberLengthKey);
    }
    void TearDown() override
    {
        UserDefaults::standard().removeObjectForKey(zeltor::kDefaultCountryKey);
        QLocale::setDefault(QLocale::c());
    }
};

TEST_F(PastedCountryTest, ABlockNamingNoCountryGetsOnlyTheCountryItsLayoutTells)
{
    const struct
    {
        const char *home;
        const char *text;
        const char *city;
        const char *country;
    } cases[] = {
        // La Poste, Deutsche Post and Poste Italiane all write the postcode before the town.
        {"United States", "Ann Lee\n12 rue de Rivoli\n75001 Paris", "Paris", ""},
        {"United States", "Ann Lee\n1 Main St\nSpringfield, IL 62704", "Springfield",
         "United States"},
        {"United States", "Ann Lee\n10 Downing Street\nLondon\nSW1A 2AA", "London",
         "United Kingdom"},
        // Deutsche Post writes the postcode before the town, not after it.
        {"Germany", "Ann Lee\nHauptstraße 5\nBerlin 10115", "Berlin", ""},
        {"Germany", "Ann Lee\nUnter den Linden 77\n10117 Berlin", "Berlin", "Germany"},
        {"Germany", "Ann Lee\n24 Sussex Dr\nOttawa ON  K1M 1M4", "Ottawa", "Canada"},
        {"United Kingdom", "Ann Lee\n12 rue de Rivoli\n75001 Paris", "Paris", ""},
        {"United Kingdom", "Ann Lee\n10 Downing Street\nLondon\nSW1A 2AA", "London",
         "United Kingdom"},
    };
    for (const auto &c : cases) {
        UserDefaults::standard().setString(QString::fromUtf8(c.home), zeltor::kDefaultCountryKey);
        for (const char *type : {"home", "work"}) {
            const ZeltorCardzap::Fields found =
                ZeltorCardzap::analyzeString(QString::fromUtf8(c.text), QString::fromLatin1(type));
            const QString key = QString::fromLatin1(type) + QStringLiteral("AddrDict.");
            EXPECT_EQ(found.value(key + QStringLiteral("city")), QString::fromUtf8(c.city))
                << c.text << " at home in " << c.home;
            EXPECT_EQ(found.value(key + QStringLiteral("country")), QString::fromUtf8(c.country))
                << c.text << " at home in " << c.home;
        }
    }
}

} // namespace
