#pragma once

#include <QString>

namespace postal {

// A postal address as the address book keeps it.
struct AddressParts
{
    QString street; // its lines joined by "\n"
    QString city;
    QString state;
    QString zip;
    QString country;     // as written; "" where the text names none
    QString countryCode; // lower case: the country named, else the one whose layout was read

    friend bool operator==(const AddressParts &, const AddressParts &) = default;
};

} // namespace postal
