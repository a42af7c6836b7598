#pragma once

#include "google/engine/googlecontactlists.h"
#include "platform/addressbook/recordclass.h"
#include "platform/gdata/gdataservicegooglecontact.h"

#include <QList>
#include <QString>

#include <optional>

// The Google contacts a bulk delete command would delete, from the engine's lists. Nothing here
// sends or changes anything.
namespace deletecandidates {

// Contacts without a title whose organisations all lack a name.
QList<GDataEntryContactPtr> noNameContacts(const GoogleContactLists &lists);
// Whether a contact is in no group: on Atom, without any group membership. On People every
// contact is one of My Contacts (or starred), so there a contact is in no group when it is in no
// group of the user's own, system groups aside.
bool isInNoGroup(const GoogleContactLists &lists, const GDataEntryContact &contact,
                 GDataServiceGoogleContact::Protocol protocol);
// The contacts in no group, by isInNoGroup.
QList<GDataEntryContactPtr> noGroupContacts(const GoogleContactLists &lists,
                                            GDataServiceGoogleContact::Protocol protocol);
// The identifier of the one Google group with that title; nothing when not exactly one has it.
std::optional<QString> groupIdentifierWithTitle(const GoogleContactLists &lists,
                                                const QString &title);
// Members of the one Google group with that title; nothing when not exactly one group has it.
std::optional<QList<GDataEntryContactPtr>> membersOfGroupWithTitle(const GoogleContactLists &lists,
                                                                   const QString &title);
// The contacts linked to the address book records, each once, in record order. With
// neverMoveMeCard the Me record's contact is never among them.
QList<GDataEntryContactPtr> contactsOfABRecords(const GoogleContactLists &lists,
                                                const QList<PersonPtr> &records,
                                                bool neverMoveMeCard);

} // namespace deletecandidates
