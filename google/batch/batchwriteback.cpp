#include "google/batch/batchwriteback.h"

#include "addressbook/google/linkproperties.h"
#include "google/download/downloadstamp.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"

namespace batchwriteback {

namespace {

void writeLinks(const RecordPtr &record, const AddressBookTool::LinkPropertyNames &names,
                const GDataEntryBase &entry, bool stamp, const QDateTime &now)
{
    AddressBookTool::setLinkProperty(*record, names.identifier, entry.identifier());
    if (stamp) {
        AddressBookTool::writeTransferStamp(record, names, entry.updatedDate(), now);
        return;
    }
    for (const QString &name : {names.version, names.asOfDate, names.dataMask})
        AddressBookTool::setLinkProperty(*record, name, QString());
}

QString confirmedVersionPropertyName()
{
    const QString asOf = AddressBookTool::contactLinkPropertyNames().asOfDate;
    return asOf.isEmpty() ? QString() : asOf + QStringLiteral(".uploadWrite");
}

QString versionMark(const QDateTime &version)
{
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
    QVariant date = record->valueForProperty(kABModificationDateProperty);
    if (!date.isValid())
        date = record->valueForProperty(kABCreationDateProperty);
    return date.toDateTime();
}

void writeConfirmedVersion(const PersonPtr &person, const QDateTime &version)
{
    const QString property = confirmedVersionPropertyName();
    if (!person || property.isEmpty() || !version.isValid())
        return;
    AddressBook *book = person->addressBook() ? person->addressBook() : AddressBook::shared();
    if (book->typeOfProperty(RecordClass::Person, property) == PropertyType::Error)
        book->addPropertiesAndTypes(RecordClass::Person, {{property, PropertyType::String}});
    AddressBookTool::setLinkProperty(*person, property, versionMark(version));
}

bool isUnchangedSinceConfirmed(const PersonPtr &person)
{
    const QString current = versionMark(recordVersion(person));
    if (current.isEmpty())
        return false;
    for (const QString &property :
         {confirmedVersionPropertyName(), downloadstamp::ownWritePropertyName()}) {
        if (!property.isEmpty() && person->valueForProperty(property).toString() == current)
            return true;
    }
    return false;
}

} // namespace batchwriteback
