#pragma once

#include "platform/addressbook/postal/addressparts.h"

#include <QString>

namespace postal {

// A postal address written as text (lines, or one line of comma-separated parts) split into the
// address book's parts, in the layout of the country its last line names. A last line is a
// country only where it names one by name or by a code of its own, and never where it is a
// state of the address above it ("Dover\nDE"). Where the text names no country, the layout of
// defaultCode is tried first, then those whose postcode the text holds. A text in Latin letters
// is read first in its country's layout for them. What a post office writes before a postcode
// ("CEP", "C.P.", "DK-") is no part, and what no layout places stays in the street, so nothing
// written is lost.
AddressParts readAddress(const QString &text, const QString &defaultCode);

} // namespace postal
