#pragma once

#include <QString>

// The progress texts, sheets and log labels of the browser's edit batches, one definition each.
namespace edittexts {

inline const QString waitingOnGoogle = QStringLiteral("Waiting for Google response... ");
inline const QString deletingContacts = QStringLiteral("Deleting Contacts...");
inline const QString deletingContact = QStringLiteral("Deleting .. %1");
inline const QString updatingMemberships = QStringLiteral("Updating Group memberships: %1");
inline const QString refreshing = QStringLiteral("Refreshing local Google data...");

inline const QString completedTitle = QStringLiteral("Batch update completed");
inline const QString completedText = QStringLiteral("Update completed.\n%1");
inline const QString failedTitle = QStringLiteral("Batch update failed");
inline const QString failedText = QStringLiteral("Update failed: %1");

inline const QString groupUpdateFailedTitle = QStringLiteral("Update failed");
inline const QString groupUpdateFailedText =
    QStringLiteral("Group update failed: %1\nUser info:%2");

// Counts of contacts and groups, as every window that changes many of them says them.
inline const QString oneContact = QStringLiteral("1 contact");
inline const QString contactsCount = QStringLiteral("%1 contacts");
inline const QString oneGroup = QStringLiteral("1 group");
inline const QString groupsCount = QStringLiteral("%1 groups");
// The count with the noun of one where it is one, else with the noun of several.
inline QString counted(qsizetype count, const QString &one, const QString &several)
{
    return count == 1 ? one : several.arg(count);
}

// What a finished send did, told by the contacts and groups it named: a heading with the count,
// then their names.
inline const QString deletedOnGoogle = QStringLiteral("%1 deleted on Google:");
inline const QString changedOnGoogle = QStringLiteral("%1 changed on Google:");
inline const QString addedOnGoogle = QStringLiteral("%1 added on Google:");
inline const QString refusedByGoogle = QStringLiteral("Google refused %1:");
// The name, and why Google refused it.
inline const QString refusedName = QStringLiteral("%1 (%2)");
inline const QString moreNames = QStringLiteral("and %1 more");
inline const QString nothingChangedTitle = QStringLiteral("Nothing changed on Google");
inline const QString nothingChangedText = QStringLiteral(
    "None of the selected contacts needed this change, so nothing was sent to Google.");

// The report of a finished send, kept for the record.
inline const QString reportStatus = QStringLiteral("http status:%1\n\n");
inline const QString reportEntryStatus = QStringLiteral("%1 %2\n");

inline const QString groupBatchLinkLabel = QStringLiteral("[[mGroupFeed batchLink] URL]");

} // namespace edittexts
