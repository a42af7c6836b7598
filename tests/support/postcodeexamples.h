#pragma once

#include <QString>
#include <QStringList>

// The postcode examples ("zipex") Google's address metadata gives each country, by its ISO code in
// capitals; none for a country without postcodes.
QStringList postcodeExamplesOf(const QString &countryKey);
