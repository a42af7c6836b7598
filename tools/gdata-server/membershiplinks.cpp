#include "tools/gdata-server/membershiplinks.h"

#include "platform/gdata/entries/gdataentrycontact.h"

namespace {

using Collection = Account::Collection;

// Replaces every href that names a group by what make gives for its local id; true when any
// changed. An href naming no group is left as it is.
template <typename Make> bool rewrite(GDataEntryBase &entry, Make make)
{
    if (entry.kind() != GDataEntryBase::Kind::Contact)
        return false;
    auto &contact = static_cast<GDataEntryContact &>(entry);
    std::vector<GDataGroupMembershipInfo> infos = contact.groupMembershipInfos();
    bool changed = false;
    for (GDataGroupMembershipInfo &info : infos) {
        const QString localId = ServerUrls::localIdOf(info.href, Collection::Groups);
        if (localId.isEmpty())
            continue;
        QString href = make(localId);
        if (href != info.href) {
            info.href = std::move(href);
            changed = true;
        }
    }
    if (changed)
        contact.setGroupMembershipInfos(infos);
    return changed;
}

} // namespace

namespace membershiplinks {

bool keep(GDataEntryBase &entry, const QString &email)
{
    return rewrite(entry, [&](const QString &localId) {
        return ServerUrls::identifierPath(email, Collection::Groups, localId);
    });
}

void serve(GDataEntryBase &entry, const ServerUrls &urls, const QString &email)
{
    rewrite(entry, [&](const QString &localId) {
        return urls.identifier(email, Collection::Groups, localId);
    });
}

} // namespace membershiplinks
