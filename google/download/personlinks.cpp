/*
 * Finds the Google contact or group an Address Book record corresponds to, trying stronger links
 * before weaker matches. linkedContactForABPerson holds the two link steps, and contactForABPerson
 * adds e-mail and name matching after them. groupForABGroup follows the same steps for groups,
 * with a name match last. Along the way a renamed contact's ID is rewritten into the person.
 */
#include "google/download/personlinks.h"

#include "addressbook/fields/personnames.h"
#include "addressbook/google/linkproperties.h"
#include "addressbook/records/recordlookup.h"
#include "foundation/log.h"
#include "google/lookups/contactlookups.h"
#include "google/lookups/grouplookups.h"
#include "google/lookups/lookuptexts.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"

namespace personlinks {

namespace {

QString textOf(const Record &record, const QString &property)
{
    // An absent property reads as an empty string, which the callers treat as no link.
    return record.valueForProperty(property).toString();
}

contactlookups::PersonNames namesOf(const PersonPtr &person, const QString &expectedTitle)
{
    using Kind = contactlookups::PersonNames::Kind;
    // The person test comes first, so a record passing both tests counts as a person; Neither when
    // it passes none.
    const Kind kind = AddressBookTool::personIsPerson(person)    ? Kind::Person
                      : AddressBookTool::personIsCompany(person) ? Kind::Company
                                                                 : Kind::Neither;
    return {kind,
            expectedTitle,
            textOf(*person, kABFirstNameProperty),
            textOf(*person, kABMiddleNameProperty),
            textOf(*person, kABNicknameProperty),
            textOf(*person, kABLastNameProperty)};
}

} // namespace

GDataEntryContactPtr linkedContactForABPerson(const GoogleContactLists &lists,
                                              const PersonPtr &person)
{
    if (!person)
        return nullptr;
    if (GDataEntryContactPtr linked = contactlookups::contactForABID(lists, person->uniqueId()))
        return linked;
    // Reached only when no contact carries the person's record identifier.
    const QString googleID = textOf(*person, AddressBookTool::contactIDPropertyName());
    if (!googleID.isEmpty()) {
        if (GDataEntryContactPtr linked = contactlookups::contactForID(lists, googleID)) {
            // Google renamed the contact: the link follows the new name.
            if (linked->identifier() != googleID)
                AddressBookTool::setGoogleID(linked->identifier(), person);
            return linked;
        }
        const QString name = AddressBookTool::firstLastNameForPerson(person);
        if (lists.isContactListComplete()) {
            tlog::labelled(lookuptexts::engineClass, QStringLiteral("contactForABPerson:"),
                           lookuptexts::staleContactID, name);
            AddressBookTool::setGoogleID(QStringLiteral(""), person);
        } else {
            tlog::labelled(lookuptexts::engineClass, QStringLiteral("contactForABPerson:"),
                           lookuptexts::linkKeptListIncomplete, name);
        }
    }
    // Also reached with no stored ID, which logs nothing; contactForABPerson goes on to the weaker
    // matches from here.
    return nullptr;
}

GDataEntryContactPtr contactForABPerson(const GoogleContactLists &lists, const PersonPtr &person,
                                        const PersonMatchKeys &keys)
{
    if (!person)
        return nullptr;
    if (GDataEntryContactPtr linked = linkedContactForABPerson(lists, person))
        return linked;
    // The first address in the caller's order that finds a contact wins; the name match is tried
    // only when none does.
    for (const QString &address : keys.orderedEmails) {
        if (GDataEntryContactPtr found = contactlookups::contactForEmailAddress(lists, address))
            return found;
    }
    return contactlookups::contactForName(lists, namesOf(person, keys.expectedTitle));
}

GDataEntryContactGroupPtr groupForABGroup(const GoogleContactLists &lists, const GroupPtr &group)
{
    // With no Google groups at all the function returns before reading the stored ID, so nothing
    // is logged or cleared.
    if (!group || lists.groups().empty())
        return nullptr;
    if (GDataEntryContactGroupPtr linked = grouplookups::groupForABID(lists, group->uniqueId()))
        return linked;
    // The name is read before any clearing and is used for the final match whether or not a stored
    // ID existed.
    const QString name = textOf(*group, kABGroupNameProperty);
    const QString googleID = textOf(*group, AddressBookTool::groupIDPropertyName());
    if (!googleID.isEmpty()) {
        if (GDataEntryContactGroupPtr linked = grouplookups::groupForID(lists, googleID))
            return linked;
        if (lists.isGroupListComplete()) {
            tlog::labelled(lookuptexts::engineClass, QStringLiteral("groupForABGroup:"),
                           lookuptexts::staleGroupID, name);
            AddressBookTool::setGoogleID(QStringLiteral(""), group);
        } else {
            tlog::labelled(lookuptexts::engineClass, QStringLiteral("groupForABGroup:"),
                           lookuptexts::linkKeptListIncomplete, name);
        }
    }
    // A stale or missing stored ID still falls through to a match by group name.
    return grouplookups::groupForName(lists, name);
}

} // namespace personlinks
