// Whatever the writer writes, the reader reads back into the same parts: for every country of the
// table, in its own script's layout and in Latin letters, with one and two street lines, with
// and without a state, a postcode and a sub-locality, named or not, under a home country or none.

#include "platform/addressbook/postal/addresslayout.h"
#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrytable.h"
#include "platform/addressbook/postal/postalreader.h"
#include "platform/addressbook/postal/postalwriter.h"
#include "tests/support/homecountry.h"
#include "tests/support/postcodeexamples.h"

#include <QHash>
#include <QLocale>

#include <gtest/gtest.h>

#include <iostream>
#include <map>

namespace {

// Countries whose addresses do not all come back whole, and why.
const char *const kOneLine = "the layout writes the street and the town on one line with nothing "
                             "between them (\"%Z %A %C\"): no reading can tell where the street "
                             "ends";
const char *const kStateName =
    "the country's name is also a state's of the United States (Georgia, Puerto Rico, Guam): "
    "without a postcode to tell, a last line that names a state is that state of an American "
    "address (\"Dover\\nDE\"); with the postcode its addresses come back whole";
const QHash<QString, const char *> kExpectedFailures = {
    {QStringLiteral("GN"), kOneLine},   {QStringLiteral("CI"), kOneLine},
    {QStringLiteral("AS"), kStateName}, {QStringLiteral("FM"), kStateName},
    {QStringLiteral("GE"), kStateName}, {QStringLiteral("GU"), kStateName},
    {QStringLiteral("MH"), kStateName}, {QStringLiteral("MP"), kStateName},
    {QStringLiteral("PR"), kStateName}, {QStringLiteral("PW"), kStateName},
};

// Postcodes as post offices write them where Google's metadata has no pattern for them (Wake
// Island's ZIP Code among the United States' outlying islands; the codes Cuba's, Sudan's and
// Trinidad and Tobago's post offices give, as OpenCage's addresses there write them) or an older
// one (Viet Nam's five-digit national postcode of 2018, Hà Nội's).
const QHash<QString, QString> kPracticePostcodes = {
    {QStringLiteral("UM"), QStringLiteral("96898")},
    {QStringLiteral("CU"), QStringLiteral("10400")},
    {QStringLiteral("SD"), QStringLiteral("11114")},
    {QStringLiteral("TT"), QStringLiteral("190130")},
    {QStringLiteral("VN"), QStringLiteral("10000")},
};

// Parts written in one script: a street, its second line, a sub-locality and a town that are no
// state's name and hold no postcode.
struct ScriptWords
{
    const char *street;
    const char *secondLine;
    const char *subLocality;
    const char *city;
};

constexpr ScriptWords kLatinWords{"12 Harbour Road", "Block C, Flat 4", "Westmere", "Lindhaven"};

// The words of a script other than Latin that a country of the table writes its own layout in.
const ScriptWords *wordsOfScript(QChar::Script script)
{
    static const QHash<int, ScriptWords> words = {
        {QChar::Script_Han, {"中山路12号", "3号楼", "东华门街道", "平安区"}},
        {QChar::Script_Hangul, {"세종대로 209", "3층", "청운동", "평안구"}},
        {QChar::Script_Armenian, {"Աբովյան 12", "բն. 4", "Կենտրոն", "Գավառ"}},
        {QChar::Script_Arabic, {"12 شارع النيل", "شقة 4", "الزمالك", "الدقي"}},
        {QChar::Script_Thai, {"99 ถนนพหลโยธิน", "อาคาร 3", "คลองหนึ่ง", "ลาดยาว"}},
    };
    const auto found = words.constFind(int(script));
    return found == words.constEnd() ? nullptr : &*found;
}

QChar::Script scriptOf(const QString &text)
{
    for (const QChar c : text) {
        if (c.isLetter() && c.script() != QChar::Script_Latin)
            return c.script();
    }
    return QChar::Script_Latin;
}

enum class Home { There, Abroad, None };

struct Variant
{
    bool inLatin;
    bool secondLine;
    bool subLocality;
    bool withState;
    bool withZip;
    bool named; // the country's name on the last line
    Home home;
};

QString describe(const Variant &v)
{
    return QStringLiteral("%1%2%3%4%5%6%7")
        .arg(v.inLatin ? u"latin" : u"own script")
        .arg(v.secondLine ? u", two street lines" : u"")
        .arg(v.subLocality ? u", sub-locality" : u"")
        .arg(v.withState ? u", state" : u"")
        .arg(v.withZip ? u", postcode" : u"")
        .arg(v.named ? u", named" : u"")
        .arg(v.home == Home::There    ? u", at home there"
             : v.home == Home::Abroad ? u", from abroad"
                                      : u", no home");
}

// The state the country's layout in that script names, in that script: one a place along its
// list, so that every country's states are tried across the table.
QString stateOf(const postal::CountryFormat &country, bool inLatin)
{
    const postal::Subdivisions &states = postal::subdivisionsOf(country);
    if (states.names.isEmpty())
        return QString();
    const qsizetype at = postal::placeOf(country) % states.names.size();
    if (inLatin && !states.latinNames.isEmpty())
        return states.latinNames[at];
    const QString name = states.names[at];
    return postal::isLatinText(name) == inLatin ? name : QString();
}

bool layoutHas(const postal::CountryFormat &country, bool inLatin, postal::Field field)
{
    for (const postal::LayoutLine &line : postal::countryLayout(country, inLatin)) {
        if (line.has(field))
            return true;
    }
    return false;
}

QString countryNameOf(const QString &code)
{
    const QLocale::Territory territory = QLocale::codeToTerritory(code);
    return territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToString(territory);
}

class EveryCountryTest : public ::testing::Test
{
protected:
    void TearDown() override { resetHomeCountry(); }
};

TEST_F(EveryCountryTest, WhatTheWriterWritesTheReaderReadsBackIntoTheSameParts)
{
    ASSERT_FALSE(postcodeExamplesOf(QStringLiteral("DE")).isEmpty());
    std::map<QString, std::pair<int, int>> figures; // by country: variants read back, and all
    std::map<QString, QString> firstFailure;
    for (const postal::CountryFormat &country : postal::countryFormats()) {
        const QString key = QString::fromLatin1(country.key);
        const QString code = key.toLower();
        if (key == u"ZZ")
            continue;
        const QString name = countryNameOf(code);
        const QString ownScriptSample =
            QString::fromUtf8(country.fmt) + postal::subdivisionsOf(country).names.join(QString());
        for (const bool inLatin : {true, false}) {
            const ScriptWords *words = &kLatinWords;
            if (!inLatin) {
                // A country's own layout other than Latin is written only from parts in its
                // script; a country written in Latin letters has one layout.
                if (!*country.lfmt)
                    continue;
                words = wordsOfScript(scriptOf(ownScriptSample));
                if (!words)
                    continue;
            }
            const QString state = stateOf(country, inLatin);
            // The post office's postcode where its practice and the pattern differ, else the
            // first example that is a postcode of the country's pattern ("20050" is none of
            // Belarus's six digits).
            QString zip = kPracticePostcodes.value(key);
            for (const QString &example : postcodeExamplesOf(key)) {
                if (zip.isEmpty() && postal::isPostcode(country, example))
                    zip = example;
            }
            const bool hasLocality = layoutHas(country, inLatin, postal::Field::Locality);
            for (int bits = 0; bits < 16; ++bits) {
                // Named at home, abroad and with no home; unnamed, at home.
                for (const auto &[named, home] :
                     {std::pair{true, Home::There}, std::pair{true, Home::Abroad},
                      std::pair{true, Home::None}, std::pair{false, Home::There}}) {
                    const Variant v{inLatin,
                                    (bits & 1) != 0,
                                    (bits & 2) != 0,
                                    (bits & 4) != 0,
                                    (bits & 8) != 0,
                                    named,
                                    home};
                    if ((v.subLocality && !hasLocality) || (v.withState && state.isEmpty()) ||
                        (v.withZip && zip.isEmpty()) || name.isEmpty())
                        continue;
                    // The book keeps a sub-locality as the street's last line.
                    QStringList street{QString::fromUtf8(words->street)};
                    if (v.secondLine)
                        street.append(QString::fromUtf8(words->secondLine));
                    if (v.subLocality)
                        street.append(QString::fromUtf8(words->subLocality));
                    const postal::AddressParts book{street.join(u'\n'),
                                                    QString::fromUtf8(words->city),
                                                    v.withState ? state : QString(),
                                                    v.withZip ? zip : QString(),
                                                    v.named ? name : QString(),
                                                    {}};
                    // Abroad is the United States, or Germany for an address of there.
                    const QByteArray homeName = v.home == Home::There  ? name.toUtf8()
                                                : v.home == Home::None ? QByteArray()
                                                : code == u"us"        ? QByteArray("Germany")
                                                                : QByteArray("United States");
                    const QByteArray homeCode = v.home == Home::There  ? code.toLatin1()
                                                : v.home == Home::None ? QByteArray()
                                                : code == u"us"        ? QByteArray("de")
                                                                       : QByteArray("us");
                    setHomeCountry({homeCode.constData(), homeName.constData()});
                    postal::AddressParts asBook = book;
                    asBook.countryCode = code;
                    const QString written = postal::writeBookAddress(asBook);
                    postal::AddressParts read =
                        postal::readAddress(written, QString::fromLatin1(homeCode));
                    const bool rightCountry = read.countryCode == code;
                    read.countryCode.clear();
                    const bool same = rightCountry && read == book;
                    auto &[passed, all] = figures[key];
                    ++all;
                    passed += same ? 1 : 0;
                    if (!same && !firstFailure.count(key)) {
                        firstFailure[key] =
                            describe(v) + QStringLiteral(": ") +
                            QString(written).replace(u'\n', QStringLiteral(" / ")) +
                            QStringLiteral(" -> ") +
                            QStringList{read.street, read.city, read.state, read.zip, read.country}
                                .join(QStringLiteral(" | "))
                                .replace(u'\n', QStringLiteral(" / "));
                    }
                }
            }
        }
    }
    int whole = 0;
    int variants = 0;
    int variantsBack = 0;
    for (const auto &[key, counts] : figures) {
        const bool allBack = counts.first == counts.second;
        whole += allBack ? 1 : 0;
        variantsBack += counts.first;
        variants += counts.second;
        if (!allBack) {
            std::cout << key.toStdString() << ": " << counts.first << " of " << counts.second
                      << " read back\n";
        }
        if (!allBack && !kExpectedFailures.contains(key))
            ADD_FAILURE() << key.toStdString() << ": " << counts.first << " of " << counts.second
                          << " read back; first: " << firstFailure[key].toStdString();
        if (allBack && kExpectedFailures.contains(key))
            ADD_FAILURE() << key.toStdString() << " is listed as failing but reads back whole";
    }
    std::cout << "Countries whose addresses all read back: " << whole << " of " << figures.size()
              << "; addresses: " << variantsBack << " of " << variants << "\n";
}

} // namespace
