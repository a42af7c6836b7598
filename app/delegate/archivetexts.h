#pragma once

#include "google/push/pushtexts.h"

#include <QString>

// What the backups and restores of either side show.
namespace archivetexts {

inline const QString backupPrompt = QStringLiteral("Back Up Address Book");
inline const QString restorePrompt = QStringLiteral("Restore Address Book");
inline const QString backupFilter = QStringLiteral("Address Book Backups (*.sqlite)");
// The dated name a backup suggests; %1 is the day, yyyy-MM-dd.
inline const QString backupName = QStringLiteral("Address Book Backup %1.sqlite");
inline const QString backupFolder = QStringLiteral("Address Book Backups");

inline const QString backupFailed = QStringLiteral("The address book could not be backed up.");
inline const QString unsavedChangesFailed =
    QStringLiteral("The address book's unsaved changes could not be saved, so no backup was made.");
inline const QString backupNotWritten =
    QStringLiteral("%1 could not be written. A backup that was there before is unchanged.");
inline const QString restoreConfirm = QStringLiteral("Restore the address book from this backup?");
inline const QString restoreConfirmDetail =
    QStringLiteral("Every record in the address book will be replaced by those of \"%1\".");
// What the restore removes and adds, and the copy of the book made first.
inline const QString restoreCounts = QStringLiteral("%1\r\r%2\r\rThe address book as it is now is "
                                                    "backed up first into \"%3\".");
inline const QString restoreButton = QStringLiteral("Restore");
inline const QString cancelButton = QStringLiteral("Cancel");
inline const QString restoreFailed = QStringLiteral("The address book could not be restored.");
inline const QString restoreUnchanged = QStringLiteral("%1\n\nThe address book is unchanged.");
// The copy of the book made before a restore: dated to the second, so that no backup the user
// made that day is replaced.
inline const QString beforeRestoreName = QStringLiteral("Address Book before Restore %1.sqlite");
inline const QString beforeRestoreFailed =
    QStringLiteral("The address book could not be backed up, so it was not restored.");
inline const QString restoreDone = QStringLiteral("The address book has been restored.");
inline const QString restoreDoneDetail = QStringLiteral(
    "Its records are now those of \"%1\". The address book as it was is kept in \"%2\".");

// After a restore, as the agent says it when it sees one.
inline const QString &restoredAlert = pushtexts::restoredAlert;
inline const QString &restoredAlertSmall = pushtexts::restoredAlertSmall;
inline const QString okButton = QStringLiteral("OK");

} // namespace archivetexts
