// Whether and how the agent pushes the book's changes: one mode (autoABPushMode, in the agent's
// domain, the main program's behind it) that the agent's Configure panel and the main program's
// push switch both set, and that both programs read here. The switch (autoPushABChanges) shows
// whether the mode pushes anything: a mode set in one program and a switch left as it was in the
// other let a change be pushed by both, or by no one.
#pragma once

#include "google/push/monitoredrecords.h"

namespace pushmode {

// autoABPushMode's values.
inline constexpr int kNoPush = monitoredrecords::kNoPush;
inline constexpr int kEveryChange = monitoredrecords::kEveryChange;

// The mode the agent runs with.
int current();
// The agent's Configure panel chose a mode; the main program's push switch follows it. Choosing
// to push nothing keeps the mode the agent had, which ticking the switch gives back.
void choose(int mode);
// Called when the push switch ("Push Address Book changes to Google") was ticked or unticked:
// the agent pushes while it is ticked. Unticking sets the agent to push nothing and keeps the mode
// it had, which ticking gives back; an agent set to push nothing is otherwise set to push every
// change.
void followPushSwitch();
// A restore of the book was read in: nothing of the restored book may reach Google until the person
// turns the push on again. Unless a program already stopped the push for this restore, the push
// stops (as an unticking of the switch does); true when this call stopped it, so that its caller
// tells the person, once per restore whichever program saw it.
bool stopForRestore();
// Earlier agents wrote the switch into this computer's preferences of the main program, where it
// hid the one the pane writes for good: the switch it showed becomes the pane's, and the agent's
// mode follows it.
void adoptSwitchOfThisHost();

} // namespace pushmode
