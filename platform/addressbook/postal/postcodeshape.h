#pragma once

#include <QString>

// What a postcode pattern allows, found without a text: how long a postcode can be, how few
// digits it holds, whether it is one word and the letter it starts with. A text whose words
// hold fewer digits or start otherwise, or whose best reading so far has a postcode as long,
// need not be searched with it.
namespace postal {

struct PostcodeShape
{
    qsizetype longest = 0; // characters
    qsizetype fewestDigits = 0;
    bool oneWord = true; // without a space or hyphen
    QChar firstLetter;   // in capitals; null where it may start otherwise
};

// The shape of a pattern of the table: characters, escapes ("\d", "\-"), classes ("[A-Z]",
// "[ ]"), groups with alternatives, and the quantifiers "?", "*", "+", "{n}", "{n,m}".
PostcodeShape postcodeShape(const QString &pattern);

} // namespace postal
