#pragma once

#include <QString>

// A program tells the person at it which records of the address book could not be read: they are
// missing from every list, and a person never told would look for them in vain, or take them for
// deleted. Each damaged record is told once, by whichever program opens the book first: the
// records told are remembered in the address book's preferences, so that no start tells them
// again, and a record is told anew only once it was read whole or removed in between and is
// damaged again. The log names every damaged record at every start.
namespace damagedrecordnotice {

inline const QString title = QStringLiteral("%1 could not read every record of the address book");
inline const QString text = QStringLiteral(
    "These records of the address book %1 are damaged and could not be read:\n%2\n\nEvery other "
    "record was read. These are kept as they are stored: nothing is written over them, and they "
    "are neither sent to Google nor taken off it. \"abtool show\" followed by a record's "
    "identifier tells what is known of it; \"abtool delete\" removes it.");
// %1: how many more are damaged than the notice names.
inline const QString more = QStringLiteral("and %1 more, named in the log");

// Registers the address book's handler of damaged records: the records no program has told the
// person of yet are named in one notice through the prompter, under the program's name, on the
// event loop. A book whose file is damaged, open to read only, is told in a notice of its own,
// once in each run of the program.
void install(const QString &programName);

} // namespace damagedrecordnotice
