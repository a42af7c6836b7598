#pragma once

#include <QString>

// A book file SQLite's own check finds damaged (a damaged index, a damaged page) is opened to
// read only: a write into it can put one record's data into another's row, keep a record it
// deleted, or store a record twice. Every program says so once, with what the check found.
namespace damagedfiletexts {

// %1: the file; %2: what SQLite's check found.
inline const QString damaged = QStringLiteral(
    "%1 is damaged (SQLite's check finds: %2). It is open to read only: nothing is saved into it "
    "until a backup is restored or the book is rebuilt from what can be read with \"abtool "
    "rebuild\", which keeps the damaged file beside it.");
// %1: the program.
inline const QString title = QStringLiteral("%1 opened a damaged address book to read only");

} // namespace damagedfiletexts
