#include "google/push/tickedgroups.h"

#include "addressbook/groups/grouplists.h"
#include "addressbook/records/recordlists.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "google/upload/googleelementkeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/defaults/userdefaults.h"

#include <algorithm>

namespace tickedgroups {

QStringList read()
{
    // The main program's domain for this host, where the agent has always written the list,
    // then for any host, where the push pane wrote it before.
    return UserDefaults(pushkeys::kMainProgramDomain).stringArrayForKey(pushkeys::autoABGroupKeys);
}

bool write(const QStringList &groupIDs)
{
    return UserDefaults::setValueForCurrentHost(pushkeys::kMainProgramDomain,
                                                pushkeys::autoABGroupKeys, groupIDs);
}

QList<AutoABGroup> rows(const QStringList &ticked)
{
    QList<AutoABGroup> rows;
    for (const GroupPtr &group : AddressBookTool::allGroups()) {
        AutoABGroup row;
        row.abid = group->uniqueId();
        row.groupName = group->valueForProperty(kABGroupNameProperty).toString();
        row.isSmart = AddressBookTool::isSmartGroup(row.abid);
        row.doSynch = ticked.contains(row.abid);
        rows << row;
    }
    return rows;
}

QStringList tickedIDs(const QList<AutoABGroup> &rows)
{
    QStringList ids;
    for (const AutoABGroup &row : rows)
        if (row.doSynch && !ids.contains(row.abid))
            ids << row.abid;
    return ids;
}

bool hasSelectedGroups(const QList<AutoABGroup> &rows, UserDefaults &defaults)
{
    if (std::any_of(rows.cbegin(), rows.cend(), [](const AutoABGroup &row) { return row.doSynch; }))
        return true;
    const bool usesSelectedGroups = pushmode::onlyTickedGroups();
    defaults.setBool(false, pushkeys::autoABStrict);
    defaults.setBool(false, googlekeys::autoABSelectedGroupsIncludeNestedGroups);
    defaults.setBool(false, pushkeys::autoABSelectedGroupsIncludeNewGroups);
    return !usesSelectedGroups;
}

} // namespace tickedgroups
