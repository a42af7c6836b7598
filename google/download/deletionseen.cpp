#include "google/download/deletionseen.h"

#include "addressbook/google/linkproperties.h"
#include "google/batch/batchwriteback.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/record.h"

namespace deletionseen {

namespace {

QString versionOf(const RecordPtr &record)
{
    const QDateTime version = batchwriteback::recordVersion(record);
    return version.isValid() ? QString::number(version.toMSecsSinceEpoch()) : QString();
}

} // namespace

QString propertyName(RecordClass recordClass)
{
    const QString asOf = recordClass == RecordClass::Group
                             ? AddressBookTool::groupLinkPropertyNames().asOfDate
                             : AddressBookTool::contactLinkPropertyNames().asOfDate;
    return asOf.isEmpty() ? QString() : asOf + QStringLiteral(".deletionSeen");
}

bool wasOnGoogle(const RecordPtr &record)
{
    const QString property = propertyName(record->recordClass());
    return batchwriteback::wasConfirmed(record) ||
           (!property.isEmpty() && !record->valueForProperty(property).toString().isEmpty());
}

bool changedSinceSeen(const RecordPtr &record)
{
    const RecordClass recordClass = record->recordClass();
    const QString property = propertyName(recordClass);
    if (property.isEmpty())
        return false;
    const QString seen = record->valueForProperty(property).toString();
    // Any other version is a change: compared by equality, an edit made while the clock was set
    // back counts as well.
    if (!seen.isEmpty())
        return seen != versionOf(record);
    AddressBook *book = record->addressBook() ? record->addressBook() : AddressBook::shared();
    if (book->typeOfProperty(recordClass, property) == PropertyType::Error)
        book->addPropertiesAndTypes(recordClass, {{property, PropertyType::String}});
    AddressBookTool::setLinkProperty(*record, property, versionOf(record));
    return false;
}

void forget(Record &record)
{
    const QString property = propertyName(record.recordClass());
    if (!property.isEmpty() && !record.valueForProperty(property).toString().isEmpty())
        AddressBookTool::setLinkProperty(record, property, QString());
}

} // namespace deletionseen
