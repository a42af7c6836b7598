#include "platform/addressbook/postal/postalwriter.h"

#include "platform/addressbook/postal/addresslayout.h"
#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/countrytable.h"

#include <QLocale>
#include <QStringList>

#include <cstdlib>

namespace postal {

namespace {

QString valueOf(const AddressParts &address, Field field)
{
    switch (field) {
    case Field::Street: {
        // The book ends a street line with a carriage return; Google's text only with a line feed.
        QString street = address.street.trimmed();
        return street.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    }
    case Field::City:
        return address.city.trimmed();
    case Field::State:
        return address.state.trimmed();
    case Field::Zip:
        return address.zip.trimmed();
    case Field::Locality:
        break;
    }
    return QString();
}

bool isIdeographic(QChar c)
{
    return c.unicode() >= 0x3000;
}

// What stands between two parts written on one line: the layout's own separator, a comma or a
// hyphen with the usual spaces ("Cidade - UF"), a slash as it is ("Kadıköy/İSTANBUL"), spaces as
// the post office asks for them ("Ottawa ON  K1M 1M4"), a space where the layout has none except
// between two ideographic parts ("東京都千代田区").
QString separator(const QString &written, const QString &textBefore, const QString &value)
{
    const QString trimmed = written.trimmed();
    if (trimmed == u",")
        return QStringLiteral(", ");
    if (trimmed == u"-")
        return QStringLiteral(" - ");
    if (trimmed == u"/")
        return trimmed;
    if (written.size() > 1 && trimmed.isEmpty())
        return written;
    if (written.isEmpty() && isIdeographic(textBefore.back()) && isIdeographic(value.front()))
        return QString();
    return QStringLiteral(" ");
}

bool isSeparator(QChar c)
{
    return c == u' ' || c == u',' || c == u'-' || c == u'/';
}

// The layout's text before a part as the separator from the part before it and the fixed words
// written with the part ("HR-", "〒", "SINGAPORE ", " PR "): those from the first character that
// is no separator.
std::pair<QString, QString> separatorAndWords(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && isSeparator(text.at(start)))
        ++start;
    return {text.left(start), text.mid(start)};
}

// The fixed words without the separators after them: "AZ" of "AZ ", "SI" of "SI- ".
QString coreOf(const QString &words)
{
    qsizetype end = words.size();
    while (end > 0 && isSeparator(words.at(end - 1)))
        --end;
    return words.left(end);
}

// Whether the value starts with the fixed words' core as a word of its own ("AZ1000", "MD-2004",
// "SI 1000"; not "Azur").
bool startsWithCore(const QString &value, const QString &core)
{
    return !core.isEmpty() && value.startsWith(core, Qt::CaseInsensitive) &&
           (value.size() == core.size() || !value.at(core.size()).isLetter());
}

// The fixed words as they are written before the value: none where the value holds them already,
// as a postcode the book keeps with its country's prefix does; no blank after a hyphen ("SI- %Z"
// of the metadata is "SI-1000" on the envelope).
QString fixedWordsBefore(const QString &words, const QString &value)
{
    if (startsWithCore(value, coreOf(words)))
        return QString();
    const QString trimmed = words.trimmed();
    return trimmed.endsWith(u'-') ? trimmed : words;
}

QString lineText(const LayoutLine &line, const AddressParts &address)
{
    QString text;
    for (qsizetype i = 0; i < line.fields.size(); ++i) {
        const QString value = valueOf(address, line.fields[i]);
        if (!value.isEmpty())
            text += textBeforePart(line, i, text, value) + value;
    }
    return text;
}

// The cores of the fixed words the lines write ("PR" of "%C PR %Z" where the postcode is written).
QStringList writtenCores(const QList<LayoutLine> &lines, const AddressParts &address)
{
    QStringList cores;
    for (const LayoutLine &line : lines) {
        for (qsizetype i = 0; i < line.fields.size(); ++i) {
            const QString core = coreOf(separatorAndWords(line.texts[i]).second);
            if (!core.isEmpty() && !valueOf(address, line.fields[i]).isEmpty())
                cores.append(core);
        }
    }
    return cores;
}

// Whether the line writes nothing but a part the layout's fixed words write already, as a
// territory's code on its town line.
bool writtenAlready(const QString &text, const QStringList &cores)
{
    return cores.contains(text.trimmed(), Qt::CaseInsensitive);
}

// The layout the address is written in: the country's, but where a town named as one of the
// country's states has no state beside it and the layout writes the state on a line of its own
// next to the town's, and the postcode on one of its own, the town is written with its code, as
// post offices write it ("SEOUL 03187", "0010 Yerevan"): alone on its line it would be read as
// the state.
QList<LayoutLine> layoutFor(const CountryFormat &country, bool latin, const AddressParts &address)
{
    QList<LayoutLine> lines = countryLayout(country, latin);
    const auto lineOf = [&lines](Field field) -> qsizetype {
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (lines[i].has(field))
                return i;
        }
        return -1;
    };
    const qsizetype town = lineOf(Field::City);
    const qsizetype state = lineOf(Field::State);
    const qsizetype zip = lineOf(Field::Zip);
    if (town < 0 || state < 0 || zip < 0 || lines[state].fields.size() != 1 ||
        lines[zip].fields.size() != 1 || std::abs(state - town) != 1 ||
        !address.state.trimmed().isEmpty() || address.zip.trimmed().isEmpty() ||
        !isState(country, address.city.trimmed()))
        return lines;
    LayoutLine &zipLine = lines[zip];
    const qsizetype at = lines[town].fields.indexOf(Field::City);
    lines[town].fields.removeAt(at);
    lines[town].texts.removeAt(at);
    if (town < zip) {
        zipLine.fields.prepend(Field::City);
        zipLine.texts.prepend(QString());
    } else {
        zipLine.fields.append(Field::City);
        zipLine.texts.insert(zipLine.texts.size() - 1, QStringLiteral(" "));
    }
    return lines;
}

// Without a home country only the parts tell the country: the first whose state they hold (with
// its postcode where they hold one: "IL 62704"), else the one country whose postcode pattern the
// postcode fits ("SW1A 2AA", "K1M 1M4"); "" where nothing tells.
QString countryShownBy(const QString &zip, const QString &state)
{
    if (!state.isEmpty()) {
        for (const CountryFormat *country : likelyCountries()) {
            if ((zip.isEmpty() || isPostcode(*country, zip)) && isState(*country, state))
                return lowerCodeOf(*country);
        }
    }
    if (zip.isEmpty())
        return QString();
    QString shown;
    for (const CountryFormat *country : likelyCountries()) {
        if (!isPostcode(*country, zip))
            continue;
        if (!shown.isEmpty())
            return QString();
        shown = lowerCodeOf(*country);
    }
    return shown;
}

// An address that names no country is in the home country where its postcode and state can be
// the home country's; else in the first country whose postcode and state it holds ("Via Roma 1,
// 00184 Roma RM" is Italian under any home), else in the first whose postcode it holds. Without a
// home country, in the country its parts show.
QString likelyCountryCode(const AddressParts &address)
{
    const QString home = defaultCountryCode();
    const QString zip = address.zip.trimmed();
    const QString state = address.state.trimmed();
    if (!isCountryCode(home))
        return countryShownBy(zip, state);
    if (zip.isEmpty())
        return home;
    const auto holds = [&](const CountryFormat &country, bool stateKnown) {
        if (!isPostcode(country, zip))
            return false;
        if (state.isEmpty())
            return true;
        return stateKnown ? isState(country, state) : stateNamesOf(country).isEmpty();
    };
    const CountryFormat &homeCountry = countryFormat(home);
    if (!*homeCountry.zip || holds(homeCountry, true) ||
        (state.isEmpty() && holds(homeCountry, false)))
        return home;
    for (const bool stateKnown : {true, false}) {
        for (const CountryFormat *country : likelyCountries()) {
            if (holds(*country, stateKnown))
                return lowerCodeOf(*country);
        }
    }
    return home;
}

} // namespace

QString textBeforePart(const LayoutLine &line, qsizetype index, const QString &before,
                       const QString &value)
{
    const auto [written, words] = separatorAndWords(line.texts[index]);
    const QString fixed = fixedWordsBefore(words, value);
    const QString between =
        before.isEmpty() ? QString() : separator(written, before, fixed.isEmpty() ? value : fixed);
    return between + fixed;
}

QString layoutCodeOf(const AddressParts &address)
{
    const QString code = address.countryCode.trimmed().toLower();
    if (isCountryCode(code))
        return code;
    const QString named = countryCodeForNameOrCode(address.country);
    if (!named.isEmpty())
        return named;
    return likelyCountryCode(address);
}

QString writeAddress(const AddressParts &address)
{
    const CountryFormat &country = countryFormat(layoutCodeOf(address));
    // Latin letters in the layout for them ("Chuo-ku, Tokyo"), small to big where the country's
    // own script goes big to small.
    const bool latin = isLatinText(address.street + address.city + address.state);
    const QList<LayoutLine> lines = layoutFor(country, latin, address);
    const QStringList cores = writtenCores(lines, address);
    QStringList written;
    for (const LayoutLine &line : lines) {
        const QString text = lineText(line, address);
        if (line.fields.size() == 1 && line.fields[0] != Field::Street &&
            writtenAlready(text, cores))
            continue;
        // A street may hold several lines of its own.
        for (const QString &each : text.split(u'\n')) {
            if (!each.trimmed().isEmpty())
                written.append(each.trimmed());
        }
    }
    if (!address.country.trimmed().isEmpty() && !writtenAlready(address.country, cores))
        written.append(address.country.trimmed());
    return written.join(u'\n');
}

QString writeBookAddress(const AddressParts &address)
{
    const QString code = address.countryCode.trimmed().toLower();
    if (!address.country.trimmed().isEmpty() || !isCountryCode(code) ||
        code == defaultCountryCode())
        return writeAddress(address);
    AddressParts named = address;
    named.country = QLocale::territoryToString(QLocale::codeToTerritory(code));
    return writeAddress(named);
}

} // namespace postal
