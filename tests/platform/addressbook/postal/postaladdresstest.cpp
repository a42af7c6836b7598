// Postal addresses read from the text people write and written in their country's layout.

#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/postalreader.h"
#include "platform/addressbook/postal/postalwriter.h"
#include "platform/defaults/userdefaults.h"
#include "tests/support/homecountry.h"
#include "tests/support/postaladdresscases.h"
#include "tests/support/postaladdresstables.h"

#include <gtest/gtest.h>

#include <iterator>
#include <span>

namespace postal {

void PrintTo(const AddressParts &parts, std::ostream *out)
{
    *out << "{" << parts.street.toStdString() << " | " << parts.city.toStdString() << " | "
         << parts.state.toStdString() << " | " << parts.zip.toStdString() << " | "
         << parts.country.toStdString() << " | " << parts.countryCode.toStdString() << "}";
}

} // namespace postal

namespace {

postal::AddressParts partsOf(const PostalAddressCase &c)
{
    return {QString::fromUtf8(c.street), QString::fromUtf8(c.city),    QString::fromUtf8(c.state),
            QString::fromUtf8(c.zip),    QString::fromUtf8(c.country), {}};
}

// The parts without the country code, which the book keeps only where it was written.
postal::AddressParts withoutCode(postal::AddressParts parts)
{
    parts.countryCode.clear();
    return parts;
}

class PostalAddressTest : public ::testing::Test
{
protected:
    void TearDown() override { resetHomeCountry(); }
};

TEST_F(PostalAddressTest, EveryPartOfAnAddressAsPeopleWriteItIsReadIntoItsOwnField)
{
    for (const HomeCountry &home : kHomeCountries) {
        for (const std::span<const PostalAddressCase> table : kPostalAddressTables) {
            for (const PostalAddressCase &c : table) {
                const postal::AddressParts read =
                    postal::readAddress(QString::fromUtf8(c.text), QString::fromLatin1(home.code));
                EXPECT_EQ(withoutCode(read), partsOf(c)) << c.what << " at home in " << home.code;
                if (*c.country) {
                    EXPECT_EQ(read.countryCode, QString::fromLatin1(c.code)) << c.what;
                }
            }
        }
    }
}

// Japan Post's order on one line: postcode, prefecture, municipality (its city, ward, town or
// village), then the district and numbers; the municipality ends at its suffix.
TEST_F(PostalAddressTest, AJapaneseAddressOnOneLineEndsItsMunicipalityAtItsSuffix)
{
    struct Case
    {
        const char *text;
        const char *street;
        const char *city;
        const char *state;
    };
    const Case cases[] = {
        // a name that ends in the suffix's character, and one that starts with it
        {"〒510-8601 三重県四日市市諏訪町1-5", "諏訪町1-5", "四日市市", "三重県"},
        {"〒272-8501 千葉県市川市八幡1-1-1", "八幡1-1-1", "市川市", "千葉県"},
        // a town of a county, and a city whose name holds the county's character
        {"〒044-0001 北海道虻田郡倶知安町北1条東3-3", "北1条東3-3", "虻田郡倶知安町", "北海道"},
        {"〒639-1198 奈良県大和郡山市北郡山町248-4", "北郡山町248-4", "大和郡山市", "奈良県"},
    };
    for (const Case &c : cases) {
        const postal::AddressParts read =
            postal::readAddress(QString::fromUtf8(c.text), QStringLiteral("us"));
        EXPECT_EQ(read.street, QString::fromUtf8(c.street)) << c.text;
        EXPECT_EQ(read.city, QString::fromUtf8(c.city)) << c.text;
        EXPECT_EQ(read.state, QString::fromUtf8(c.state)) << c.text;
        EXPECT_EQ(read.countryCode, QStringLiteral("jp")) << c.text;
    }
}

TEST_F(PostalAddressTest, AnAddressWrittenAndReadAgainKeepsEveryPart)
{
    for (const HomeCountry &home : kHomeCountries) {
        setHomeCountry(home);
        for (const std::span<const PostalAddressCase> table : kPostalAddressTables) {
            for (const PostalAddressCase &c : table) {
                const QString written = postal::writeAddress(partsOf(c));
                const postal::AddressParts read =
                    postal::readAddress(written, QString::fromLatin1(home.code));
                EXPECT_EQ(withoutCode(read), partsOf(c)) << c.what << " at home in " << home.code
                                                         << " written as " << written.toStdString();
            }
        }
    }
}

TEST_F(PostalAddressTest, EachCountryIsWrittenInItsPostOfficesLayout)
{
    const struct
    {
        postal::AddressParts address;
        const char *home;
        const char *expected;
    } cases[] = {
        {{"1 Main St", "Springfield", "IL", "62704", "United States", {}},
         "Germany",
         "1 Main St\nSpringfield, IL 62704\nUnited States"},
        {{"1 Main St", "Springfield", "IL", "62704", {}, {}},
         "United States",
         "1 Main St\nSpringfield, IL 62704"},
        // Canada Post: no punctuation, two spaces before the postal code; Australia Post: no
        // punctuation.
        {{"24 Sussex Dr", "Ottawa", "ON", "K1M 1M4", "Canada", {}},
         "United States",
         "24 Sussex Dr\nOttawa ON  K1M 1M4\nCanada"},
        {{"1 Macquarie St", "Sydney", "NSW", "2000", "Australia", {}},
         "Germany",
         "1 Macquarie St\nSydney NSW 2000\nAustralia"},
        {{"10 Downing Street", "London", {}, "SW1A 2AA", {}, {}},
         "United Kingdom",
         "10 Downing Street\nLondon\nSW1A 2AA"},
        // The book ends a street line with a carriage return.
        {{"Rose Cottage\rMain Street", "Witney", "Oxfordshire", "OX28 6HA", "England", {}},
         "United States",
         "Rose Cottage\nMain Street\nWitney\nOxfordshire\nOX28 6HA\nEngland"},
        {{"Main Street", "Kilkenny", "Co. Kilkenny", "R95 A2X9", "Ireland", {}},
         "United States",
         "Main Street\nKilkenny\nCo. Kilkenny\nR95 A2X9\nIreland"},
        {{"Unter den Linden 77", "Berlin", {}, "10117", "Germany", {}},
         "United States",
         "Unter den Linden 77\n10117 Berlin\nGermany"},
        {{"Unter den Linden 77", "Berlin", {}, "10117", {}, {}},
         "Germany",
         "Unter den Linden 77\n10117 Berlin"},
        {{"Drottninggatan 1", "Stockholm", {}, "111 51", "Sverige", {}},
         "United States",
         "Drottninggatan 1\nSE-111 51 Stockholm\nSverige"},
        {{"Via Roma 1", "Roma", "RM", "00184", "Italia", {}},
         "United States",
         "Via Roma 1\n00184 Roma RM\nItalia"},
        {{"Avenida Paulista, 1578\nBela Vista", "São Paulo", "SP", "01310-200", "Brasil", {}},
         "United States",
         "Avenida Paulista, 1578\nBela Vista\nSão Paulo - SP\n01310-200\nBrasil"},
        {{"12 MG Road", "Bengaluru", "Karnataka", "560001", "India", {}},
         "United States",
         "12 MG Road\nBengaluru 560001\nKarnataka\nIndia"},
        // Japan, Korea and China: Latin letters small to big, their own script big to small.
        {{"1-1 Chiyoda", "Chiyoda-ku", "Tokyo", "100-0001", "Japan", {}},
         "United States",
         "1-1 Chiyoda\nChiyoda-ku, Tokyo\n100-0001\nJapan"},
        {{"渋谷2-21-1", "渋谷区", "東京都", "150-0002", "日本", {}},
         "United States",
         "〒150-0002\n東京都渋谷区\n渋谷2-21-1\n日本"},
        {{"209 Sejong-daero, Jongno-gu", {}, "SEOUL", "03154", "REPUBLIC OF KOREA", {}},
         "Germany",
         "209 Sejong-daero, Jongno-gu\nSEOUL\n03154\nREPUBLIC OF KOREA"},
        {{"No. 18 Jianguomenwai Street", "Chaoyang District", "BEIJING", "100022", "CHINA", {}},
         "United States",
         "No. 18 Jianguomenwai Street\nChaoyang District\nBEIJING, 100022\nCHINA"},
        // Hongkong Post: the district, then the region; in Chinese the other way round.
        {{"88 Nathan Road", "TSIM SHA TSUI", "KOWLOON", {}, "HONG KONG", {}},
         "United States",
         "88 Nathan Road\nTSIM SHA TSUI\nKOWLOON\nHONG KONG"},
        {{"彌敦道88號", "尖沙咀", "九龍", {}, {}, "hk"},
         "United States",
         "九龍\n尖沙咀\n彌敦道88號"},
        // Singapore Post: the town and the postcode on the last line.
        {{"10 Eunos Road 8", "Singapore", {}, "408600", {}, {}},
         "Singapore",
         "10 Eunos Road 8\nSingapore 408600"},
        // Russian Post: the index last.
        {{"Варшавское ш., д. 37", "г. Москва", {}, "131000", "Россия", {}},
         "United States",
         "Варшавское ш., д. 37\nг. Москва\n131000\nРоссия"},
        // Spain in Google's metadata's layout, which has a place for every part: the province
        // after the town (Correos' order, the province below, is read); PTT: "District/PROVINCE".
        {{"Calle Real 12", "Ferrol", "A Coruña", "15401", "España", {}},
         "United States",
         "Calle Real 12\n15401 Ferrol A Coruña\nEspaña"},
        {{"Bahariye Cad. No: 10", "Kadıköy", "İSTANBUL", "34710", "Türkiye", {}},
         "United States",
         "Bahariye Cad. No: 10\n34710 Kadıköy/İSTANBUL\nTürkiye"},
        // The code decides where the name is one the table does not know.
        {{"Dam 1", "Amsterdam", {}, "1012 JS", "Holland (NL)", "nl"},
         "United States",
         "Dam 1\n1012 JS Amsterdam\nHolland (NL)"},
    };
    for (const auto &c : cases) {
        UserDefaults::standard().setString(QString::fromUtf8(c.home), postal::kDefaultCountryKey);
        EXPECT_EQ(postal::writeAddress(c.address), QString::fromUtf8(c.expected)) << c.expected;
    }
}

// On a machine that names no country, the parts tell the country: a state with its postcode, or
// a postcode that only one country's pattern fits; only where nothing tells is the address
// written one part a line.
TEST_F(PostalAddressTest, WithoutAHomeCountryAnAddressIsWrittenInTheCountryItsPartsShow)
{
    setHomeCountry(kHomeCountries[std::size(kHomeCountries) - 1]);
    ASSERT_EQ(postal::defaultCountryCode(), QString());
    const struct
    {
        postal::AddressParts address;
        const char *expected;
    } cases[] = {
        {{"1 Main St", "Springfield", "IL", "62701", {}, {}}, "1 Main St\nSpringfield, IL 62701"},
        {{"1 Church St", "Burlington", "Vermont", "05401", {}, {}},
         "1 Church St\nBurlington, Vermont 05401"},
        {{"24 Sussex Dr", "Ottawa", "ON", "K1M 1M4", {}, {}}, "24 Sussex Dr\nOttawa ON  K1M 1M4"},
        {{"12 High Street", "London", {}, "N1 9GU", {}, {}}, "12 High Street\nLondon\nN1 9GU"},
        {{"Via Garibaldi 5", "Torino", "TO", "10122", {}, {}}, "Via Garibaldi 5\n10122 Torino TO"},
        {{"Damrak 1", "Amsterdam", {}, "1012 LG", {}, {}}, "Damrak 1\n1012 LG Amsterdam"},
        // Five digits are a postcode in many countries, and a town no state.
        {{"Unter den Linden 77", "Berlin", {}, "10117", {}, {}},
         "Unter den Linden 77\nBerlin\n10117"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(postal::writeAddress(c.address), QString::fromUtf8(c.expected)) << c.expected;
}

// A book address holding a country's code and no name names its country on the last line
// wherever that country is not home, so that the text, read under any home or none, keeps it.
TEST_F(PostalAddressTest, ABookAddressOfACountryCodeAloneNamesItsCountryAwayFromHome)
{
    const postal::AddressParts address{"1 Main St", "Springfield", "IL", "62701", {}, "us"};
    const struct
    {
        HomeCountry home;
        const char *expected;
    } cases[] = {
        {{"", ""}, "1 Main St\nSpringfield, IL 62701\nUnited States"},
        {{"de", "Germany"}, "1 Main St\nSpringfield, IL 62701\nUnited States"},
        {{"us", "United States"}, "1 Main St\nSpringfield, IL 62701"},
    };
    for (const auto &c : cases) {
        setHomeCountry(c.home);
        EXPECT_EQ(postal::writeBookAddress(address), QString::fromUtf8(c.expected))
            << "at home in " << c.home.code;
    }
}

TEST_F(PostalAddressTest, ALastLineIsACountryOnlyWhereItIsNoStateOfTheAddressAboveIt)
{
    const struct
    {
        const char *text;
        const char *home;
        const char *state;
        const char *country;
    } cases[] = {
        {"1 Main St\nDover\nDE", "us", "DE", ""},
        {"1 Main St\nLos Angeles\nCA", "us", "CA", ""},
        {"PO Box 1\nAdelaide\nSA", "au", "SA", ""},
        {"1 Water St\nSt. John's\nNL", "ca", "NL", ""},
        // A state written in full on its own line below the town, as a phone's user types it.
        {"1 Main St\nAtlanta\nGeorgia", "us", "Georgia", ""},
        {"1 Main St\nSacramento\nCalifornia", "us", "California", ""},
        {"200 Bay St\nToronto ON M5V 3L9\nCA", "us", "ON", "CA"},
        {"Unter den Linden 77\n10117 Berlin\nDE", "us", "", "DE"},
        {"Damrak 1\n1012 LG Amsterdam\nNL", "ca", "", "NL"},
        {"1 Main St\nSpringfield, IL 62704\nUS", "de", "IL", "US"},
        // Below a line that names its state, a second state's name is the country (OpenCage's
        // text, its ZIP none of the Marshall Islands').
        {"Lagoon Road\nMajuro, MH 96060\nMarshall Islands", "us", "MH", "Marshall Islands"},
        // A country written after the postcode on its line, or after a comma; a territory
        // written before the country it belongs to is the address's state.
        {"4 Kirchstrasse\n10115 Germany", "us", "", "Germany"},
        {"1 Macquarie St\nSydney NSW 2000 Australia", "de", "NSW", "Australia"},
        {"12 rue de Rivoli\n75001 Paris, France", "us", "", "France"},
        {"Rue Houmadi Bacar\n97600 Mamoudzou\nMayotte, France", "us", "Mayotte", "France"},
        {"Nygatan 1\n22101 Mariehamn\nÅland, Finland", "us", "Åland", "Finland"},
        {"12 Harbour Road\nLindhaven, Puerto Rico", "us", "Puerto Rico", ""},
        // Big to small, a country may be named first (Belpochta writes the region, postcode and
        // town above the street); a name on the first line of an address written small to big
        // is the addressee's.
        {"Belarus\n220030 Minsk\nулица Ленина, 20", "us", "", "Belarus"},
        {"Jordan\n12 Main St\nSpringfield, IL 62704", "us", "IL", ""},
    };
    for (const auto &c : cases) {
        const postal::AddressParts read =
            postal::readAddress(QString::fromUtf8(c.text), QString::fromLatin1(c.home));
        EXPECT_EQ(read.state, QString::fromUtf8(c.state)) << c.text;
        EXPECT_EQ(read.country, QString::fromUtf8(c.country)) << c.text;
    }
}

// Where a layout writes the state on a line of its own below the town's, a state written at the
// end of the town's line is the state still ("15401 Ferrol A Coruña", as Spain's addresses were
// written before the province had a line of its own), and a town named as its province is the
// town.
TEST_F(PostalAddressTest, AStateWrittenAfterTheTownWhereTheLayoutPutsItBelowIsTheState)
{
    const struct
    {
        const char *text;
        const char *city;
        const char *state;
    } cases[] = {
        {"Calle Real 12\n15401 Ferrol A Coruña\nEspaña", "Ferrol", "A Coruña"},
        {"Calle Mayor 1\n28013 Madrid\nEspaña", "Madrid", ""},
        {"Av. Corrientes 1234\n1043 Buenos Aires\nArgentina", "Buenos Aires", ""},
        {"12 MG Road\nBengaluru 560001 Karnataka\nIndia", "Bengaluru", "Karnataka"},
    };
    for (const auto &c : cases) {
        const postal::AddressParts read =
            postal::readAddress(QString::fromUtf8(c.text), QStringLiteral("us"));
        EXPECT_EQ(read.city, QString::fromUtf8(c.city)) << c.text;
        EXPECT_EQ(read.state, QString::fromUtf8(c.state)) << c.text;
    }
}

// Hong Kong has no postcode to tell its layout: the order that places its region does, small to
// big as Hongkong Post writes English, or big to small as it writes Chinese.
TEST_F(PostalAddressTest, AnAddressWithoutPostcodesIsReadInTheOrderThatPlacesItsRegion)
{
    for (const char *text : {"88 Nathan Road\nTSIM SHA TSUI\nKOWLOON\nHONG KONG",
                             "KOWLOON\nTSIM SHA TSUI\n88 Nathan Road\nHONG KONG"}) {
        const postal::AddressParts read =
            postal::readAddress(QString::fromUtf8(text), QStringLiteral("us"));
        EXPECT_EQ(read.street, QStringLiteral("88 Nathan Road")) << text;
        EXPECT_EQ(read.city, QStringLiteral("TSIM SHA TSUI")) << text;
        EXPECT_EQ(read.state, QStringLiteral("KOWLOON")) << text;
    }
}

// Russian addresses are still kept in the order of before, the index and town first; Ukrainian
// ones are written so. Read, they are written anew in the country's layout, each part once.
TEST_F(PostalAddressTest, TheOrderPeopleStillWriteIsReadAfterTheCountrysLayoutChanged)
{
    const struct
    {
        const char *text;
        HomeCountry home;
        postal::AddressParts parts;
        const char *writtenAnew;
    } cases[] = {
        {"125009 Москва\nул. Тверская, д. 7, кв. 5\nRussia",
         {"us", "United States"},
         {"ул. Тверская, д. 7, кв. 5", "Москва", {}, "125009", "Russia", "ru"},
         "ул. Тверская, д. 7, кв. 5\nМосква\n125009\nRussia"},
        {"125009 Москва\nул. Тверская, д. 7, кв. 5",
         {"ru", "Russia"},
         {"ул. Тверская, д. 7, кв. 5", "Москва", {}, "125009", {}, "ru"},
         "ул. Тверская, д. 7, кв. 5\nМосква\n125009"},
        {"01001 Київ\nвул. Хрещатик, 22\nУкраїна",
         {"us", "United States"},
         {"вул. Хрещатик, 22", "Київ", {}, "01001", "Україна", "ua"},
         "01001 Київ\nвул. Хрещатик, 22\nУкраїна"},
    };
    for (const auto &c : cases) {
        setHomeCountry(c.home);
        const postal::AddressParts read =
            postal::readAddress(QString::fromUtf8(c.text), QString::fromLatin1(c.home.code));
        EXPECT_EQ(read, c.parts) << c.text;
        EXPECT_EQ(postal::writeAddress(read), QString::fromUtf8(c.writtenAnew)) << c.text;
    }
}

// Whether the book files a metropolitan city ("Seoul", "Daegu") as the town or as the province,
// its address written for Google and read back keeps it there; a street line never becomes the
// town.
TEST_F(PostalAddressTest, AKoreanMetropolitanCityStaysInTheFieldTheBookKeepsItIn)
{
    setHomeCountry({"us", "United States"});
    const postal::AddressParts cases[] = {
        {"2-3, Jongno-gu", "Seoul", {}, "03187", "South Korea", {}},
        {"12 Dongdeok-ro\nApt 101", "Daegu", {}, "42007", "South Korea", {}},
        {"209 Sejong-daero, Jongno-gu", {}, "SEOUL", "03154", "South Korea", {}},
        {"55 Jungang-daero", "Jung-gu", "Busan", "48939", "South Korea", {}},
    };
    for (const postal::AddressParts &book : cases) {
        const QString written = postal::writeAddress(book);
        EXPECT_EQ(withoutCode(postal::readAddress(written, QStringLiteral("us"))), book)
            << written.toStdString();
    }
    const postal::AddressParts read = postal::readAddress(
        QStringLiteral("12 Dongdeok-ro\nApt 101\nDaegu 42007\nSouth Korea"), QStringLiteral("us"));
    EXPECT_EQ(read.street, QStringLiteral("12 Dongdeok-ro\nApt 101"));
    EXPECT_EQ(read.city, QStringLiteral("Daegu"));
    EXPECT_EQ(read.state, QString());
}

// No part takes another's text: a town written with its code beside it, before or after it and
// with or without a dash, is the town; a sub-locality the layout writes before the town on its
// line stays the street's; a fixed word written against the code is no part.
TEST_F(PostalAddressTest, ATownWrittenWithItsCodeIsTheTown)
{
    const struct
    {
        const char *text;
        const char *street;
        const char *city;
        const char *state;
        const char *zip;
    } cases[] = {
        {"Av. Amazonas 100\n170517 - Quito\nEcuador", "Av. Amazonas 100", "Quito", "", "170517"},
        {"Jl. Merdeka 1\nJakarta 10310\nIndonesia", "Jl. Merdeka 1", "Jakarta", "", "10310"},
        {"Abovyan 1\n0010 Yerevan\nArmenia", "Abovyan 1", "Yerevan", "", "0010"},
        {"2-3, Jongno-gu\nSeoul 03187\nSouth Korea", "2-3, Jongno-gu", "Seoul", "", "03187"},
        {"99 Moo 1 Phahonyothin Rd\nKhlong Nueng, Khlong Luang\nPathum Thani 12120\nThailand",
         "99 Moo 1 Phahonyothin Rd\nKhlong Nueng", "Khlong Luang", "Pathum Thani", "12120"},
        // OpenCage's layout of the Philippines: street, sub-locality and town on one line, the
        // province after the code.
        {"12 Rizal Street, Poblacion, Tagbilaran City\n6300 Bohol\nPhilippines",
         "12 Rizal Street\nPoblacion", "Tagbilaran City", "Bohol", "6300"},
        {"12 Rizal Street\nPoblacion, Tagbilaran City\n6300 Bohol\nPhilippines",
         "12 Rizal Street\nPoblacion", "Tagbilaran City", "Bohol", "6300"},
        {"12 Rizal Street, Poblacion, Tagbilaran City, 6300 Bohol, Philippines",
         "12 Rizal Street\nPoblacion", "Tagbilaran City", "Bohol", "6300"},
        {"Vaglið 1\nFO100 Tórshavn\nFaroe Islands", "Vaglið 1", "Tórshavn", "", "100"},
        {"1 Rue Capois\nHT6110 Port-au-Prince\nHaiti", "1 Rue Capois", "Port-au-Prince", "",
         "6110"},
    };
    for (const auto &c : cases) {
        const postal::AddressParts read =
            postal::readAddress(QString::fromUtf8(c.text), QStringLiteral("us"));
        EXPECT_EQ(read.street, QString::fromUtf8(c.street)) << c.text;
        EXPECT_EQ(read.city, QString::fromUtf8(c.city)) << c.text;
        EXPECT_EQ(read.state, QString::fromUtf8(c.state)) << c.text;
        EXPECT_EQ(read.zip, QString::fromUtf8(c.zip)) << c.text;
    }
}

// Google's metadata holds text around the parts ("HR-%Z %C"), and post offices their own
// separators (two spaces before Canada's code and after Czech and Slovak ones): both are written,
// and read back.
TEST_F(PostalAddressTest, ALayoutsFixedWordsAndSeparatorsAreWrittenAndReadBack)
{
    setHomeCountry({"us", "United States"});
    const struct
    {
        postal::AddressParts address;
        const char *expected;
    } cases[] = {
        {{"Ilica 1", "Zagreb", {}, "10000", "Croatia", {}}, "Ilica 1\nHR-10000 Zagreb\nCroatia"},
        {{"Gedimino pr. 9", "Vilnius", {}, "01103", "Lithuania", {}},
         "Gedimino pr. 9\nLT-01103 Vilnius\nLithuania"},
        {{"Vaglið 1", "Tórshavn", {}, "100", "Faroe Islands", {}},
         "Vaglið 1\nFO100 Tórshavn\nFaroe Islands"},
        {{"Václavské náměstí 1", "Praha 1", {}, "110 00", "Czech Republic", {}},
         "Václavské náměstí 1\n110 00  Praha 1\nCzech Republic"},
        {{"Námestie SNP 1", "Bratislava", {}, "811 02", "Slovakia", {}},
         "Námestie SNP 1\n811 02  Bratislava\nSlovakia"},
        {{"24 Sussex Dr", "Ottawa", "ON", "K1M 1M4", "Canada", {}},
         "24 Sussex Dr\nOttawa ON  K1M 1M4\nCanada"},
    };
    for (const auto &c : cases) {
        const QString written = postal::writeAddress(c.address);
        EXPECT_EQ(written, QString::fromUtf8(c.expected));
        EXPECT_EQ(withoutCode(postal::readAddress(written, QStringLiteral("us"))), c.address)
            << c.expected;
    }
}

TEST_F(PostalAddressTest, CountryNamesInEveryFormPeopleWriteGiveTheirCode)
{
    const struct
    {
        const char *name;
        const char *code;
    } cases[] = {
        {"Germany", "de"},
        {"deutschland", "de"},
        {"USA", "us"},
        {"U.S.A.", "us"},
        {"U.K.", "gb"},
        {"The Netherlands", "nl"},
        {"Nederland", "nl"},
        {"UNITED KINGDOM", "gb"},
        {"日本", "jp"},
        {"Éire", "ie"},
        {"Atlantis", ""},
        {"", ""},
        {"   ", ""},
        // The names post offices, the UPU and ISO 3166 write beside the locale data's.
        {"The Bahamas", "bs"},
        {"Côte d'Ivoire", "ci"},
        {"São Tomé and Príncipe", "st"},
        {"Palestine", "ps"},
        {"Российская Федерация", "ru"},
        {"الجمهورية العربية السورية", "sy"},
        {"F.Y.R.O.M.", "mk"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(postal::countryCodeForName(QString::fromUtf8(c.name)), QString::fromUtf8(c.code))
            << c.name;
}

// A German writes the country in German: the names are those of the Unicode common locale data,
// which is what the user's desktop shows them too.
TEST_F(PostalAddressTest, ACountryNamedInTheUsersLanguageIsACountry)
{
    const struct
    {
        const char *language;
        const char *name;
        const char *code;
    } cases[] = {
        {"de_DE", "Frankreich", "fr"},
        {"de_DE", "Niederlande", "nl"},
        {"de_DE", "Vereinigte Staaten", "us"},
        {"fr_FR", "Allemagne", "de"},
        {"fr_FR", "Royaume-Uni", "gb"},
        {"en_GB", "Frankreich", ""},
        // A code for which a language knows no name stays no name: never a state's letters.
        {"de_DE", "CA", ""},
        {"de_DE", "NSW", ""},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.language)));
        EXPECT_EQ(postal::countryCodeForName(QString::fromUtf8(c.name)),
                  QString::fromLatin1(c.code))
            << c.language << " " << c.name;
    }
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    const postal::AddressParts read = postal::readAddress(
        QStringLiteral("12 Rue de Rivoli\n75001 Paris\nFrankreich"), QStringLiteral("de"));
    EXPECT_EQ(read.city, QStringLiteral("Paris"));
    EXPECT_EQ(read.zip, QStringLiteral("75001"));
    EXPECT_EQ(read.countryCode, QStringLiteral("fr"));
    QLocale::setDefault(QLocale::system());
}

TEST_F(PostalAddressTest, WithoutAHomeCountryPreferenceTheLocalesCountryIsHome)
{
    UserDefaults::standard().setString(QStringLiteral("Norway"), postal::kDefaultCountryKey);
    EXPECT_EQ(postal::defaultCountryCode(), QStringLiteral("no"));
    UserDefaults::standard().removeObjectForKey(postal::kDefaultCountryKey);
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    EXPECT_EQ(postal::defaultCountryCode(), QStringLiteral("ca"));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(postal::defaultCountryCode(), QString());
    QLocale::setDefault(QLocale::system());
}

} // namespace

namespace {

// A text that names no country is in the home country where it fits the home's layout, in the
// one country whose postcode or states it holds, and in none where several countries' layouts
// fit it alike: "75001 Paris" is written so in France, Germany and Italy (La Poste, Deutsche
// Post and Poste Italiane all write the postcode before the town), "Berlin 10115" fits every
// layout that writes the town before five digits, and neither is Germany's written so.
TEST_F(PostalAddressTest, ATextNamingNoCountryIsInNoCountryItsLayoutDoesNotTell)
{
    const struct
    {
        const char *text;
        const char *home;
        const char *city;
        const char *zip;
        const char *code;
    } cases[] = {
        {"75001 Paris", "us", "Paris", "75001", ""},
        {"12 rue de Rivoli\n75001 Paris", "gb", "Paris", "75001", ""},
        {"Unter den Linden 77\n10117 Berlin", "us", "Berlin", "10117", ""},
        {"Berlin 10115", "de", "Berlin", "10115", ""},
        {"Unter den Linden 77\n10117 Berlin", "de", "Berlin", "10117", "de"},
        {"10 Downing Street\nLondon\nSW1A 2AA", "us", "London", "SW1A 2AA", "gb"},
        {"10 Downing Street\nLondon\nSW1A 2AA", "de", "London", "SW1A 2AA", "gb"},
        {"1 Main St\nSpringfield, IL 62704", "de", "Springfield", "62704", "us"},
        {"1 Main St\nSpringfield, IL 62704", "gb", "Springfield", "62704", "us"},
        {"24 Sussex Dr\nOttawa ON  K1M 1M4", "gb", "Ottawa", "K1M 1M4", "ca"},
    };
    for (const auto &c : cases) {
        const postal::AddressParts read =
            postal::readAddress(QString::fromUtf8(c.text), QString::fromLatin1(c.home));
        EXPECT_EQ(read.city, QString::fromUtf8(c.city)) << c.text << " at home in " << c.home;
        EXPECT_EQ(read.zip, QString::fromUtf8(c.zip)) << c.text << " at home in " << c.home;
        EXPECT_EQ(read.country, QString()) << c.text << " at home in " << c.home;
        EXPECT_EQ(read.countryCode, QString::fromLatin1(c.code))
            << c.text << " at home in " << c.home;
    }
}

// A text that names its country is in that country's layout, a postcode or not: its lines are
// where the layout writes them, and a place written alone is the town, or the state where the
// country has one of that name, on a line of its own even where the layout writes it beside the
// street. A line below the town and its postcode that the layout has no place for is the region
// of a country whose addresses name one.
TEST_F(PostalAddressTest, ANamedCountrysLayoutPlacesItsLinesWithoutAPostcode)
{
    const struct
    {
        const char *text;
        postal::AddressParts parts;
    } cases[] = {
        {"General Post Office\nCheapside Road\nBridgetown\nBarbados",
         {"General Post Office\nCheapside Road", "Bridgetown", {}, {}, "Barbados", "bb"}},
        {"Hotel de Ville\nRue El Adala\nMarrakesh\nMorocco",
         {"Hotel de Ville\nRue El Adala", "Marrakesh", {}, {}, "Morocco", "ma"}},
        {"Berlin\nGermany", {{}, "Berlin", {}, {}, "Germany", "de"}},
        {"London, Ontario\nCanada", {{}, "London", "Ontario", {}, "Canada", "ca"}},
        {"Palo Alto, California\nUnited States of America",
         {{}, "Palo Alto", "California", {}, "United States of America", "us"}},
        {"Calle 10 # 5-20\nCali 760001\nValle del Cauca\nColombia",
         {"Calle 10 # 5-20", "Cali", "Valle del Cauca", "760001", "Colombia", "co"}},
        // The layout writes the town beside the street; written below it, it is the town still.
        {"La Poste\nBoulevard de Marseille\nTreichville\nCôte d'Ivoire",
         {"La Poste\nBoulevard de Marseille", "Treichville", {}, {}, "Côte d'Ivoire", "ci"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(postal::readAddress(QString::fromUtf8(c.text), QStringLiteral("us")), c.parts)
            << c.text;
}

// Where a country's table row has no postcode pattern its post office writes one all the same
// (Cuba, Sudan, Trinidad and Tobago), and where its pattern is older than what people write
// (Google's metadata gives "1001" among Estonia's examples, though its pattern asks five
// digits), a number standing where the layout writes the postcode is the postcode; a number
// beside the street's name is the house's.
TEST_F(PostalAddressTest, ANumberWhereTheLayoutWritesThePostcodeIsThePostcode)
{
    const struct
    {
        const char *text;
        postal::AddressParts parts;
    } cases[] = {
        {"Calle 19\nHavana, 10400\nCuba", {"Calle 19", "Havana", {}, "10400", "Cuba", "cu"}},
        {"Al Imam Al Mahdi Road\n11114 Khartoum\nSudan",
         {"Al Imam Al Mahdi Road", "Khartoum", {}, "11114", "Sudan", "sd"}},
        {"23 O'Connor Street\nPort of Spain, 190130\nTrinidad and Tobago",
         {"23 O'Connor Street", "Port of Spain", {}, "190130", "Trinidad and Tobago", "tt"}},
        {"Narva mnt 5\n1001 Tallinn\nEstonia",
         {"Narva mnt 5", "Tallinn", {}, "1001", "Estonia", "ee"}},
        {"Calle 19 No. 104\nHavana\nCuba", {"Calle 19 No. 104", "Havana", {}, {}, "Cuba", "cu"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(postal::readAddress(QString::fromUtf8(c.text), QStringLiteral("us")), c.parts)
            << c.text;
}

} // namespace

namespace {

// A street line is never a place: a house number and a street's name written below the town
// (La Poste's "12 rue de Rivoli", Correos' "Calle Mayor 1"), a neighbourhood unit (Pos
// Indonesia's RT and RW after the street), a national digital address (Ghana's). Where a
// country writes sub-district, district and province, the three land in three parts: the
// sub-district (Vietnam's phường, Thailand's tambon) as the street's last line, the district
// (quận, amphoe) as the town, the province (or city of province rank) as the state.
TEST_F(PostalAddressTest, AStreetLineIsNoPlaceAndThreePlaceLinesLandInThreeParts)
{
    const struct
    {
        const char *text;
        postal::AddressParts parts;
    } cases[] = {
        {"Hotel Lux\n75001 Paris\n12 rue de Rivoli\nFrance",
         {"Hotel Lux\n12 rue de Rivoli", "Paris", {}, "75001", "France", "fr"}},
        {"Jane's Bakery\n28013 Madrid\nCalle Mayor 1\nSpain",
         {"Jane's Bakery\nCalle Mayor 1", "Madrid", {}, "28013", "Spain", "es"}},
        {"Jl. Merdeka No. 10\nRT 005/RW 003\nJakarta Pusat 10110\nIndonesia",
         {"Jl. Merdeka No. 10\nRT 005/RW 003", "Jakarta Pusat", {}, "10110", "Indonesia", "id"}},
        {"12 Ring Road\nGA-107-2193\nGhana",
         {"12 Ring Road\nGA-107-2193", {}, {}, {}, "Ghana", "gh"}},
        {"12 Le Loi\nPhuong Ben Nghe\nQuan 1\nHo Chi Minh City 70000\nVietnam",
         {"12 Le Loi\nPhuong Ben Nghe", "Quan 1", "Ho Chi Minh City", "70000", "Vietnam", "vn"}},
        {"99 Moo 1 Phahonyothin Rd\nKhlong Nueng\nKhlong Luang\nPathum Thani 12120\nThailand",
         {"99 Moo 1 Phahonyothin Rd\nKhlong Nueng", "Khlong Luang", "Pathum Thani", "12120",
          "Thailand", "th"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(postal::readAddress(QString::fromUtf8(c.text), QStringLiteral("us")), c.parts)
            << c.text;
}

} // namespace
