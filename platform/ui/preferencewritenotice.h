#pragma once

#include <QString>

// A program tells the person at it when its settings could not be saved (a full disk, a
// preference folder it may not write): the changes wait in the program until the disk takes
// them, and are lost if it quits before.
namespace preferencewritenotice {

inline const QString title = QStringLiteral("%1 could not save its settings");
inline const QString text = QStringLiteral(
    "The preference file %1 could not be written: %2\n\nYour changes are kept and saved as soon "
    "as the disk takes them. Make room on the disk or check the folder before you quit: changes "
    "not saved by then are lost.");

// Registers the handler of failed preference writes: each failure the preferences report is
// shown as one notice through the prompter, under the program's name, on the event loop whatever
// thread wrote.
void install(const QString &programName);

} // namespace preferencewritenotice
