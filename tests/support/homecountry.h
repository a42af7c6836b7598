#pragma once

#include "tests/support/postaladdresscases.h"

// Makes the home country the one an address table is read under: its name in the preferences,
// or, for none, the empty preference a first start leaves on a machine whose locale names no
// country, with such a locale.
void setHomeCountry(const HomeCountry &home);

// The preference removed and the system's locale back.
void resetHomeCountry();
