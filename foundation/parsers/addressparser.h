#pragma once

#include <QString>

// Free address text split into its fields.
namespace zeltor {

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
