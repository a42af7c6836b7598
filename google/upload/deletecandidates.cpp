/*
 * Picks, from the engine's Google lists, the contacts a bulk delete would remove, by one of four
 * rules: no name, no group, membership of a uniquely titled group, or a link to given address book
 * records. Each rule scans lists.contacts() or lists.groups() and returns shared pointers to
 * entries held there, and none changes the lists. A link to a record is found by
 * personlinks::contactForABPerson from the person's ordered email addresses and Google title, and
 * the Me card is excluded through that same lookup.
 */
#include "google/upload/deletecandidates.h"

#include "addressbook/fields/personemail.h"
#include "addressbook/fields/persontitle.h"
#include "addressbook/records/recordlookup.h"
#include "google/download/personlinks.h"
#include "google/lookups/contactlookups.h"
#include "google/lookups/grouplookups.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"

#include <QSet>

#include <algorithm>

namespace deletecandidates {

namespace {

// Keeps the lists' contacts for which test holds, in the lists' order; empty lists give an empty
// result.
template <typename Test>
QList<GDataEntryContactPtr> contactsWhere(const GoogleContactLists &lists, Test test)
{
    QList<GDataEntryContactPtr> found;
    for (const GDataEntryContactPtr &contact : lists.contacts()) {
        if (test(*contact))
            found.append(contact);
    }
    return found;
}

// The contact is found from the person's ordered email addresses and its Google title (asked for
// with the true flag); it is a null pointer when no contact is linked, which callers test before
// use.
GDataEntryContactPtr linkedContact(const GoogleContactLists &lists, const PersonPtr &person)
{
    return personlinks::contactForABPerson(
        lists, person,
        {AddressBookTool::tryOrderedEmailAddressesForPerson(person),
         AddressBookTool::googleTitleForPerson(person, true)});
}

} // namespace

QList<GDataEntryContactPtr> noNameContacts(const GoogleContactLists &lists)
{
    // A contact with no organisations passes the organisation test, since all_of over an empty
    // range is true, so then only the missing title decides.
    return contactsWhere(lists, [](const GDataEntryContact &contact) {
        const auto &organizations = contact.organizations();
        return !contact.title() &&
               std::all_of(organizations.cbegin(), organizations.cend(),
                           [](const GDataOrganization &org) { return !org.orgName; });
    });
}

bool isInNoGroup(const GoogleContactLists &lists, const GDataEntryContact &contact,
                 GDataServiceGoogleContact::Protocol protocol)
{
    const auto &memberships = contact.groupMembershipInfos();
    // On Atom any membership at all, whether of a system group or not, keeps the contact out.
    if (protocol == GDataServiceGoogleContact::Protocol::Atom)
        return memberships.empty();
    // A group the lists do not hold counts as the user's: such a contact is left alone.
    return std::all_of(memberships.cbegin(), memberships.cend(),
                       [&](const GDataGroupMembershipInfo &membership) {
                           // A contact with no memberships passes this branch too, since all_of
                           // over an empty range is true.
                           const GDataEntryContactGroupPtr group =
                               grouplookups::groupForID(lists, membership.href);
                           return group && group->systemGroup();
                       });
}

QList<GDataEntryContactPtr> noGroupContacts(const GoogleContactLists &lists,
                                            GDataServiceGoogleContact::Protocol protocol)
{
    return contactsWhere(lists, [&](const GDataEntryContact &contact) {
        return isInNoGroup(lists, contact, protocol);
    });
}

std::optional<QString> groupIdentifierWithTitle(const GoogleContactLists &lists,
                                                const QString &title)
{
    // Matches are counted instead of returning the first one, so two groups sharing a title give
    // nothing rather than an arbitrary one; a group without a title never matches.
    int matches = 0;
    QString identifier;
    for (const GDataEntryContactGroupPtr &group : lists.groups()) {
        if (group->title() && *group->title() == title) {
            ++matches;
            identifier = group->identifier();
        }
    }
    if (matches != 1)
        return std::nullopt;
    return identifier;
}

std::optional<QList<GDataEntryContactPtr>> membersOfGroupWithTitle(const GoogleContactLists &lists,
                                                                   const QString &title)
{
    // An absent or ambiguous title gives nothing, which callers can tell apart from a group that
    // has no members, which gives an empty list.
    const std::optional<QString> identifier = groupIdentifierWithTitle(lists, title);
    if (!identifier)
        return std::nullopt;
    return contactlookups::membersOfGroupID(lists, *identifier);
}

QList<GDataEntryContactPtr> contactsOfABRecords(const GoogleContactLists &lists,
                                                const QList<PersonPtr> &records,
                                                bool neverMoveMeCard)
{
    // The Me contact is looked up once, before the loop. It stays null when the option is off or
    // there is no Me record, and a null then excludes nothing, because null contacts are skipped
    // first.
    GDataEntryContactPtr meContact;
    if (neverMoveMeCard) {
        if (const PersonPtr me = AddressBookTool::meAB())
            meContact = linkedContact(lists, me);
    }
    QList<GDataEntryContactPtr> candidates;
    // Identity of the shared entry, not its identifier, marks a contact as taken: two records
    // linked to the same contact add it once, at the first of them.
    QSet<const GDataEntryContact *> taken;
    for (const PersonPtr &person : records) {
        const GDataEntryContactPtr contact = linkedContact(lists, person);
        if (!contact || contact == meContact || taken.contains(contact.get()))
            continue;
        taken.insert(contact.get());
        candidates.append(contact);
    }
    return candidates;
}

} // namespace deletecandidates
