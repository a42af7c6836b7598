#pragma once

#include <QString>

#include <chrono>

// The agent's command interface on the session bus, shared by the agent that answers it, the
// service that hands it text and the main program that silences it during its own writes. The
// agent's quit goes through the application interface of busprograms.h on "/"; these commands
// live on an object of their own.
namespace agentcommands {

inline const QString kBundleIdentifier = QStringLiteral("com.zel-tor.agentTolvane");
inline const QString kInterface = QStringLiteral("com.zel_tor.agentTolvane");
inline const QString kPath = QStringLiteral("/agent");

// Cardzap(v fileName): fills the quick-entry panel from the text file.
inline const QString kCardzap = QStringLiteral("Cardzap");
// SetListener(v flag): "true", "yes", "on" or "1" (any case) switch listening on, anything else
// off.
inline const QString kSetListener = QStringLiteral("SetListener");
// A SetListener that switches listening off is held by the program that sent it (its bus name):
// the agent listens again once that program leaves the bus, switches it on, or has not repeated
// the call within the bound. A program that writes longer repeats it well within the bound.
inline constexpr std::chrono::minutes kSilenceBound{10};
inline constexpr std::chrono::minutes kSilenceRenewal{2};
// IsListening() -> b
inline const QString kIsListening = QStringLiteral("IsListening");

// TakePushRecord(a{sv} record): the push's record (pushmode.h) as the main program set it while
// the disk did not take it; the agent follows it and keeps it to write once the disk does.
inline const QString kTakePushRecord = QStringLiteral("TakePushRecord");

// ContactsPushed(s account), a signal: a push of the agent has ended; what it sent is on Google
// under the account, and the identifiers Google gave are written back into the book.
inline const QString kContactsPushed = QStringLiteral("ContactsPushed");

// The bus error a command answers where a script would have raised error -10000.
inline const QString kScriptError = QStringLiteral("com.zel_tor.agentTolvane.Error.Failed");

} // namespace agentcommands
