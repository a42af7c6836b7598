// The agent's push as the main program sees it: whether a record it adds reaches Google through
// the agent, and whether the agent is paused. The mode itself is pushmode's, shared with the
// agent.
#pragma once

#include <QString>

namespace agentpushmode {

// Whether a record the main program added to the book reaches Google through the agent's push:
// the push switched on, and the agent set to push that record (in push mode 2, by the groups it
// is in now).
bool pushSendsNewRecord(const QString &recordID);
// Whether the agent ignores the book's changes for now (paused, or waiting for Google), as it
// last said while running.
bool agentIsPaused();

} // namespace agentpushmode
