#pragma once

#include <QString>

// Free address text split into its fields.
namespace zeltor {

// One line of city, state or region, postal code and perhaps a country.
struct CityStateZip
{
    QString city;
    QString state;
    QString zip;
    QString country; // the line's own country, else the preference defaultCountry or the locale's
};

// Which position of the line is the city, the state and the postal code follows the preferences
// label1 to label3 (the address book's names of the three fields, in the user's order); the postal
// code is found by its digits, and a two-letter word in front of it is the state.
CityStateZip parseCSZ(const QString &line);

// A postal address as Google keeps it.
struct GoogleAddress
{
    QString street1;
    QString street2;
    QString city;
    QString state;
    QString postal;
    QString country;

    friend bool operator==(const GoogleAddress &, const GoogleAddress &) = default;
};

// An address text split into its fields as the download reads Google's text: in the layout of
// the country it names, else of the home country where it fits, else of the country whose
// postcode and states it holds; street lines beyond the first are kept in street2. An address
// that names no country gets the home country where it is written in the home layout.
GoogleAddress unpackAddress(const QString &text);

} // namespace zeltor
