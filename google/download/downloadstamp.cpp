#include "google/download/downloadstamp.h"

#include "addressbook/google/linkproperties.h"
#include "foundation/text/textdate.h"
#include "google/download/deletionseen.h"
#include "google/upload/fieldprints.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"

namespace downloadstamp {

namespace {

QString modificationMark(const PersonPtr &person)
{
    const QDateTime modified = person->valueForProperty(kABModificationDateProperty).toDateTime();
    return modified.isValid() ? QString::number(modified.toMSecsSinceEpoch()) : QString();
}

QString ownWritePropertyName(const AddressBookTool::LinkPropertyNames &names)
{
    return names.asOfDate.isEmpty() ? QString() : names.asOfDate + QStringLiteral(".downloadWrite");
}

} // namespace

QString ownWritePropertyName()
{
    return ownWritePropertyName(AddressBookTool::contactLinkPropertyNames());
}

void writeStamp(const PersonPtr &person, const GDataEntryContact &contact, const QDateTime &asOf)
{
    // The link names are read from the preferences once for the whole stamp: a download stamps
    // every person it writes.
    const AddressBookTool::LinkPropertyNames names = AddressBookTool::contactLinkPropertyNames();
    AddressBookTool::writeTransferStamp(person, names, contact.updatedDate(), asOf);
    fieldprints::writeDownloaded(person, contact, fieldprints::propertyName(names.asOfDate));
    // Written from a contact Google holds, the person is tied to it again.
    deletionseen::forget(*person);
    const QString property = ownWritePropertyName(names);
    if (property.isEmpty())
        return;
    AddressBook *book = person->addressBook() ? person->addressBook() : AddressBook::shared();
    if (book->typeOfProperty(RecordClass::Person, property) == PropertyType::Error)
        book->addPropertiesAndTypes(RecordClass::Person, {{property, PropertyType::String}});
    // A link write: the modification date stays as the download's own writes left it.
    AddressBookTool::setLinkProperty(*person, property, modificationMark(person));
}

bool isUnchangedSinceDownload(const GDataEntryBase &contact, const PersonPtr &person)
{
    const AddressBookTool::LinkPropertyNames names = AddressBookTool::contactLinkPropertyNames();
    const QString version = person->valueForProperty(names.version).toString();
    if (version.isEmpty() || version != textdate::format(contact.updatedDate()))
        return false;
    const QString property = ownWritePropertyName(names);
    if (property.isEmpty())
        return false;
    const QString written = person->valueForProperty(property).toString();
    return !written.isEmpty() && written == modificationMark(person);
}

} // namespace downloadstamp
