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

namespace {

// Told by the identifier's kind, which a deleted record still carries: people and companies
// alike.
QStringList peopleIn(const QVariantMap &info, const QString &key)
{
    QStringList people = info.value(key).toStringList();
    people.removeIf([](const QString &id) { return !id.endsWith(u":ABPerson"); });
    return people;
}

} // namespace

void BookChangeTally::take(const QVariantMap &info)
{
    for (const QString &id : peopleIn(info, kABInsertedRecords))
        m_added.insert(id);
    // A person added earlier in the same run is still an addition, whatever followed.
    for (const QString &id : peopleIn(info, kABUpdatedRecords)) {
        if (!m_added.contains(id))
            m_changed.insert(id);
    }
    for (const QString &id : peopleIn(info, kABDeletedRecords)) {
        m_changed.remove(id);
        if (!m_added.remove(id))
            m_deleted.insert(id);
    }
}
