// SIGTERM and SIGINT end a program through its event loop, so that its quit steps run and what it
// holds is written out before it goes: a logout, a test's stop or a restart loses nothing.
#pragma once

class QObject;

namespace quitsignals {

// The handlers end every event loop that runs, a modal alert's among them, whatever windows are
// open; the notifier lives as long as owner.
void install(QObject *owner);

// Whether a handler ran: a program must not start its event loop after it, since nothing would
// end that loop again.
bool quitRequested();

} // namespace quitsignals
