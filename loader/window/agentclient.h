#pragma once

// The agent, asked over the session bus while the main program writes to Google or to the
// address book: a listening agent would take those writes for the user's and push them again.
// Nothing is sent unless the agent is installed and owns its bus name. The silence is held by this
// program: repeated while it lasts, it ends by itself when the program leaves the bus (a quit, a
// crash) without turning the agent on again.
namespace agentclient {

bool isAgentListening();
void silenceAgentNotifications();
void turnOnAgentNotifications();

} // namespace agentclient
