#pragma once

#include <QString>

// The preferences of the automatic push. The agent reads them through its own domain, behind
// which the main program's settings apply.
namespace pushkeys {

// The main program's domain, read by the agent behind its own.
inline const QString kMainProgramDomain = QStringLiteral("com.zel-tor.tolvane");
// The agent's domain, where its push mode is kept (pushmode.h).
inline const QString kAgentDomain = QStringLiteral("com.zel-tor.agentTolvane");

// 0 no push, 1 every change, 2 the changes of the monitored groups.
inline const QString autoABPushMode = QStringLiteral("autoABPushMode");
// The mode the push switch stopped (its last unticking, or a restore of the book), which ticking
// it again gives back; kept in the agent's domain beside the mode.
inline const QString autoABStoppedPushMode = QStringLiteral("autoABStoppedPushMode");
// Where the push stands in the book (pushanchor.h), in the agent's domain: the book's identity,
// the journal position up to which every change the push is to send has reached Google or the
// pending files, and whether the book's records are to be compared with what Google confirmed at
// the next push (a book from elsewhere, whose own changes its journal does not name here).
inline const QString autoABPushedBook = QStringLiteral("autoABPushedBook");
inline const QString autoABPushedThrough = QStringLiteral("autoABPushedThrough");
inline const QString autoABCompareWholeBook = QStringLiteral("autoABCompareWholeBook");
// The book whose records the agent's push snapshot holds.
inline const QString autoABSnapshotBook = QStringLiteral("autoABSnapshotBook");
// The push's name among the readers of the book's journal, which keeps what follows its position.
inline const QString kJournalReader = QStringLiteral("Agent Tolvane");
// Whether the agent ignores the book's changes for now: paused by the user, or waiting for Google.
// The agent keeps it in its own domain while it runs; the main program reads it there.
inline const QString autoABPaused = QStringLiteral("autoABPaused");
// Repair the Google memberships of the pushed groups.
inline const QString autoABStrict = QStringLiteral("autoABStrict");
// Whether the main program's user switched the automatic push on (1).
inline const QString autoPushABChanges = QStringLiteral("autoPushABChanges");
// Push mode 2 also pushes the contacts of no group.
inline const QString autoABUsesContactsWithoutGroups =
    QStringLiteral("autoABUsesContactsWithoutGroups");
// Push mode 2 pushes only the members of the ticked groups (off: of any group).
inline const QString autoABUsesSelectedGroups = QStringLiteral("autoABUsesSelectedGroups");
// The ticked groups of push mode 2, in the main program's domain for this host (tickedgroups.h).
inline const QString autoABGroupKeys = QStringLiteral("autoABGroupKeys");
// A group added to the book joins the ticked groups.
inline const QString autoABSelectedGroupsIncludeNewGroups =
    QStringLiteral("autoABSelectedGroupsIncludeNewGroups");
// Set once identifiers are written to the pending files, cleared once they were pushed.
inline const QString pendingFilesExist = QStringLiteral("pendingFilesExist");
// Set when a push queued a new smart group.
inline const QString dynUpdateSmartGroups = QStringLiteral("dynUpdateSmartGroups");
inline const QString pendingArchiveFolderPath = QStringLiteral("pendingArchiveFolderPath");

// The names of the three pending files.
inline const QString kNewFile = QStringLiteral("New");
inline const QString kChangeFile = QStringLiteral("Change");
inline const QString kDeleteFile = QStringLiteral("Delete");

} // namespace pushkeys
