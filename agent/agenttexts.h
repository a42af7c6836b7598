/*
 * User-facing and log texts of the agent, held as inline QString constants so that every file
 * including this header shares one object for each text. Texts with %1-style placeholders are
 * templates filled in order with QString::arg. The restored and replaced alert texts are
 * references to the push module's texts, so the agent and the push show the same wording.
 */
#pragma once

#include "google/push/pushtexts.h"

#include <QString>

// The agent's own texts: its alerts, states, menu and log lines.
namespace agenttexts {

inline const QString toolTip = QStringLiteral("A status item helper app for Tolvane");
inline const QString windowTitle = QStringLiteral("Agent Tolvane");
inline const QString okButton = QStringLiteral("OK");

// Alerts.
inline const QString cannotRun = QStringLiteral("Agent Tolvane app is unable to run!");
inline const QString noApplicationSupport =
    QStringLiteral("The User Domain - Application Support is not configured properly on this "
                   "machine!");
// The small text is the book's own reason, naming the file.
inline const QString addressBookNotOpened = QStringLiteral("The address book cannot be opened");
inline const QString noMeRecord =
    QStringLiteral("There is no 'Me' record established in AddressBook");
// Read together with fatal1103Small as an alert text and its smaller detail line; the number is
// shown exactly as written.
inline const QString fatal1103 = QStringLiteral("Agent Tolvane has encountered fatal error: 1103.");
inline const QString fatal1103Small = QStringLiteral("Please contact Tolvane customer support.");
inline const QString tolvaneNeverStarted =
    QStringLiteral("Agent Tolvane cannot start before Tolvane has been started once.");
// The escaped quotes make the menu item's title appear in plain double quotes inside the detail
// line.
inline const QString tolvaneNeverStartedSmall = QStringLiteral(
    "Start Tolvane and sign in to your Google account: it sets up the data the agent "
    "shares with it. Then start the agent again (in Tolvane: Tolvane, \"Start or "
    "Stop Agent Tolvane\").");
inline const QString noCredentials =
    QStringLiteral("The Google Account and Password are not setup correctly!");
inline const QString noCredentialsSmall =
    QStringLiteral("Use the Tolvane application to re-establish the proper account.");
// These four are references bound to the push module's texts, not separate copies, so any change
// there shows here too.
inline const QString &restoredAlert = pushtexts::restoredAlert;
inline const QString &restoredAlertSmall = pushtexts::restoredAlertSmall;
inline const QString &replacedAlert = pushtexts::replacedAlert;
inline const QString &replacedAlertSmall = pushtexts::replacedAlertSmall;

// States and last actions.
inline const QString statusFormat = QStringLiteral("Status: %1");
inline const QString listening = QStringLiteral("Listening");
inline const QString listeningPushOff =
    QStringLiteral("Listening, but the push is off: nothing is pushed");
inline const QString listeningNoGroupTicked =
    QStringLiteral("Listening, but no group is ticked: nothing is pushed");
inline const QString paused = QStringLiteral("Paused");
// Another program (the main program's data loader) writes to Google and the book itself: what
// changes meanwhile is pushed once it ends.
inline const QString pausedByDataLoader = QStringLiteral("Paused by the data loader");
inline const QString unPaused = QStringLiteral("Un-Paused");
inline const QString waitingForInternet = QStringLiteral("Waiting for Internet Access");
inline const QString checkedForConnection = QStringLiteral("Checked for connection");
inline const QString waitingForKeyring = QStringLiteral("Waiting for the keyring");
inline const QString pauseItem = QStringLiteral("Pause");
inline const QString listenItem = QStringLiteral("Listen");

// Menu.
inline const QString pollItem = QStringLiteral("Check for Internet Access");
inline const QString pushItem = QStringLiteral("Push Changes Now");
inline const QString configureItem = QStringLiteral("Configure...");
inline const QString newContactItem = QStringLiteral("New Contact...");
inline const QString viewLogItem = QStringLiteral("View Cardzap Log");
inline const QString logLevelItem = QStringLiteral("Logging");
// The three choices offered under logLevelItem, listed from least to most output.
inline const QString logNone = QStringLiteral("None");
inline const QString logTerse = QStringLiteral("Terse");
inline const QString logVerbose = QStringLiteral("Verbose");
inline const QString quitItem = QStringLiteral("Quit Agent Tolvane");

// Log lines.
inline const QString appVersion = QStringLiteral("App Version - %1");
inline const QString internetFound = QStringLiteral("Internet Connection found");
inline const QString noInternet = QStringLiteral("No Internet Connection");
inline const QString pollingTimerFired = QStringLiteral("Polling timer fired");
inline const QString anotherAgentRuns =
    QStringLiteral("Another Agent Tolvane is running; this one ends.");
// The single placeholder takes the reason the keyring read gave, appended after the colon.
inline const QString keyringUnavailable =
    QStringLiteral("The keyring cannot be read (locked, or no Secret Service yet): %1");
inline const QString loginFetchFailed = QStringLiteral("The login fetch failed: %1");
inline const QString pushEnded = QStringLiteral("Push ended");
inline const QString nothingToPush = QStringLiteral("Nothing to push: Google is up to date");
// The placeholder sits inside the parentheses, so the reason reads as an aside to the fixed
// sentence.
inline const QString pushFailed =
    QStringLiteral("The push did not reach Google (%1): its changes wait for the next login");
// Two placeholders filled in order: the first stands before "changes" and the second after "saved
// in".
inline const QString pendingWorkNotSaved =
    QStringLiteral("%1 changes could not be saved in %2: they wait for the next push or start");
// The bracketed two-part prefix matches the controller's log lines, which fill it with kClass and
// a method label; the third and fourth placeholders follow "write" and "into".
inline const QString cannotWritePreference = QStringLiteral("[%1 %2] - cannot write %3 into %4");
inline const QString photoGivenUp = QStringLiteral(
    "Google refused the photo of %1 %2 times: it is sent again once the picture changes");
// Four placeholders filled in order; the two spaces before "info" are part of the text.
inline const QString caughtStoreError = QStringLiteral("%1 - Caught %2: %3  info = %4");
inline const QString noMoc = QStringLiteral("No MOC Found");
inline const QString commitEditProblem = QStringLiteral("MOC CommitEdit problem");
inline const QString saveReturnedFalse = QStringLiteral("MOC Save returned 'False'");
// Ends with "=" so the error text is appended directly after it.
inline const QString saveError = QStringLiteral("MOC Save Error =");
inline const QString firstSnapshot =
    QStringLiteral("No push snapshot yet: the address book as it stands is taken as pushed.");
inline const QString restoreSeen =
    QStringLiteral("The address book was replaced (a restore, or another copy): nothing of it is "
                   "pushed, what is saved from now on waits for the push to be on again.");
// The single placeholder is the reason for refusal, placed after the colon.
inline const QString pushRecordRefused =
    QStringLiteral("The push's record handed over the bus is refused: %1");
inline const QString silenceEnded = QStringLiteral(
    "The program that paused the agent for the data loader is gone or did not renew the pause: "
    "listening again.");
inline const QString noGroupChanges = QStringLiteral("No Group changes");
inline const QString noContactChanges = QStringLiteral("No Contact changes");
// The first placeholder is the journal position; the next three are counts in the order inserted,
// changed, deleted.
inline const QString journalChanges =
    QStringLiteral("Saved since journal position %1: %2 inserted, %3 changed, %4 deleted");
// Three counts, in the same inserted, changed, deleted order as journalChanges but without a
// journal position.
inline const QString comparedChanges =
    QStringLiteral("Not confirmed by Google, found in the records: %1 inserted, %2 changed, %3 "
                   "deleted");

// The Internally and Externally lines form two matching sets of four, each with a single
// placeholder; the two Inserted lines carry two spaces before "Inserted".
inline const QString changedInternally =
    QStringLiteral("AB CHANGED Internally ABSenderProcessName %1");
inline const QString insertedInternally = QStringLiteral("AB CHANGED Internally  Inserted %1");
inline const QString updatedInternally = QStringLiteral("AB CHANGED Internally updated %1");
inline const QString deletedInternally = QStringLiteral("AB CHANGED Internally Deleted %1");
inline const QString changedExternally =
    QStringLiteral("AB CHANGED Externally ABSenderProcessName %1");
inline const QString insertedExternally = QStringLiteral("AB CHANGED Externally  Inserted %1");
inline const QString updatedExternally = QStringLiteral("AB CHANGED Externally updated %1");
inline const QString deletedExternally = QStringLiteral("AB CHANGED Externally Deleted %1");

} // namespace agenttexts
