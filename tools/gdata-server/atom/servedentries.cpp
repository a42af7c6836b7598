/*
 * Keeps each entry's rendered XML between requests and splices the kept pieces into feed XML.
 * feedXML builds one scope string per request, and entryXML looks up scope plus local id, reusing
 * the kept XML while the stored entry pointer, ETag and photo still match and rendering afresh
 * otherwise. withEntries then reopens the feed element and appends the pieces before the closing
 * tag.
 */
#include "tools/gdata-server/atom/servedentries.h"

#include "platform/gdata/atom/atomwriter.h"
#include "platform/gdata/entries/gdatafeed.h"
#include "tools/gdata-server/entryrenderer.h"

namespace {

constexpr QByteArrayView kFeedEnd = "</feed>";

} // namespace

QByteArray ServedEntries::withoutDeclaration(QByteArray xml)
{
    // An entry written on its own starts with the XML declaration, which has no place inside a
    // feed.
    if (xml.startsWith("<?xml")) {
        // Removes everything through the closing ?>, so the result starts at the element; a
        // declaration with no ?> is left as it was.
        const qsizetype end = xml.indexOf("?>");
        if (end >= 0)
            xml.remove(0, end + 2);
    }
    return xml;
}

QString ServedEntries::scopeOf(const ServerUrls &urls, const Account &account,
                               Account::Collection collection, const Projection &projection)
{
    // Each part ends with a line feed, and entryXML appends the local id after the last one to
    // form the cache key.
    return account.email() + u'\n' + QString::number(int(collection)) + u'\n' +
           projection.segment() + u'\n' + urls.base() + u'\n' + urls.idBase() + u'\n';
}

// Compares the entry pointer, not its content, so it relies on writes storing a new entry object;
// the photo is judged by presence and ETag, not by its bytes.
bool ServedEntries::Served::isCurrentFor(const StoredEntry &stored) const
{
    // A write replaces the stored entry; the ETag guards against one changed in place.
    return entry && entry == stored.entry && etag == stored.entry->ETag() &&
           hasPhoto == !stored.photo.data.isEmpty() && photoETag == stored.photo.etag;
}

QByteArray ServedEntries::entryXML(const QString &scope, const ServerUrls &urls,
                                   const Account &account, Account::Collection collection,
                                   const Projection &projection, const StoredEntry &stored)
{
    // operator[] adds an empty Served on first use; its null entry fails isCurrentFor, so the
    // first request renders it.
    Served &served = m_served[scope + stored.localId];
    if (!served.isCurrentFor(stored)) {
        served = {stored.entry, stored.entry->ETag(), stored.photo.etag,
                  !stored.photo.data.isEmpty(),
                  withoutDeclaration(atomwriter::entryXML(
                      *renderEntry(urls, account, collection, projection, stored)))};
    }
    return served.xml;
}

QByteArray ServedEntries::feedXML(const GDataFeed &feed, const ServerUrls &urls,
                                  const Account &account, Account::Collection collection,
                                  const Projection &projection,
                                  const std::vector<const StoredEntry *> &entries)
{
    const QString scope = scopeOf(urls, account, collection, projection);
    std::vector<QByteArray> parts;
    parts.reserve(entries.size());
    for (const StoredEntry *stored : entries)
        parts.push_back(entryXML(scope, urls, account, collection, projection, *stored));
    return withEntries(feed, parts);
}

QByteArray ServedEntries::withEntries(const GDataFeed &feed, const std::vector<QByteArray> &entries)
{
    QByteArray xml = atomwriter::feedXML(feed);
    // A feed with no children comes out self-closed, as <feed .../>, and is reopened by turning
    // its last two bytes into '>'; otherwise the seven bytes of </feed> are cut from the end.
    if (xml.endsWith("/>")) {
        xml.chop(2);
        xml += '>';
    } else {
        xml.chop(kFeedEnd.size());
    }
    // Reserving the exact final size lets the appends below run without regrowing the buffer.
    qsizetype size = xml.size() + kFeedEnd.size();
    for (const QByteArray &entry : entries)
        size += entry.size();
    xml.reserve(size);
    for (const QByteArray &entry : entries)
        xml += entry;
    xml += kFeedEnd;
    return xml;
}
