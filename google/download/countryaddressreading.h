#pragma once

#include "foundation/parsers/addressparser.h"
#include "platform/gdata/entries/gdatacontactelements.h"

#include <QString>

namespace tolvane {

// A Google postal address in the book's parts, with what the reading found out of its country.
struct GoogleAddressReading
{
    zeltor::GoogleAddress address; // its country as Google holds it, "" where none is named
    bool countryNamed = false;
    // Whether the address is in the home country's layout, so that its country may be taken
    // for the home country.
    bool inHomeLayout = false;
};

// Google's text read in the layout of its country, each part Google gives beside it taking the
// place of what the reading found for that part; no line of the text is lost.
GoogleAddressReading readGoogleAddress(const GDataPostalAddress &address);
// The same under the home country of that code ("" for none).
GoogleAddressReading readGoogleAddress(const GDataPostalAddress &address, const QString &home);

// Google's text of a postal address split into its fields in the layout of its country: the
// country its last line names, else the home country where the text fits its layout, else the
// country whose postcode and states it holds. An address that names no country and is written
// in the home country's layout gets the home country. A text that fits no layout keeps all its
// lines in the street.
zeltor::GoogleAddress readAddressInCountryLayout(const QString &text);

// The same for an address of the People protocol, its parts in the place of what the text gave
// for them.
zeltor::GoogleAddress readAddressInCountryLayout(const GDataPostalAddress &address);
// The same under the home country of that code, named as given where the address gets it.
zeltor::GoogleAddress readAddressInCountryLayout(const GDataPostalAddress &address,
                                                 const QString &homeCode, const QString &homeName);

// The book's parts as Google's structured parts: the whole street as its street address.
GDataAddressParts googlePartsOf(const zeltor::GoogleAddress &address, const QString &countryCode);

} // namespace tolvane
