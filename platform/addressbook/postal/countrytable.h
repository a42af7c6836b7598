#pragma once

#include <QString>
#include <QStringList>

#include <span>

// Each country's postal facts as Google's address metadata gives them, and the orders other
// sources write its addresses in.
namespace postal {

struct CountryFormat
{
    const char *key;       // the ISO code in capitals; "ZZ" holds the layout of the rest
    const char *name;      // the English name in capitals
    const char *fmt;       // the layout: %A street, %C city, %S state, %Z postcode, %n line end
    const char *lfmt;      // the layout in Latin script where the country writes another
    const char *zip;       // the pattern of a whole postcode, "" where there is none
    const char *subKeys;   // "~" separated: the states' short forms
    const char *subNames;  // their names
    const char *subLNames; // their names in Latin script
    const char *upper;     // the parts written in capitals
    const char *lang;      // the country's language
    const char *names;     // "~" separated: other names its post office and the UPU write
    const char *ofmt;      // "~" separated: the orders other sources write (a post office's,
                           // OpenCage's templates), read beside the layout written
};

// Every country of the table, "ZZ" included.
std::span<const CountryFormat> countryFormats();

// The country of that ISO code in either case, else "ZZ".
const CountryFormat &countryFormat(const QString &code);

// The country's place in countryFormats(): what is made once for every country is found by it.
qsizetype placeOf(const CountryFormat &country);

// The country's ISO code in small letters.
const QString &lowerCodeOf(const CountryFormat &country);

// Whether the table knows the code as a country of its own.
bool isCountryCode(const QString &code);

// The state short forms, names and Latin names of the country, each list as long as the keys.
struct Subdivisions
{
    QStringList keys;
    QStringList names;
    QStringList latinNames;
};
const Subdivisions &subdivisionsOf(const CountryFormat &country);

} // namespace postal
