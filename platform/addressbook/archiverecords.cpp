#include "platform/addressbook/archiverecords.h"

#include "platform/addressbook/sqlite/addressbookdatabase.h"

namespace archiverecords {

std::optional<QHash<QString, RecordClass>> read(const QString &bookPath, const QString &archivePath,
                                                QString *error)
{
    AddressBookDatabase database;
    std::optional<QHash<QString, RecordClass>> records;
    if (database.open(bookPath))
        records = database.archiveRecords(archivePath);
    if (!records && error)
        *error = database.errorString();
    database.close();
    return records;
}

} // namespace archiverecords
