/*
 * Builds the entry a feed serves from a stored one, leaving the stored entry unchanged. Deleted
 * entries become fresh tombstones carrying only the updated date, the ETag, the deleted flag and
 * an id. Live entries are copied and given their id, served membership links, and photo, self and
 * edit links through the projection. They keep only the extended properties the projection shows.
 */
#include "tools/gdata-server/entryrenderer.h"

#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/gdataconstants.h"
#include "tools/gdata-server/membershiplinks.h"

namespace {

GDataEntryPtr tombstone(const GDataEntryBase &entry)
{
    GDataEntryPtr dead;
    if (entry.kind() == GDataEntryBase::Kind::Contact)
        dead = std::make_shared<GDataEntryContact>();
    else
        dead = std::make_shared<GDataEntryContactGroup>();
    dead->setUpdatedDate(entry.updatedDate());
    dead->setETag(entry.ETag());
    dead->setIsDeleted(true);
    return dead;
}

bool isSystemGroup(const GDataEntryBase &entry)
{
    return entry.kind() == GDataEntryBase::Kind::ContactGroup &&
           static_cast<const GDataEntryContactGroup &>(entry).systemGroup().has_value();
}

} // namespace

GDataEntryPtr renderEntry(const ServerUrls &urls, const Account &account,
                          Account::Collection collection, const Projection &projection,
                          const StoredEntry &stored)
{
    // A base projection is served as full, both in the entry's link and in which extended
    // properties survive.
    const Projection shown = projection.kind == Projection::Kind::Base
                                 ? Projection{Projection::Kind::Full, {}}
                                 : projection;
    GDataEntryPtr entry =
        stored.entry->isDeleted() ? tombstone(*stored.entry) : stored.entry->copy();
    entry->setIdentifier(urls.identifier(account.email(), collection, stored.localId));
    if (entry->isDeleted())
        return entry;
    membershiplinks::serve(*entry, urls, account.email());
    const QString href = urls.entry(account.email(), collection, shown, stored.localId);
    std::vector<GDataLink> links;
    if (collection == Account::Collection::Contacts) {
        GDataLink photo{QLatin1String(kGDataLinkRelPhoto), QStringLiteral("image/*"),
                        urls.photo(account.email(), stored.localId), std::nullopt};
        // Contacts always get a photo link, but it carries an ETag only when photo bytes are
        // stored.
        if (!stored.photo.data.isEmpty())
            photo.etag = stored.photo.etag;
        links.push_back(photo);
    }
    links.push_back({QLatin1String(kGDataLinkRelSelf), QLatin1String(kGDataAtomType), href, {}});
    // System groups get a self link but no edit link, matching the 403 that writes to them get.
    if (!isSystemGroup(*entry))
        links.push_back(
            {QLatin1String(kGDataLinkRelEdit), QLatin1String(kGDataAtomType), href, {}});
    entry->setLinks(links);
    std::vector<GDataExtendedProperty> properties;
    for (const GDataExtendedProperty &property : entry->extendedProperties()) {
        if (shown.shows(property.name()))
            properties.push_back(property);
    }
    entry->setExtendedProperties(properties);
    return entry;
}
