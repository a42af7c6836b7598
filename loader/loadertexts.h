/*
 * Holds the data loader's dialog, progress and log strings as namespace constants built once with
 * the program's statics. References bound to the confirmation texts share those strings rather
 * than holding their own. Many texts carry %1-style placeholders filled through QString::arg.
 * Several start with two carriage returns so they read as a new paragraph when appended to another
 * message. At least one text also acts as a match key, so its wording cannot change freely.
 */
#pragma once

#include "app/confirm/confirmtexts.h"
#include "app/prefs/preftitles.h"

#include <QString>

// The data loader's own texts: titles, messages, buttons, progress and log labels.
namespace loadertexts {

// The download passes give this as the class label of their log lines through tlog::labelled and
// tlog::value.
inline const QString windowClass = QStringLiteral("DataMoverWindowController");

// Buttons.
inline const QString &stop = confirmtexts::stop;
inline const QString &proceed = confirmtexts::proceed;
inline const QString &backupThenProceed = confirmtexts::backupThenProceed;
inline const QString &skipBackup = confirmtexts::skipBackup;
inline const QString backupAddressBook = QStringLiteral("Backup Address Book");
inline const QString ok = QStringLiteral("OK");
inline const QString selectAllGroups = QStringLiteral("Select All Groups");
inline const QString deselectAllGroups = QStringLiteral("Deselect All Groups");

// Confirmation of the uploads.
inline const QString simpleUploadTitle = QStringLiteral(
    "Proceed with making your Google Contacts & Groups identical to your Address Book?");
inline const QString advancedUploadTitle =
    QStringLiteral("Proceed with copying your specified Address Book data to Google Contacts?");
inline const QString simpleUploadCheck = QStringLiteral(
    "Check the Google Contact Data Preferences to ensure that the desired data will be uploaded "
    "to Google Contacts.");
inline const QString advancedUploadCheck = QStringLiteral(
    "Check the Google Contact Data Preferences to ensure that the desired data will be copied.");
// The simple and advanced variants of each backup note differ only in wording. Each starts with
// two carriage returns so it follows the check text as its own paragraph.
inline const QString simpleDataBackupAlways = QStringLiteral(
    "\r\rBased on your cuurent preferences, Google data will be automatically backed up before "
    "the update.");
inline const QString advancedDataBackupAlways = QStringLiteral(
    "\r\rBased on your preferences, Google data will be automatically backed up before the "
    "update.");
inline const QString simpleDataBackupNever = QStringLiteral(
    "\r\rBased on your current preferences, Google data will NOT be backed up before the update.");
inline const QString advancedDataBackupNever = QStringLiteral(
    "\r\rBased on your preferences, Google data will NOT be backed up before the update.");
// There is one no-data note for each backup mode (always, ask, never), used when Google holds
// nothing to back up.
inline const QString simpleNoDataBackupAlways = QStringLiteral(
    "\r\rBased on your current preferences, Google data should be backed up, however since there "
    "is no current Google Contact data, no backup wiil occur.");
inline const QString advancedNoDataBackupAlways = QStringLiteral(
    "\r\rBased on your preferences, Google data should be backed up, however since there is no "
    "data, no backup wiil occur.");
inline const QString simpleNoDataBackupAsk = QStringLiteral(
    "\r\rBased on your current preferences, there should be prompt for a back up, however since "
    "there is no current Google Contact data, no backup can occur.");
inline const QString advancedNoDataBackupAsk = QStringLiteral(
    "\r\rBased on your preferences, there should be prompt for a back up, however since there is "
    "no current Google data, no backup can occur.");
inline const QString simpleNoDataBackupNever =
    QStringLiteral("\r\rCurrently there is no  Google Contact data.");
inline const QString advancedNoDataBackupNever =
    QStringLiteral("\r\rThere is no current Google data.");

// Confirmation of the downloads.
inline const QString simpleDownloadTitle = QStringLiteral(
    "Proceed with changing your Address Book, making it identical to your Google Contacts & "
    "Groups?");
inline const QString advancedDownloadTitle = QStringLiteral(
    "Proceed with  changing your Address Book, by downloading the selected Google Contacts & "
    "Groups?");
inline const QString downloadCheck = QStringLiteral(
    "Check the Address Book Data Preferences to ensure that the desired data will be dowloaded "
    "to Address Book.");
inline const QString simpleDownloadBackupAsk = QStringLiteral(
    "Backup will use Address Book's internal backup.  Complete that process, then re-request "
    "this function");
inline const QString downloadBackupNever = QStringLiteral(
    "\r\rBased on your current preferences, Address Book data will NOT be backed up before the "
    "update.");
inline const QString downloadNoDataBackupAsk = QStringLiteral(
    "\r\rBased on your current preferences, there should be prompt for a back up, however since "
    "there is no current Address Book data, no backup can occur.");
inline const QString downloadNoDataBackupNever =
    QStringLiteral("\r\rCurrently there is no  Address Book data.");

// Progress of the uploads.
inline const QString initializingUpload = QStringLiteral("Initializing update to Google  ...");
inline const QString examiningABGroups = QStringLiteral("Examining AB Groups  ...  %1");
inline const QString examiningAddressBookGroups =
    QStringLiteral("Examining Address Book Groups  ...  %1");
inline const QString examiningCompany = QStringLiteral("Examining AB Contacts  ...  %1");
// Two placeholders are filled in order, so arg("A", "B") gives "Examining AB Contacts  ...  A B".
inline const QString examiningPerson = QStringLiteral("Examining AB Contacts  ...  %1 %2");
inline const QString nothingToUpload =
    QStringLiteral("No Address Book data has been selected which requires updating Google.");
inline const QString noSimpleGroupActions = QStringLiteral("NO SimpleABGroup Actions are queued.");
inline const QString noSimpleContactActions =
    QStringLiteral("NO SimpleABContact Actions are queued.");
inline const QString noAdvancedGroupActions =
    QStringLiteral("NO Advanced Google Group Actions are queued.");
inline const QString noAdvancedContactActions =
    QStringLiteral("NO Advanced Google Contact Actions are queued.");
// The label of the advanced download's log line for each person it is about to rewrite; the
// person's last name follows it.
inline const QString willUpdate = QStringLiteral("will update");
inline const QString simpleGoogleUpdate = QStringLiteral("Simple Google Update");
inline const QString advancedGoogleUpdate = QStringLiteral("Advanced Google Update");

// Progress of the downloads.
inline const QString obtainingLatestData = QStringLiteral("Obtaining latest data from Google  ...");
inline const QString initializingDownload =
    QStringLiteral("Initializing update to Address Book  ...");
// The simple download fills %1 with the Google group's display name, the advanced one with the
// ticked row's name.
inline const QString updatingSimpleGroups = QStringLiteral("Updating Address Book Groups ... %1");
inline const QString updatingAdvancedGroups = QStringLiteral("Updating Address Book Groups  ...%1");
// Shown as progress before each unmatched group the book lets the pass delete, with the group's
// name in %1.
inline const QString removingGroup = QStringLiteral("Removing Address Book Group  ...%1");
inline const QString updatingContacts = QStringLiteral("Updating Address Book Contacts ... %1");
// Filled with the person's last name, so a person without one shows the bare prefix.
inline const QString removingContact = QStringLiteral("Removing Address Book Contacts  ...%1");
// The simple download logs this label, with the person's unique id, for each unmatched person it
// removes. It also logs it for each person the book will not let it delete, but not for those left
// alone.
inline const QString removing = QStringLiteral("Removing");
// The simple download's log line for each rewritten contact. %1 is a running count that starts at
// the number of groups removed, and %2 is the title; with two groups removed, the first rewrite
// logs "3 - " and its title.
inline const QString rewrittenLine = QStringLiteral("%1 - %2");
// Records no Google entry stands for that a download kept: made or changed after its counts.
inline const QString leftAloneTitle = QStringLiteral("Some Address Book records were not removed");
// %1 takes the names the pass left alone: group names and people's first and last names, in the
// order the pass met them.
inline const QString leftAloneText = QStringLiteral(
    "Made or changed since the counts were shown, these were left in the Address Book: %1");
// This text is also a match key. With the e-mail-only option on, the simple download and its
// preview skip a contact whose title equals this exact text, so rewording it changes which
// contacts are skipped.
inline const QString emailAddressOnly = QStringLiteral("Email Address Only");
inline const QString simpleDownload = QStringLiteral("Simple Address Book Update");
inline const QString advancedDownload = QStringLiteral("Advanced Address Book Update");
// The status line once a download has ended: the pass and what it did to the book's contacts.
inline const QString downloadOutcome =
    QStringLiteral("%1 done: %2 added, %3 changed, %4 deleted in the Address Book.");
inline const QString incompleteLists = QStringLiteral(
    "Google did not deliver all groups and contacts; nothing was changed on either side.");

// What a confirmed pass is about to do, before it changes anything.
inline const QString &changesTitle = confirmtexts::changesTitle;
inline const QString &changesLine = confirmtexts::changesLine;
inline const QString &oneContact = confirmtexts::oneContact;
inline const QString &contactsCount = confirmtexts::contactsCount;
inline const QString &oneGroup = confirmtexts::oneGroup;
inline const QString &groupsCount = confirmtexts::groupsCount;
inline const QString &googleSide = confirmtexts::googleSide;
inline const QString &addressBookSide = confirmtexts::addressBookSide;
inline const QString &heavyDeletionTitle = confirmtexts::heavyDeletionTitle;
inline const QString &heavyDeletionText = confirmtexts::heavyDeletionText;
inline const QString &deleteGoogleContacts = confirmtexts::deleteGoogleContacts;
inline const QString &deleteOneGoogleContact = confirmtexts::deleteOneGoogleContact;
inline const QString &deleteAddressBookContacts = confirmtexts::deleteAddressBookContacts;
inline const QString &deleteOneAddressBookContact = confirmtexts::deleteOneAddressBookContact;
using confirmtexts::counted;

// A pass whose preferences switch every part of it off.
inline const QString nothingSwitchedOnTitle =
    QStringLiteral("This update is switched off in the preferences.");
// Composed once as the statics are built, with the titles of the contacts and groups download
// switches in %1 and %2. The text therefore names those preferences as they are titled.
inline const QString nothingSwitchedOnDownload =
    QStringLiteral("Nothing would change. Tick \"%1\" or \"%2\" on the 'AddrBook' pane of the "
                   "preferences, then run the update again.")
        .arg(preftitles::abUpdateContacts, preftitles::abUpdateGroups);
// The same pattern for uploads, with three switches: groups, people and companies.
inline const QString nothingSwitchedOnUpload =
    QStringLiteral("Nothing would change. Tick \"%1\", \"%2\" or \"%3\" on the 'Google' pane of "
                   "the preferences, then run the update again.")
        .arg(preftitles::gmUpdateGroups, preftitles::gmUpdatePeople, preftitles::gmUpdateCompanies);

// End of a process.
inline const QString processFailed = QStringLiteral("The %1 process failed");
inline const QString aProcessFailed = QStringLiteral("A Google process failed");
inline const QString processSucceeded = QStringLiteral("The %1  process completed succeessfully");
inline const QString aProcessSucceeded = QStringLiteral("A Google process completed succeessfully");
inline const QString googleReportedError = QStringLiteral("Google reported error: %1\r%2");

// The duplicate e-mail check.
inline const QString duplicatesTitle = QStringLiteral(
    "These email addresses are duplicated in Address Book.\rGoogle Contacts does not allow "
    "duplicated emails!");
inline const QString compatibleTitle =
    QStringLiteral("Your Address Book data is fully compatible with Google Contacts.");
inline const QString compatibleText =
    QStringLiteral("You may proceed with sending data to Google Contacts.");

// Matching log lines.
inline const QString nonUniqueGroupID =
    QStringLiteral("Unexpected Error: non-unique Google GroupID");
inline const QString nonUniqueGroupTitle =
    QStringLiteral("Unexpected Error: non-unique Google GroupTitle");
inline const QString nonUniqueContactID =
    QStringLiteral("Unexpected Error: non-unique Google ContactID");
inline const QString severalWithEmail =
    QStringLiteral("Possible Error?: More than 1 Google Contact with Email Address");
inline const QString severalWithTitle =
    QStringLiteral("Possible Duplication?: More than 1 Google Contact with Title");
// Its fixed part is the prefix the download pass strips from a left-out system group's title to
// find the book group of that name.
inline const QString systemGroupTitle = QStringLiteral("System Group: %1");
// followMovedServer fills %1 with the number of relinked groups and people, and writes the line
// only when that number is above zero.
inline const QString linksFollowServer = QStringLiteral(
    "[DataMoverWindowController followMovedServer] - %1 links of the address book now name the "
    "account's entries at its server's present address");

// Login.
inline const QString loginTitle = QStringLiteral("Google Account");
inline const QString loginUser = QStringLiteral("Account:");
inline const QString loginPassword = QStringLiteral("Password:");
inline const QString loginButton = QStringLiteral("Login");
inline const QString cancelButton = QStringLiteral("Cancel");

// The window's own labels.
inline const QString atoGTab = QStringLiteral("Address Book to Google");
inline const QString gtoATab = QStringLiteral("Google to Address Book");
inline const QString simpleLayout = QStringLiteral("Simple");
inline const QString simpleUploadButton = QStringLiteral("Make Google identical to Address Book");
inline const QString advancedUploadButton = QStringLiteral("Copy ticked groups to Google");
inline const QString simpleDownloadButton = QStringLiteral("Make Address Book identical to Google");
inline const QString advancedDownloadButton = QStringLiteral("Copy ticked groups to Address Book");
inline const QString checkABButton = QStringLiteral("Check Address Book");
// Preferences: each tab's way to the options of its direction.
inline const QString reviewPrefsButton = QStringLiteral("Preferences...");
inline const QString includeSmartGroups = QStringLiteral("Include smart groups");
inline const QString uploadNoGroup = QStringLiteral("Also records in no group");
inline const QString downloadNoGroup = QStringLiteral("Also contacts in no group");
// On the data API a contact in no group is one without any membership: one of My Contacts only
// is in a group, which the words say.
inline const QString downloadNoGroupAtom =
    QStringLiteral("Also contacts in no group, not even My Contacts");
inline const QString reLoginButton = QStringLiteral("Login...");
// The counts under each side's groups, each number with its noun: "1 group, 2 people, ...".
inline const QString countsLine = QStringLiteral("%1, %2, %3, %4 in no group");
inline const QString googleCountsLine = QStringLiteral("%1, %2, %3 in no group");
inline const QString googleCountsLineAtom =
    QStringLiteral("%1, %2, %3 in no group, not even My Contacts");
// Singular and plural pairs: the fixed text serves for one, and the %1 form for any other count,
// so peopleCount.arg(0) gives "0 people".
inline const QString onePerson = QStringLiteral("1 person");
inline const QString peopleCount = QStringLiteral("%1 people");
inline const QString oneCompany = QStringLiteral("1 company");
inline const QString companiesCount = QStringLiteral("%1 companies");
inline const QString groupColumn = QStringLiteral("Group");
inline const QString countColumn = QStringLiteral("Members");

// The agent's answers.
inline const QString listenerOff = QStringLiteral("false");
inline const QString listenerOn = QStringLiteral("true");

} // namespace loadertexts
