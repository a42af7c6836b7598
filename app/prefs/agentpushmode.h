// The agent's push mode as the main program sees it. The agent reads autoABPushMode from its own
// domain (where its Configure panel writes it) and from the main program's behind it, so the main
// program reads and writes it the same way; the ABPush pane's switch and the agent's mode must
// agree, or a book change is pushed by no one.
#pragma once

#include "google/push/monitoredrecords.h"

#include <QString>

namespace agentpushmode {

// autoABPushMode's values.
inline constexpr int kNoPush = monitoredrecords::kNoPush;
inline constexpr int kEveryChange = monitoredrecords::kEveryChange;

// The mode the agent runs with.
int current();
// Called when the push switch ("Push Address Book changes to Google") was ticked or unticked:
// the agent pushes while it is ticked. Unticking sets the agent to push nothing and keeps the mode
// it had, which ticking gives back; an agent set to push nothing is otherwise set to push every
// change.
void followPushSwitch();
// Whether a record the main program added to the book reaches Google through the agent's push:
// the push switched on, and the agent set to push that record (in push mode 2, by the groups it
// is in now).
bool pushSendsNewRecord(const QString &recordID);
// Whether the agent ignores the book's changes for now (paused, or waiting for Google), as it
// last said while running.
bool agentIsPaused();

} // namespace agentpushmode
