#pragma once

#include <QString>

// The desktop's own search, opened on a text from another program. Only KDE Plasma offers one:
// its KRunner takes a query over the session bus. GNOME Shell, Xfce and the other desktops have
// no search that another program may open on a text.
namespace desktopsearch {

// Why the items that search the desktop are disabled where no search is offered.
inline const QString kNoSearchReason =
    QStringLiteral("This desktop has no search that another program can open on a text "
                   "(KDE Plasma's KRunner has one).");

// Whether a desktop search runs, or the bus can start it, on the session bus.
bool isOffered();
// Opens the desktop's search on the text; false, with a log line, where none is offered or the
// text is empty. The search answers later: its failure is only logged.
bool show(const QString &text);

} // namespace desktopsearch
