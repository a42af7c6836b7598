/*
 * Relinks the book's groups and people whose stored Google identifier names a data API entry of
 * the lists at another server address. entryPath reduces an identifier to its path, the lists'
 * identifiers are indexed by path, and follow gives each record the lists' identifier with the
 * same path. Groups go before people, and the book is saved and a line logged only when some link
 * changed.
 */
#include "loader/matching/movedserverlinks.h"

#include "addressbook/google/linkproperties.h"
#include "addressbook/records/recordsaving.h"
#include "foundation/log.h"
#include "loader/loadertexts.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <utility>
#include <vector>

namespace movedserverlinks {

namespace {

// The lists' identifiers of the data API's entries, by their paths.
template <typename Entries> QHash<QString, QString> identifiersByPath(const Entries &entries)
{
    QHash<QString, QString> identifiers;
    for (const auto &entry : entries) {
        const QString path = entryPath(entry->identifier());
        if (!path.isEmpty())
            identifiers.insert(path, entry->identifier());
    }
    return identifiers;
}

// Relinks the records of one kind; a record linked to the entry at its present address keeps
// it, and is never joined by a second one.
template <typename Ptr>
int follow(const QList<Ptr> &records, const QString &link, const QHash<QString, QString> &current)
{
    // An empty index means the lists hold no data API entry, so no link can be relinked and the
    // records are not read.
    if (current.isEmpty())
        return 0;
    std::vector<std::pair<Ptr, QString>> linked;
    QSet<QString> held;
    for (const Ptr &record : records) {
        const QString stored = record->valueForProperty(link).toString();
        if (stored.isEmpty())
            continue;
        // Every stored link enters held before any change, so an identifier some record already
        // holds, even one later in the book, is never given to a second record.
        held.insert(stored);
        linked.emplace_back(record, stored);
    }
    int changed = 0;
    for (const auto &[record, stored] : linked) {
        const QString identifier = current.value(entryPath(stored));
        if (identifier.isEmpty() || held.contains(identifier))
            continue;
        AddressBookTool::setGoogleID(identifier, record);
        held.insert(identifier);
        ++changed;
    }
    return changed;
}

} // namespace

QString entryPath(const QString &identifier)
{
    static const QRegularExpression entry(
        QStringLiteral("^/m8/feeds/(contacts|groups)/[^/]+/base/[^/]+$"));
    if (!identifier.contains(QLatin1String("/m8/feeds/")))
        return {};
    const QUrl url(identifier, QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https") ||
        url.host().isEmpty() || url.hasQuery() || url.hasFragment())
        return {};
    const QString path = url.path(QUrl::FullyEncoded);
    return entry.match(path).hasMatch() ? path : QString();
}

int followMovedServer(const GoogleContactLists &lists)
{
    AddressBook *const book = AddressBook::shared();
    const int changed = follow(book->groups(), AddressBookTool::groupIDPropertyName(),
                               identifiersByPath(lists.groups())) +
                        follow(book->people(), AddressBookTool::contactIDPropertyName(),
                               identifiersByPath(lists.contacts()));
    if (changed > 0) {
        tlog::write(loadertexts::linksFollowServer.arg(changed));
        AddressBookTool::abSave();
    }
    return changed;
}

} // namespace movedserverlinks
