#include "platform/addressbook/addressformatter.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/postal/countrynaming.h"
#include "platform/defaults/userdefaults.h"

#include <QLocale>

#include <gtest/gtest.h>

TEST(AddressFormatter, LaysOutEachCountryAndLeavesOutEmptyParts)
{
    UserDefaults::standard().setString(QStringLiteral("United States"), postal::kDefaultCountryKey);
    const auto address = [](const QString &street, const QString &city, const QString &state,
                            const QString &zip, const QString &country, const QString &code) {
        return QVariantMap{{kABAddressStreetKey, street},   {kABAddressCityKey, city},
                           {kABAddressStateKey, state},     {kABAddressZIPKey, zip},
                           {kABAddressCountryKey, country}, {kABAddressCountryCodeKey, code}};
    };
    const struct
    {
        const char *what;
        QVariantMap address;
        QString expected;
    } cases[] = {
        {"us",
         address(QStringLiteral("1 Main St"), QStringLiteral("Salt Lake City"),
                 QStringLiteral("UT"), QStringLiteral("84101"), QStringLiteral("USA"),
                 QStringLiteral("us")),
         QStringLiteral("1 Main St\nSalt Lake City, UT 84101\nUSA")},
        {"us without state",
         address(QStringLiteral("1 Main St"), QStringLiteral("Springfield"), {},
                 QStringLiteral("62704"), {}, QStringLiteral("us")),
         QStringLiteral("1 Main St\nSpringfield 62704")},
        {"gb",
         address(QStringLiteral("10 Downing St"), QStringLiteral("London"), {},
                 QStringLiteral("SW1A 2AA"), QStringLiteral("United Kingdom"),
                 QStringLiteral("GB")),
         QStringLiteral("10 Downing St\nLondon\nSW1A 2AA\nUnited Kingdom")},
        {"de by name, street of two lines",
         address(QStringLiteral("Hauptstr. 1\nHinterhaus"), QStringLiteral("Berlin"), {},
                 QStringLiteral("10115"), QStringLiteral("Germany"), {}),
         QStringLiteral("Hauptstr. 1\nHinterhaus\n10115 Berlin\nGermany")},
        {"jp",
         address(QStringLiteral("1-1 Chiyoda"), QStringLiteral("Chiyoda-ku"),
                 QStringLiteral("Tokyo"), QStringLiteral("100-0001"), QStringLiteral("Japan"),
                 QStringLiteral("jp")),
         QStringLiteral("1-1 Chiyoda\nChiyoda-ku, Tokyo\n100-0001\nJapan")},
        {"nothing", QVariantMap(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(addressformatter::formattedAddress(c.address), c.expected) << c.what;
    UserDefaults::standard().removeObjectForKey(postal::kDefaultCountryKey);
}

TEST(AddressFormatter, CountryNamesInEnglishOrTheirOwnLanguageGiveTheirCode)
{
    EXPECT_EQ(addressformatter::countryCodeForName(QStringLiteral("Germany")),
              QStringLiteral("de"));
    EXPECT_EQ(addressformatter::countryCodeForName(QStringLiteral("deutschland")),
              QStringLiteral("de"));
    EXPECT_EQ(addressformatter::countryCodeForName(QStringLiteral("USA")), QStringLiteral("us"));
    EXPECT_EQ(addressformatter::countryCodeForName(QStringLiteral("Atlantis")), QString());
}

// An address that names no country is written in the layout of the user's home country (the
// preference, whatever the locale), not in the layout of a locale whose country has no name.
TEST(AddressFormatter, AnAddressWithoutACountryTakesTheHomeCountrysLayout)
{
    EXPECT_EQ(addressformatter::countryCodeForName(QString()), QString());
    const QLocale locale;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const struct
    {
        const char *home;
        QVariantMap address;
        const char *expected;
    } cases[] = {
        {"United States",
         {{kABAddressStreetKey, QStringLiteral("1 Main St")},
          {kABAddressCityKey, QStringLiteral("Springfield")},
          {kABAddressStateKey, QStringLiteral("IL")},
          {kABAddressZIPKey, QStringLiteral("62704")}},
         "1 Main St\nSpringfield, IL 62704"},
        {"United Kingdom",
         {{kABAddressStreetKey, QStringLiteral("10 Downing Street")},
          {kABAddressCityKey, QStringLiteral("London")},
          {kABAddressZIPKey, QStringLiteral("SW1A 2AA")}},
         "10 Downing Street\nLondon\nSW1A 2AA"},
    };
    for (const auto &c : cases) {
        UserDefaults::standard().setString(QString::fromUtf8(c.home), postal::kDefaultCountryKey);
        EXPECT_EQ(addressformatter::formattedAddress(c.address), QString::fromUtf8(c.expected))
            << c.home;
    }
    UserDefaults::standard().removeObjectForKey(postal::kDefaultCountryKey);
    QLocale::setDefault(locale);
}
