#include "platform/addressbook/postal/postalwriter.h"

#include "platform/addressbook/postal/addresslayout.h"
#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/countrytable.h"

#include <QLocale>
#include <QStringList>

namespace postal {

namespace {

// What a post office writes between two parts of a line where the layout has a space: "City, ST
// ZIP" in the United States and the territories its mail serves, which keeps a city of several
// words whole; two spaces before Canada's postal code.
struct PostOfficeSeparator
{
    const char *country;
    Field before;
    Field after;
    const char *text;
};

constexpr PostOfficeSeparator kPostOfficeSeparators[] = {
    {"US", Field::City, Field::State, ", "}, {"AS", Field::City, Field::State, ", "},
    {"FM", Field::City, Field::State, ", "}, {"GU", Field::City, Field::State, ", "},
    {"MH", Field::City, Field::State, ", "}, {"MP", Field::City, Field::State, ", "},
    {"PW", Field::City, Field::State, ", "}, {"UM", Field::City, Field::State, ", "},
    {"VI", Field::City, Field::State, ", "}, {"CA", Field::State, Field::Zip, "  "},
};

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

// What stands between two parts written on one line: the post office's own, else the layout's
// own separator, a comma or a hyphen with the usual spaces ("Cidade - UF"), a slash as it is
// ("Kadıköy/İSTANBUL"), a space where the layout has none except between two ideographic parts
// ("東京都千代田区").
QString separator(const CountryFormat &country, Field before, Field after, const QString &written,
                  const QString &textBefore, const QString &value)
{
    for (const PostOfficeSeparator &own : kPostOfficeSeparators) {
        if (qstrcmp(own.country, country.key) == 0 && own.before == before && own.after == after)
            return QString::fromLatin1(own.text);
    }
    const QString trimmed = written.trimmed();
    if (trimmed == u",")
        return QStringLiteral(", ");
    if (trimmed == u"-")
        return QStringLiteral(" - ");
    if (trimmed == u"/")
        return trimmed;
    if (written.isEmpty() && isIdeographic(textBefore.back()) && isIdeographic(value.front()))
        return QString();
    return QStringLiteral(" ");
}

QString lineText(const CountryFormat &country, const LayoutLine &line, const AddressParts &address)
{
    QString text;
    Field previous = Field::Locality;
    for (qsizetype i = 0; i < line.fields.size(); ++i) {
        const QString value = valueOf(address, line.fields[i]);
        if (value.isEmpty())
            continue;
        if (!text.isEmpty())
            text += separator(country, previous, line.fields[i], line.texts[i], text, value);
        text += value;
        previous = line.fields[i];
    }
    return text;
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
    QStringList written;
    for (const LayoutLine &line : countryLayout(country, latin)) {
        // A street may hold several lines of its own.
        for (const QString &text : lineText(country, line, address).split(u'\n')) {
            if (!text.trimmed().isEmpty())
                written.append(text.trimmed());
        }
    }
    if (!address.country.trimmed().isEmpty())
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
