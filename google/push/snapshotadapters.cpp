#include "google/push/snapshotadapters.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/linkproperties.h"
#include "google/entries/entrybaseaccessors.h"
#include "google/entries/groupaccessors.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

QString RecordSnapshot::uniqueId() const
{
    return m_record->uniqueId();
}

QString RecordSnapshot::googleID() const
{
    const QVariant value = m_record->valueForProperty(m_googleIDProperty);
    return value.isValid() ? value.toString() : QString();
}

QDateTime RecordSnapshot::creationDate() const
{
    return m_record->valueForProperty(kABCreationDateProperty).toDateTime();
}

QDateTime RecordSnapshot::modificationDate() const
{
    return m_record->valueForProperty(kABModificationDateProperty).toDateTime();
}

const GDataEntryBase &EntrySnapshot::entry() const
{
    return m_contact ? static_cast<const GDataEntryBase &>(*m_contact) : *m_group;
}

QString EntrySnapshot::identifier() const
{
    return entry().identifier();
}

QDateTime EntrySnapshot::updatedDate() const
{
    return entry().updatedDate();
}

QString EntrySnapshot::tolvaneABID() const
{
    return entrybase::recordID(entry(), m_programProperty);
}

QDateTime EntrySnapshot::tolvaneCreateDate() const
{
    return entrybase::createDate(entry(), m_programProperty);
}

bool EntrySnapshot::isGoogleSystemGroup() const
{
    return m_group && tolvane::isGoogleSystemGroup(*m_group);
}

namespace {

template <class Snapshot, class List>
std::vector<Snapshot> snapshotsOf(const List &list, const QString &property)
{
    std::vector<Snapshot> snapshots;
    snapshots.reserve(size_t(list.size()));
    for (const auto &item : list)
        snapshots.emplace_back(item, property);
    return snapshots;
}

} // namespace

namespace snapshotrows {

std::vector<RecordSnapshot> ofGroups(const QList<GroupPtr> &groups)
{
    return snapshotsOf<RecordSnapshot>(groups, AddressBookTool::groupIDPropertyName());
}

std::vector<RecordSnapshot> ofPeople(const QList<PersonPtr> &people)
{
    return snapshotsOf<RecordSnapshot>(people, AddressBookTool::contactIDPropertyName());
}

std::vector<EntrySnapshot> ofGroups(const std::vector<GDataEntryContactGroupPtr> &groups)
{
    return snapshotsOf<EntrySnapshot>(
        groups, UserDefaults::standard().stringForKey(abkeys::googleGroupExtendedPropertyName));
}

std::vector<EntrySnapshot> ofContacts(const std::vector<GDataEntryContactPtr> &contacts)
{
    return snapshotsOf<EntrySnapshot>(
        contacts, UserDefaults::standard().stringForKey(abkeys::googleContactExtendedPropertyName));
}

} // namespace snapshotrows
