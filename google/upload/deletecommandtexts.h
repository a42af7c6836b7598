/*
 * Holds, as inline constants, the texts the delete commands show: sheet buttons and titles,
 * progress messages, process names and the results of a group delete. It also holds the contexts
 * that tell the delete-all sheet which feed it deletes. Because the definitions are inline, every
 * file that includes the header shares one object per text, so a wording is changed in one place.
 * Several titles carry %1 or %2 placeholders, which QString::arg fills in order with a count, a
 * group name or both.
 */
#pragma once

#include <QString>

// The sheets, progress texts and process names of the delete commands, one definition each.
namespace deletetexts {

// Button texts of the confirmation sheets: a cancel choice and one delete choice for each kind of
// command.
inline const QString cancelButton = QStringLiteral("Cancel");
inline const QString deleteContactsButton = QStringLiteral("Delete Google Contacts");
inline const QString deleteAllPeopleButton = QStringLiteral("Delete All People");
inline const QString deleteAllCompaniesButton = QStringLiteral("Delete All Companies");
inline const QString deleteButton = QStringLiteral("Delete");
// Warning added to the sheets of commands that remove data from Google.
inline const QString cannotBeUndone = QStringLiteral("This cannot be undone!");
// Shown instead of a sheet when the list holds no selection.
inline const QString nothingSelected = QStringLiteral("No Google Contacts selected to delete");

// Progress prefixes; each ends in a colon and a space, ready to have the current item or count
// appended.
inline const QString deletingContacts = QStringLiteral("Deleting Google Contacts: ");
inline const QString deletingPeople = QStringLiteral("Deleting People from Google: ");
inline const QString deletingCompanies = QStringLiteral("Deleting Companies from Google: ");

// %1 takes the number of contacts counted; the escaped quotes show the words No Name in quotation
// marks.
inline const QString noNameTitle = QStringLiteral("Delete the %1 Google \"No Name\" Contacts?");
inline const QString noNameNoneTitle =
    QStringLiteral("There are no \"No Name\" Contacts to delete");
inline const QString noNameNone =
    QStringLiteral("There are no contacts without a name at this time.");
inline const QString noGroupTitle =
    QStringLiteral("Delete the %1 Google Contacts who are not members of any Google Group");
inline const QString noGroupNone = QStringLiteral("There are no non-group members.");
inline const QString groupMembersTitle =
    QStringLiteral("Delete ALL Google Contacts who are members of Google Group: %1?");
inline const QString groupMembersNone = QStringLiteral("There are no group members.");
// %1 is the count and %2 the Address Book group's name, filled in that order by arg.
inline const QString abGroupMembersTitle =
    QStringLiteral("Delete the %1 Google Contacts who are members of Address Book group: %2?");
inline const QString abGroupMembersNone =
    QStringLiteral("There are no Google Contacts who are members of Address Book group: %1.");
inline const QString abPeopleTitle =
    QStringLiteral("Delete ALL People in the Address Book from Google Contacts?");
inline const QString abPeopleNone =
    QStringLiteral("There are no Google Contacts who are people in Address Book");
inline const QString abCompaniesTitle =
    QStringLiteral("Delete ALL Companies in the Address Book from Google Contacts?");
inline const QString abCompaniesNone =
    QStringLiteral("There are no Google Contacts which are companies in Address Book");
// The line break splits the sheet into the request and the question with its count in %1.
inline const QString allContactsTitle = QStringLiteral("Please confirm:\nDelete all %1 contacts?");
inline const QString allGroupsTitle =
    QStringLiteral("Please confirm:\nDelete all %1 GoogleContact Groups?");

// Candidates that another client changed while the user was asked: they stay on Google.
inline const QString leftAloneTitle = QStringLiteral("Some Google Contacts were not deleted");
// %1 takes the contacts that were left on Google.
inline const QString leftAloneText = QStringLiteral(
    "Changed since they were counted, these no longer fit the command and stay on Google: %1");

// A send that deleted nothing: what was counted had gone meanwhile.
inline const QString nothingDeleted =
    QStringLiteral("Nothing was deleted on Google: what was counted is no longer there.");

inline const QString incoming = QStringLiteral("Incoming Google  ...");
inline const QString deletingAllContacts = QStringLiteral("Deleting Google Contacts  ...");
inline const QString deletingAllGroups = QStringLiteral("Deleting Google Groups  ...");
// %1 names what the delete being sent is for.
inline const QString sendingDelete = QStringLiteral("Sending Google delete: %1");
inline const QString waitingOnGoogle = QStringLiteral("Waiting on Google...");
// Pattern for a batch identifier; %1 makes each one distinct.
inline const QString batchID = QStringLiteral("batchID_%1");

// Process names, one for each delete command.
inline const QString deleteContactsProcess = QStringLiteral("Delete Google Contacts");
inline const QString deleteAllContactsProcess = QStringLiteral("Delete All Google Contacts");
inline const QString deleteAllGroupsProcess = QStringLiteral("Delete All Google Groups");
inline const QString deleteAllFailedProcess = QStringLiteral("Simple Google Update");

inline const QString groupDeleted = QStringLiteral("Delete Google Group Succeeded");
inline const QString groupDeletedText = QStringLiteral("Entry deleted");
inline const QString groupDeleteFailed = QStringLiteral("Delete Google Group failed");
// %1 takes the failure text and %2 the user information, placed on separate lines.
inline const QString groupDeleteFailedText =
    QStringLiteral("Group Delete Gailed: %1\nUser info:%2");

} // namespace deletetexts

// The contexts of the delete-all sheet: which held feed it deletes.
namespace deletecontexts {
// Compared with the context the sheet was opened with, to choose the feed it deletes.
inline const QString contacts = QStringLiteral("contacts");
inline const QString groups = QStringLiteral("groups");
// The list commands' candidates.
inline const QString candidates = QStringLiteral("candidates");
} // namespace deletecontexts
