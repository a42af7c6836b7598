/*
 * Maps between request paths and what they name, and builds the server's URLs. parse splits a path
 * into a FeedRoute, percent-decoding the user and projection segments. The builders put the base,
 * the collection, the percent-encoded email and the projection together, so what they build parses
 * back to the same route. localIdOf pulls a local id out of a full URL.
 */
#include "tools/gdata-server/serverurls.h"

namespace {

QString collectionSegment(Account::Collection collection)
{
    return collection == Account::Collection::Contacts ? QStringLiteral("contacts")
                                                       : QStringLiteral("groups");
}

QString userSegment(const QString &email)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(email));
}

} // namespace

// "property-foo" gives a Property projection named "foo". A bare "property-" or any other unknown
// segment gives nullopt, which makes parse reject the path.
std::optional<Projection> Projection::fromSegment(const QString &segment)
{
    if (segment == QLatin1String("full"))
        return Projection{Kind::Full, {}};
    if (segment == QLatin1String("thin"))
        return Projection{Kind::Thin, {}};
    if (segment == QLatin1String("base"))
        return Projection{Kind::Base, {}};
    if (segment.startsWith(QLatin1String("property-")) && segment.size() > 9)
        return Projection{Kind::Property, segment.mid(9)};
    return std::nullopt;
}

QString Projection::segment() const
{
    switch (kind) {
    case Kind::Full:
        return QStringLiteral("full");
    case Kind::Thin:
        return QStringLiteral("thin");
    case Kind::Base:
        return QStringLiteral("base");
    case Kind::Property:
        // The name is encoded here and decoded by parse before fromSegment sees it, so a name
        // holding "/" survives the round trip.
        return QStringLiteral("property-") +
               QString::fromLatin1(QUrl::toPercentEncoding(propertyName));
    }
    return {};
}

// Full and Base show every extended property, Thin shows none, and Property shows only the one it
// names.
bool Projection::shows(const QString &name) const
{
    switch (kind) {
    case Kind::Full:
    case Kind::Base:
        return true;
    case Kind::Thin:
        return false;
    case Kind::Property:
        return name == propertyName;
    }
    return false;
}

std::optional<FeedRoute> ServerUrls::parse(const QString &path)
{
    // "/m8/feeds/contacts/a%40b.c/full" splits into "", "m8", "feeds", "contacts", "a%40b.c",
    // "full": six parts, because of the leading slash.
    const QStringList parts = path.split(u'/');
    // "", "m8", "feeds", collection, user, projection [, batch | id]
    if (parts.size() < 5 || !parts[0].isEmpty() || parts[1] != QLatin1String("m8") ||
        parts[2] != QLatin1String("feeds"))
        return std::nullopt;
    FeedRoute route;
    // Photos take exactly "/m8/feeds/photos/media/<user>/<id>", seven parts and no projection.
    if (parts[3] == QLatin1String("photos")) {
        if (parts.size() != 7 || parts[4] != QLatin1String("media"))
            return std::nullopt;
        route.target = FeedRoute::Target::Photo;
        route.user = QUrl::fromPercentEncoding(parts[5].toLatin1());
        route.localId = parts[6];
        return route;
    }
    if (parts[3] == QLatin1String("contacts"))
        route.collection = Account::Collection::Contacts;
    else if (parts[3] == QLatin1String("groups"))
        route.collection = Account::Collection::Groups;
    else
        return std::nullopt;
    // Six parts name a feed; seven name an entry or a batch.
    if (parts.size() < 6 || parts.size() > 7)
        return std::nullopt;
    route.user = QUrl::fromPercentEncoding(parts[4].toLatin1());
    const auto projection = Projection::fromSegment(QUrl::fromPercentEncoding(parts[5].toLatin1()));
    if (!projection)
        return std::nullopt;
    route.projection = *projection;
    if (parts.size() == 7) {
        route.localId = parts[6];
        // A last segment of "batch" always means the batch endpoint, never an entry with that id.
        route.target = parts[6] == QLatin1String("batch") ? FeedRoute::Target::Batch
                                                          : FeedRoute::Target::Entry;
    }
    // The base projection addresses single entries only, matching the "/base/<id>" form of
    // identifiers; a feed or batch under it is rejected.
    if (route.projection.kind == Projection::Kind::Base && route.target != FeedRoute::Target::Entry)
        return std::nullopt;
    return route;
}

QString ServerUrls::localIdOf(const QString &url, Account::Collection collection)
{
    // The URL has to contain "/contacts/" or "/groups/" for the collection asked. Its last segment
    // is then returned only if it holds nothing but letters, digits and underscores:
    // ".../base/abc_1" gives "abc_1", and ".../base/abc.1" gives empty.
    const QString marker = QLatin1Char('/') + collectionSegment(collection) + QLatin1Char('/');
    if (!url.contains(marker))
        return {};
    const qsizetype slash = url.lastIndexOf(u'/');
    const QString tail = url.mid(slash + 1);
    const bool plain = std::all_of(tail.begin(), tail.end(),
                                   [](QChar c) { return c.isLetterOrNumber() || c == u'_'; });
    return plain ? tail : QString();
}

QString ServerUrls::identifier(const QString &email, Account::Collection collection,
                               const QString &localId) const
{
    return idBase() + identifierPath(email, collection, localId);
}

QString ServerUrls::identifierPath(const QString &email, Account::Collection collection,
                                   const QString &localId)
{
    // Identifiers always use the base projection, whatever projection the entry was served
    // through.
    return QStringLiteral("/m8/feeds/%1/%2/base/%3")
        .arg(collectionSegment(collection), userSegment(email), localId);
}

QString ServerUrls::feed(const QString &email, Account::Collection collection,
                         const Projection &projection) const
{
    return QStringLiteral("%1/m8/feeds/%2/%3/%4")
        .arg(m_base, collectionSegment(collection), userSegment(email), projection.segment());
}

QString ServerUrls::entry(const QString &email, Account::Collection collection,
                          const Projection &projection, const QString &localId) const
{
    // The local id is appended as it is, without encoding.
    return feed(email, collection, projection) + QLatin1Char('/') + localId;
}

QString ServerUrls::photo(const QString &email, const QString &localId) const
{
    return QStringLiteral("%1/m8/feeds/photos/media/%2/%3")
        .arg(m_base, userSegment(email), localId);
}
