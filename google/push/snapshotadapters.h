#pragma once

#include "model/push/tolvaneadditions.h"
#include "model/push/tolvanerecord.h"
#include "platform/addressbook/recordclass.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"

#include <QList>

#include <vector>

// What the push snapshot stores of an address book record: read from the record when asked, its
// Google identifier from the link property named.
class RecordSnapshot : public TolvaneRecord
{
public:
    RecordSnapshot(RecordPtr record, QString googleIDProperty)
        : m_record(std::move(record))
        , m_googleIDProperty(std::move(googleIDProperty))
    {}

    QString uniqueId() const override;
    QString googleID() const override;
    QDateTime creationDate() const override;
    QDateTime modificationDate() const override;

private:
    RecordPtr m_record;
    QString m_googleIDProperty;
};

// What the push snapshot stores of a Google contact or group, the program's additions read from
// its extended property of the name given.
class EntrySnapshot : public TolvaneAdditions
{
public:
    EntrySnapshot(GDataEntryContactPtr contact, QString programProperty)
        : m_contact(std::move(contact))
        , m_programProperty(std::move(programProperty))
    {}
    EntrySnapshot(GDataEntryContactGroupPtr group, QString programProperty)
        : m_group(std::move(group))
        , m_programProperty(std::move(programProperty))
    {}

    QString identifier() const override;
    QDateTime updatedDate() const override;
    QString tolvaneABID() const override;
    QDateTime tolvaneCreateDate() const override;
    bool isGoogleSystemGroup() const override;

private:
    const GDataEntryBase &entry() const;

    GDataEntryContactPtr m_contact;
    GDataEntryContactGroupPtr m_group;
    QString m_programProperty;
};

// The snapshots of a whole list, the property names read from the preferences once for the list
// rather than once a record: a snapshot reads tens of thousands.
namespace snapshotrows {

std::vector<RecordSnapshot> ofGroups(const QList<GroupPtr> &groups);
std::vector<RecordSnapshot> ofPeople(const QList<PersonPtr> &people);
std::vector<EntrySnapshot> ofGroups(const std::vector<GDataEntryContactGroupPtr> &groups);
std::vector<EntrySnapshot> ofContacts(const std::vector<GDataEntryContactPtr> &contacts);

} // namespace snapshotrows
