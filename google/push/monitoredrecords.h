// Which address book records the agent's automatic push sends to Google. The agent's listener, its
// quick entry and the main program's new-contact sheet all ask this one rule: a record that the
// sheet leaves to the push and the push does not take never reaches Google, and one that both
// send arrives there twice.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class UserDefaults;

namespace monitoredrecords {

// autoABPushMode's values.
inline constexpr int kNoPush = 0;
inline constexpr int kEveryChange = 1;
inline constexpr int kMonitoredGroups = 2;

// The records push mode 2 sends.
struct Selection
{
    // The groups ticked in the agent's Configure panel.
    QSet<QString> groupIDs;
    // "Only the ticked groups" is off: a record in any group is sent.
    bool allGroups = true;
    // The members of a ticked group's subgroups, at any depth, count as its members.
    bool nestedGroups = false;
    // The records in no group are sent too.
    bool noGroupRecords = false;
};

// The selection as the agent reads it: each option from the agent's own domain, where its
// Configure panel writes it, else from the domain behind it (the main program's, where its push
// pane writes it); the ticked groups from their one list.
Selection selectionOf(UserDefaults &agent, UserDefaults &behind);

// The record's groups as the selection sees them: its direct groups, or with nested groups every
// group above them too; the smart groups it matches in both.
QSet<QString> groupIDsOf(const QString &recordID, bool nestedGroups);

// Whether a record in those groups is in the selection.
bool selects(const Selection &selection, const QSet<QString> &recordGroupIDs);
bool selects(const Selection &selection, const QString &recordID);

// Every record of the book the selection holds, each once.
QStringList selectedRecordIDs(const Selection &selection);

// Whether the agent's push in that mode sends the record to Google: every record in mode 1, the
// selection's in mode 2, none otherwise.
bool pushes(int mode, const Selection &selection, const QString &recordID);

} // namespace monitoredrecords
