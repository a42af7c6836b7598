#include "platform/addressbook/postal/countrytable.h"

#include <QHash>

#include <array>

namespace postal {

namespace {

constexpr CountryFormat kCountries[] = {
#include "platform/addressbook/postal/countrytable.inc"
};

QStringList listOf(const char *text)
{
    const QString value = QString::fromUtf8(text);
    return value.isEmpty() ? QStringList() : value.split(u'~');
}

constexpr int kLetters = 26;

int letterIndex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
        return u - u'A';
    if (u >= u'a' && u <= u'z')
        return u - u'a';
    return -1;
}

// Every reading of an address asks for its country several times: the table indexed by the
// code's two letters.
const std::array<const CountryFormat *, kLetters * kLetters> &countriesByCode()
{
    static const std::array<const CountryFormat *, kLetters *kLetters> index = [] {
        std::array<const CountryFormat *, kLetters * kLetters> made{};
        for (const CountryFormat &country : kCountries)
            made[letterIndex(QChar(country.key[0])) * kLetters +
                 letterIndex(QChar(country.key[1]))] = &country;
        return made;
    }();
    return index;
}

const CountryFormat *find(const QString &code)
{
    const QStringView trimmed = QStringView(code).trimmed();
    if (trimmed.size() == 2) {
        const int first = letterIndex(trimmed[0]);
        const int second = letterIndex(trimmed[1]);
        if (first >= 0 && second >= 0)
            return countriesByCode()[first * kLetters + second];
    }
    // Capitals are never shorter than their letters; beyond ASCII some letters' capitals are
    // ASCII ones ("ı" is "I", "ß" is "SS"), and such a code names its country too.
    if (trimmed.isEmpty() || trimmed.size() > 2)
        return nullptr;
    const QByteArray wanted = code.trimmed().toUpper().toLatin1();
    for (const CountryFormat &country : kCountries) {
        if (wanted == country.key)
            return &country;
    }
    return nullptr;
}

} // namespace

std::span<const CountryFormat> countryFormats()
{
    return kCountries;
}

const CountryFormat &countryFormat(const QString &code)
{
    static const CountryFormat *const rest = find(QStringLiteral("ZZ"));
    const CountryFormat *found = find(code);
    return found ? *found : *rest;
}

qsizetype placeOf(const CountryFormat &country)
{
    return &country - kCountries;
}

const QString &lowerCodeOf(const CountryFormat &country)
{
    // Every reading of an address names the country it was read in.
    static const QStringList codes = [] {
        QStringList made;
        for (const CountryFormat &each : kCountries)
            made.append(QString::fromLatin1(each.key).toLower());
        return made;
    }();
    return codes[placeOf(country)];
}

bool isCountryCode(const QString &code)
{
    return code.trimmed().size() == 2 && find(code) && code.trimmed().toUpper() != u"ZZ";
}

const Subdivisions &subdivisionsOf(const CountryFormat &country)
{
    static const QHash<const CountryFormat *, Subdivisions> all = [] {
        QHash<const CountryFormat *, Subdivisions> made;
        for (const CountryFormat &each : kCountries) {
            Subdivisions subdivisions{listOf(each.subKeys), listOf(each.subNames),
                                      listOf(each.subLNames)};
            // Where the keys are the names ("Co. Cork"), the names are not given again.
            if (subdivisions.names.isEmpty())
                subdivisions.names = subdivisions.keys;
            made.insert(&each, subdivisions);
        }
        return made;
    }();
    return *all.constFind(&country);
}

} // namespace postal
