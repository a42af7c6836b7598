/*
 * Gathers the preference key strings the data loader reads and writes, grouped as upload, download
 * and window keys. Entries declared as references are bound to the keys of the preferences folder,
 * so both names read one string object. Every literal key holds exactly its constant's name;
 * "gsNoGroup", for example, is stored under "gsNoGroup".
 */
#pragma once

#include "app/prefs/prefkeys.h"

#include <QString>

// Preference keys the data loader reads and writes that no earlier folder defines.
namespace loaderkeys {

// Upload options.
inline const QString &gmUpdateBackupMode = prefkeys::gmUpdateBackupMode;
inline const QString &gmUpdateGroups = prefkeys::gmUpdateGroups;
inline const QString gmRemoveAllOtherGroups = QStringLiteral("gmRemoveAllOtherGroups");
inline const QString gmRemoveAllOtherContacts = QStringLiteral("gmRemoveAllOtherContacts");
inline const QString gsNoGroup = QStringLiteral("gsNoGroup");
inline const QString gmUpdatePictures = QStringLiteral("gmUpdatePictures");
inline const QString gmUpdateAlwaysBackup = QStringLiteral("gmUpdateAlwaysBackup");

// Download options.
inline const QString &abUpdateBackupMode = prefkeys::abUpdateBackupMode;
inline const QString isSynchProcess = QStringLiteral("isSynchProcess");
inline const QString &abUpdateGroups = prefkeys::abUpdateGroups;
// The download passes read this key and abUpdateGroups as their two main switches: with contacts
// off, a pass returns after the groups step.
inline const QString &abUpdateContacts = prefkeys::abUpdateContacts;
inline const QString abUpdateGroupsIncludeSystemGroups =
    QStringLiteral("abUpdateGroupsIncludeSystemGroups");
inline const QString abNoGroup = QStringLiteral("abNoGroup");
// Only the advanced download honours this key and the next, and then only when the ticked groups
// select some contact. The simple download removes unmatched records without them.
inline const QString abRemoveOtherGroups = QStringLiteral("abRemoveOtherGroups");
inline const QString abRemoveOtherContacts = QStringLiteral("abRemoveOtherContacts");
// When on, the downloads skip a contact with an empty title, or in the simple pass one titled
// "Email Address Only". Its paired person still counts as matched, so it is not removed.
inline const QString abUpdateNoEmailAddrOnly = QStringLiteral("abUpdateNoEmailAddrOnly");
// When on, the person paired with the me card still counts as matched but is never rewritten from
// its contact.
inline const QString abUpdateNeverMeCard = QStringLiteral("abUpdateNeverMeCard");

// The window.
inline const QString gsIncludeSmartGroups = QStringLiteral("gsIncludeSmartGroups");
inline const QString gsTabViewIdentifier = QStringLiteral("gsTabViewIdentifier");
inline const QString gsType = QStringLiteral("gsType");
inline const QString gsRemoveOtherGroups = QStringLiteral("gsRemoveOtherGroups");
inline const QString gsRemoveOtherContacts = QStringLiteral("gsRemoveOtherContacts");
inline const QString autoABArray = QStringLiteral("autoABArray");
inline const QString useKeychain = QStringLiteral("useKeychain");
inline const QString totalGoogleContacts = QStringLiteral("totalGoogleContacts");
inline const QString totalGoogleGroups = QStringLiteral("totalGoogleGroups");
inline const QString totalABContacts = QStringLiteral("totalABContacts");
inline const QString totalABCompanies = QStringLiteral("totalABCompanies");
inline const QString googleNoGroupCount = QStringLiteral("googleNoGroupCount");
inline const QString useSafari = QStringLiteral("useSafari");
inline const QString launchSafari = QStringLiteral("launchSafari");
inline const QString isSafariRunning = QStringLiteral("isSafariRunning");
inline const QString googleContactDomain = QStringLiteral("googleContactDomain");
inline const QString googleContactURLTag = QStringLiteral("googleContactURLTag");

} // namespace loaderkeys
