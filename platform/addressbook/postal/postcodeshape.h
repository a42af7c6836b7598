#pragma once

#include <QString>

// What a postcode pattern allows, found without a text: how long a postcode can be and how few
// digits it holds. A text whose words hold fewer digits, or whose best reading so far has a
// postcode as long, need not be searched with it.
namespace postal {

struct PostcodeShape
{
    qsizetype longest = 0; // characters
    qsizetype fewestDigits = 0;
};

// The shape of a pattern of the table: characters, escapes ("\d", "\-"), classes ("[A-Z]",
// "[ ]"), groups with alternatives, and the quantifiers "?", "*", "+", "{n}", "{n,m}".
PostcodeShape postcodeShape(const QString &pattern);

} // namespace postal
