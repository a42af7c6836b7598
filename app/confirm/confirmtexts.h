#pragma once

#include "google/edits/edittexts.h"

#include <QString>

// What the windows that change a side in bulk put to the user before they change it: the counts
// of what goes and comes, the backup offered first, and the second question before a side loses
// most of its contacts.
namespace confirmtexts {

// Buttons.
inline const QString stop = QStringLiteral("Stop");
inline const QString proceed = QStringLiteral("Proceed");
inline const QString backupThenProceed = QStringLiteral("Backup, then Proceed");
inline const QString skipBackup = QStringLiteral("Skip the backup, just Proceed");

// What a confirmed change is about to do, before it changes anything.
inline const QString changesTitle = QStringLiteral("This update is about to make these changes:");
inline const QString changesLine = QStringLiteral("%1: delete %2 and %3, add %4 and %5.");
inline const QString &oneContact = edittexts::oneContact;
inline const QString &contactsCount = edittexts::contactsCount;
inline const QString &oneGroup = edittexts::oneGroup;
inline const QString &groupsCount = edittexts::groupsCount;
using edittexts::counted;
inline const QString googleSide = QStringLiteral("Google");
inline const QString addressBookSide = QStringLiteral("Address Book");
inline const QString heavyDeletionTitle =
    QStringLiteral("This update deletes %1 of the %2 contacts in %3.");
inline const QString heavyDeletionText = QStringLiteral(
    "Deleted contacts are gone unless a backup holds them. \"Stop\" keeps every contact.");
inline const QString deleteGoogleContacts = QStringLiteral("Delete %1 Google contacts");
inline const QString deleteOneGoogleContact = QStringLiteral("Delete 1 Google contact");
inline const QString deleteAddressBookContacts = QStringLiteral("Delete %1 Address Book contacts");
inline const QString deleteOneAddressBookContact = QStringLiteral("Delete 1 Address Book contact");
// The contacts a side loses, named below its counts.
inline const QString deletedContactsTitle = QStringLiteral("%1 contacts it deletes:");
inline const QString deletedContactLine = QStringLiteral("  %1");
inline const QString contactWithAddress = QStringLiteral("%1 <%2>");
inline const QString clearedDamagedContact =
    QStringLiteral("%1 (its Address Book record was damaged and you cleared it: this contact may "
                   "be the only readable copy of the person)");
inline const QString moreDeletedContacts = QStringLiteral("  and %1 more");

// The backup of Google offered before a deletion in bulk, where the preferences ask for one.
inline const QString googleBackupTitle =
    QStringLiteral("Back up your Google Contacts before they are deleted?");
inline const QString googleBackupText =
    QStringLiteral("Based on your preferences, Google data is backed up before a deletion if you "
                   "choose so.");

} // namespace confirmtexts
