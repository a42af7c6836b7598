// What the agent's benchmarks run beside the loopback Google server: the real agent program with
// the main program's preferences written as the main program writes them, and abtool as the other
// program that saves the address book.
#pragma once

#include "bench/platform/gdata/loopbackserver.h"
#include "platform/gdata/gdataservicegooglecontact.h"

#include <QJsonArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace agentrun {

inline const QString kAccount = QStringLiteral("bench@example.com");
inline const QString kPassword = QStringLiteral("bench");

// The protocol the agent runs on: TOLVANE_BENCH_PROTOCOL as a benchmark's protocol argument
// (0 Atom, the default; 1 People).
GDataServiceGoogleContact::Protocol protocol();

// The main program's preferences for the agent (server, account, folders, store, push mode 1,
// protocol), its credential in the keyring (the password on Atom; on People an OAuth client the
// server registered and a credential granted to it) and a Me record; false when one could not be
// made.
bool prepareHome(LoopbackServer &server, GDataServiceGoogleContact::Protocol protocol);
QString pendingFolder();

// This process made ready to run the agent's delegate in it as the agent runs (its name, its
// preferences' domain, no tray), beside the server started on a state file in the data folder with
// the account; false when the server did not come up.
bool prepareInProcess(LoopbackServer &server);

// abtool's standard output; nullopt when it failed.
std::optional<QString> abtool(const QStringList &arguments);
// A file of vCards of people named "P<n> <last>"; its path.
QString writeCards(const QString &last, int first, int count);

// The last lines of the agent's log.
QString agentLogTail(int lines);
// Starts the agent and waits until its login fetch has ended; false when it did not.
bool startAgent(QProcess &agent);
void quitAgent(QProcess &agent);

// The batch POSTs of the log, on either protocol: how many, their entry counts, and the inserts
// and updates in them.
struct BatchTally
{
    int batches = 0;
    int largest = 0;
    int inserts = 0;
    int updates = 0;
    // Whether some batch holds the text.
    std::function<bool(const QString &)> holds;
};
BatchTally tallyBatches(const QJsonArray &log);

// Runs the event loop, sleeping between events, until done answers true or the time is out.
bool waitUntil(const std::function<bool()> &done, int timeoutMs, int stepMs = 5);

} // namespace agentrun
