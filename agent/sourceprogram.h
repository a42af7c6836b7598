#pragma once

#include "platform/scripting/desktopentry.h"

#include <QString>
#include <QStringList>

// The program a quick entry's text came from. The service names it as the desktop showed it: by
// the class of its active window on X11, or by its desktop entry's identifier (our own programs'
// bundle identifiers) when the user named it. Each name is looked up as what it is, and the other
// follows from the desktop entry: its window is found by the window class, and the program is
// started by its desktop entry.
struct SourceProgram
{
    // The classes its windows may have, the likeliest first.
    QStringList windowClasses;
    DesktopEntry entry;

    // Only a program the desktop knows, by an entry installed for it, is ever acted on.
    bool isKnown() const { return entry.isValid(); }

    static SourceProgram named(const QString &name);

    // Brings its window forward; where none shows, a copy that runs on the bus is asked to come
    // forward, and only a program that does not run is started. False when nothing was done.
    bool bringForward() const;
};
