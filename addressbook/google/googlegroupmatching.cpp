/*
 * Finds or makes the address book group for a Google group entry. Both entry points try the record
 * identifier stored in the entry's extended property, then the group whose link property holds the
 * Google identifier, then a group of the same name. existingABGroupForGoogleGroup only reads.
 * groupForGoogleGroup also relinks, renames to Google's name and stamps the transfer, or makes a
 * new linked group and adds it to the book. A manual group is kept from sharing a smart group's
 * name by a "(G) " prefix.
 */
#include "addressbook/google/googlegroupmatching.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/abgrouptolvane.h"
#include "addressbook/google/googleentryfields.h"
#include "addressbook/google/linkproperties.h"
#include "addressbook/groups/grouplists.h"
#include "addressbook/records/recordlookup.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/defaults/userdefaults.h"

namespace AddressBookTool {

namespace {

const QString kSystemGroupPrefix = QStringLiteral("System Group: ");

QString extendedPropertyName()
{
    return UserDefaults::standard().stringForKey(abkeys::googleGroupExtendedPropertyName);
}

GroupPtr byStoredRecordID(const GoogleGroupEntry &entry)
{
    const std::optional<QString> abid = storedRecordID(entry, extendedPropertyName());
    return abid ? groupByABID(*abid) : nullptr;
}

// Google's own groups carry a prefix that the address book does not show.
QString googleName(const GoogleGroupEntry &entry)
{
    // An absent title counts as empty; only a leading prefix is dropped, so "System Group:
    // Friends" becomes "Friends".
    const QString title = entry.title().value_or(QStringLiteral(""));
    return title.startsWith(kSystemGroupPrefix) ? title.mid(kSystemGroupPrefix.size()) : title;
}

bool smartGroupNamed(const QString &name, const GroupPtr &except)
{
    for (const GroupPtr &smart : smartABGroups()) {
        // The group being renamed is skipped, so its own name never counts as a clash.
        if (smart != except && smart->valueForProperty(kABGroupNameProperty).toString() == name)
            return true;
    }
    return false;
}

// A manual group never takes the name of a smart group, or groupByName would find neither.
QString wantedName(const QString &name, const GroupPtr &group)
{
    const bool smart = group && isSmartGroup(group->uniqueId());
    // Example: Google name "Family" with a smart group "Family" in the book gives "(G) Family"; a
    // linked group that is itself smart always gets the prefix.
    return smart || smartGroupNamed(name, group) ? QStringLiteral("(G) %1").arg(name) : name;
}

GroupPtr stamped(const GroupPtr &group, const GoogleGroupEntry &entry,
                 const LinkPropertyNames &names)
{
    writeTransferStamp(group, names, entry.updatedDate(), QDateTime::currentDateTimeUtc());
    return group;
}

GroupPtr renamedAndStamped(const GroupPtr &group, const GoogleGroupEntry &entry,
                           const LinkPropertyNames &names)
{
    const QString name = wantedName(googleName(entry), group);
    // Written only when it differs, so an unchanged group gets no name write.
    if (group->valueForProperty(kABGroupNameProperty).toString() != name)
        group->setValueForProperty(name, kABGroupNameProperty);
    return stamped(group, entry, names);
}

GroupPtr newLinkedGroup(const QString &name, const GoogleGroupEntry &entry,
                        const LinkPropertyNames &names)
{
    const GroupPtr group = Group::create();
    group->setValueForProperty(name, kABGroupNameProperty);
    group->setValueForProperty(entry.identifier(), names.identifier);
    // Stamped before it is added to the book.
    stamped(group, entry, names);
    AddressBook::shared()->addRecord(group);
    return group;
}

} // namespace

GroupPtr existingABGroupForGoogleGroup(const GoogleGroupEntry &entry)
{
    if (const GroupPtr group = byStoredRecordID(entry))
        return group;
    if (const GroupPtr group = groupByPropery(groupIDPropertyName(), entry.identifier()))
        return group;
    // Searches by the raw title, prefix included, whereas groupForGoogleGroup searches by the name
    // with the prefix dropped.
    return groupByName(entry.title().value_or(QString()));
}

GroupPtr groupForGoogleGroup(const GoogleGroupEntry &entry)
{
    const QString name = googleName(entry);
    const LinkPropertyNames names = groupLinkPropertyNames();
    if (const GroupPtr group = byStoredRecordID(entry)) {
        // A group found by stored identifier that carries no or another Google identifier is
        // relinked to this entry.
        if (tolvane::googleID(group) != entry.identifier())
            setLinkProperty(*group, names.identifier, entry.identifier());
        return renamedAndStamped(group, entry, names);
    }
    if (const GroupPtr group = groupByPropery(names.identifier, entry.identifier()))
        return renamedAndStamped(group, entry, names);
    const GroupPtr named = groupByName(name);
    // A smart group of that name is not taken over; a new group is made instead, and its name gets
    // the prefix.
    if (named && !isSmartGroup(named->uniqueId())) {
        setLinkProperty(*named, names.identifier, entry.identifier());
        // The name already matches, so the group is only linked and stamped, not renamed.
        return stamped(named, entry, names);
    }
    // With no group to leave out, any smart group of that name makes the new name take the prefix.
    return newLinkedGroup(wantedName(name, nullptr), entry, names);
}

} // namespace AddressBookTool
