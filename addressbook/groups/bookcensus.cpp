/*
 * Counts records by kind and group membership with one walk over the people and one over the
 * manual groups' member lists. The constructor records each person's kind and whether any manual
 * group holds it, and tallies every manual group's members by kind. membersOfKinds answers a
 * manual group from that tally and asks any other group for its members. noGroup counts records
 * that no manual group holds and no smart group returns.
 */
#include "addressbook/groups/bookcensus.h"

#include "addressbook/groups/grouplists.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"

#include <QSet>

namespace AddressBookTool {

namespace {

bool taken(RecordKind kind, bool includePeople, bool includeCompanies)
{
    // Example: with both flags every kind is taken, Other included; with only people, only Person.
    return (includePeople && includeCompanies) || (includePeople && kind == RecordKind::Person) ||
           (includeCompanies && kind == RecordKind::Company);
}

} // namespace

void BookCensus::Members::add(RecordKind kind)
{
    ++all;
    kinds.add(kind);
}

int BookCensus::Members::ofKinds(bool includePeople, bool includeCompanies) const
{
    // Both kinds asked: records of neither kind count too.
    if (includePeople && includeCompanies)
        return all;
    return (includePeople ? kinds.people : 0) + (includeCompanies ? kinds.companies : 0);
}

BookCensus::BookCensus()
{
    const AddressBook &book = *AddressBook::shared();
    const QList<PersonPtr> records = book.people();
    m_records.reserve(records.size());
    for (const PersonPtr &record : records) {
        const RecordKind kind = recordKind(record);
        m_records.insert(record.get(), {kind, false});
        m_kinds.add(kind);
    }
    // A smart group's members are a search's answer, not a list: it is asked when counted.
    for (const GroupPtr &group : book.groups()) {
        if (group->isSmartGroup())
            continue;
        Members &members = m_manualGroups[group.get()];
        for (const QString &uniqueId : group->memberIds()) {
            // A member identifier that resolves to no record of the walk is skipped.
            const auto entry = m_records.find(book.personForUniqueId(uniqueId).get());
            if (entry == m_records.end())
                continue;
            entry->grouped = true;
            members.add(entry->kind);
        }
    }
}

int BookCensus::membersOfKinds(const GroupPtr &group, bool includePeople,
                               bool includeCompanies) const
{
    if (!(includePeople || includeCompanies))
        return 0;
    // A group with no tally, smart or made after the census, is counted from its members as it
    // gives them now.
    if (const auto manual = m_manualGroups.constFind(group.get()); manual != m_manualGroups.cend())
        return manual->ofKinds(includePeople, includeCompanies);
    Members members;
    for (const PersonPtr &member : group->members())
        members.add(m_records.value(member.get()).kind);
    return members.ofKinds(includePeople, includeCompanies);
}

int BookCensus::noGroup(bool includePeople, bool includeCompanies) const
{
    if (!(includePeople || includeCompanies))
        return 0;
    // Smart groups are asked for their members at every call, not kept from the constructor.
    QSet<const Person *> smartMembers;
    for (const GroupPtr &group : smartABGroups()) {
        for (const PersonPtr &member : group->members())
            smartMembers.insert(member.get());
    }
    int loose = 0;
    for (auto it = m_records.cbegin(); it != m_records.cend(); ++it) {
        if (!it->grouped && taken(it->kind, includePeople, includeCompanies) &&
            !smartMembers.contains(it.key()))
            ++loose;
    }
    return loose;
}

} // namespace AddressBookTool
