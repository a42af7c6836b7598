// An edit of one part of an address changes that part's characters in Google's text and nothing
// else. For every address of every table (as people write them, as post offices do, OpenCage's
// cases, and an address of every country as the writer writes it) and an edit of each part in
// turn (changed, taken away, or added where the address lacks it), every other line of the text
// stays, character for character, where it stood.

#include "google/entries/addresstextedit.h"
#include "google/browser/browserdictionary.h"
#include "google/download/multivaluemapping.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/entryedits.h"
#include "google/entries/postaladdressparsing.h"
#include "google/upload/elementmapping.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/person.h"
#include "platform/addressbook/postal/addresslayout.h"
#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/countrytable.h"
#include "platform/addressbook/postal/postalwriter.h"
#include "platform/addressbook/properties/multivalue.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/gdataconstants.h"
#include "tests/support/englishcountryname.h"
#include "tests/support/google/abpersontestbook.h"
#include "tests/support/google/downloadroad.h"
#include "tests/support/homecountry.h"
#include "tests/support/opencageaddresscases.h"
#include "tests/support/postaladdresstables.h"
#include "tests/support/postcodeexamples.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

namespace {

// A Google address text, read under a home country (its code in small letters, "" for none).
struct GoogleText
{
    QString what;
    QString text;
    QByteArray homeCode;
    QByteArray homeName;
};

struct Table
{
    const char *name;
    std::vector<GoogleText> texts;
};

// A home other than the address's country: the United States, or Germany for an American one.
std::pair<QByteArray, QByteArray> abroadOf(const QByteArray &code)
{
    return code == "us" ? std::pair{QByteArray("de"), QByteArray("Germany")}
                        : std::pair{QByteArray("us"), QByteArray("United States")};
}

Table ownTables()
{
    Table table{"as people and post offices write them", {}};
    for (const PostalAddressCase *c : allPostalAddressCases()) {
        for (const HomeCountry &home : kHomeCountries)
            table.texts.push_back(
                {QString::fromUtf8(c->what), QString::fromUtf8(c->text), home.code, home.name});
    }
    return table;
}

Table openCageTable()
{
    Table table{"OpenCage's cases", {}};
    for (const OpenCageCase &c : kOpenCageCases) {
        // A text that names its country is read abroad; one that does not, at home.
        const auto [code, name] =
            *c.country ? abroadOf(c.code) : std::pair{QByteArray(c.code), QByteArray(c.code)};
        table.texts.push_back({QString::fromUtf8(c.code) + u'|' + QString::fromUtf8(c.description),
                               QString::fromUtf8(c.text), code, name});
    }
    return table;
}

// Parts in a script other than Latin, for the countries whose own layout is written in it: a
// street, a town and a sub-locality of no state's name.
struct OwnScript
{
    QChar::Script script;
    const char *street;
    const char *city;
    const char *subLocality;
};

constexpr OwnScript kOwnScripts[] = {
    {QChar::Script_Han, "南京路88号", "海城区", "东风街道"},
    {QChar::Script_Hangul, "을지로 65", "한빛구", "신촌동"},
    {QChar::Script_Cyrillic, "ул. Садовая, д. 7", "Лесногорск", "Заречье"},
    {QChar::Script_Arabic, "7 شارع الجلاء", "المنصورة", "الروضة"},
    {QChar::Script_Thai, "7 ถนนสุขุมวิท", "บางพลี", "บางแก้ว"},
    {QChar::Script_Armenian, "Տերյան 7", "Արտաշատ", "Արաբկիր"},
};

const OwnScript *ownScriptOf(const postal::CountryFormat &country)
{
    const QString sample = QString::fromUtf8(country.fmt) + QString::fromUtf8(country.subNames);
    for (const QChar c : sample) {
        if (!c.isLetter() || c.script() == QChar::Script_Latin)
            continue;
        for (const OwnScript &own : kOwnScripts) {
            if (own.script == c.script())
                return &own;
        }
    }
    return nullptr;
}

// For every country of the table, the book's address of every part its layout writes, in Latin
// letters and in the country's own script, written as the upload writes it: naming its country
// from abroad, and without it at home.
Table everyCountryTable()
{
    Table table{"every country as the writer writes it", {}};
    for (const postal::CountryFormat &country : postal::countryFormats()) {
        const QString key = QString::fromLatin1(country.key);
        const QString name = englishCountryName(key);
        if (key == u"ZZ" || name.isEmpty())
            continue;
        QString zip;
        for (const QString &example : postcodeExamplesOf(key)) {
            if (zip.isEmpty() && postal::isPostcode(country, example))
                zip = example;
        }
        const postal::Subdivisions &states = postal::subdivisionsOf(country);
        const OwnScript *own = *country.lfmt ? ownScriptOf(country) : nullptr;
        for (const bool inLatin : {true, false}) {
            if (!inLatin && !own)
                continue;
            postal::AddressParts book;
            if (inLatin) {
                book = {QStringLiteral("12 Harbour Road\nUnit 4\nWestmere"),
                        QStringLiteral("Lindhaven"),
                        states.latinNames.value(0, postal::isLatinText(states.names.value(0))
                                                       ? states.names.value(0)
                                                       : QString()),
                        zip,
                        {},
                        {}};
            } else {
                book = {
                    QString::fromUtf8(own->street) + u'\n' + QString::fromUtf8(own->subLocality),
                    QString::fromUtf8(own->city),
                    postal::isLatinText(states.names.value(0)) ? QString() : states.names.value(0),
                    zip,
                    {},
                    {}};
            }
            book.countryCode = key.toLower();
            const QString what =
                key + (inLatin ? QStringLiteral(" latin") : QStringLiteral(" own script"));
            const QByteArray code = key.toLower().toLatin1();
            setHomeCountry({code.constData(), name.toUtf8().constData()});
            table.texts.push_back({what, postal::writeBookAddress(book), code, name.toUtf8()});
            const auto [abroadCode, abroadName] = abroadOf(code);
            setHomeCountry({abroadCode.constData(), abroadName.constData()});
            book.country = name;
            table.texts.push_back({what + QStringLiteral(" named"), postal::writeBookAddress(book),
                                   abroadCode, abroadName});
        }
    }
    resetHomeCountry();
    return table;
}

// The addresses: a region line the layout does not place, below the town; an American
// address typed in small letters on one line.
Table examplesTable()
{
    Table table{"addresses the reading leaves lines of in the street", {}};
    const QString colombian =
        QStringLiteral("Calle 10 # 5-20\nCali 760001\nValle del Cauca\nColombia");
    table.texts.push_back({QStringLiteral("colombia"), colombian, "co", "Colombia"});
    table.texts.push_back({QStringLiteral("colombia abroad"), colombian, "us", "United States"});
    table.texts.push_back({QStringLiteral("lower case one line"),
                           QStringLiteral("233 s wacker dr, chicago, il 60606"), "us",
                           "United States"});
    return table;
}

QStringList linesOf(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
        .replace(u'\r', u'\n')
        .split(u'\n');
}

// Whether the characters replaced are the part's as the text spells it: the same words, or, for
// a country, a name or code of the same country.
bool isThePart(const QString &replaced, const QString &part)
{
    if (replaced.simplified() == part.simplified())
        return true;
    const QString code = postal::countryCodeForNameOrCode(part);
    return !code.isEmpty() && postal::countryCodeForNameOrCode(replaced.simplified()) == code;
}

// Whether the line after the edit is the line before with the part's characters alone replaced
// by the new value.
bool onlyThePartReplaced(const QString &before, const QString &after, const QString &part,
                         const QString &value)
{
    for (qsizetype at = after.indexOf(value); at >= 0; at = after.indexOf(value, at + 1)) {
        const QString head = after.left(at);
        const QString tail = after.mid(at + value.size());
        if (before.size() >= head.size() + tail.size() && before.startsWith(head) &&
            before.endsWith(tail) &&
            isThePart(before.mid(head.size(), before.size() - head.size() - tail.size()), part))
            return true;
    }
    return false;
}

// The lines of before that are no longer in after, and the lines of after that were not in
// before, each where the two differ between their lines alike at the start and at the end.
std::pair<QStringList, QStringList> differingLines(const QStringList &was, const QStringList &now)
{
    const qsizetype alikeFirst =
        std::mismatch(was.cbegin(), was.cend(), now.cbegin(), now.cend()).first - was.cbegin();
    const qsizetype alikeLast =
        std::mismatch(was.crbegin(), was.crend() - alikeFirst, now.crbegin(),
                      now.crend() - std::min(alikeFirst, now.size()))
            .first -
        was.crbegin();
    return {was.mid(alikeFirst, was.size() - alikeFirst - alikeLast),
            now.mid(alikeFirst, now.size() - alikeFirst - alikeLast)};
}

// Sound where the text after is the text before with one line changed in the part's characters
// alone, or with one line of the new value added: every other line stays where it stood.
bool changedAlone(const QString &before, const QString &after, const QString &part,
                  const QString &value)
{
    const auto [gone, came] = differingLines(linesOf(before), linesOf(after));
    return (gone.isEmpty() && came.size() == 1 && came[0].contains(value)) ||
           (gone.size() == 1 && came.size() == 1 &&
            onlyThePartReplaced(gone[0], came[0], part, value));
}

// Whether the line holds nothing but those texts and what parts them (a country's code for its
// name).
bool isMadeOf(const QString &line, const QStringList &texts)
{
    if (texts.contains(line.simplified()) ||
        std::any_of(texts.cbegin(), texts.cend(),
                    [&line](const QString &text) { return isThePart(line, text); }))
        return true;
    QString rest = line.simplified();
    for (const QString &text : texts)
        rest.remove(text.simplified());
    return std::none_of(rest.cbegin(), rest.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

QStringList wordsOf(const QString &text)
{
    static const QRegularExpression notWord(QStringLiteral("[^\\w]+"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return text.split(notWord, Qt::SkipEmptyParts);
}

// Whether the word may be one a layout writes beside a part ("L" of "L-1536", "PR", "SE").
bool isFixedWord(const QString &word)
{
    return word.size() <= 3 && word == word.toUpper() && !word.front().isDigit();
}

// The letters and digits of the text, in order.
QString lettersOf(const QString &text)
{
    QString letters;
    for (const QChar c : text) {
        if (c.isLetterOrNumber())
            letters += c;
    }
    return letters;
}

// Whether the line kept is the line before without some of those texts' words, the rest in order
// (in scripts that write no spaces, without one of the texts).
bool isWithout(const QString &kept, const QString &line, const QStringList &texts)
{
    for (const QString &text : texts) {
        QString rest = line;
        if (!rest.contains(text))
            continue;
        const QString left = lettersOf(rest.remove(text));
        const QString keptLetters = lettersOf(kept);
        if (left == keptLetters)
            return true;
        // The layout's fixed word before the part may go with it ("FO100", "SI-1000").
        const qsizetype extra = left.size() - keptLetters.size();
        for (qsizetype at = 0; extra > 0 && extra <= 3 && at + extra <= left.size(); ++at) {
            if (isFixedWord(left.mid(at, extra)) &&
                left.left(at) + left.mid(at + extra) == keptLetters)
                return true;
        }
    }
    const QStringList before = wordsOf(line);
    const QStringList after = wordsOf(kept);
    const QStringList taken = wordsOf(texts.join(u' '));
    qsizetype k = 0;
    for (const QString &word : before) {
        if (k < after.size() && after[k] == word)
            ++k;
        else if (!taken.contains(word) && !isFixedWord(word))
            return false;
    }
    return k == after.size() && after.size() < before.size();
}

// Sound where the text after is the text before without some of the part's lines (the street's
// further lines may stand apart from the street, and stay), or without their words on a line they
// share with another part, and nothing else changed. A line made only of the part's words is
// taken for gone, unless that leaves the rest unmatched: then it is the line that stayed
// without them ("New York, New York" less its town).
bool takenAwayAlone(const QString &before, const QString &after, const QString &part)
{
    const QStringList further = linesOf(part);
    const QStringList now = after.isEmpty() ? QStringList() : linesOf(after);
    const auto matches = [&](bool madeOfMayStay) {
        qsizetype kept = 0;
        for (const QString &line : linesOf(before)) {
            const bool madeOf = isMadeOf(line, further);
            if (kept < now.size() && now[kept] == line)
                ++kept;
            else if (kept < now.size() && (madeOfMayStay || !madeOf) &&
                     isWithout(now[kept], line, further))
                ++kept;
            else if (!madeOf)
                return false;
        }
        return kept == now.size();
    };
    return matches(false) || matches(true);
}

// Whether the line after is the line before with the value written into it, beside the fixed
// words of a layout that go with it ("SI-", "PR"), and nothing else changed.
bool writtenInto(const QString &before, const QString &after, const QString &value)
{
    QStringList words = wordsOf(after);
    const QStringList added = wordsOf(value);
    for (qsizetype at = 0; at + added.size() <= words.size(); ++at) {
        if (words.mid(at, added.size()) != added)
            continue;
        words.remove(at, added.size());
        const QStringList was = wordsOf(before);
        words.removeIf(
            [&was](const QString &word) { return !was.contains(word) && isFixedWord(word); });
        return words == was;
    }
    return false;
}

// Sound where the text after is the text before with the value written into one line, or on a
// line of its own: every other line stays where it stood.
bool addedAlone(const QString &before, const QString &after, const QString &value)
{
    const auto [gone, came] = differingLines(linesOf(before), linesOf(after));
    return (gone.isEmpty() && came.size() == 1 && came[0].contains(value)) ||
           (gone.size() == 1 && came.size() == 1 && writtenInto(gone[0], came[0], value));
}

// Whether a word of the text before, but those of the part edited (as the text spells it, a
// country's code for its name), is no longer in the text.
bool wordLost(const QString &before, const QString &after, const QString &edited)
{
    const QStringList now = wordsOf(after);
    QStringList spared = wordsOf(edited);
    for (const QString &line : linesOf(before)) {
        if (isThePart(line, edited))
            spared += wordsOf(line);
    }
    const QStringList was = wordsOf(before);
    // A postcode's word may hold its prefix ("FO100").
    const auto isSpared = [&spared](const QString &word) {
        return std::any_of(spared.cbegin(), spared.cend(),
                           [&word](const QString &part) { return word.contains(part); });
    };
    return std::any_of(was.cbegin(), was.cend(), [&](const QString &word) {
        return !isSpared(word) && !isFixedWord(word) && !now.contains(word);
    });
}

QString told(const QString &before, const QString &after)
{
    return QString(before).replace(u'\n', QStringLiteral(" / ")) + QStringLiteral("  became  ") +
           QString(after).replace(u'\n', QStringLiteral(" / "));
}

struct PartEdit
{
    const char *name;
    QString zeltor::GoogleAddress::*part;
    const char *value; // what it is changed to, or added as where the address lacks it
};

const PartEdit kEdits[] = {
    {"street", &zeltor::GoogleAddress::street1, "99 Changed Road"},
    {"street's further lines", &zeltor::GoogleAddress::street2, "Flat 9"},
    {"town", &zeltor::GoogleAddress::city, "Newtown"},
    {"state", &zeltor::GoogleAddress::state, "Newshire"},
    {"postcode", &zeltor::GoogleAddress::postal, "4321"},
    {"country", &zeltor::GoogleAddress::country, "Newland"},
};

struct TableMaker
{
    const char *name;
    Table (*make)();
};

void PrintTo(const TableMaker &maker, std::ostream *out)
{
    *out << maker.name;
}

class AddressTextEditTest : public ::testing::TestWithParam<TableMaker>
{
protected:
    void TearDown() override { resetHomeCountry(); }
};

TEST_P(AddressTextEditTest, AnEditOfOnePartKeepsEveryOtherLineOfGooglesText)
{
    const Table table = GetParam().make();
    ASSERT_FALSE(table.texts.empty());
    int unsound = 0;
    int lost = 0;
    int edits = 0;
    for (const GoogleText &t : table.texts) {
        setHomeCountry({t.homeCode.constData(), t.homeName.constData()});
        const std::optional<zeltor::GoogleAddress> shown =
            tolvane::tolvaneAddress(GDataPostalAddress::postalAddressWithString(t.text));
        ASSERT_TRUE(shown.has_value()) << t.what.toStdString();
        bool anyUnsound = false;
        bool anyLost = false;
        for (const PartEdit &edit : kEdits) {
            const QString whole = (*shown).*edit.part;
            // A part the address holds is changed (the first of the street's further lines)
            // and taken away (all of them); one it lacks is added.
            const QString part = whole.section(u'\n', 0, 0);
            const QString value = QString::fromUtf8(edit.value);
            for (const bool takenAway : {false, true}) {
                if (takenAway && part.isEmpty())
                    continue;
                zeltor::GoogleAddress wanted = *shown;
                wanted.*edit.part = takenAway ? QString() : value + whole.mid(part.size());
                const QString edited = tolvane::editedAddressText(t.text, *shown, wanted);
                const bool sound = takenAway        ? takenAwayAlone(t.text, edited, whole)
                                   : part.isEmpty() ? addedAlone(t.text, edited, value)
                                                    : changedAlone(t.text, edited, part, value);
                ++edits;
                anyLost = anyLost || wordLost(t.text, edited, takenAway ? whole : part);
                if (!sound) {
                    anyUnsound = true;
                    ADD_FAILURE() << table.name << ": " << t.what.toStdString() << " under "
                                  << (t.homeCode.isEmpty() ? "no home" : t.homeCode.constData())
                                  << ", " << edit.name << (takenAway ? " taken away" : " edited")
                                  << ": " << told(t.text, edited).toStdString();
                }
            }
        }
        unsound += anyUnsound ? 1 : 0;
        lost += anyLost ? 1 : 0;
    }
    std::cout << table.name << ": " << table.texts.size() << " addresses, " << edits
              << " edits; addresses with an edit that changed more than its part: " << unsound
              << ", that lost a word of another part: " << lost << "\n";
    EXPECT_EQ(lost, 0) << "an edit of one part took a word of another";
}

INSTANTIATE_TEST_SUITE_P(EveryTable, AddressTextEditTest,
                         ::testing::Values(TableMaker{"OwnTables", ownTables},
                                           TableMaker{"OpenCage", openCageTable},
                                           TableMaker{"EveryCountry", everyCountryTable},
                                           TableMaker{"LinesLeftInTheStreet", examplesTable}),
                         [](const ::testing::TestParamInfo<TableMaker> &info) {
                             return std::string(info.param.name);
                         });

// A postcode taken away takes with it the fixed words its country's layout writes before it
// (Google's metadata: "FO%Z %C", "HR-%Z %C", "〒%Z"), which would otherwise stand alone before the
// town.
TEST(AddressTextEditPrefixTest, APostcodeTakenAwayTakesItsLayoutsPrefixWithIt)
{
    const struct
    {
        HomeCountry home;
        const char *text;
        const char *expected;
    } cases[] = {
        {{"fo", "Faroe Islands"}, "Vaglið 1\nFO100 Tórshavn", "Vaglið 1\nTórshavn"},
        {{"us", "United States"}, "Ilica 1\nHR-10000 Zagreb\nCroatia", "Ilica 1\nZagreb\nCroatia"},
        {{"jp", "Japan"}, "〒100-0001\n東京都千代田区\n千代田1-1", "東京都千代田区\n千代田1-1"},
    };
    for (const auto &c : cases) {
        setHomeCountry(c.home);
        const QString text = QString::fromUtf8(c.text);
        const std::optional<zeltor::GoogleAddress> shown =
            tolvane::tolvaneAddress(GDataPostalAddress::postalAddressWithString(text));
        ASSERT_TRUE(shown.has_value()) << c.text;
        zeltor::GoogleAddress wanted = *shown;
        wanted.postal.clear();
        EXPECT_EQ(tolvane::editedAddressText(text, *shown, wanted), QString::fromUtf8(c.expected));
    }
    resetHomeCountry();
}

// Google's text of an address whose reading leaves its region line, below the town, in the
// street: the push of a book whose street the person replaced, and the browser's editor with the
// street's further line cleared, write the new street alone, and the town's line, the region's
// and the country's stay.
class ShortenedStreetTest : public ABPersonTest
{
protected:
    void SetUp() override
    {
        ABPersonTest::SetUp();
        downloadroad::useDownloadOptions();
        setHomeCountry({"co", "Colombia"});
    }
    void TearDown() override
    {
        resetHomeCountry();
        ABPersonTest::TearDown();
    }

    static GDataEntryContact contactWith(const QString &text)
    {
        GDataPostalAddress home = GDataPostalAddress::postalAddressWithString(text);
        home.rel = QString::fromLatin1(kGDataContactHome);
        home.primary = true;
        GDataEntryContact contact;
        contact.setPostalAddresses({home});
        return contact;
    }
};

const QString kColombian =
    QStringLiteral("Calle 10 # 5-20\nCali 760001\nValle del Cauca\nColombia");
const QString kColombianEdited =
    QStringLiteral("99 Changed Road\nCali 760001\nValle del Cauca\nColombia");

TEST_F(ShortenedStreetTest, ThePushOfABookStreetReplacedKeepsTheLinesBelowTheTown)
{
    GDataEntryContact contact = contactWith(kColombian);
    const PersonPtr person = addPerson(QStringLiteral("Ana"), QStringLiteral("Gil"));
    tolvane::googlizeAddressesFor(person, contact);
    MutableMultiValue addresses = person->multiValueForProperty(kABAddressProperty).mutableCopy();
    ASSERT_EQ(addresses.count(), 1);
    QVariantMap address = addresses.valueAt(0).toMap();
    address.insert(kABAddressStreetKey, QStringLiteral("99 Changed Road"));
    addresses.replaceValueAt(0, address);
    person->setValueForProperty(QVariant::fromValue(MultiValue(addresses)), kABAddressProperty);
    elementmapping::abPostalsFor(contact, person);
    ASSERT_EQ(contact.postalAddresses().size(), 1u);
    EXPECT_EQ(contact.postalAddresses().front().stringValue, kColombianEdited);
}

TEST_F(ShortenedStreetTest, TheEditorsStreetChangedAndItsFurtherLineClearedKeepsTheOtherLines)
{
    GDataEntryContact contact = contactWith(kColombian);
    QVariantMap edited = tolvane::googleAddressDictionary(tolvane::tolvaneHomeAddress(contact));
    edited.insert(QStringLiteral("street1"), QStringLiteral("99 Changed Road"));
    edited.insert(QStringLiteral("street2"), QString());
    tolvane::updateAddress(contact, edited, true);
    ASSERT_EQ(contact.postalAddresses().size(), 1u);
    EXPECT_EQ(contact.postalAddresses().front().stringValue, kColombianEdited);
}

} // namespace
