#pragma once

#include <QString>

// What both programs tell the person about the automatic push.
namespace pushtexts {

// A restore of the book stopped the push; shown once per restore, by the program that stopped it.
inline const QString restoredAlert = QStringLiteral("AddressBook has been restored from a backup");
inline const QString restoredAlertSmall =
    QStringLiteral("Use the Data Loader to bulk load Google Contacts and then re-enable \"Push "
                   "Address Book changes to Google\" in Preferences ▸ ABPush!");

// Another copy of the book (from another computer, or a file put in its place) stopped the push;
// shown once per copy, as for a restore.
inline const QString replacedAlert =
    QStringLiteral("AddressBook has been replaced by another copy of it");
inline const QString replacedAlertSmall = QStringLiteral(
    "What was changed in this copy elsewhere, and what you change now, goes to Google once you "
    "re-enable \"Push Address Book changes to Google\" in Preferences ▸ ABPush. Contacts that "
    "this copy lacks stay on Google: the Data Loader can remove them.");

} // namespace pushtexts
