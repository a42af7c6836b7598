/*
 * Writes what Google reports after a write into the address book record, and reads it back to
 * judge later pushes. writeContactLinks and writeGroupLinks set the entry identifier, drop the
 * record's deletion-seen state, and then either write the transfer stamp or blank the three stamp
 * properties. writeConfirmedVersion stores a millisecond mark of the version a write was built
 * from. wasConfirmed and isUnchangedSinceConfirmed read that mark back, and for a person the
 * download's own-write mark too, so both sides must encode versions through versionMark for the
 * comparison to match.
 */
#include "google/batch/batchwriteback.h"

#include "addressbook/google/linkproperties.h"
#include "google/download/deletionseen.h"
#include "google/download/downloadstamp.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"

#include <algorithm>

namespace batchwriteback {

namespace {

// Shared body of the contact and group writers; the caller picks the link property names by record
// class and has already checked the record for null.
void writeLinks(const RecordPtr &record, const AddressBookTool::LinkPropertyNames &names,
                const GDataEntryBase &entry, bool stamp, const QDateTime &now)
{
    AddressBookTool::setLinkProperty(*record, names.identifier, entry.identifier());
    // The record is tied to a live entry again, so whatever deletionseen keeps for it is dropped.
    deletionseen::forget(*record);
    if (stamp) {
        // Returns here so the stamp just written is not blanked by the loop below.
        AddressBookTool::writeTransferStamp(record, names, entry.updatedDate(), now);
        return;
    }
    // Without a stamp the version, as-of and data-mask properties are set to null strings.
    for (const QString &name : {names.version, names.asOfDate, names.dataMask})
        AddressBookTool::setLinkProperty(*record, name, QString());
}

// The name is the record class's as-of property name with ".uploadWrite" appended, e.g. "X" gives
// "X.uploadWrite"; an empty as-of name gives an empty name, which every caller treats as no mark.
QString confirmedVersionPropertyName(RecordClass recordClass)
{
    const QString asOf = recordClass == RecordClass::Group
                             ? AddressBookTool::groupLinkPropertyNames().asOfDate
                             : AddressBookTool::contactLinkPropertyNames().asOfDate;
    return asOf.isEmpty() ? QString() : asOf + QStringLiteral(".uploadWrite");
}

// The marks of the versions Google holds: of the last confirmed push, and, a person, of the last
// download (a download writes people only).
QStringList confirmationMarks(RecordClass recordClass)
{
    // The first entry may be empty; readers skip empty names.
    QStringList marks{confirmedVersionPropertyName(recordClass)};
    if (recordClass == RecordClass::Person)
        marks << downloadstamp::ownWritePropertyName();
    return marks;
}

QString versionMark(const QDateTime &version)
{
    // Milliseconds since the epoch as decimal text, e.g. 1.5 s after the epoch gives "1500"; an
    // invalid date gives an empty string, which never matches or counts as a mark.
    return version.isValid() ? QString::number(version.toMSecsSinceEpoch()) : QString();
}

} // namespace

void writeContactLinks(const PersonPtr &person, const GDataEntryBase &entry, bool stamp,
                       const QDateTime &now)
{
    if (person)
        writeLinks(person, AddressBookTool::contactLinkPropertyNames(), entry, stamp, now);
}

void writeGroupLinks(const GroupPtr &group, const GDataEntryBase &entry, bool stamp,
                     const QDateTime &now)
{
    if (group)
        writeLinks(group, AddressBookTool::groupLinkPropertyNames(), entry, stamp, now);
}

QDateTime recordVersion(const RecordPtr &record)
{
    // Falls back to the creation date; with neither, the result is an invalid QDateTime.
    QVariant date = record->valueForProperty(kABModificationDateProperty);
    if (!date.isValid())
        date = record->valueForProperty(kABCreationDateProperty);
    return date.toDateTime();
}

void writeConfirmedVersion(const RecordPtr &record, const QDateTime &version)
{
    // A null record or invalid version writes nothing.
    if (!record || !version.isValid())
        return;
    const RecordClass recordClass = record->recordClass();
    const QString property = confirmedVersionPropertyName(recordClass);
    if (property.isEmpty())
        return;
    // A record not yet in a book registers the property in the shared book.
    AddressBook *book = record->addressBook() ? record->addressBook() : AddressBook::shared();
    // The property is added as a string type the first time it is missing, before any value is
    // set.
    if (book->typeOfProperty(recordClass, property) == PropertyType::Error)
        book->addPropertiesAndTypes(recordClass, {{property, PropertyType::String}});
    AddressBookTool::setLinkProperty(*record, property, versionMark(version));
}

bool wasConfirmed(const RecordPtr &record)
{
    const QStringList marks = confirmationMarks(record->recordClass());
    // Any non-empty mark counts, whatever version it holds.
    return std::ranges::any_of(marks, [&](const QString &property) {
        return !property.isEmpty() && !record->valueForProperty(property).toString().isEmpty();
    });
}

bool isUnchangedSinceConfirmed(const RecordPtr &record)
{
    const QString current = versionMark(recordVersion(record));
    // An undated record is never unchanged, and the deletion-seen check is not reached for it.
    if (current.isEmpty())
        return false;
    for (const QString &property : confirmationMarks(record->recordClass())) {
        // Exact text equality, so any edit that moves the modification date by a millisecond
        // breaks the match.
        if (!property.isEmpty() && record->valueForProperty(property).toString() == current)
            return true;
    }
    // Unchanged since its entry was seen deleted on Google, nothing of it waits to go either.
    return deletionseen::isUnchangedSinceSeen(record);
}

} // namespace batchwriteback
