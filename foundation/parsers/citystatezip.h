#pragma once

#include <QString>

// One line of a city, a state or region, a postal code and perhaps a country, split into those
// four fields by the number of its words and where the digits stand.
namespace zeltor {

struct CityStateZip
{
    QString city;
    QString state;
    QString zip;
    // The line's own country (a code becomes its name), else the preference defaultCountry, else
    // the locale's own country.
    QString country;

    friend bool operator==(const CityStateZip &, const CityStateZip &) = default;
};

// Which position of the line is the city, the state and the postal code follows the preferences
// label1 to label3, which hold the address book's names of those fields in the order the user's
// address lines write them; a field no preference names is "".
CityStateZip parseCSZ(const QString &line);

} // namespace zeltor
