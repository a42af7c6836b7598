// The address book groups ticked for push mode 2: one list for the main program's push pane and
// the agent's Configure panel, kept in one place and read with one meaning. Two lists (or two
// meanings of an empty one) let the pane show groups as pushed that the agent never pushed.
#pragma once

#include "google/engine/googleabautoupdatedelegate.h"

#include <QList>
#include <QStringList>

class UserDefaults;

namespace tickedgroups {

// The identifiers of the ticked groups. Nothing saved means no group is ticked.
QStringList read();
// Saves the list for both programs, on disk at once; false when it could not be written.
bool write(const QStringList &groupIDs);

// One row per group of the book, in its order of groups, ticked when the list holds it. The rows
// carry no image: each program draws its own.
QList<AutoABGroup> rows(const QStringList &ticked);
// The identifiers of the ticked rows, each once, in the rows' order.
QStringList tickedIDs(const QList<AutoABGroup> &rows);

// True as soon as one row is ticked. Otherwise true only while the push does not use the ticked
// groups; and the options of a selection (strict, nested, new groups), which mean nothing without
// one, are switched off in those preferences.
bool hasSelectedGroups(const QList<AutoABGroup> &rows, UserDefaults &defaults);

} // namespace tickedgroups
