// A table of the world the project did not choose: OpenCage's address-formatting test cases. Each
// text its templates write is read back into the parts it shows, and each set of parts, written
// by the writer, is read back into the same parts.

#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrytable.h"
#include "platform/addressbook/postal/postalreader.h"
#include "platform/addressbook/postal/postalwriter.h"
#include "tests/support/homecountry.h"
#include "tests/support/opencageaddresscases.h"

#include <QHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace {

// Why cases below do not come back whole.
const char *const kTownAsState =
    "the component the text shows is the town, under another component's name: the table takes "
    "\"Berlin\" in \"10178 Berlin\" for the state (its town component, \"Alt-Berlin\", is not "
    "written), \"Havana\" for the state of a text whose town is Havana, \"New York\" inside "
    "\"New York City\"";
const char *const kPlaceNamedLikeAPart =
    "a line of a place's name holds another part's name (\"Bank of Cyprus\", \"Gibraltar "
    "Museum\", \"Pohnpei Public Library\", \"Palau Supreme Court\"): the reader keeps it in "
    "the street, and the table expects that name only where the part stands";
const char *const kRegionAndCountry =
    "the last line writes the region before the country (\"Åland, Finland\", \"La Réunion, "
    "France\", \"Jersey, Channel Islands\"): no name of a country the reader knows; left, the "
    "whole line is kept as the state";
const char *const kOrderOfNoLayout =
    "the text is in an order none of the country's layouts holds (Google's metadata's, its post "
    "office's, OpenCage's template): postcode and country on the first line in China, a postcode "
    "above the state with no town in India, a county where the American layout writes the town";
const char *const kNoTownToTell =
    "no postcode and no house number, or a street of no number and no town: a line of a place is "
    "no town the reader can tell from a street's (\"Sokoine Road\\nSongea\\nRuvuma\", "
    "\"Rainer Street\\n3039\"), so it stays in the street";
const char *const kTownAndState =
    "the town is also a state of the country in Google's metadata (\"Yerevan\", \"Andorra la "
    "Vella\"), and the layout writes the state where the text has it: it is read as the state";
const char *const kOwnCountry =
    "the case is filed under the Netherlands, but its text names Curaçao or Aruba, countries of "
    "their own in ISO 3166 and in Google's metadata";
const char *const kStreetKept =
    "a text of a town and a postcode only (\"Hilton\\nPE28 9QA\"): the reader keeps a line for "
    "the street";
const char *const kUnplacedInTownsPlace =
    "a line of no part the book keeps (\"Região Geográfica Intermediária de Picos - PI\") stands "
    "where the layout writes the town, and is read as the town";

// Cases whose text is not read into the parts it shows, by OpenCage's description, and why.
const QHash<QString, const char *> kUnreadCases = {
    {QStringLiteral("ad|Building in Andorra la Vella, 42.50830,1.53014"), kTownAndState},
    {QStringLiteral("af|Government building in Kandahar, 31.6110,65.6963"), kNoTownToTell},
    {QStringLiteral("am|Building in Yerevan, 40.18045,44.51534"), kTownAndState},
    {QStringLiteral("ax|Post office in Mariehamn"), kRegionAndCountry},
    {QStringLiteral("br|village"), kUnplacedInTownsPlace},
    {QStringLiteral("cn|None"), kOrderOfNoLayout},
    {QStringLiteral("cu|address in Havana / no city, 23.13895,-82.36652"), kTownAsState},
    {QStringLiteral("cy|Bank in Limassol, 34.67398,33.04388"), kPlaceNamedLikeAPart},
    {QStringLiteral("de|Alt-berlin"), kTownAsState},
    {QStringLiteral("de|housenumber not house_number"), kTownAsState},
    {QStringLiteral("fm|library in Kolonia, 6.95813,158.20911"), kPlaceNamedLikeAPart},
    {QStringLiteral("fr|Government building in Mamoudzou, -12.77958,45.23145"), kRegionAndCountry},
    {QStringLiteral("fr|Building in Le Port, -20.93750,55.29020"), kRegionAndCountry},
    {QStringLiteral("gb|village in Cambridgeshire, 52.281523,-0.115179"), kStreetKept},
    {QStringLiteral("gi|Museum in Gibraltar, 36.13887,-5.35441"), kPlaceNamedLikeAPart},
    {QStringLiteral("hu|just postcode"), kStreetKept},
    {QStringLiteral("in|Indian postcode"), kOrderOfNoLayout},
    {QStringLiteral("je|Building in Saing Helier, 49.18619,-2.10716"), kRegionAndCountry},
    {QStringLiteral("mq|Administrative building in Fort-au-France, 14.60443,-61.07770"),
     kRegionAndCountry},
    {QStringLiteral("nl|Address in Willemstad, Curaçao 12.11148,-68.94561"), kOwnCountry},
    {QStringLiteral("nl|Parliament in Oranjestad, Aruba, 12.51781,-70.03646"), kOwnCountry},
    {QStringLiteral("pw|Courthouse in Koror, 7.34122,134.47003"), kPlaceNamedLikeAPart},
    {QStringLiteral("re|Building in Le Port, -20.93750,55.29020"), kRegionAndCountry},
    {QStringLiteral("tn|main theatre in Tunis 36.79900,10.18083"), kTownAsState},
    {QStringLiteral("tz|Ruvuma Regional Hospital -10.68053,35.65144"), kPlaceNamedLikeAPart},
    {QStringLiteral("us|house number in New York, no city"), kTownAsState},
    {QStringLiteral("us|village"), kOrderOfNoLayout},
    {QStringLiteral("yt|Government building in Mamoudzou, -12.77958,45.23145"), kRegionAndCountry},
};

// Cases whose parts, written and read back, do not come back the same, and why.
const QHash<QString, const char *> kUnwrittenCases = {
    {QStringLiteral("af|Government building in Kandahar, 31.6110,65.6963"), kNoTownToTell},
    {QStringLiteral("au|Road in suburb, -37.7319, 144.9381"), kNoTownToTell},
    {QStringLiteral("au|suburb over town Ashbury, -33.9,151.1229"), kNoTownToTell},
    {QStringLiteral("br|village"), kUnplacedInTownsPlace},
    {QStringLiteral("cn|None"), kOrderOfNoLayout},
    {QStringLiteral("cu|address in Havana / no city, 23.13895,-82.36652"), kTownAsState},
    {QStringLiteral("gb|village in Cambridgeshire, 52.281523,-0.115179"), kStreetKept},
    {QStringLiteral("in|Indian postcode"), kOrderOfNoLayout},
    {QStringLiteral("nl|Address in Willemstad, Curaçao 12.11148,-68.94561"), kOwnCountry},
    {QStringLiteral("nl|Parliament in Oranjestad, Aruba, 12.51781,-70.03646"), kOwnCountry},
    {QStringLiteral("pw|Courthouse in Koror, 7.34122,134.47003"), kNoTownToTell},
    {QStringLiteral("tz|Ruvuma Regional Hospital -10.68053,35.65144"), kNoTownToTell},
    {QStringLiteral("us|house number in New York, no city"), kTownAsState},
};

// Why a case whose text or parts lie outside what the book keeps may not come back whole, or "".
const char *modellingReason(const OpenCageCase &c)
{
    // The checks run in order and the first that holds gives the reason. An empty postcode skips
    // the pattern check, and the pattern comes from the country that the case's code names.
    const QString postcode = QString::fromUtf8(c.postcode);
    if (!postcode.isEmpty() &&
        !postal::isPostcode(postal::countryFormat(QString::fromUtf8(c.code)), postcode))
        return "the postcode as the text writes it is none of the country's pattern in Google's "
               "metadata (\"FO100\", \"AI-2640\"): the book keeps the code without a prefix";
    // The case fields are C strings, so an empty field is one whose first character is the
    // terminator. A case with neither road nor postcode gets this reason before its lines are
    // looked at.
    if (!*c.road && !*c.postcode)
        return "the text names places only, no street and no postcode: a lone place's line is no "
               "town the reader can tell from a street's (\"Berlin\\nGermany\")";
    // Every line of the text must hold at least one part of the case, or the case gets the third
    // reason.
    for (const QString &line : QString::fromUtf8(c.text).split(u'\n')) {
        bool partOfTheBook = false;
        // An empty part is skipped because every line contains the empty string, which would count
        // every line as a part of the book.
        for (const char *part : {c.road, c.houseNumber, c.city, c.state, c.postcode, c.country})
            partOfTheBook = partOfTheBook || (*part && line.contains(QString::fromUtf8(part)));
        if (!partOfTheBook)
            return "the text holds a line of no part the book keeps (a place's name, a suburb, a "
                   "county): the reader keeps it in the street, and the parts around it may be "
                   "read in other places";
    }
    // An empty reason means the case lies within what the book keeps. The test then fails it
    // unless it comes back whole or is listed in one of the two tables.
    return "";
}

QString idOf(const OpenCageCase &c)
{
    // Builds keys such as "de|Alt-berlin", the form used by kUnreadCases and kUnwrittenCases. A
    // table key that matches no case's code and description is never looked up, so it checks
    // nothing.
    return QString::fromUtf8(c.code) + u'|' + QString::fromUtf8(c.description);
}

// The street as the book keeps it: the text's line of the road where it holds no other part,
// else the road and its number.
QString streetOf(const OpenCageCase &c)
{
    const QString road = QString::fromUtf8(c.road);
    const QString number = QString::fromUtf8(c.houseNumber);
    if (road.isEmpty())
        return QString();
    // Prefers the text's own line, so a street written number-last keeps its order. For example,
    // road "Calle Mayor" and number "1" on the line "Calle Mayor 1" leave only a space once both
    // are removed, and that line is returned.
    for (const QString &line : QString::fromUtf8(c.text).split(u'\n')) {
        QString rest = line;
        // Removes every occurrence of the road, so a road repeated on the line still counts as the
        // whole line.
        rest.remove(road);
        if (!number.isEmpty())
            rest.remove(number);
        // The contains test is needed because an empty line, or one holding only the number, also
        // leaves nothing behind. Trailing commas are dropped before the check, so a line such as
        // "3 Rainer Street," still matches and is returned with its comma.
        if (line.contains(road) && rest.remove(u',').trimmed().isEmpty())
            return line;
    }
    // With no such line, the number comes first, so road "Main St" with number "12" gives "12 Main
    // St". With no number, the road alone is returned.
    return number.isEmpty() ? road : number + u' ' + road;
}

// A home other than the address's country: the United States, or Germany for an American one.
HomeCountry abroadOf(const OpenCageCase &c)
{
    // Whatever the case's own country is, the home chosen here is a different one.
    return QByteArray(c.code) == "us" ? HomeCountry{"de", "Germany"}
                                      : HomeCountry{"us", "United States"};
}

// Joins the six parts with " | " and turns line breaks into " / ". Each failure message therefore
// stays on one line.
QString shown(const postal::AddressParts &parts)
{
    return QStringList{parts.street, parts.city,    parts.state,
                       parts.zip,    parts.country, parts.countryCode}
        .join(QStringLiteral(" | "))
        .replace(u'\n', QStringLiteral(" / "));
}

class OpenCageTableTest : public ::testing::Test
{
protected:
    // Each step of the test sets the home country, and resetting it here stops that setting from
    // reaching later tests.
    void TearDown() override { resetHomeCountry(); }
};

TEST_F(OpenCageTableTest, EachTextIsReadIntoThePartsItShowsAndEachAddressWrittenIsReadBack)
{
    // Index 0 counts cases read right, index 1 those written and read back, and index 2 all cases.
    // The map's key order sorts the printout by country code.
    std::map<QByteArray, std::array<int, 3>> figures; // by country: read, written back, cases
    for (const OpenCageCase &c : kOpenCageCases) {
        const QString id = idOf(c);
        const QString code = QString::fromUtf8(c.code);
        const QString text = QString::fromUtf8(c.text);
        // On a country's first case, operator[] value-initialises its array to three zeros.
        auto &counts = figures[QByteArray(c.code)];
        ++counts[2];

        // A text that names its country is read abroad; one that does not, at home.
        const HomeCountry home = *c.country ? abroadOf(c) : HomeCountry{c.code, c.code};
        setHomeCountry(home);
        const postal::AddressParts read = postal::readAddress(text, QString::fromLatin1(home.code));
        // An empty road or house number always passes, because every string contains the empty
        // string. City, state and postcode are compared exactly, and the country only by its code,
        // each only where the case has that part. Parts the reader finds beyond these are not
        // checked.
        const bool readRight = read.street.contains(QString::fromUtf8(c.road)) &&
                               read.street.contains(QString::fromUtf8(c.houseNumber)) &&
                               (!*c.city || read.city == QString::fromUtf8(c.city)) &&
                               (!*c.state || read.state == QString::fromUtf8(c.state)) &&
                               (!*c.postcode || read.zip == QString::fromUtf8(c.postcode)) &&
                               (!*c.country || read.countryCode == code);
        counts[0] += readRight ? 1 : 0;
        const char *reason = modellingReason(c);
        // A wrong reading fails only when the case has no modelling reason and is not listed as
        // unread.
        if (!readRight && !*reason && !kUnreadCases.contains(id))
            ADD_FAILURE() << id.toStdString() << " read as " << shown(read).toStdString();
        // A listed case that reads right fails too, so kUnreadCases cannot keep entries that no
        // longer apply. A case with a modelling reason is held to neither rule.
        if (readRight && kUnreadCases.contains(id))
            ADD_FAILURE() << id.toStdString() << " is listed as unread but reads right";

        // The parts the text shows, written by the writer and read back.
        const postal::AddressParts book{streetOf(c),
                                        QString::fromUtf8(c.city),
                                        QString::fromUtf8(c.state),
                                        QString::fromUtf8(c.postcode),
                                        QString::fromUtf8(c.country),
                                        {}};
        // The address is written away from its own country, the case in which a book address
        // holding only a code names its country on the last line.
        setHomeCountry(abroadOf(c));
        postal::AddressParts asBook = book;
        // Only the copy that is written gets the code. The code is checked on its own below, and
        // book is compared with it left empty.
        asBook.countryCode = code;
        const QString written = postal::writeBookAddress(asBook);
        postal::AddressParts back =
            postal::readAddress(written, QString::fromLatin1(abroadOf(c).code));
        const bool rightCountry = back.countryCode == code;
        // The code is cleared after the check so that back == book compares only the text parts.
        // Where the case names no country, the country the writer added is dropped as well.
        back.countryCode.clear();
        // A book address of a country's code alone names its country away from home.
        if (!*c.country)
            back.country.clear();
        // Both conditions must hold: the code must come back right, and all five text parts must
        // match book exactly.
        const bool writtenRight = rightCountry && back == book;
        counts[1] += writtenRight ? 1 : 0;
        // As with reading, a failure is reported only for a case with no reason that is not in
        // kUnwrittenCases. The message shows the written text and the parts read back, each on one
        // line.
        if (!writtenRight && !*reason && !kUnwrittenCases.contains(id)) {
            ADD_FAILURE() << id.toStdString() << " written as "
                          << QString(written).replace(u'\n', QStringLiteral(" / ")).toStdString()
                          << " read back as " << shown(back).toStdString();
        }
        // This keeps kUnwrittenCases from holding cases that already come back whole.
        if (writtenRight && kUnwrittenCases.contains(id))
            ADD_FAILURE() << id.toStdString() << " is listed as not read back but is";
    }
    int read = 0;
    int written = 0;
    int all = 0;
    // The printed figures are a report only; whether the test passes depends on the failures added
    // above.
    for (const auto &[code, counts] : figures) {
        std::cout << code.constData() << " " << counts[0] << "/" << counts[2] << " read, "
                  << counts[1] << "/" << counts[2] << " written and read back\n";
        read += counts[0];
        written += counts[1];
        all += counts[2];
    }
    // The totals add up the per-country counts, so "all" equals the number of entries in
    // kOpenCageCases.
    std::cout << "OpenCage cases read right: " << read << " of " << all
              << "; written and read back: " << written << " of " << all << "\n";
}

} // namespace
