#include "platform/scripting/quitsignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <unistd.h>

namespace quitsignals {

namespace {

int g_pipe[2] = {-1, -1};
bool g_requested = false;
bool g_loopRuns = false;

// Only a write is safe in a signal handler; the event loop reads it and quits.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

void install(QObject *owner)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, owner);
    QObject::connect(notifier, &QSocketNotifier::activated, owner, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(g_pipe[0], &byte, 1);
        keepQuit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool quitRequested()
{
    return g_requested;
}

void keepQuit()
{
    g_requested = true;
    // Not quit(): it does nothing before the application's loop runs, and it gives way to any
    // window that will not close (an alert that has no escape button). exit() ends the loops
    // that run, and a loop started afterwards returns at once.
    QCoreApplication::exit(EXIT_SUCCESS);
}

int exec()
{
    if (g_requested)
        return EXIT_SUCCESS;
    g_loopRuns = true;
    const int status = QCoreApplication::exec();
    g_loopRuns = false;
    return status;
}

bool eventLoopRuns()
{
    return g_loopRuns;
}

} // namespace quitsignals
