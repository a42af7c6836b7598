#pragma once

#include "platform/addressbook/group.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class GoogleContactTool;

// One contact or group made on Google from a panel, each with a single request that the caller
// waits for (up to 3 s; a late answer still refreshes the contacts). Failures are shown as the
// engine's sheets.
namespace singleentryedits {

// The entry a new-contact panel's dictionary gives, with a membership of My Contacts and of each
// of the groups.
GDataEntryContactPtr contactFromBrowserPanel(const GoogleContactTool &tool,
                                             const QVariantMap &panel, const QStringList &groups);

// The record of the book the contact was made for, when given, is linked to it once Google has
// it (the contact's identifier and the transfer stamp), so that no push takes it for a contact
// Google lacks. taken, when given, is called once Google has the contact.
void newContactFromBrowserPanel(GoogleContactTool &tool, const QVariantMap &panel,
                                const QStringList &groups, const PersonPtr &record = {},
                                const std::function<void()> &taken = {});
// The contact of a new-contact panel (the New Contact sheet, the quick entry), in the system
// groups the preferences tick and the group the panel chose; the record of the book saved from
// the same panel, when one is named, is linked to it as above.
void newContactFromPanel(GoogleContactTool &tool, const QVariantMap &panel, const QString &recordID,
                         const std::function<void()> &taken = {});
void newGroupWithName(GoogleContactTool &tool, const QString &name);
// A Google group named as the address book group; a group without a name makes none.
void newGroupForABGroup(GoogleContactTool &tool, const GroupPtr &group);
// Inserts a fixed contact, "Title" with the address "Email", without waiting for the answer.
void addContact(GoogleContactTool &tool);
// Deletes the entry on Google; the sheet that follows says whether it went, and a deletion that
// went fetches the contacts again.
void deleteEntry(GoogleContactTool &tool, const GDataEntryBase &entry);

} // namespace singleentryedits
