#pragma once

#include "tests/support/postaladdresscases.h"

// Addresses as people type them into a phone: all in small letters, on one line with commas, a
// comma left out, two spaces where one would do, the country abbreviated or in its own
// language, a state written in full or as its short form, a suite or a flat on a line of its
// own, a post office box beside a street line. The parts are those each post office's guide
// places the words in, as typed: the letters are not the guide's capitals, and two spaces typed
// are one.

inline constexpr PostalAddressCase kPhoneTypedAddressCases[] = {
    // United States: the delivery address line, then "CITY STATE ZIP"; a secondary unit on a
    // line of its own, and of a street address and a box the one right above the last line
    // takes the mail.
    {"us typed on one line", "233 s wacker dr, chicago, il 60606", "233 s wacker dr", "chicago",
     "il", "60606", "", "us", "USPS Publication 28: delivery address line and last line"},
    {"us comma left out", "1 main st, springfield il 62704", "1 main st", "springfield", "il",
     "62704", "", "us", "USPS Publication 28: last line, punctuation optional"},
    {"us two spaces", "350 5th ave ste 3300\nnew york,  ny  10118", "350 5th ave ste 3300",
     "new york", "ny", "10118", "", "us",
     "USPS Publication 28: secondary unit designator on the delivery address line"},
    {"us country abbreviated", "1600 amphitheatre pkwy\nmountain view, ca 94043\nu.s.",
     "1600 amphitheatre pkwy", "mountain view", "ca", "94043", "u.s.", "us",
     "USPS Publication 28: last line; the country named last"},
    {"us state in full", "1 church st\nburlington vermont 05401", "1 church st", "burlington",
     "vermont", "05401", "", "us", "USPS Publication 28: state name or its two-letter code"},
    {"us zip+4", "1 main st\nspringfield, il 62704-1234", "1 main st", "springfield", "il",
     "62704-1234", "", "us", "USPS Publication 28: ZIP+4 code"},
    {"us suite on its own line", "350 5th ave\nste 3300\nnew york ny 10118",
     "350 5th ave\nste 3300", "new york", "ny", "10118", "", "us",
     "USPS Publication 28: secondary address on a line of its own"},
    {"us po box beside a street", "123 main st\npo box 456\nspringfield il 62704",
     "123 main st\npo box 456", "springfield", "il", "62704", "", "us",
     "USPS Publication 28: street address and post office box, the box above the last line"},
    // Germany: street and house number, then postcode and town.
    {"de typed on one line", "heidestraße 19, 51147 köln", "heidestraße 19", "köln", "", "51147",
     "", "de", "Deutsche Post, Adressierung: Straße und Hausnummer, Postleitzahl und Ort"},
    {"de comma left out", "heidestraße 19 51147 köln", "heidestraße 19", "köln", "", "51147", "",
     "de", "Deutsche Post, Adressierung: Straße und Hausnummer, Postleitzahl und Ort"},
    {"de country in german", "heidestraße 19\n51147 köln\ndeutschland", "heidestraße 19", "köln",
     "", "51147", "deutschland", "de", "Deutsche Post, Adressierung: Bestimmungsland zuletzt"},
    {"de two spaces", "unter den linden 77\n10117  berlin", "unter den linden 77", "berlin", "",
     "10117", "", "de", "Deutsche Post, Adressierung: Straße und Hausnummer, Postleitzahl und Ort"},
    {"de part of the house on its own line", "hauptstraße 5\nhinterhaus\n10827 berlin",
     "hauptstraße 5\nhinterhaus", "berlin", "", "10827", "", "de",
     "Deutsche Post, Adressierung: Wohnungsangaben auf einer eigenen Zeile"},
    {"de post office box", "postfach 10 01 23\n10001 berlin", "postfach 10 01 23", "berlin", "",
     "10001", "", "de", "Deutsche Post, Adressierung: Postfach statt Straße"},
    // United Kingdom: a flat on its own line, building number and thoroughfare, post town,
    // postcode.
    {"gb typed on one line", "10 downing street, london sw1a 2aa", "10 downing street", "london",
     "", "sw1a 2aa", "", "gb", "Royal Mail PAF: thoroughfare, post town and postcode"},
    {"gb flat on its own line", "flat 3\n12 high street\nlondon\nn1 9gu", "flat 3\n12 high street",
     "london", "", "n1 9gu", "", "gb", "Royal Mail PAF: sub-building name on a line of its own"},
    {"gb country code", "10 downing st\nlondon\nsw1a 2aa\ngb", "10 downing st", "london", "",
     "sw1a 2aa", "gb", "gb", "Royal Mail PAF: post town and postcode; the country named last"},
    {"gb postcode without its space", "12 high street\nlondon\nn19gu", "12 high street", "london",
     "", "n19gu", "", "gb", "Royal Mail PAF: outward and inward code"},
    // France: number and street, the box line below it, then postcode and locality.
    {"fr typed on one line", "12 rue de rivoli, 75001 paris, france", "12 rue de rivoli", "paris",
     "", "75001", "france", "fr", "La Poste, NF Z10-011: ligne 4, ligne 6 et pays"},
    {"fr flat on its own line", "appartement 12\n5 rue de la paix\n75002 paris",
     "appartement 12\n5 rue de la paix", "paris", "", "75002", "", "fr",
     "La Poste, NF Z10-011: appartement en ligne 2, numéro et voie en ligne 4"},
    {"fr box beside the street", "12 rue de rivoli\nbp 123\n75001 paris",
     "12 rue de rivoli\nbp 123", "paris", "", "75001", "", "fr",
     "La Poste, NF Z10-011: boîte postale en ligne 5, sous la voie"},
    // Canada: "MUNICIPALITY PROV POSTAL CODE", a unit on the line above the civic address.
    {"ca typed in small letters", "24 sussex dr\nottawa on k1m 1m4", "24 sussex dr", "ottawa", "on",
     "k1m 1m4", "", "ca", "Canada Post, Addressing Guidelines: civic address"},
    {"ca province in full", "100 queen st w, toronto, ontario m5h 2n2", "100 queen st w", "toronto",
     "ontario", "m5h 2n2", "", "ca",
     "Canada Post, Addressing Guidelines: municipality, province and postal code"},
    {"ca suite on its own line", "suite 200\n100 queen st w\ntoronto on m5h 2n2",
     "suite 200\n100 queen st w", "toronto", "on", "m5h 2n2", "", "ca",
     "Canada Post, Addressing Guidelines: unit designator on the line above the civic address"},
    {"ca postal code without its space", "24 sussex dr, ottawa on k1m1m4", "24 sussex dr", "ottawa",
     "on", "k1m1m4", "", "ca", "Canada Post, Addressing Guidelines: postal code"},
    // Australia: "LOCALITY STATE POSTCODE".
    {"au typed on one line", "3/25 smith street, st kilda west vic 3182", "3/25 smith street",
     "st kilda west", "vic", "3182", "", "au",
     "Australia Post, Address Presentation Standards: unit and street number"},
    {"au state in full", "1 macquarie st\nsydney new south wales 2000", "1 macquarie st", "sydney",
     "new south wales", "2000", "", "au",
     "Australia Post, Address Presentation Standards: locality, state and postcode"},
    {"au unit on its own line", "unit 3\n25 smith st\nst kilda west vic 3182",
     "unit 3\n25 smith st", "st kilda west", "vic", "3182", "", "au",
     "Australia Post, Address Presentation Standards: flat or unit on a line of its own"},
    {"au po box and country", "po box 1234\nbrisbane qld 4001\naustralia", "po box 1234",
     "brisbane", "qld", "4001", "australia", "au",
     "Australia Post, Address Presentation Standards: postal delivery type, country last"},
    // Italy, the Netherlands and Spain.
    {"it typed on one line", "via roma 1, 00184 roma rm", "via roma 1", "roma", "rm", "00184", "",
     "it", "Poste Italiane: indirizzo, CAP, località e sigla della provincia"},
    {"nl postcode in small letters", "damrak 1\n1012 lg amsterdam", "damrak 1", "amsterdam", "",
     "1012 lg", "", "nl", "PostNL: straat en huisnummer, postcode en plaats"},
    {"es town named as its province", "calle mayor 1\n28013 madrid", "calle mayor 1", "madrid", "",
     "28013", "", "es", "Correos: calle y número, código postal y localidad"},
};
