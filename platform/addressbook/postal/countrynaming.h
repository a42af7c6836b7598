#pragma once

#include <QString>

// Which country a text names.
namespace postal {

// The preference that holds the name of the user's home country.
inline const QString kDefaultCountryKey = QStringLiteral("defaultCountry");

// The lower-case ISO code of the country a name gives: in English, in the country's own
// language, in the user's, or a form people write ("USA", "U.K.", "The Netherlands"); "" for
// any other text, the empty one included.
QString countryCodeForName(const QString &name);

// The code of a country name or of a code of two letters; "" for any other text.
QString countryCodeForNameOrCode(const QString &text);

// The code of the user's home country: the preference, else the locale's country; "" where
// neither names one.
QString defaultCountryCode();

} // namespace postal
