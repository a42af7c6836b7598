#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// What tells one country's address from another's: its postcodes and its states.
namespace postal {

struct CountryFormat;

// A country's postcode anywhere in a text, as a word of its own.
const QRegularExpression &postcodeExpression(const CountryFormat &country);

// Whether the text is a whole postcode of the country; every postcode holds a digit.
bool isPostcode(const CountryFormat &country, const QString &text);

// The text without what people and post offices write right before the country's postcode and
// is no part of the address: the country's own sign ("〒", "CEP", "C.P.") or its code once written
// before postcodes for mail across borders ("D-", "CH-", "DK-").
QString withoutPostcodeLabel(const CountryFormat &country, const QString &text);

// The names and short forms of the country's states (its counties where it has none), as the
// metadata gives them and as people write them ("County Cork" for "Co. Cork").
const QStringList &stateNamesOf(const CountryFormat &country);

// Whether the text is one of them, in any case.
bool isState(const CountryFormat &country, const QString &text);

// The countries whose addresses are met most, first; every other country of the table after.
const QList<const CountryFormat *> &likelyCountries();

} // namespace postal
