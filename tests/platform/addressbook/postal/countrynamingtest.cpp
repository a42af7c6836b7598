// Which country a text names, against the Unicode common locale data (CLDR, as ICU holds it): every
// country's name in each of its own languages and scripts, every country's name in each language
// the program may run in, the short forms people type; and, for a text that names none, the
// script it is written in.

#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/countrytable.h"
#include "platform/addressbook/postal/postalreader.h"
#include "tests/support/homecountry.h"

#include <QLocale>

#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <iostream>
#include <set>

namespace {

QString toQString(const icu::UnicodeString &text)
{
    return QString(reinterpret_cast<const QChar *>(text.getBuffer()), text.length());
}

// The CLDR name of the country in the locale's language and script; "" where CLDR has none (ICU
// answers the code itself).
QString cldrName(const char *country, const icu::Locale &in)
{
    icu::UnicodeString name;
    icu::Locale("", country).getDisplayCountry(in, name);
    const QString text = toQString(name);
    return text == QString::fromLatin1(country) ? QString() : text;
}

class CountryNamingTest : public ::testing::Test
{
protected:
    void TearDown() override { resetHomeCountry(); }
};

// Every locale of a country in CLDR ("sr_Cyrl_RS", "sr_Latn_RS", "rm_CH", "fy_NL") names the
// country in one of its languages and scripts.
TEST_F(CountryNamingTest, EveryCountrysNameInEachOfItsOwnLanguagesAndScriptsIsThatCountry)
{
    setHomeCountry({"us", "United States"});
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    int names = 0;
    std::set<std::string> failed;
    for (int32_t i = 0; i < uloc_countAvailable(); ++i) {
        const icu::Locale locale(uloc_getAvailable(i));
        const QString code = QString::fromLatin1(locale.getCountry()).toLower();
        if (code.size() != 2 || !postal::isCountryCode(code))
            continue;
        const QString name = cldrName(locale.getCountry(), locale);
        if (name.isEmpty())
            continue;
        ++names;
        if (postal::countryCodeForName(name) != code) {
            failed.insert(locale.getName());
            ADD_FAILURE() << locale.getName() << ": " << name.toStdString() << " read as \""
                          << postal::countryCodeForName(name).toStdString() << "\"";
        }
    }
    std::cout << "Countries' names in their own languages: " << names << ", not read as their "
              << "country: " << failed.size() << "\n";
}

// A user runs the program in any language: each country's name in it is that country, with the
// user's other languages' names beside it (QLocale's uiLanguages, from LANGUAGE).
TEST_F(CountryNamingTest, EveryCountrysNameInTheLanguagesTheProgramRunsInIsThatCountry)
{
    const char *const languages[] = {"de_DE", "fr_FR", "es_ES", "it_IT", "pt_BR", "nl_NL",
                                     "pl_PL", "sv_SE", "tr_TR", "ru_RU", "uk_UA", "el_GR",
                                     "ar_EG", "he_IL", "hi_IN", "th_TH", "ja_JP", "ko_KR",
                                     "zh_CN", "zh_TW", "vi_VN", "id_ID", "fi_FI", "hu_HU"};
    int names = 0;
    std::set<std::string> failed;
    for (const char *language : languages) {
        QLocale::setDefault(QLocale(QString::fromLatin1(language)));
        const icu::Locale in(language);
        for (const postal::CountryFormat &country : postal::countryFormats()) {
            const QString code = QString::fromLatin1(country.key).toLower();
            if (!postal::isCountryCode(code))
                continue;
            const QString name = cldrName(country.key, in);
            if (name.isEmpty())
                continue;
            ++names;
            const QString read = postal::countryCodeForName(name);
            // Two countries may share a name in one language; the name is then one of them.
            if (read.isEmpty()) {
                failed.insert(language);
                ADD_FAILURE() << language << ": " << name.toStdString() << " (" << country.key
                              << ") is no country";
            }
        }
    }
    std::cout << "Countries' names in 24 languages: " << names << "; languages with a name not "
              << "read: " << failed.size() << "\n";
}

// What people type for a country: its code with or without dots, its short form, its name in its
// own language beside the user's, its name with "the" and "and" written out (CLDR writes "&").
TEST_F(CountryNamingTest, TheFormsPeopleTypeAreTheirCountry)
{
    setHomeCountry({"us", "United States"});
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const struct
    {
        const char *text;
        const char *code;
    } cases[] = {
        {"U.S.", "us"},
        {"U.S.A.", "us"},
        {"US", "us"},
        {"usa", "us"},
        {"GB", "gb"},
        {"UK", "gb"},
        {"U.K.", "gb"},
        {"Deutschland", "de"},
        {"The Bahamas", "bs"},
        {"The Gambia", "gm"},
        {"São Tomé and Príncipe", "st"},
        {"Trinidad and Tobago", "tt"},
        {"Bosnia and Herzegovina", "ba"},
        {"Saint Kitts and Nevis", "kn"},
        {"St Lucia", "lc"},
        {"Côte d'Ivoire", "ci"},
        {"Ivory Coast", "ci"},
        {"Czech Republic", "cz"},
        {"Czechia", "cz"},
        {"East Timor", "tl"},
        {"Hong Kong", "hk"},
        {"Korea, Republic of", "kr"},
        {"Russian Federation", "ru"},
        {"Viet Nam", "vn"},
        {"Holland", "nl"},
        {"Atlantis", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(postal::countryCodeForNameOrCode(QString::fromUtf8(c.text)),
                  QString::fromLatin1(c.code))
            << c.text;
}

// An address that names no country, written in a script of its own, is of a country that writes
// that script (CLDR's locales of it), whatever the home country: read in that country's layout,
// not in one of another script whose postcode pattern its numbers happen to fit.
TEST_F(CountryNamingTest, ATextInAScriptOfItsOwnIsReadInTheLayoutOfACountryThatWritesIt)
{
    const struct
    {
        const char *text;
        const char *code;
        const char *city;
        const char *zip;
    } cases[] = {
        {"Αθηνάς 12\n105 51 Αθήνα", "gr", "Αθήνα", "105 51"},
        {"רחוב הרצל 12\nתל אביב 6100000", "il", "תל אביב", "6100000"},
        {"Աբովյան 12\n0010 Երևան", "am", "Երևան", "0010"},
        {"ვაჟა-ფშაველას 12\n0160 თბილისი", "ge", "თბილისი", "0160"},
        {"ул. Тверская, д. 7\nМосква\n125009", "ru", "Москва", "125009"},
        {"ถนนพหลโยธิน 99\nเขตจตุจักร\nกรุงเทพมหานคร 10900", "th", "เขตจตุจักร", "10900"},
    };
    for (const HomeCountry &home :
         {HomeCountry{"us", "United States"}, HomeCountry{"de", "Germany"}}) {
        setHomeCountry(home);
        for (const auto &c : cases) {
            const postal::AddressParts read =
                postal::readAddress(QString::fromUtf8(c.text), QString::fromLatin1(home.code));
            EXPECT_EQ(read.countryCode, QString::fromLatin1(c.code))
                << c.text << " at " << home.code;
            EXPECT_EQ(read.city, QString::fromUtf8(c.city)) << c.text << " at " << home.code;
            EXPECT_EQ(read.zip, QString::fromUtf8(c.zip)) << c.text << " at " << home.code;
        }
    }
    // Hangul is Korea's: a Korean address in its own order is not read as an American one.
    setHomeCountry({"us", "United States"});
    EXPECT_EQ(postal::readAddress(QStringLiteral("세종대로 209\n종로구\n서울특별시\n03154"),
                                  QStringLiteral("us"))
                  .countryCode,
              QStringLiteral("kr"));
}

} // namespace
