#include "platform/addressbook/damagedrecord.h"

#include "platform/addressbook/sqlite/addressbookdatabase.h"

QString DamagedRecord::kindName() const
{
    switch (kind) {
    case StoredRecord::Person:
        return QStringLiteral("a person");
    case StoredRecord::Group:
        return QStringLiteral("a group");
    case StoredRecord::SmartGroup:
        return QStringLiteral("a smart group");
    default:
        return damagedrecordtexts::unknownKind.arg(kind);
    }
}

QString DamagedRecord::description() const
{
    return damagedrecordtexts::description.arg(uniqueId, kindName()).arg(size).arg(reason);
}
