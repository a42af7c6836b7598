// The push's one record, kept in the agent's domain and read and written here by both programs:
// the mode (autoABPushMode), the mode the switch stopped and "Only the members of the ticked
// groups" (autoABUsesSelectedGroups); the ticked groups themselves are tickedgroups.h's, where the
// push stands in the book pushanchor.h's. The main program's push switch ("Push Address Book
// changes to Google") shows whether the mode pushes anything and sets it. The switch's key
// (autoPushABChanges) is still written beside the mode, as the main program's settings always held
// it, but no program of ours reads it: every reader asks current(). Two places read for one state
// let two writers end in two states, or an option shown in one program do nothing in the other.
#pragma once

#include "google/push/monitoredrecords.h"

#include <QString>
#include <QVariantMap>

#include <optional>

namespace pushmode {

// autoABPushMode's values.
inline constexpr int kNoPush = monitoredrecords::kNoPush;
inline constexpr int kEveryChange = monitoredrecords::kEveryChange;

// The mode the agent runs with. "Only the members of the ticked groups" holds whatever the mode:
// with it, a push of every change pushes the changes of the ticked groups (mode 2).
int current();
// The agent's Configure panel chose a mode; the main program's push switch follows it. Choosing
// to push nothing keeps the mode the agent had, which ticking the switch gives back; choosing every
// change unticks "Only the members of the ticked groups".
void choose(int mode);
// The push switch was ticked (on) or unticked: unticking sets the agent to push nothing and keeps
// the mode it had, which ticking gives back; an agent set to push nothing is otherwise set to push
// every change.
void setPushOn(bool on);

// "Only the members of the ticked groups".
bool onlyTickedGroups();
void setOnlyTickedGroups(bool on);

// The book may have been replaced (a restore was read in, or a notice named no record): nothing of
// a restored or another book may reach Google until the person turns the push on again. When the
// book in the file is another than the one the push stands in (pushanchor.h), the push is anchored
// in the new book after what replaced the old, so that what is saved from then on goes once the
// push is on again, and stops (as an unticking of the switch does); true when this call stopped
// it, so that its caller tells the person, once per book whichever program saw it. A rebuild of
// the same book stops nothing.
bool stopForRestore();
// A change of the record that the disk did not take is told to a running agent of another process
// over the bus (agentcommands.h), and so is the change after it. The agent takes the record here as
// the person's setting, held in its own preferences' unsaved changes until the disk takes them; a
// key missing from it is removed. A value written to the disk after that (the person's later
// setting) wins over the held one, as for any preference change the disk refused. A record holding
// a key or a value the record cannot hold (a mode of none of the modes) is refused whole: nothing
// changes, and the reason is answered.
std::optional<QString> takeRecord(const QVariantMap &record);

// Earlier agents wrote the switch into this computer's preferences of the main program, where it
// hid the one the pane writes for good: the switch it showed becomes the pane's, and the agent's
// mode follows it.
void adoptSwitchOfThisHost();

} // namespace pushmode
