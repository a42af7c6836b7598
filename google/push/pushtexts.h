#pragma once

#include <QString>

// What both programs tell the person about the automatic push.
namespace pushtexts {

// A restore of the book stopped the push; shown once per restore, by the program that stopped it.
inline const QString restoredAlert = QStringLiteral("AddressBook has been restored from a backup");
inline const QString restoredAlertSmall =
    QStringLiteral("Use the Data Loader to bulk load Google Contacts and then re-enable \"Push "
                   "Address Book changes to Google\" in Preferences ▸ ABPush!");

} // namespace pushtexts
