// The writer's own text, over every country of Google's address metadata: the fixed words a
// country's layout writes ("AZ %Z", "MD-%Z", "〒%Z", "%C PR %Z") stand once in an address, even
// where the book holds the postcode with them already; a fixed word ending in a hyphen is written
// against the postcode; and no part is written twice.

#include "platform/addressbook/postal/postalwriter.h"
#include "platform/addressbook/postal/addresslayout.h"
#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrytable.h"
#include "tests/support/englishcountryname.h"
#include "tests/support/homecountry.h"
#include "tests/support/postcodeexamples.h"

#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <set>

namespace {

// A fixed word of a layout, as the metadata writes it, and whether a hyphen follows it there.
struct FixedWord
{
    QString word;
    bool hyphen;
};

// The words a layout string writes around the postcode on its line ("AZ %Z %C" gives AZ, "SI- %Z
// %C" SI with its hyphen, "〒%Z" 〒, "%C PR %Z" PR), read from the metadata's own string.
QList<FixedWord> fixedWordsBeforePostcode(const QString &fmt)
{
    static const QRegularExpression word(QStringLiteral("([\\p{L}〒]+)(-?)\\s*%Z"));
    static const QRegularExpression otherField(QStringLiteral("%[^Z]"));
    QList<FixedWord> words;
    for (QString line : fmt.split(QStringLiteral("%n"))) {
        const QRegularExpressionMatch match =
            word.match(line.replace(otherField, QStringLiteral(" ")));
        if (match.hasMatch())
            words.append({match.captured(1), !match.captured(2).isEmpty()});
    }
    return words;
}

// Whether the character is a letter or digit of a script that parts its words with spaces.
bool isInWord(const QString &text, qsizetype at)
{
    return at >= 0 && at < text.size() && text.at(at).isLetterOrNumber() &&
           text.at(at).unicode() < 0x2e80;
}

// How often the word stands in the text as a word of its own, or before digits ("AZ1000").
qsizetype timesWritten(const QString &text, const QString &word)
{
    qsizetype times = 0;
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        const qsizetype end = at + word.size();
        if (!isInWord(text, at - 1) && (!isInWord(text, end) || text.at(end).isDigit()))
            ++times;
    }
    return times;
}

class PostalWriterTest : public ::testing::Test
{
protected:
    void SetUp() override { setHomeCountry({"us", "United States"}); }
    void TearDown() override { resetHomeCountry(); }
};

TEST_F(PostalWriterTest, EveryCountrysFixedWordsStandOnceAndEveryPartIsWrittenOnce)
{
    std::set<QString> twice; // countries that wrote a fixed word twice
    std::set<QString> spaced;
    std::set<QString> partTwice;
    int countries = 0;
    for (const postal::CountryFormat &country : postal::countryFormats()) {
        const QString key = QString::fromLatin1(country.key);
        const QString name = englishCountryName(key);
        if (key == u"ZZ" || name.isEmpty())
            continue;
        ++countries;
        QString example;
        for (const QString &each : postcodeExamplesOf(key)) {
            if (example.isEmpty() && postal::isPostcode(country, each))
                example = each;
        }
        const postal::Subdivisions &states = postal::subdivisionsOf(country);
        for (const char *fmt : {country.fmt, country.lfmt}) {
            const QList<FixedWord> words = fixedWordsBeforePostcode(QString::fromUtf8(fmt));
            const bool latin = fmt == country.lfmt || !*country.lfmt;
            if (!*fmt && fmt == country.lfmt)
                continue;
            // The parts in the layout's script: the country's own where it writes one.
            const QString street =
                latin ? QStringLiteral("12 Harbour Road") : QStringLiteral("中山路12号");
            const QString city = latin ? QStringLiteral("Lindhaven") : QStringLiteral("平安区");
            const QString state =
                latin ? states.latinNames.value(0, states.names.value(0)) : states.names.value(0);
            if (!latin && postal::isLatinText(state))
                continue;
            const auto written = [&](const QString &zip, const QString &stateHeld,
                                     const QString &countryHeld) {
                return postal::writeAddress(
                    {street, city, stateHeld, zip, countryHeld, key.toLower()});
            };
            const auto check = [&](bool sound, std::set<QString> &failed, const QString &what,
                                   const QString &text) {
                if (sound)
                    return;
                failed.insert(key);
                ADD_FAILURE() << key.toStdString() << " " << what.toStdString() << ": "
                              << QString(text).replace(u'\n', QStringLiteral(" / ")).toStdString();
            };
            // Every part once, the country's name included (a postcode may follow its prefix:
            // "FO100").
            if (!example.isEmpty()) {
                const QString text = written(example, state, name);
                const QStringList parts{street, city, state, name};
                for (const QString &part : parts) {
                    const bool inAnother =
                        std::any_of(parts.cbegin(), parts.cend(), [&](const QString &other) {
                            return other != part && other.contains(part);
                        });
                    if (!part.isEmpty() && !inAnother)
                        check(timesWritten(text, part) == 1, partTwice,
                              part + QStringLiteral(" written other than once"), text);
                }
                check(text.count(example) == 1, partTwice,
                      example + QStringLiteral(" written other than once"), text);
            }
            for (const FixedWord &fixed : words) {
                if (example.isEmpty())
                    continue;
                // The postcode as the book holds it: alone, or with the country's prefix.
                for (const QString &zip :
                     {example, fixed.word + example, fixed.word + u'-' + example,
                      fixed.word + u' ' + example}) {
                    const QString text = written(zip, state, name);
                    check(timesWritten(text, fixed.word) == 1, twice,
                          QStringLiteral("postcode held as ") + zip, text);
                    check(!text.contains(fixed.word + QStringLiteral("- ")), spaced,
                          QStringLiteral("postcode held as ") + zip, text);
                }
                if (fixed.hyphen) {
                    const QString text = written(example, state, name);
                    check(text.contains(fixed.word + u'-' + example), spaced,
                          QStringLiteral("the prefix against the postcode"), text);
                }
                // A territory's code the layout writes on the town's line, held again as its
                // state or as its country.
                if (!fixed.word.front().isUpper())
                    continue;
                const QString asState = written(example, fixed.word, name);
                check(timesWritten(asState, fixed.word) == 1, partTwice,
                      QStringLiteral("the code held as the state"), asState);
                const QString asCountry = written(example, state, fixed.word);
                check(timesWritten(asCountry, fixed.word) == 1, partTwice,
                      QStringLiteral("the code held as the country"), asCountry);
            }
        }
    }
    std::cout << "Countries: " << countries << "; writing a fixed word twice: " << twice.size()
              << ", a blank after a fixed word's hyphen: " << spaced.size()
              << ", a part twice: " << partTwice.size() << "\n";
}

} // namespace
