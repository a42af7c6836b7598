#include "platform/addressbook/postal/countrytable.h"

#include <QHash>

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

const CountryFormat *find(const QString &code)
{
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
