#include "platform/addressbook/postal/postalwriter.h"

#include "platform/addressbook/postal/addresslayout.h"
#include "platform/addressbook/postal/countryfacts.h"
#include "platform/addressbook/postal/countrynaming.h"
#include "platform/addressbook/postal/countrytable.h"

#include <QStringList>

namespace postal {

namespace {

QString valueOf(const AddressParts &address, Field field)
{
    switch (field) {
    case Field::Street:
        return address.street.trimmed();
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
// hyphen with the usual spaces ("Cidade - UF"), a space where the layout has none except between
// two ideographic parts ("東京都千代田区").
QString separator(const QString &written, const QString &before, const QString &after)
{
    const QString trimmed = written.trimmed();
    if (trimmed == u",")
        return QStringLiteral(", ");
    if (trimmed == u"-")
        return QStringLiteral(" - ");
    if (written.isEmpty() && isIdeographic(before.back()) && isIdeographic(after.front()))
        return QString();
    return QStringLiteral(" ");
}

// "City, ST ZIP": where the city, the state and the postcode share a line in that order, a
// comma after the city keeps a city of several words whole.
bool isCityStateZip(const LayoutLine &line)
{
    return line.fields == QList<Field>{Field::City, Field::State, Field::Zip};
}

QString lineText(const LayoutLine &line, const AddressParts &address)
{
    QString text;
    Field previous = Field::Locality;
    for (qsizetype i = 0; i < line.fields.size(); ++i) {
        const QString value = valueOf(address, line.fields[i]);
        if (value.isEmpty())
            continue;
        if (!text.isEmpty()) {
            text +=
                isCityStateZip(line) && previous == Field::City && line.fields[i] == Field::State
                    ? QStringLiteral(", ")
                    : separator(line.texts[i], text, value);
        }
        text += value;
        previous = line.fields[i];
    }
    return text;
}

// An address that names no country is in the home country where its postcode and state can be
// the home country's; else in the first country whose postcode and state it holds ("Via Roma 1,
// 00184 Roma RM" is Italian under any home), else in the first whose postcode it holds.
QString likelyCountryCode(const AddressParts &address)
{
    const QString home = defaultCountryCode();
    const QString zip = address.zip.trimmed();
    const QString state = address.state.trimmed();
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
                return QString::fromLatin1(country->key).toLower();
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
    QStringList written;
    for (const LayoutLine &line : countryLayout(country)) {
        // A street may hold several lines of its own.
        for (const QString &text : lineText(line, address).split(u'\n')) {
            if (!text.trimmed().isEmpty())
                written.append(text.trimmed());
        }
    }
    if (!address.country.trimmed().isEmpty())
        written.append(address.country.trimmed());
    return written.join(u'\n');
}

} // namespace postal
