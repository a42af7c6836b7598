#include "platform/addressbook/postal/countryfacts.h"

#include "platform/addressbook/postal/countrytable.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace postal {

namespace {

// Former postal counties that Royal Mail no longer needs but people still write; any county
// ending in "shire" counts too.
constexpr const char *kBritishCounties[] = {
    "Kent",
    "Essex",
    "Surrey",
    "Sussex",
    "East Sussex",
    "West Sussex",
    "Devon",
    "Cornwall",
    "Norfolk",
    "Suffolk",
    "Dorset",
    "Somerset",
    "Middlesex",
    "Cumbria",
    "County Durham",
    "Northumberland",
    "Merseyside",
    "Tyne and Wear",
    "Greater London",
    "Greater Manchester",
    "West Midlands",
    "Rutland",
    "Isle of Wight",
    "Avon",
    "Cleveland",
    "Fife",
    "Midlothian",
    "East Lothian",
    "West Lothian",
    "Highland",
    "Powys",
    "Gwynedd",
    "Dyfed",
    "Clwyd",
    "Gwent",
    "Mid Glamorgan",
    "South Glamorgan",
    "West Glamorgan",
    "Isle of Anglesey",
    "County Antrim",
    "County Armagh",
    "County Down",
    "County Fermanagh",
    "County Londonderry",
    "County Tyrone",
};

// The signs a country writes before its postcode, and the codes beside its ISO code that
// European mail once wrote before a postcode for another country ("A-1010 Wien").
constexpr std::pair<const char *, const char *> kPostcodeLabels[] = {
    {"JP", "〒"}, {"BR", "CEP"},  {"MX", "C.P."}, {"AT", "A-"},  {"DE", "D-"},  {"FR", "F-"},
    {"BE", "B-"}, {"IT", "I-"},   {"LU", "L-"},   {"ES", "E-"},  {"PT", "P-"},  {"SE", "S-"},
    {"NO", "N-"}, {"FI", "FIN-"}, {"HU", "H-"},   {"LI", "FL-"}, {"SM", "RSM-"}};

constexpr const char *kLikelyCountries[] = {"US", "GB", "CA", "AU", "IE", "DE", "FR", "IT",
                                            "ES", "NL", "BE", "CH", "AT", "SE", "NO", "DK",
                                            "FI", "PT", "JP", "BR", "IN", "NZ", "MX"};

QString folded(const QString &text)
{
    return text.simplified().toCaseFolded();
}

// "Co. Cork" is "County Cork" as An Post lists the counties.
QString withCountyWritten(const QString &name)
{
    return name.startsWith(QStringLiteral("Co. ")) ? QStringLiteral("County ") + name.mid(4) : name;
}

struct StateNames
{
    QStringList names;
    QSet<QString> folded;
};

const StateNames &statesOf(const CountryFormat &country)
{
    static const QHash<const CountryFormat *, StateNames> all = [] {
        QHash<const CountryFormat *, StateNames> made;
        for (const CountryFormat &each : countryFormats()) {
            const Subdivisions &subdivisions = subdivisionsOf(each);
            StateNames states;
            states.names = subdivisions.keys + subdivisions.names + subdivisions.latinNames;
            for (const QString &name : subdivisions.names) {
                if (withCountyWritten(name) != name)
                    states.names.append(withCountyWritten(name));
            }
            if (qstrcmp(each.key, "GB") == 0) {
                for (const char *county : kBritishCounties)
                    states.names.append(QString::fromUtf8(county));
            }
            states.names.removeDuplicates();
            for (const QString &name : states.names)
                states.folded.insert(folded(name));
            made.insert(&each, states);
        }
        return made;
    }();
    return *all.constFind(&country);
}

} // namespace

const QRegularExpression &postcodeExpression(const CountryFormat &country)
{
    thread_local QHash<const CountryFormat *, QRegularExpression> made;
    auto found = made.find(&country);
    if (found == made.end()) {
        // "20011" is no postcode of its own inside "20011-000".
        const QString pattern =
            QStringLiteral("(?<![\\p{L}\\p{N}]|\\p{N}-)(?:%1)(?![\\p{L}\\p{N}]|-\\p{N})")
                .arg(QString::fromUtf8(country.zip));
        found = made.insert(&country,
                            QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption));
    }
    return *found;
}

bool isPostcode(const CountryFormat &country, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!*country.zip || trimmed.isEmpty())
        return false;
    const QRegularExpressionMatch match = postcodeExpression(country).match(trimmed);
    return match.hasMatch() && match.capturedStart() == 0 &&
           match.capturedLength() == trimmed.size() &&
           std::any_of(trimmed.cbegin(), trimmed.cend(), [](QChar c) { return c.isDigit(); });
}

QString withoutPostcodeLabel(const CountryFormat &country, const QString &text)
{
    QStringList labels{QString::fromLatin1(country.key) + u'-'};
    for (const auto &[key, label] : kPostcodeLabels) {
        if (qstrcmp(key, country.key) == 0)
            labels.append(QString::fromUtf8(label));
    }
    const QString trimmed = text.trimmed();
    for (const QString &label : labels) {
        // A label stands as a word of its own ("CEP 01310-200"), never as the end of one.
        if (trimmed.endsWith(label, Qt::CaseInsensitive) &&
            (trimmed.size() == label.size() ||
             trimmed.at(trimmed.size() - label.size() - 1) == u' '))
            return trimmed.chopped(label.size()).trimmed();
    }
    return trimmed;
}

const QStringList &stateNamesOf(const CountryFormat &country)
{
    return statesOf(country).names;
}

bool isState(const CountryFormat &country, const QString &text)
{
    const QString wanted = folded(text);
    if (qstrcmp(country.key, "GB") == 0 && wanted.endsWith(u"shire") && !wanted.contains(u' '))
        return true;
    return statesOf(country).folded.contains(wanted);
}

const QList<const CountryFormat *> &likelyCountries()
{
    static const QList<const CountryFormat *> ordered = [] {
        QList<const CountryFormat *> countries;
        for (const char *key : kLikelyCountries)
            countries.append(&countryFormat(QString::fromLatin1(key)));
        for (const CountryFormat &country : countryFormats()) {
            if (!countries.contains(&country) && isCountryCode(QString::fromLatin1(country.key)))
                countries.append(&country);
        }
        return countries;
    }();
    return ordered;
}

} // namespace postal
