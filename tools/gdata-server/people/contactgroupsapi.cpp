/*
 * Serves the People-style contactGroups endpoints over the account's stored group and contact
 * entries. handle routes each request by path and method, refuses unknown query parameters, and
 * passes a PeopleContext to one operation. Every group in a reply is built whole by render and
 * then trimmed by masked to the requested fields. Member counts are recomputed from the live
 * contacts by groupMemberCounts when list, get or update build a reply. Updates and member changes
 * edit a copy of the entry, stamp it with the server state's next updated date and etag, and only
 * then put it back in the stored slot.
 */
#include "tools/gdata-server/people/contactgroupsapi.h"

#include "tools/gdata-server/people/clientdata.h"
#include "tools/gdata-server/people/googleerror.h"
#include "tools/gdata-server/people/googlequery.h"
#include "tools/gdata-server/people/listselection.h"

#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

using googleerror::error;
using googleerror::json;
using Collection = Account::Collection;

// Limits applied below: the page size handed to ListSelection::read when none is asked for, the
// most names batchGet accepts, and the most names one members:modify may carry across both of its
// lists.
constexpr int kDefaultPageSize = 30;
constexpr int kMostBatchGet = 200;
constexpr int kMostMembersModified = 1000;
const QString kNotFound = QStringLiteral("Requested entity was not found.");
// Only these mask paths are accepted. An empty mask means the defaults, which leave out
// clientData, so clientData appears only when asked for.
const QStringList kGroupFields = {"clientData", "groupType", "memberCount", "metadata", "name"};
const QStringList kDefaultGroupFields = {"metadata", "groupType", "memberCount", "name"};

// Parses a groupFields or readGroupFields mask. Empty text gives the defaults; otherwise each
// non-empty comma part, trimmed, must be a known path, and the first unknown one sets *problem and
// yields nullopt. "name, clientData" gives [name, clientData], "name,foo" fails on foo, and ",,"
// gives an empty list, so only the always-shown fields survive masking.
std::optional<QStringList> groupFields(const QString &text, QString *problem)
{
    if (text.isEmpty())
        return kDefaultGroupFields;
    QStringList fields;
    for (const QString &field : text.split(u',', Qt::SkipEmptyParts)) {
        if (!kGroupFields.contains(field.trimmed())) {
            *problem = QStringLiteral("Invalid groupFields mask path: \"%1\".").arg(field);
            return std::nullopt;
        }
        fields.append(field.trimmed());
    }
    return fields;
}

// Keeps the rendered fields the mask names. resourceName, etag and memberResourceNames pass
// whatever the mask says, formattedName rides on the "name" path, and metadata passes on its own
// when it marks a deletion, so a tombstone stays recognizable under any mask. With fields
// [memberCount], a live user group keeps resourceName, etag and memberCount.
QJsonObject masked(const QJsonObject &group, const QStringList &fields)
{
    QJsonObject shown;
    for (auto it = group.begin(); it != group.end(); ++it) {
        const QString field =
            it.key() == QLatin1String("formattedName") ? QStringLiteral("name") : it.key();
        const bool tombstone = field == QLatin1String("metadata") &&
                               group.value("metadata").toObject().value("deleted").toBool();
        if (field == QLatin1String("resourceName") || field == QLatin1String("etag") ||
            field == QLatin1String("memberResourceNames") || fields.contains(field) || tombstone)
            shown.insert(it.key(), it.value());
    }
    return shown;
}

// Body of a POST or PUT as an object; nullopt on a parse error and also on valid JSON that is not
// an object, such as an array.
std::optional<QJsonObject> jsonObject(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Membership by href, counting only membership infos not flagged deleted.
bool isMember(const GDataEntryContact &contact, const QString &href)
{
    for (const GDataGroupMembershipInfo &info : contact.groupMembershipInfos()) {
        if (!info.deleted && info.href == href)
            return true;
    }
    return false;
}

} // namespace

// One pass over the contacts, skipping deleted ones. "all" counts every live contact, "starred"
// those whose people data sets starred, and each live membership adds one under the local id taken
// from its href. Groups without members get no key, so callers rely on QHash::value giving zero.
QHash<QString, int> groupMemberCounts(const PeopleContext &context)
{
    QHash<QString, int> counts;
    for (const StoredEntry &stored : context.account().entries(Collection::Contacts)) {
        if (stored.entry->isDeleted())
            continue;
        counts[QStringLiteral("all")] += 1;
        if (stored.people.value("starred").toBool())
            counts[QStringLiteral("starred")] += 1;
        for (const auto &info :
             static_cast<const GDataEntryContact &>(*stored.entry).groupMembershipInfos()) {
            if (!info.deleted)
                counts[ServerUrls::localIdOf(info.href, Collection::Groups)] += 1;
        }
    }
    return counts;
}

// A path test alone; method checks happen in handle.
bool ContactGroupsApi::handles(const QString &path)
{
    return path == QLatin1String("/v1/contactGroups") ||
           path == QLatin1String("/v1/contactGroups:batchGet") ||
           path.startsWith(QLatin1String("/v1/contactGroups/"));
}

// A stored entry decides system status by its local id; a key without an entry is looked up as a
// system name, and one matching neither renders as a nameless user group. Only stored user groups
// get metadata and an etag, with deleted set on tombstones, and keys absent from memberCounts show
// 0.
QJsonObject ContactGroupsApi::render(const PeopleContext &context, const QString &key,
                                     const QHash<QString, int> &memberCounts) const
{
    const StoredEntry *stored = context.account().find(Collection::Groups, key);
    const PeopleSystemGroup *system = stored ? systemGroupWithLocalId(key) : systemGroupNamed(key);
    // A key without an entry, such as starred, gets the resource name contactGroups/starred.
    QJsonObject group{
        {"resourceName", stored ? context.groupName(key) : QStringLiteral("contactGroups/") + key},
        {"groupType", system ? "SYSTEM_CONTACT_GROUP" : "USER_CONTACT_GROUP"},
        {"memberCount", memberCounts.value(key)}};
    // Google's system groups come without etag and metadata: they are never written.
    if (stored && !system) {
        QJsonObject metadata{
            {"updateTime", stored->entry->updatedDate().toUTC().toString(Qt::ISODateWithMs)}};
        if (stored->entry->isDeleted())
            metadata.insert("deleted", true);
        group.insert("metadata", metadata);
        group.insert("etag", PeopleContext::etagOf(*stored->entry));
    }
    if (system) {
        group.insert("name", QLatin1String(system->name));
        group.insert("formattedName", QLatin1String(system->formattedName));
    } else if (stored) {
        group.insert("name", stored->entry->title().value_or(QString()));
        group.insert("formattedName", stored->entry->title().value_or(QString()));
    }
    // clientData merges the entry's extended properties with its people data and is left out when
    // empty.
    if (stored) {
        const QJsonArray items =
            clientdata::render(stored->entry->extendedProperties(), stored->people);
        if (!items.isEmpty())
            group.insert("clientData", items);
    }
    return group;
}

// JSON is parsed only for POST and PUT, and before any parameter check, so a bad body is reported
// first; other methods see an empty object. Each route lists through takes the parameters it
// accepts beyond the system ones.
HttpResponse ContactGroupsApi::handle(const HttpRequest &request, Account &account)
{
    const PeopleContext context(m_urls, account);
    const QString path = request.url.path();
    const QUrlQuery query = googlequery::read(request.url);
    const QByteArray &method = request.method;
    std::optional<QJsonObject> body = QJsonObject();
    if (method == "POST" || method == "PUT") {
        body = jsonObject(request.body);
        if (!body)
            return error(400, QStringLiteral("Invalid JSON payload received."));
    }
    // Yields the 400 for the first query parameter neither listed here nor a system parameter; an
    // empty list admits system parameters only.
    const auto takes = [&query](std::initializer_list<const char *> parameters) {
        return googlequery::refuseUnknown(query, parameters);
    };
    if (path == QLatin1String("/v1/contactGroups")) {
        if (method == "GET") {
            if (auto refused = takes({"groupFields", "pageSize", "pageToken", "syncToken"}))
                return *refused;
            return list(context, query);
        }
        if (method == "POST") {
            if (auto refused = takes({}))
                return *refused;
            return create(context, *body);
        }
        return error(404, QStringLiteral("Method not found."));
    }
    if (path == QLatin1String("/v1/contactGroups:batchGet")) {
        if (method != "GET")
            return error(404, QStringLiteral("Method not found."));
        if (auto refused = takes({"resourceNames", "maxMembers", "groupFields"}))
            return *refused;
        return batchGet(context, query);
    }
    // For /v1/contactGroups/abc/members:modify, mid(4) drops "/v1/" and chopped drops the suffix,
    // leaving contactGroups/abc for groupKey. The group is resolved before the method is checked,
    // so an unknown group answers 404 not found whatever the method.
    const QString kMembersModify = QStringLiteral("/members:modify");
    if (path.endsWith(kMembersModify)) {
        const QString key = context.groupKey(path.mid(4).chopped(kMembersModify.size()));
        if (key.isEmpty())
            return error(404, kNotFound);
        if (method != "POST")
            return error(404, QStringLiteral("Method not found."));
        if (auto refused = takes({}))
            return *refused;
        return modifyMembers(context, key, *body);
    }
    // Any other path under /v1/contactGroups/ names one group; again an unresolved name answers
    // 404 before the method is looked at.
    const QString key = context.groupKey(path.mid(4));
    if (key.isEmpty())
        return error(404, kNotFound);
    if (method == "GET") {
        if (auto refused = takes({"groupFields", "maxMembers"}))
            return *refused;
        return get(context, key, query);
    }
    if (method == "PUT") {
        if (auto refused = takes({}))
            return *refused;
        return update(context, key, *body);
    }
    if (method == "DELETE") {
        if (auto refused = takes({"deleteContacts"}))
            return *refused;
        return remove(context, key, query);
    }
    return error(404, QStringLiteral("Method not found."));
}

// The mask is checked before ListSelection reads the paging and sync parameters; on rejection
// ListSelection fills refused with the answer.
HttpResponse ContactGroupsApi::list(const PeopleContext &context, const QUrlQuery &query)
{
    QString problem;
    const auto fields = groupFields(query.queryItemValue("groupFields"), &problem);
    if (!fields)
        return error(400, problem);
    HttpResponse refused;
    const auto selection = ListSelection::read(
        query, m_options, context.account(), Collection::Groups, QStringLiteral("contactGroups"),
        kDefaultPageSize, ListSelection::SyncTokens::Always, &refused);
    if (!selection)
        return refused;

    // myContacts (and, where the option keeps them, the deprecated system groups, the stored
    // ones and the two the People face alone has), then the account's own; an incremental list
    // holds the changed ones alone, tombstones included.
    const auto listed = [this](const QString &name) {
        // Without deprecatedSystemGroups, myContacts is the only system group listed.
        return m_options.deprecatedSystemGroups || name == QLatin1String("myContacts");
    };
    QStringList keys;
    // First pass: stored entries that are system groups, when the selection shows them.
    for (const StoredEntry &stored : context.account().entries(Collection::Groups)) {
        const PeopleSystemGroup *system = systemGroupWithLocalId(stored.localId);
        if (selection->shows(stored) && system && listed(QLatin1String(system->name)))
            keys.append(stored.localId);
    }
    // Second pass: system groups whose local id is an empty C string have no entry, so they appear
    // only in full lists, keyed by name.
    for (const PeopleSystemGroup &system : peopleSystemGroups()) {
        if (!*system.localId && !selection->incremental() && listed(QLatin1String(system.name)))
            keys.append(QLatin1String(system.name));
    }
    // Third pass: the account's own groups, in stored order.
    for (const StoredEntry &stored : context.account().entries(Collection::Groups)) {
        if (selection->shows(stored) && !systemGroupWithLocalId(stored.localId))
            keys.append(stored.localId);
    }
    // Counts are computed once for the whole page.
    const QHash<QString, int> counts = groupMemberCounts(context);
    QJsonArray groups;
    // With 45 keys, offset 30 and page size 30, first is 30 and end is 45, so the page holds 15
    // groups; an offset past the end makes first equal end and the page empty.
    const qsizetype first = qMin(keys.size(), qsizetype(selection->offset()));
    const qsizetype end = qMin(keys.size(), first + selection->pageSize());
    for (qsizetype i = first; i < end; ++i)
        groups.append(masked(render(context, keys[i], counts), *fields));
    // totalItems counts every selected key, not just the page, and contactGroups is left out of an
    // empty page; addTokens receives the page end and that total.
    QJsonObject answer{{"totalItems", int(keys.size())}};
    if (!groups.isEmpty())
        answer.insert("contactGroups", groups);
    selection->addTokens(answer, size_t(end), size_t(keys.size()));
    return json(200, answer);
}

// maxMembers that is zero, negative or not a number leaves members out. Otherwise contacts are
// walked in stored order until maxMembers names are collected, and memberResourceNames passes any
// mask.
HttpResponse ContactGroupsApi::get(const PeopleContext &context, const QString &key,
                                   const QUrlQuery &query)
{
    QString problem;
    const auto fields = groupFields(query.queryItemValue("groupFields"), &problem);
    if (!fields)
        return error(400, problem);
    QJsonObject group = render(context, key, groupMemberCounts(context));
    const int maxMembers = query.queryItemValue("maxMembers").toInt();
    if (maxMembers > 0) {
        const QString href = context.groupHref(key);
        QJsonArray members;
        for (const StoredEntry &stored : context.account().entries(Collection::Contacts)) {
            if (members.size() >= maxMembers)
                break;
            const auto &contact = static_cast<const GDataEntryContact &>(*stored.entry);
            // all takes every live contact, starred those flagged in their people data, and any
            // other key tests membership by the group's href.
            const bool member = key == QLatin1String("all") ? true
                                : key == QLatin1String("starred")
                                    ? stored.people.value("starred").toBool()
                                    : isMember(contact, href);
            if (!stored.entry->isDeleted() && member)
                members.append(PeopleContext::personName(stored.localId));
        }
        if (!members.isEmpty())
            group.insert("memberResourceNames", members);
    }
    return json(200, masked(group, *fields));
}

// Takes 1 to 200 resourceNames and answers each in request order. A name resolving to no group
// gets a 404 status inside the 200 reply; the rest run through get with only groupFields and
// maxMembers passed on, and a failing get, such as one with a bad mask, ends the whole batch with
// its error. An empty status object marks success.
HttpResponse ContactGroupsApi::batchGet(const PeopleContext &context, const QUrlQuery &query)
{
    const QStringList names = query.allQueryItemValues("resourceNames", QUrl::FullyDecoded);
    if (names.isEmpty() || names.size() > kMostBatchGet)
        return error(400, QStringLiteral("resourceNames must name between 1 and 200 groups."));
    QJsonArray responses;
    for (const QString &name : names) {
        QJsonObject response{{"requestedResourceName", name}};
        const QString key = context.groupKey(name);
        if (key.isEmpty()) {
            response.insert("status", googleerror::rpcStatus(404, kNotFound));
        } else {
            QUrlQuery single;
            for (const char *parameter : {"groupFields", "maxMembers"}) {
                if (query.hasQueryItem(QLatin1String(parameter)))
                    single.addQueryItem(QLatin1String(parameter),
                                        query.queryItemValue(QLatin1String(parameter)));
            }
            const HttpResponse one = get(context, key, single);
            if (one.status != 200)
                return one;
            // The group is read back out of the JSON body get produced.
            response.insert("contactGroup", QJsonDocument::fromJson(one.body).object());
            response.insert("status", QJsonObject{});
        }
        responses.append(response);
    }
    return json(200, {{"responses", responses}});
}

// Adds and removes members of the group; a contact whose only group it is stays in it.
HttpResponse ContactGroupsApi::modifyMembers(const PeopleContext &context, const QString &key,
                                             const QJsonObject &body)
{
    // The two lists together may hold at most 1000 names. all can never be changed, starred can be
    // changed without a stored entry, and any other key must name a stored group, stored system
    // groups such as myContacts included.
    const QJsonArray toAdd = body.value("resourceNamesToAdd").toArray();
    const QJsonArray toRemove = body.value("resourceNamesToRemove").toArray();
    if (toAdd.size() + toRemove.size() > kMostMembersModified)
        return error(400, QStringLiteral("At most 1000 resource names may be modified at once."));
    if (key == QLatin1String("all") ||
        (!context.account().find(Collection::Groups, key) && key != QLatin1String("starred")))
        return error(400, QStringLiteral("Cannot modify the members of this contact group."));
    const QString href = context.groupHref(key);
    QJsonArray notFound;
    QJsonArray lastGroup;
    // Applies one name. Unknown people go to notFound; for starred only the people flag changes.
    // Otherwise every live membership to this group is dropped and, when adding, one fresh one
    // appended, so adding twice leaves one membership. The edited copy replaces the stored entry
    // with a new updated date and etag even when nothing changed, such as removing a non-member.
    const auto change = [&](const QJsonValue &name, bool add) {
        StoredEntry *stored = context.person(name.toString());
        if (!stored) {
            notFound.append(name);
            return;
        }
        GDataEntryPtr entry = stored->entry->copy();
        auto &contact = static_cast<GDataEntryContact &>(*entry);
        if (key == QLatin1String("starred")) {
            stored->people.insert("starred", add);
        } else {
            std::vector<GDataGroupMembershipInfo> infos;
            for (const GDataGroupMembershipInfo &info : contact.groupMembershipInfos()) {
                if (info.deleted || info.href != href)
                    infos.push_back(info);
            }
            // True only when the contact's membership infos, deleted ones included, are all live
            // ones to this group; such a removal is refused, reported in lastGroup, and leaves the
            // entry untouched.
            const bool only = infos.empty() && isMember(contact, href);
            if (!add && only) {
                lastGroup.append(name);
                return;
            }
            if (add) {
                GDataGroupMembershipInfo info;
                info.href = href;
                infos.push_back(info);
            }
            contact.setGroupMembershipInfos(infos);
        }
        entry->setUpdatedDate(m_state.nextUpdated());
        entry->setETag(m_state.nextETag());
        stored->entry = entry;
    };
    // Adds run before removes, so a name in both lists ends outside the group unless this would
    // leave it in no group.
    for (const QJsonValue &name : toAdd)
        change(name, true);
    for (const QJsonValue &name : toRemove)
        change(name, false);
    // An empty object means every name was applied.
    QJsonObject answer;
    if (!notFound.isEmpty())
        answer.insert("notFoundResourceNames", notFound);
    if (!lastGroup.isEmpty())
        answer.insert("canNotRemoveLastContactGroupResourceNames", lastGroup);
    return json(200, answer);
}

// An exact, case-sensitive title match over live user groups; system groups never clash with a
// name.
bool ContactGroupsApi::nameTaken(const Account &account, const QString &name,
                                 const QString &exceptLocalId) const
{
    for (const StoredEntry &stored : account.entries(Collection::Groups)) {
        if (!stored.entry->isDeleted() && stored.localId != exceptLocalId &&
            !systemGroupWithLocalId(stored.localId) && stored.entry->title() == name)
            return true;
    }
    return false;
}

// The name is trimmed, must not be empty, and must not be held by another live user group (409).
// clientData goes both into the entry's extended properties and, through the people out-parameter,
// into the stored people data. The new group is rendered with empty counts, so memberCount is 0.
HttpResponse ContactGroupsApi::create(const PeopleContext &context, const QJsonObject &body)
{
    QString problem;
    const auto fields = groupFields(body.value("readGroupFields").toString(), &problem);
    if (!fields)
        return error(400, problem);
    const QJsonObject group = body.value("contactGroup").toObject();
    const QString name = group.value("name").toString().trimmed();
    if (name.isEmpty())
        return error(400, QStringLiteral("contactGroup.name must not be empty."));
    if (nameTaken(context.account(), name, {}))
        return error(409, QStringLiteral("Contact group name already exists."));
    auto entry = GDataEntryContactGroup::contactGroupEntryWithTitle(name);
    QJsonObject people;
    entry->setExtendedProperties(clientdata::write(group.value("clientData").toArray(), people));
    entry->setUpdatedDate(m_state.nextUpdated());
    entry->setETag(m_state.nextETag());
    StoredEntry &stored = context.account().add(Collection::Groups, entry);
    stored.people = people;
    return json(200, masked(render(context, stored.localId, {}), *fields));
}

// updateGroupFields defaults to name and is split without skipping empty parts, so "name," fails
// on the empty path. Checks run mask, target, etag, then name; all of them return before the
// stored slot is touched, since edits go to copies of the entry and of the people data. Renaming a
// group to its own name passes, as its key is excluded.
HttpResponse ContactGroupsApi::update(const PeopleContext &context, const QString &key,
                                      const QJsonObject &body)
{
    QString problem;
    const auto fields = groupFields(body.value("readGroupFields").toString(), &problem);
    if (!fields)
        return error(400, problem);
    const QStringList updated =
        body.value("updateGroupFields").toString(QStringLiteral("name")).split(u',');
    for (const QString &field : updated) {
        if (field != QLatin1String("name") && field != QLatin1String("clientData"))
            return error(400,
                         QStringLiteral("Invalid updateGroupFields mask path: \"%1\".").arg(field));
    }
    const OperationResult target =
        m_operations.writable(context.account(), Collection::Groups, key);
    if (!target.ok())
        return target.status == 404 ? error(404, kNotFound)
                                    : error(400, QStringLiteral("System contact groups cannot "
                                                                "be changed."));
    StoredEntry &stored = *target.stored;
    const QJsonObject group = body.value("contactGroup").toObject();
    const QString etag = group.value("etag").toString();
    if (etag.isEmpty())
        return error(400, QStringLiteral("Request must set contactGroup.etag."));
    // A stale etag answers with the status the options set, with reason failedPrecondition.
    if (etag != PeopleContext::etagOf(*stored.entry))
        return error(m_options.staleEtagStatus,
                     QStringLiteral("contactGroup.etag is different than the current etag."),
                     QStringLiteral("failedPrecondition"), QStringLiteral("FAILED_PRECONDITION"));
    GDataEntryPtr entry = stored.entry->copy();
    QJsonObject people = stored.people;
    if (updated.contains(QLatin1String("name"))) {
        const QString name = group.value("name").toString().trimmed();
        if (name.isEmpty())
            return error(400, QStringLiteral("contactGroup.name must not be empty."));
        if (nameTaken(context.account(), name, key))
            return error(409, QStringLiteral("Contact group name already exists."));
        entry->setTitle(name);
    }
    if (updated.contains(QLatin1String("clientData")))
        entry->setExtendedProperties(
            clientdata::write(group.value("clientData").toArray(), people));
    entry->setUpdatedDate(m_state.nextUpdated());
    entry->setETag(m_state.nextETag());
    stored.entry = entry;
    stored.people = people;
    return json(200, masked(render(context, key, groupMemberCounts(context)), *fields));
}

// A failed removal is 404 when its status says so and is otherwise reported as a system group.
// Only deleteContacts=true, spelled exactly, also removes each live contact holding a live
// membership in the group; the reply is an empty object.
HttpResponse ContactGroupsApi::remove(const PeopleContext &context, const QString &key,
                                      const QUrlQuery &query)
{
    const OperationResult result =
        m_operations.remove(context.account(), Collection::Groups, key, std::nullopt, false);
    if (!result.ok())
        return result.status == 404 ? error(404, kNotFound)
                                    : error(400, QStringLiteral("System contact groups cannot "
                                                                "be deleted."));
    if (query.queryItemValue("deleteContacts") == QLatin1String("true")) {
        const QString href = context.groupHref(key);
        for (StoredEntry &stored : context.account().entries(Collection::Contacts)) {
            if (!stored.entry->isDeleted() &&
                isMember(static_cast<const GDataEntryContact &>(*stored.entry), href))
                m_operations.remove(context.account(), Collection::Contacts, stored.localId,
                                    std::nullopt, false);
        }
    }
    return json(200, {});
}
