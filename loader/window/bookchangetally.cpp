#include "loader/window/bookchangetally.h"

#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"

BookChangeTally::BookChangeTally()
{
    if (AddressBook *const book = AddressBook::shared())
        m_connection = QObject::connect(book, &AddressBook::databaseChanged,
                                        [this](const QVariantMap &info) { take(info); });
}

BookChangeTally::~BookChangeTally()
{
    QObject::disconnect(m_connection);
}

void BookChangeTally::take(const QVariantMap &info)
{
    for (const QString &id : info.value(kABInsertedRecords).toStringList())
        m_added.insert(id);
    // A record added earlier in the same run is still an addition, whatever followed.
    for (const QString &id : info.value(kABUpdatedRecords).toStringList()) {
        if (!m_added.contains(id))
            m_changed.insert(id);
    }
    for (const QString &id : info.value(kABDeletedRecords).toStringList()) {
        m_changed.remove(id);
        if (!m_added.remove(id))
            m_deleted.insert(id);
    }
}
