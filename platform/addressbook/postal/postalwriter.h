#pragma once

#include "platform/addressbook/postal/addresslayout.h"
#include "platform/addressbook/postal/addressparts.h"

#include <QString>

namespace postal {

// The address as text in its country's usual layout, lines joined by "\n": the country of
// countryCode, else of the country named, else the user's home country, else (on a machine that
// names none) the country the parts show; parts in Latin letters take the country's layout for
// them. Every part is written once (one the layout has no place for on a line of its own), empty
// parts are left out with their separators, and the country stands on the last line only where
// the address holds one.
QString writeAddress(const AddressParts &address);

// The address book's address as text: as writeAddress writes it, and where the book holds only
// the code of a country other than home, with that country's name on the last line, so that the
// text still tells its country to whoever reads it under another home, or none.
QString writeBookAddress(const AddressParts &address);

// What is written before the part at index of a layout line, after the text before it on the
// line ("" at the line's start): the separator from the part before and the layout's fixed words
// ("HR-", "〒"), which a value that holds them already ("AZ1000") goes without.
QString textBeforePart(const LayoutLine &line, qsizetype index, const QString &before,
                       const QString &value);

// The code of the country whose layout the address is written in.
QString layoutCodeOf(const AddressParts &address);

} // namespace postal
