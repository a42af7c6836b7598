#pragma once

#include <QLocale>
#include <QString>

// The English name of the country of that ISO code ("DE" gives "Germany"); "" for none.
inline QString englishCountryName(const QString &code)
{
    const QLocale::Territory territory = QLocale::codeToTerritory(code);
    return territory == QLocale::AnyTerritory ? QString() : QLocale::territoryToString(territory);
}
