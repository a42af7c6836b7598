/*
 * Holds the fixed English wording of the data loader's confirmation sheets, empty-set notices,
 * refetch errors and progress lines as shared QString constants, grouped by kind of action. Most
 * actions have a title that asks the question and a button that names the confirming choice. Texts
 * with %1, %2 or %3 are templates to fill, for instance with QString::arg, which replaces the
 * lowest-numbered placeholder first. Each constant is a C++17 inline variable, so every
 * translation unit that includes this header shares one object instead of defining its own.
 */
#pragma once

#include "app/prefs/preftitles.h"

#include <QString>

// The sheets of the data loader's confirmed batch actions, as the user sees them.
namespace confirmedtexts {

// Generic labels that name no action, unlike the per-action buttons below.
inline const QString cancel = QStringLiteral("Cancel");
inline const QString ok = QStringLiteral("OK");
inline const QString cannotBeUndone = QStringLiteral("This cannot be undone!");
// The escaped \" sequences put literal double quotes around ME in the shown text.
inline const QString meNote = QStringLiteral("NOTE: Tolvane will not delete the \"ME\" record!");

// Group deletions.
inline const QString smartGroupsTitle = QStringLiteral("Delete ALL of the Address Book's Smart Groups?");
// Title and button pairs share a stem, such as smartGroupsTitle and smartGroupsButton, which keeps
// the question and its confirming choice together.
inline const QString smartGroupsButton = QStringLiteral("Delete ALL Smart Groups");
inline const QString manualGroupsTitle =
    QStringLiteral("Delete ALL of the Address Book's non-Smart Groups");
inline const QString manualGroupsButton = QStringLiteral("Delete ALL non-Smart Groups");
// The only placeholder is the group name, so groupTitle.arg("Family") gives "Delete the Address
// Book Group: Family".
inline const QString groupTitle = QStringLiteral("Delete the Address Book Group: %1");
inline const QString groupButton = QStringLiteral("Delete Group from Address Book");
inline const QString allGoogleGroupsTitle =
    QStringLiteral("Delete ALL the Address Book Groups which are found on Google?");
inline const QString allGoogleGroupsButton =
    QStringLiteral("Delete ALL Google Groups from Address Book");

// Record deletions.
inline const QString groupMembersTitle =
    QStringLiteral("Delete all members of the Address Book Group: %1");
// The title names one group through %1, while the button stays fixed, so the button needs no arg
// call.
inline const QString groupMembersButton = QStringLiteral("Delete Members");
inline const QString companiesTitle = QStringLiteral("Delete ALL Address Book Companies");
inline const QString companiesButton = QStringLiteral("Delete ALL Companies");
inline const QString peopleTitle = QStringLiteral("Delete ALL Address Book Contacts");
inline const QString peopleButton = QStringLiteral("Delete ALL People");
inline const QString googleGroupMembersTitle =
    QStringLiteral("Delete from Address Book all members of the Google Group: %1");
inline const QString googleGroupMembersButton = QStringLiteral("Delete Google Members");
inline const QString allGoogleContactsTitle =
    QStringLiteral("Delete from Address Book ALL Google Contacts");
inline const QString allGoogleContactsButton = QStringLiteral("Delete ALL Google Contacts");
inline const QString emailOnlyTitle =
    QStringLiteral("Delete from Address Book ALL Email-Address-Only Google Contacts?");
inline const QString emailOnlyButton = QStringLiteral("Delete ALL Google Email-Only Contacts");
inline const QString noGroupTitle = QStringLiteral(
    "Delete from Address Book ALL Google Contacts who are not a member of any Google Group");
inline const QString noGroupButton = QStringLiteral("Delete ALL Google No-Group Contacts");

// Records a "never remove" preference keeps: how many of those asked for, each preference with
// what it keeps, and where they are set.
inline const QString keptTitle =
    QStringLiteral("Your preferences keep %1 of the %2 records asked for from being deleted.");
// keptTitle takes two counts in order, so keptTitle.arg(3).arg(10) reads "keeps 3 of the 10
// records". keptLine takes three values in order: keptLine.arg("A", "B", "2") gives "\"A\" under
// 'B' keeps 2."
inline const QString keptLine = QStringLiteral("\"%1\" under '%2' keeps %3.");
// The %1 here takes the heading under which the preferences are listed. The include of
// preftitles.h makes those preference titles visible wherever this header is included.
inline const QString keptWhere = QStringLiteral(
    "These settings are found on the 'AddrBook' pane of the preferences, under '%1'. Untick one "
    "to let its records be deleted.");

// Downloads.
inline const QString groupMemberDownloadTitle =
    QStringLiteral("Download all members of the Google Group: %1?");
// This sheet offers two confirming choices instead of one: the contacts alone, or the group
// together with its contacts.
inline const QString onlyContactsButton = QStringLiteral("Download only the Contacts");
inline const QString groupAndContactsButton = QStringLiteral("Download the Group AND the Contacts");
inline const QString noGroupDownloadTitle =
    QStringLiteral("Download any Google Contact who IS NOT a member of ANY Google Group?");
// The no-group and email-only download sheets have no button constant of their own here.
inline const QString downloadButton = QStringLiteral("Download from Google");
inline const QString onlyEmailDownloadTitle = QStringLiteral(
    "Download any Google Contact who has only an email address (typically these were created by "
    "GMail)?");
inline const QString allContactsDownloadTitle =
    QStringLiteral("Download all %1 Google Contacts into Address Book?");
// The %1 in allContactsDownloadTitle is a count, so arg(250) gives "Download all 250 Google
// Contacts into Address Book?".
inline const QString allContactsDownloadButton = QStringLiteral("Download ALL Google Contacts");
inline const QString abGroupMemberDownloadTitle = QStringLiteral(
    "Download the current Google information for all Google Contac members of the Address Book "
    "Group: %1?");
inline const QString companiesDownloadTitle = QStringLiteral(
    "Download the current Google information for any \"Company\" record in  Address Book?");
inline const QString peopleDownloadTitle = QStringLiteral(
    "Download the current Google information for any  \"Person\" record in  Address Book?");
inline const QString groupCreateTitle = QStringLiteral("Create an Address Book Group named: %1?");
// Like the group member download, group creation offers two choices: create the group alone, or
// create it and download every member.
inline const QString justCreateButton = QStringLiteral("Just create the Address Book Group");
inline const QString createAndDownloadButton =
    QStringLiteral("Create the Address Book Group AND download ALL Members");
inline const QString allGroupsTitle =
    QStringLiteral("Create an Address Book Group for every Google Group?");
inline const QString allGroupsButton = QStringLiteral("Create Address Book Groups");

// The sheets for an empty set.
inline const QString noABGroupMembers =
    QStringLiteral("No Google Contacts are members of Address Book Group \"%1\"!");
// As in noABGroupMembers, the escaped quotes around %1 show the group name in double quotes.
inline const QString noGoogleGroupMembers =
    QStringLiteral("There are no members of the Google Group \"%1\"!");
inline const QString noGoogleContacts = QStringLiteral("There are no Google Contacts!");
inline const QString noCompanies = QStringLiteral("There are no companies in Address Book!");
inline const QString noPeople = QStringLiteral("There are no people in Address Book!");
inline const QString noEmailOnly = QStringLiteral("There are no EMail-Only Google Contacts!");
inline const QString noNoGroup =
    QStringLiteral("There are no Google Contacts who are not members of any group!");
inline const QString noGoogleGroups = QStringLiteral("There are no Google Groups!");
inline const QString noSuchGoogleGroup = QStringLiteral("There is no Google Group \"%1\"!");
// The %1 takes the reason for the failure. The download and delete variants differ only in their
// last verb, so each message names the action that was dropped.
inline const QString refetchFailed =
    QStringLiteral("Google could not be read again, so nothing was downloaded: %1");
// Has no placeholder, so it is shown as it stands. QString::arg on a string with no placeholder
// warns and returns the text unchanged.
inline const QString refetchIncomplete =
    QStringLiteral("Google's lists came back incomplete, so nothing was downloaded.");
inline const QString deleteRefetchFailed =
    QStringLiteral("Google could not be read again, so nothing was deleted: %1");
inline const QString deleteRefetchIncomplete =
    QStringLiteral("Google's lists came back incomplete, so nothing was deleted.");

// Progress.
inline const QString updatingGroups = QStringLiteral("Updating Address Book groups  ...");
// updatingGroups and preparing are fixed, while downloadingGroup and downloadingContact take one
// name per item as %1.
inline const QString downloadingGroup = QStringLiteral("Downloading Google Group: %1");
inline const QString preparing = QStringLiteral("Preparing to update Address Book  ...");
inline const QString downloadingContact = QStringLiteral("Downloading Google Contact: %1");

} // namespace confirmedtexts
