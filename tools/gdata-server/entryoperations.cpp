/*
 * Applies inserts, updates and deletes to an account's stored entries and returns a status, reason
 * and message with the result. Each write checks in a fixed order: first that the target exists
 * and is writable, then the ETag precondition, then the incoming entry. It then builds a stored
 * copy stripped of client-set fields, merges extended properties by projection, and stamps a fresh
 * updated date and ETag from the shared server state. Writes replace the stored entry object
 * rather than edit it, and a delete leaves a deleted copy in place.
 */
#include "tools/gdata-server/entryoperations.h"

#include "tools/gdata-server/membershiplinks.h"

#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"
#include "platform/gdata/gdataconstants.h"

namespace {

// Checked only for the contacts collection; groups have no limit here.
constexpr int kMaxContacts = 25000;
constexpr char kPreconditionRequired[] =
    "If-Match or If-None-Match header or entry etag attribute required.";

// Statuses not listed, such as a configured conflict status outside this set, get the reason
// Error.
QString reasonFor(int status)
{
    switch (status) {
    case 200:
        return QStringLiteral("Success");
    case 201:
        return QStringLiteral("Created");
    case 400:
        return QStringLiteral("Bad Request");
    case 403:
        return QStringLiteral("Forbidden");
    case 404:
        return QStringLiteral("Not Found");
    case 409:
        return QStringLiteral("Conflict");
    case 412:
        return QStringLiteral("Precondition Failed");
    default:
        return QStringLiteral("Error");
    }
}

Account::Collection collectionOf(GDataEntryBase::Kind kind)
{
    return kind == GDataEntryBase::Kind::Contact ? Account::Collection::Contacts
                                                 : Account::Collection::Groups;
}

// A group counts as a system group when its systemGroup value is set, whatever that value is.
bool isSystemGroup(const GDataEntryBase &entry)
{
    return entry.kind() == GDataEntryBase::Kind::ContactGroup &&
           static_cast<const GDataEntryContactGroup &>(entry).systemGroup().has_value();
}

// The notes come back with line feeds only, as the real service stores them.
std::optional<QString> normalisedNotes(std::optional<QString> notes)
{
    // CRLF pairs are replaced first so each becomes one line feed, then lone carriage returns; for
    // example a\r\nb\rc becomes a\nb\nc.
    if (notes) {
        notes->replace(QLatin1String("\r\n"), QLatin1String("\n"));
        notes->replace(u'\r', u'\n');
    }
    return notes;
}

// Keeps the old properties the projection hides and takes only the sent ones it shows. Example:
// with a projection showing only a, old {a=1, b=2} and sent {a=3, c=4} give {b=2, a=3}, and c is
// dropped.
std::vector<GDataExtendedProperty>
propertiesAfterWrite(const Projection &projection, const std::vector<GDataExtendedProperty> &old,
                     const std::vector<GDataExtendedProperty> &sent)
{
    std::vector<GDataExtendedProperty> result;
    for (const GDataExtendedProperty &property : old) {
        if (!projection.shows(property.name()))
            result.push_back(property);
    }
    for (const GDataExtendedProperty &property : sent) {
        if (projection.shows(property.name()))
            result.push_back(property);
    }
    return result;
}

} // namespace

// Refusals carry a null stored pointer, so callers test ok() before touching stored.
OperationResult failure(int status, const QString &message)
{
    return {status, reasonFor(status), message, nullptr};
}

OperationResult EntryOperations::validate(Account &account, Account::Collection collection,
                                          const GDataEntryBase &incoming) const
{
    // A contact sent to the groups feed, or a group sent to the contacts feed, is refused before
    // anything else is checked.
    if (collectionOf(incoming.kind()) != collection)
        return failure(400, QStringLiteral("Entry kind does not match the feed."));
    if (incoming.extendedProperties().size() > size_t(kGDataMaxExtendedProperties))
        return failure(400, QStringLiteral("Too many extended properties (at most %1).")
                                .arg(kGDataMaxExtendedProperties));
    // Only contacts carry group memberships, so entries of other kinds are accepted at this point.
    if (incoming.kind() != GDataEntryBase::Kind::Contact)
        return {};
    for (const auto &info :
         static_cast<const GDataEntryContact &>(incoming).groupMembershipInfos()) {
        // A membership whose href does not parse as a group id, names no stored group, or names a
        // deleted group fails the whole entry.
        const QString localId = ServerUrls::localIdOf(info.href, Account::Collection::Groups);
        const StoredEntry *group =
            localId.isEmpty() ? nullptr : account.find(Account::Collection::Groups, localId);
        if (!group || group->entry->isDeleted())
            return failure(400, QStringLiteral("Invalid group membership: %1").arg(info.href));
    }
    return {};
}

GDataEntryPtr EntryOperations::storedForm(const Account &account,
                                          const GDataEntryBase &incoming) const
{
    // Works on a copy and clears the fields the server sets itself (identifier, links, batch
    // fields, deleted flag and upload data), so a client cannot store its own versions of them.
    GDataEntryPtr entry = incoming.copy();
    entry->setIdentifier({});
    entry->setLinks({});
    entry->setBatchID(std::nullopt);
    entry->setBatchOperation(std::nullopt);
    entry->setBatchStatus(std::nullopt);
    entry->setBatchInterrupted(std::nullopt);
    entry->setIsDeleted(false);
    entry->setUploadData({});
    entry->setContentWithString(normalisedNotes(entry->content()));
    // Clearing the system-group mark means no written group becomes a system group, which writable
    // would then refuse to change.
    if (entry->kind() == GDataEntryBase::Kind::ContactGroup)
        static_cast<GDataEntryContactGroup &>(*entry).setSystemGroup(std::nullopt);
    membershiplinks::keep(*entry, account.email());
    return entry;
}

// Both values come from the shared server state, so every write, including a delete, gets a new
// updated date and ETag.
void EntryOperations::stamp(GDataEntryBase &entry)
{
    entry.setUpdatedDate(m_state.nextUpdated());
    entry.setETag(m_state.nextETag());
}

OperationResult EntryOperations::insert(Account &account, Account::Collection collection,
                                        const Projection &projection,
                                        const GDataEntryBase &incoming)
{
    if (OperationResult invalid = validate(account, collection, incoming); !invalid.ok())
        return invalid;
    // Counting is only worth it once the account could be full.
    if (collection == Account::Collection::Contacts &&
        account.entries(collection).size() >= size_t(kMaxContacts) &&
        account.liveContactCount() >= kMaxContacts)
        return failure(403, QStringLiteral("Contact limit reached."));
    // The projection filter applies to inserts too: with no old properties, only the sent
    // properties the projection shows are kept.
    GDataEntryPtr entry = storedForm(account, incoming);
    entry->setExtendedProperties(
        propertiesAfterWrite(projection, {}, incoming.extendedProperties()));
    stamp(*entry);
    StoredEntry &stored = account.add(collection, entry);
    return {201, reasonFor(201), {}, &stored};
}

// Deleted entries count as missing, so deleting the same entry twice gives 404 the second time.
OperationResult EntryOperations::writable(Account &account, Account::Collection collection,
                                          const QString &localId)
{
    StoredEntry *stored = account.find(collection, localId);
    if (!stored || stored->entry->isDeleted())
        return failure(404, QStringLiteral("Entry not found: %1").arg(localId));
    if (isSystemGroup(*stored->entry))
        return failure(403, QStringLiteral("System groups cannot be changed."));
    return {200, reasonFor(200), {}, stored};
}

OperationResult EntryOperations::checkPrecondition(const QString &current,
                                                   const std::optional<QString> &precondition,
                                                   bool requirePrecondition) const
{
    // A missing precondition passes unless the caller requires one, in which case it gives 412.
    if (!precondition)
        return requirePrecondition ? failure(412, QLatin1String(kPreconditionRequired))
                                   : OperationResult{};
    // A * matches any current ETag; an entry with no ETag compares as the empty string.
    if (*precondition == QLatin1String("*") || *precondition == current)
        return {};
    // The mismatch status comes from the server options rather than being fixed.
    return failure(
        m_options.conflictStatus,
        QStringLiteral("Mismatch: etags = [%1], version = [%2]").arg(*precondition, current));
}

OperationResult EntryOperations::update(Account &account, Account::Collection collection,
                                        const Projection &projection, const QString &localId,
                                        const GDataEntryBase &incoming,
                                        const std::optional<QString> &precondition,
                                        bool requirePrecondition)
{
    OperationResult target = writable(account, collection, localId);
    if (!target.ok())
        return target;
    StoredEntry &stored = *target.stored;
    // The ETag is checked before the incoming entry is validated, so a stale write gets the
    // precondition answer even when its body is also invalid.
    if (OperationResult refused = checkPrecondition(stored.entry->ETag().value_or(QString()),
                                                    precondition, requirePrecondition);
        !refused.ok())
        return refused;
    if (OperationResult invalid = validate(account, collection, incoming); !invalid.ok())
        return invalid;
    const auto properties = propertiesAfterWrite(projection, stored.entry->extendedProperties(),
                                                 incoming.extendedProperties());
    // Checked again after merging: hidden old properties are kept, so the merged list can exceed
    // the limit even when the sent list alone passed validate.
    if (properties.size() > size_t(kGDataMaxExtendedProperties))
        return failure(400, QStringLiteral("Too many extended properties (at most %1).")
                                .arg(kGDataMaxExtendedProperties));
    GDataEntryPtr entry = storedForm(account, incoming);
    entry->setExtendedProperties(properties);
    stamp(*entry);
    // Replacing the pointer, rather than editing the old entry, gives the served-entry cache a new
    // object to compare.
    stored.entry = entry;
    return {200, reasonFor(200), {}, &stored};
}

OperationResult EntryOperations::remove(Account &account, Account::Collection collection,
                                        const QString &localId,
                                        const std::optional<QString> &precondition,
                                        bool requirePrecondition)
{
    OperationResult target = writable(account, collection, localId);
    if (!target.ok())
        return target;
    StoredEntry &stored = *target.stored;
    if (OperationResult refused = checkPrecondition(stored.entry->ETag().value_or(QString()),
                                                    precondition, requirePrecondition);
        !refused.ok())
        return refused;
    // The entry stays in the account as a deleted copy with a fresh ETag and no photo, which
    // renderEntry serves as a tombstone.
    GDataEntryPtr dead = stored.entry->copy();
    dead->setIsDeleted(true);
    stamp(*dead);
    stored.entry = dead;
    stored.photo = {};
    return {200, reasonFor(200), {}, &stored};
}
