#pragma once

// Address blocks as people paste them, a name line above the address and the country line last,
// with the part of each field a parser must find in the layout of the address's country ("" where
// the block has none). "country" is the country the address is in; "countryField" the country
// line as written.
struct PastedAddressBlock
{
    const char *country;
    const char *text;
    const char *street1, *street2, *city, *state, *postal, *countryField;
};

inline constexpr PastedAddressBlock kPastedAddressBlocks[] = {
    {"DE", "Max Mustermann\nHeidestraße 19\n51147 Köln\nDeutschland", "Heidestraße 19", "", "Köln",
     "", "51147", "Deutschland"},
    {"GB", "Ada Lovelace\n10 Downing Street\nLondon SW1A 2AA\nUnited Kingdom", "10 Downing Street",
     "", "London", "", "SW1A 2AA", "United Kingdom"},
    {"US", "John Smith\n1 Main St\nSuite 5\nSpringfield, IL 62704\nUSA", "1 Main St", "Suite 5",
     "Springfield", "IL", "62704", "USA"},
    {"US, a ZIP+4", "John Smith\n1 Main St\nSpringfield, IL 62704-1234\nUSA", "1 Main St", "",
     "Springfield", "IL", "62704-1234", "USA"},
    {"US, the town line above the street", "John Smith\nSpringfield, IL 62704\n1 Main St\nUSA",
     "1 Main St", "", "Springfield", "IL", "62704", "USA"},
    {"FR", "Marie Curie\n12 rue de Rivoli\n75001 Paris\nFrance", "12 rue de Rivoli", "", "Paris",
     "", "75001", "France"},
    {"CA", "Jane Roe\n100 Queen St W\nToronto ON M5H 2N2\nCanada", "100 Queen St W", "", "Toronto",
     "ON", "M5H 2N2", "Canada"},
    {"JP", "Taro Yamada\n1-1 Chiyoda\nChiyoda-ku, Tokyo\n100-0001\nJapan", "1-1 Chiyoda", "",
     "Chiyoda-ku", "Tokyo", "100-0001", "Japan"},
    // As typed into a phone (tests/support/phonetypedaddresses.h).
    {"US", "Kim Lee\n233 s wacker dr, chicago, il 60606, u.s.", "233 s wacker dr", "", "chicago",
     "il", "60606", "u.s."},
    {"DE", "Max Weber\nheidestraße 19, 51147 köln, deutschland", "heidestraße 19", "", "köln", "",
     "51147", "deutschland"},
    {"GB", "Ann Cole\nflat 3\n12 high street\nlondon\nn1 9gu\ngb", "flat 3", "12 high street",
     "london", "", "n1 9gu", "gb"},
    {"AU", "Sam Hill\n1 macquarie st\nsydney new south wales 2000\naustralia", "1 macquarie st", "",
     "sydney", "new south wales", "2000", "australia"},
};
