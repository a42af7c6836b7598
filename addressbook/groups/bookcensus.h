#pragma once

#include "addressbook/records/recordcounts.h"
#include "addressbook/records/recordlookup.h"
#include "platform/addressbook/recordclass.h"

#include <QHash>

class Group;
class Person;

namespace AddressBookTool {

// The kind of every record in the book, each read once, and how many members of each kind every
// manual group holds, in one walk over the records and one over the groups' member lists. The data
// loader's group rows and the book's totals are all counted from it: asking each group for its
// members, and each record for its kind at every count, cost more after a download into a big
// book than the rest of rebuilding the rows. A smart group is asked for its members when counted.
class BookCensus
{
public:
    BookCensus();

    RecordKinds kinds() const { return m_kinds; }
    // The number of membersOfABGroup(group, includePeople, includeCompanies), counted without
    // making or sorting the list.
    int membersOfKinds(const GroupPtr &group, bool includePeople, bool includeCompanies) const;
    // The number of recordsWithNoGroupIncludePeople(includePeople, includeCompanies).
    int noGroup(bool includePeople, bool includeCompanies) const;

private:
    struct Entry
    {
        RecordKind kind = RecordKind::Other;
        bool grouped = false;
    };
    struct Members
    {
        RecordKinds kinds;
        // Of any kind: with both kinds taken, a record whose flags say neither counts too.
        int all = 0;

        void add(RecordKind kind);
        int ofKinds(bool includePeople, bool includeCompanies) const;
    };

    // By the record, as the book's lookup of a member's identifier and a smart group's search
    // give it.
    QHash<const Person *, Entry> m_records;
    QHash<const Group *, Members> m_manualGroups;
    RecordKinds m_kinds;
};

} // namespace AddressBookTool
