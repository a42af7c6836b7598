// SIGTERM and SIGINT end a program through its event loop, so that its quit steps run and what it
// holds is written out before it goes: a logout, a test's stop or a restart loses nothing. A quit
// asked for another way before the program's event loop runs is kept the same way.
#pragma once

class QObject;

namespace quitsignals {

// The handlers end every event loop that runs, a modal alert's among them, whatever windows are
// open; the notifier lives as long as owner.
void install(QObject *owner);

// Whether a handler ran, or a quit was kept: a program must not start its event loop after it,
// since nothing would end that loop again.
bool quitRequested();

// What a handler does, for a quit that comes another way (a Quit over the bus) while the program
// starts up: QCoreApplication::quit() does nothing before the application's loop runs, and start-up
// would go on to run that loop with the quit lost. Every loop that runs ends, the waits of start-up
// among them, and exec() then returns at once.
void keepQuit();

// Runs the application's event loop and answers its exit status; EXIT_SUCCESS at once when a quit
// came first.
int exec();

// Whether exec() runs the application's loop, so that QCoreApplication::quit() ends it.
bool eventLoopRuns();

} // namespace quitsignals
