// What this program's saves did to the address book's people while the tally lives: those added,
// changed and deleted, each counted once however many saves touched it. Groups are left out: a
// pass stamps every group it reads with the time, which is no change to the user.
#pragma once

#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

class BookChangeTally
{
public:
    BookChangeTally();
    ~BookChangeTally();
    BookChangeTally(const BookChangeTally &) = delete;
    BookChangeTally &operator=(const BookChangeTally &) = delete;

    int added() const { return int(m_added.size()); }
    int changed() const { return int(m_changed.size()); }
    int deleted() const { return int(m_deleted.size()); }

private:
    void take(const QVariantMap &info);

    QSet<QString> m_added;
    QSet<QString> m_changed;
    QSet<QString> m_deleted;
    QMetaObject::Connection m_connection;
};
