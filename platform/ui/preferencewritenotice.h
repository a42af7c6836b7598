#pragma once

#include <QString>

// A program tells the person at it when its settings could not be saved (a full disk, a
// preference folder it may not write): it would otherwise go on as if they were, and the main
// program's backup would record its state in preferences that were never written.
namespace preferencewritenotice {

inline const QString title = QStringLiteral("%1 could not save its settings");
inline const QString text = QStringLiteral(
    "The preference file %1 could not be written: %2\n\nYour settings were kept as they were "
    "before this change. Make room on the disk or check the folder, then change the setting "
    "again.");

// Registers the handler of failed preference writes: each failure the preferences report is
// shown as one notice through the prompter, under the program's name, on the event loop whatever
// thread wrote.
void install(const QString &programName);

} // namespace preferencewritenotice
