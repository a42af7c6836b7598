/*
 * Keeps, in a string link property for each record class, the record's version (milliseconds since
 * the epoch, from batchwriteback::recordVersion) as it was when a push first found its Google
 * entry deleted, and compares later versions against it. changedSinceSeen writes the mark on the
 * first sighting, isUnchangedSinceSeen and wasOnGoogle read it, and forget clears it. Where no
 * as-of property is named, nothing is written and every mark reads as empty.
 */
#include "google/download/deletionseen.h"

#include "addressbook/google/linkproperties.h"
#include "google/batch/batchwriteback.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/record.h"

namespace deletionseen {

namespace {

// Empty when no as-of property is named.
QString propertyName(RecordClass recordClass)
{
    // Groups take the group link names; every other class takes the contact link names.
    const QString asOf = recordClass == RecordClass::Group
                             ? AddressBookTool::groupLinkPropertyNames().asOfDate
                             : AddressBookTool::contactLinkPropertyNames().asOfDate;
    return asOf.isEmpty() ? QString() : asOf + QStringLiteral(".deletionSeen");
}

QString versionOf(const RecordPtr &record)
{
    const QDateTime version = batchwriteback::recordVersion(record);
    // An invalid version gives "", so a mark written from it reads as absent, and the next call
    // treats the record as a first sighting again.
    return version.isValid() ? QString::number(version.toMSecsSinceEpoch()) : QString();
}

QString markOf(const Record &record)
{
    const QString property = propertyName(record.recordClass());
    return property.isEmpty() ? QString() : record.valueForProperty(property).toString();
}

} // namespace

bool wasOnGoogle(const RecordPtr &record)
{
    return batchwriteback::wasConfirmed(record) || !markOf(*record).isEmpty();
}

bool isUnchangedSinceSeen(const RecordPtr &record)
{
    const QString seen = markOf(*record);
    // An empty mark never counts as unchanged, even against an empty version.
    return !seen.isEmpty() && seen == versionOf(record);
}

bool changedSinceSeen(const RecordPtr &record)
{
    const RecordClass recordClass = record->recordClass();
    const QString property = propertyName(recordClass);
    if (property.isEmpty())
        return false;
    // Any other version is a change: compared by equality, an edit made while the clock was set
    // back counts as well.
    if (!markOf(*record).isEmpty())
        return !isUnchangedSinceSeen(record);
    AddressBook *book = record->addressBook() ? record->addressBook() : AddressBook::shared();
    // The book gets the property as a string the first time it knows no type for it, before
    // anything is written to it.
    if (book->typeOfProperty(recordClass, property) == PropertyType::Error)
        book->addPropertiesAndTypes(recordClass, {{property, PropertyType::String}});
    AddressBookTool::setLinkProperty(*record, property, versionOf(record));
    return false;
}

void forget(Record &record)
{
    // Clears only an existing mark, so a record that was never marked gets no link write.
    if (!markOf(record).isEmpty())
        AddressBookTool::setLinkProperty(record, propertyName(record.recordClass()), QString());
}

} // namespace deletionseen
