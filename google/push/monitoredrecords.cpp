#include "google/push/monitoredrecords.h"

#include "addressbook/groups/groupancestry.h"
#include "addressbook/groups/groupmembers.h"
#include "addressbook/records/recordlists.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "google/push/tickedgroups.h"
#include "google/upload/googleelementkeys.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

namespace monitoredrecords {

namespace {

// The domain that holds the key, read as it reads its values.
UserDefaults &holderOf(const QString &key, UserDefaults &agent, UserDefaults &behind)
{
    return agent.objectForKey(key).isValid() ? agent : behind;
}

void appendIDs(QStringList &ids, const QList<PersonPtr> &records)
{
    for (const PersonPtr &record : records)
        ids << record->uniqueId();
}

} // namespace

Selection selectionOf(UserDefaults &agent, UserDefaults &behind)
{
    const auto flag = [&](const QString &key) {
        return holderOf(key, agent, behind).boolForKey(key);
    };
    const QStringList ticked = tickedgroups::read();
    Selection selection;
    selection.groupIDs = QSet<QString>(ticked.begin(), ticked.end());
    selection.allGroups = !pushmode::onlyTickedGroups();
    selection.nestedGroups = flag(googlekeys::autoABSelectedGroupsIncludeNestedGroups);
    selection.noGroupRecords = flag(pushkeys::autoABUsesContactsWithoutGroups);
    return selection;
}

QSet<QString> groupIDsOf(const QString &recordID, bool nestedGroups)
{
    return nestedGroups ? AddressBookTool::allRecursiveGroupIDsForABID(recordID)
                        : AddressBookTool::allGroupIDsForABID(recordID);
}

bool selects(const Selection &selection, const QSet<QString> &recordGroupIDs)
{
    if (recordGroupIDs.isEmpty())
        return selection.noGroupRecords;
    return selection.allGroups || recordGroupIDs.intersects(selection.groupIDs);
}

bool selects(const Selection &selection, const QString &recordID)
{
    return selects(selection, groupIDsOf(recordID, selection.nestedGroups));
}

QStringList selectedRecordIDs(const Selection &selection)
{
    // Gathered group by group: asking every record of a large book for its groups walks every
    // group for each of them.
    QStringList ids;
    if (selection.allGroups) {
        const QList<PersonPtr> loose = AddressBookTool::recordsWithNoGroupIncludePeople(true, true);
        QSet<const Person *> looseSet;
        for (const PersonPtr &record : loose)
            looseSet.insert(record.get());
        for (const PersonPtr &record : AddressBookTool::allRecords())
            if (selection.noGroupRecords || !looseSet.contains(record.get()))
                ids << record->uniqueId();
        return ids;
    }
    for (const QString &groupID : selection.groupIDs)
        appendIDs(ids, selection.nestedGroups
                           ? AddressBookTool::recursiveMembersOfGroupID(groupID, true, true)
                           : AddressBookTool::membersOfGroupID(groupID, true, true));
    if (selection.noGroupRecords)
        appendIDs(ids, AddressBookTool::recordsWithNoGroupIncludePeople(true, true));
    ids.removeDuplicates();
    return ids;
}

bool pushes(int mode, const Selection &selection, const QString &recordID)
{
    if (mode == kEveryChange)
        return true;
    return mode == kMonitoredGroups && selects(selection, recordID);
}

} // namespace monitoredrecords
