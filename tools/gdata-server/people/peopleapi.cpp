/*
 * Serves the People API's contact calls over the account's Contacts collection. handle checks each
 * call's query against the parameters its method takes, then dispatches by path and HTTP method to
 * listing, reads, creates, updates, deletes and photo calls. Writes run in two steps: a prepare
 * step validates the JSON person, checks the etag and writes into a new or copied entry without
 * touching the account; commit then stamps a new updated time and etag from the shared server
 * state and stores the entry. Batch writes prepare every item before committing any. Deletions
 * leave stamped tombstones in the collection.
 */
#include "tools/gdata-server/people/peopleapi.h"

#include "tools/gdata-server/people/googleerror.h"
#include "tools/gdata-server/people/googlequery.h"
#include "tools/gdata-server/people/listselection.h"
#include "tools/gdata-server/people/personfields.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// The size of a connections page when the request names none; ListSelection still caps it by the
// server's page limit option.
constexpr int kDefaultPageSize = 100;
// Most items per batch call; each bound matches the number written in that call's 400 message.
constexpr int kMostBatchCreate = 200;
constexpr int kMostBatchUpdate = 200;
constexpr int kMostBatchDelete = 500;
constexpr int kMostBatchGet = 200;

using googleerror::error;
using googleerror::json;

// One message for every unknown person, in single calls and in batchGet's per-name statuses alike.
const QString kNotFound = QStringLiteral("Requested entity was not found.");

// Turns a prepared write's refusal into Google's error body: no reason, and the refusal's RPC
// status, which prepareCreate and prepareUpdate leave empty for plain 400s and 404s.
HttpResponse refusal(const WriteRefusal &refused)
{
    return error(refused.status, refused.message, {}, refused.rpcStatus);
}

// None both for malformed JSON and for valid JSON whose top level is not an object, such as an
// array, so handle answers both with the same 400.
std::optional<QJsonObject> jsonObject(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// The name after "/v1/people/" up to a ':' verb, as "people/c<id>".
QString personPathName(const QString &path)
{
    // 11 is the length of "/v1/people/"; e.g. "/v1/people/c42:updateContact" leaves
    // "c42:updateContact", cut at the colon to "c42", giving "people/c42".
    QString tail = path.mid(11);
    const qsizetype colon = tail.indexOf(u':');
    if (colon >= 0)
        tail.truncate(colon);
    return QStringLiteral("people/") + tail;
}

QString verbOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // The colon is looked for only after the last slash, so "/v1/people/c42:deleteContact" gives
    // "deleteContact", and a path with no colon there gives an empty verb, which handle reads as a
    // plain get.
    const qsizetype colon = path.indexOf(u':', slash);
    return colon < 0 ? QString() : path.mid(colon + 1);
}

bool isImage(const QByteArray &data, QByteArray *type)
{
    // Only the JPEG and PNG file signatures pass; the matched type is stored with the photo bytes.
    if (data.startsWith("\xFF\xD8\xFF")) {
        *type = "image/jpeg";
        return true;
    }
    if (data.startsWith("\x89PNG\r\n\x1A\n")) {
        *type = "image/png";
        return true;
    }
    return false;
}

// The single update's body for a stale etag: the status given, the reason failedPrecondition and
// the RPC status FAILED_PRECONDITION.
HttpResponse staleEtag(int status)
{
    return error(status,
                 QStringLiteral("person.etag is different than the current person etag. Clear "
                                "local cache and get the latest person."),
                 QStringLiteral("failedPrecondition"), QStringLiteral("FAILED_PRECONDITION"));
}

// The etag an update is checked against: the person's own, else that of its contact source.
QString etagOfUpdate(const QJsonObject &person, const QString &localId)
{
    const QString etag = person.value("etag").toString();
    if (!etag.isEmpty())
        return etag;
    const QJsonArray sources = person.value("metadata").toObject().value("sources").toArray();
    for (const QJsonValue &value : sources) {
        const QJsonObject source = value.toObject();
        // A CONTACT source with no id stands for this contact, as toString falls back to the local
        // id itself.
        if (source.value("type").toString() == QLatin1String("CONTACT") &&
            source.value("id").toString(localId) == localId)
            return source.value("etag").toString();
    }
    // Empty when neither is set; prepareUpdate refuses that with a 400.
    return {};
}

enum class SortOrder { LastModifiedAscending, LastModifiedDescending, FirstName, LastName };

// An empty sortOrder lists by last modified time, oldest first; any text not in the table is none,
// which list answers with a 400.
std::optional<SortOrder> sortOrder(const QString &text)
{
    const std::pair<const char *, SortOrder> orders[] = {
        {"LAST_MODIFIED_ASCENDING", SortOrder::LastModifiedAscending},
        {"LAST_MODIFIED_DESCENDING", SortOrder::LastModifiedDescending},
        {"FIRST_NAME_ASCENDING", SortOrder::FirstName},
        {"LAST_NAME_ASCENDING", SortOrder::LastName},
    };
    if (text.isEmpty())
        return SortOrder::LastModifiedAscending;
    for (const auto &[name, order] : orders) {
        if (text == QLatin1String(name))
            return order;
    }
    return std::nullopt;
}

// The part of the person's name a list sorts by, its title where it has no such part.
QString namePart(const StoredEntry &stored, const char *part)
{
    const QString text = stored.people.value("names")
                             .toArray()
                             .at(0)
                             .toObject()
                             .value(QLatin1String(part))
                             .toString();
    // Case-folded, so "alice" and "Alice" compare equal; a person with neither the part nor a
    // title sorts as the empty string, before every name.
    return (text.isEmpty() ? stored.entry->title().value_or(QString()) : text).toCaseFolded();
}

void sortPeople(std::vector<const StoredEntry *> &people, SortOrder order)
{
    const auto updated = [](const StoredEntry *stored) {
        return stored->entry->updatedDate().toMSecsSinceEpoch();
    };
    // Stable, so entries that tie on time or on the name part keep their order in the collection.
    std::stable_sort(people.begin(), people.end(), [&](const StoredEntry *a, const StoredEntry *b) {
        switch (order) {
        case SortOrder::LastModifiedAscending:
            return updated(a) < updated(b);
        case SortOrder::LastModifiedDescending:
            return updated(a) > updated(b);
        case SortOrder::FirstName:
            return namePart(*a, "givenName") < namePart(*b, "givenName");
        case SortOrder::LastName:
            return namePart(*a, "familyName") < namePart(*b, "familyName");
        }
        return false;
    });
}

} // namespace

bool PeopleApi::handles(const QString &path)
{
    // Matches the collection path itself, a person's path, and the collection's colon verbs such
    // as "/v1/people:batchGet".
    return path == QLatin1String("/v1/people") || path.startsWith(QLatin1String("/v1/people/")) ||
           path.startsWith(QLatin1String("/v1/people:"));
}

HttpResponse PeopleApi::handle(const HttpRequest &request, Account &account)
{
    const PeopleContext context(m_urls, account);
    const QString path = request.url.path();
    const QUrlQuery query = googlequery::read(request.url);
    const QByteArray &method = request.method;
    // GET and DELETE get an empty object. Other methods parse the body, and a body of only
    // whitespace counts as an empty object rather than as invalid JSON.
    std::optional<QJsonObject> body = QJsonObject();
    if (method != "GET" && method != "DELETE") {
        body = request.body.trimmed().isEmpty() ? QJsonObject() : jsonObject(request.body);
        if (!body)
            return error(400, QStringLiteral("Invalid JSON payload received."));
    }
    // Each route lists the parameters its method takes; refuseUnknown answers 400 for the first
    // other one, and an empty list still lets the system parameters through.
    const auto takes = [&query](std::initializer_list<const char *> parameters) {
        return googlequery::refuseUnknown(query, parameters);
    };
    // Matched before the "/v1/people/" routes below, which would otherwise read "me/connections"
    // as a person's name.
    if (path == QLatin1String("/v1/people/me/connections") && method == "GET") {
        if (auto refused =
                takes({"personFields", "pageSize", "pageToken", "requestMask.includeField",
                       "requestSyncToken", "sortOrder", "sources", "syncToken"}))
            return *refused;
        return list(context, query);
    }
    if (path.startsWith(QLatin1String("/v1/people:"))) {
        // Everything after "/v1/people:" (11 characters) is the verb, e.g. "batchCreateContacts".
        const QString verb = path.mid(11);
        if (verb == QLatin1String("batchGet") && method == "GET") {
            if (auto refused =
                    takes({"resourceNames", "personFields", "requestMask.includeField", "sources"}))
                return *refused;
            return batchGet(context, query);
        }
        if (verb == QLatin1String("createContact") && method == "POST") {
            if (auto refused = takes({"personFields", "sources"}))
                return *refused;
            return create(context, *body, query);
        }
        using BatchCall = HttpResponse (PeopleApi::*)(const PeopleContext &, const QJsonObject &);
        // The batch writes take no query parameters of their own; their masks travel in the body.
        const std::pair<const char *, BatchCall> batches[] = {
            {"batchCreateContacts", &PeopleApi::batchCreate},
            {"batchUpdateContacts", &PeopleApi::batchUpdate},
            {"batchDeleteContacts", &PeopleApi::batchDelete},
        };
        for (const auto &[batchVerb, call] : batches) {
            if (verb != QLatin1String(batchVerb) || method != "POST")
                continue;
            if (auto refused = takes({}))
                return *refused;
            return (this->*call)(context, *body);
        }
        // An unknown verb, or a known one with the wrong HTTP method, is a 404.
        return error(404, QStringLiteral("Method not found."));
    }
    const QString name = personPathName(path);
    const QString verb = verbOf(path);
    // A GET of a person's path with no verb reads that person.
    if (verb.isEmpty() && method == "GET") {
        if (auto refused = takes({"personFields", "requestMask.includeField", "sources"}))
            return *refused;
        return get(context, name, query);
    }
    if (verb == QLatin1String("updateContact") && method == "PATCH") {
        if (auto refused = takes({"updatePersonFields", "personFields", "sources"}))
            return *refused;
        return update(context, name, *body, query);
    }
    if (verb == QLatin1String("deleteContact") && method == "DELETE") {
        if (auto refused = takes({}))
            return *refused;
        return remove(context, name);
    }
    if (verb == QLatin1String("updateContactPhoto") && method == "PATCH") {
        if (auto refused = takes({}))
            return *refused;
        return updatePhoto(context, name, *body);
    }
    if (verb == QLatin1String("deleteContactPhoto") && method == "DELETE") {
        if (auto refused = takes({"personFields", "sources"}))
            return *refused;
        return deletePhoto(context, name, query);
    }
    // Any other verb or method on a person's path is a 404 as well.
    return error(404, QStringLiteral("Method not found."));
}

QJsonObject PeopleApi::shown(const PeopleContext &context, const StoredEntry &stored,
                             const std::optional<QStringList> &fields) const
{
    const QJsonObject person = persontranslation::render(context, stored);
    // No field list means the whole rendered person.
    return fields ? persontranslation::masked(person, *fields) : person;
}

// A photo call answers the person only when it names the person's fields: without them Google
// skips the read after the write.
QJsonObject PeopleApi::photoAnswer(const PeopleContext &context, const StoredEntry &stored,
                                   const std::optional<QStringList> &fields) const
{
    // Without fields, the answer is an empty JSON object.
    if (!fields)
        return {};
    return {{"person", shown(context, stored, fields)}};
}

void PeopleApi::stamp(GDataEntryBase &entry)
{
    // Every write takes the next updated time and etag from the shared server state; as
    // listingorders.h says, a new updated time makes the kept list orders stale.
    entry.setUpdatedDate(m_state.nextUpdated());
    entry.setETag(m_state.nextETag());
}

// A photo change is a change of the person: a new etag always, a new update time as the option
// says.
void PeopleApi::restampForPhoto(StoredEntry &stored)
{
    // The change goes to a copy, which then replaces the stored entry.
    GDataEntryPtr entry = stored.entry->copy();
    // With photoBumpsUpdated the person's updated time moves as well, so an incremental list
    // reports the change; without it only the etag is new.
    if (m_options.photoBumpsUpdated)
        stamp(*entry);
    else
        entry->setETag(m_state.nextETag());
    stored.entry = entry;
}

HttpResponse PeopleApi::list(const PeopleContext &context, const QUrlQuery &query)
{
    // Checked first, so a bad personFields is refused before any token or sortOrder.
    const auto mask = personfields::parse(query.queryItemValue("personFields"),
                                          personfields::readable(), QStringLiteral("personFields"));
    if (!mask.error.isEmpty())
        return error(400, mask.error);
    HttpResponse refused;
    // Contacts, listed under the kind "people"; a sync token comes only on the last page, and only
    // when requestSyncToken is true.
    const auto selection = ListSelection::read(
        query, m_options, context.account(), Account::Collection::Contacts,
        QStringLiteral("people"), kDefaultPageSize, ListSelection::SyncTokens::WhenAsked, &refused);
    if (!selection)
        return refused;

    // Checked after the tokens, so a bad token wins over a bad sortOrder.
    const auto order = sortOrder(query.queryItemValue("sortOrder"));
    if (!order)
        return error(400, QStringLiteral("Invalid value at 'sort_order' (type.googleapis.com/"
                                         "google.people.v1.ListConnectionsRequest.SortOrder), "
                                         "\"%1\"")
                              .arg(query.queryItemValue("sortOrder")));
    const std::vector<StoredEntry> &entries =
        context.account().entries(Account::Collection::Contacts);
    // Made once per listing and reused for its later pages while the revision and the collection
    // size stay the same; the lambda runs only when no matching order is kept.
    const ListingOrders::Order &listed =
        m_orders.order(selection->listing(), m_state.revision(), entries.size(), [&] {
            std::vector<const StoredEntry *> people;
            for (const StoredEntry &stored : entries) {
                if (selection->shows(stored))
                    people.push_back(&stored);
            }
            sortPeople(people, *order);
            ListingOrders::Order positions;
            positions.reserve(people.size());
            // Kept as indexes rather than pointers: the difference from entries.data() is each
            // person's place in the collection.
            for (const StoredEntry *stored : people)
                positions.push_back(size_t(stored - entries.data()));
            return positions;
        });
    // An offset past the end clamps to the list's size and gives an empty page; e.g. 250 listed,
    // offset 200 and page size 100 give first 200 and end 250.
    const size_t first = std::min(listed.size(), size_t(selection->offset()));
    const size_t end = std::min(listed.size(), first + size_t(selection->pageSize()));
    // Both totals count the whole list, not the page.
    QJsonObject answer{{"totalPeople", int(listed.size())}, {"totalItems", int(listed.size())}};
    // With end 250 of 250 listed, this is the last page: no nextPageToken, and a sync token if one
    // was asked for.
    selection->addTokens(answer, end, listed.size());
    // An empty page answers without a connections key at all.
    if (first == end)
        return json(200, answer);
    std::vector<const StoredEntry *> page;
    page.reserve(end - first);
    for (size_t i = first; i < end; ++i)
        page.push_back(&entries[listed[i]]);
    // The page's persons go in as kept text, first of the keys as a JSON writer orders them.
    const std::vector<QByteArray> persons = m_served.personsJSON(context, page, mask.fields);
    const QByteArray rest = QJsonDocument(answer).toJson(QJsonDocument::Compact);
    // The frame around the persons, "{\"connections\":[" and "],", takes 18 bytes and the brace
    // dropped from rest frees one, so 20 is enough; each person adds one byte for its comma.
    qsizetype size = rest.size() + 20;
    for (const QByteArray &person : persons)
        size += person.size() + 1;
    QByteArray body;
    body.reserve(size);
    body += "{\"connections\":[";
    for (const QByteArray &person : persons) {
        // A comma before every person but the first, found by address.
        if (&person != &persons.front())
            body += ',';
        body += person;
    }
    body += "],";
    // Dropping rest's opening brace lets its keys continue the same object: {"totalItems":3,...}
    // becomes ...],"totalItems":3,...}.
    body += QByteArrayView(rest).sliced(1);
    // The bytes are sent as built, not parsed again.
    return googleerror::jsonText(200, std::move(body));
}

HttpResponse PeopleApi::get(const PeopleContext &context, const QString &name,
                            const QUrlQuery &query)
{
    const auto mask = personfields::parse(query.queryItemValue("personFields"),
                                          personfields::readable(), QStringLiteral("personFields"));
    if (!mask.error.isEmpty())
        return error(400, mask.error);
    // Unknown names answer 404.
    const StoredEntry *stored = context.person(name);
    if (!stored)
        return error(404, kNotFound);
    return json(200, shown(context, *stored, mask.fields));
}

HttpResponse PeopleApi::batchGet(const PeopleContext &context, const QUrlQuery &query)
{
    const auto mask = personfields::parse(query.queryItemValue("personFields"),
                                          personfields::readable(), QStringLiteral("personFields"));
    if (!mask.error.isEmpty())
        return error(400, mask.error);
    // Each resourceNames item is one name, repeats included; each gets its own response, in
    // request order.
    const QStringList names = query.allQueryItemValues("resourceNames", QUrl::FullyDecoded);
    // Between 1 and 200 names, as the message says.
    if (names.isEmpty() || names.size() > kMostBatchGet)
        return error(400, QStringLiteral("resourceNames must name between 1 and 200 people."));
    QJsonArray responses;
    for (const QString &name : names) {
        QJsonObject response{{"requestedResourceName", name}};
        // An unknown name is a 404 inside that item only; the call as a whole still answers 200.
        if (const StoredEntry *stored = context.person(name)) {
            response.insert("httpStatusCode", 200);
            response.insert("person", shown(context, *stored, mask.fields));
        } else {
            response.insert("httpStatusCode", 404);
            response.insert("status", googleerror::rpcStatus(404, kNotFound));
        }
        responses.append(response);
    }
    return json(200, {{"responses", responses}});
}

PeopleApi::Preparation PeopleApi::prepareCreate(const PeopleContext &context,
                                                const QJsonObject &person)
{
    // The person's JSON is checked before any entry is built.
    if (const QString problem = personfields::problemOf(person); !problem.isEmpty())
        return {std::nullopt, {400, problem, {}}};
    auto entry = std::make_shared<GDataEntryContact>();
    QJsonObject people;
    // The fields written are the ones the person itself carries. There is no current entry, and
    // people, the stored JSON form, starts empty.
    if (const auto refused = persontranslation::write(
            context, person, persontranslation::fieldsOf(person), nullptr, *entry, people))
        return {std::nullopt, *refused};
    // Nothing reaches the account until commit.
    return {PreparedWrite{nullptr, entry, people}, {}};
}

PeopleApi::Preparation PeopleApi::prepareUpdate(const PeopleContext &context, StoredEntry *stored,
                                                const QJsonObject &person,
                                                const QStringList &fields)
{
    // A null stored, an unknown name, is a 404; batchUpdate passes context.person of each key.
    if (!stored)
        return {std::nullopt, {404, kNotFound, {}}};
    if (const QString problem = personfields::problemOf(person); !problem.isEmpty())
        return {std::nullopt, {400, problem, {}}};
    // An update needs an etag, either the person's own or its contact source's.
    const QString etag = etagOfUpdate(person, stored->localId);
    if (etag.isEmpty())
        return {std::nullopt,
                {400,
                 QStringLiteral("Request must set person.etag or person.metadata.sources.etag "
                                "for the source that is being updated."),
                 {}}};
    // Compared with the etag PeopleContext derives from the stored entry. A mismatch carries
    // FAILED_PRECONDITION so callers can tell it from other refusals, and its status comes from
    // the staleEtagStatus option.
    if (etag != PeopleContext::etagOf(*stored->entry))
        return {std::nullopt,
                {m_options.staleEtagStatus,
                 QStringLiteral("person.etag is different than the current person etag. Clear "
                                "local cache and get the latest person."),
                 QStringLiteral("FAILED_PRECONDITION")}};
    // The write goes into a copy of the entry and of the stored JSON, so a refused write leaves
    // the stored person as it was.
    GDataEntryPtr entry = stored->entry->copy();
    QJsonObject people = stored->people;
    if (const auto refused = persontranslation::write(
            context, person, fields, stored, static_cast<GDataEntryContact &>(*entry), people))
        return {std::nullopt, *refused};
    return {PreparedWrite{stored, entry, people}, {}};
}

StoredEntry &PeopleApi::commit(const PeopleContext &context, PreparedWrite &write)
{
    // Stamped first, so created and updated persons alike carry a new updated time and etag.
    stamp(*write.entry);
    // A create has no current entry and is added to Contacts here; an update writes back into the
    // entry it was prepared from.
    StoredEntry &stored = write.current
                              ? *write.current
                              : context.account().add(Account::Collection::Contacts, write.entry);
    stored.entry = write.entry;
    stored.people = write.people;
    return stored;
}

HttpResponse PeopleApi::create(const PeopleContext &context, const QJsonObject &body,
                               const QUrlQuery &query)
{
    std::optional<QStringList> fields;
    // personFields is optional here: absent, the answer is the whole person; present but
    // unreadable, a 400 before anything is written.
    if (query.hasQueryItem("personFields")) {
        const auto mask =
            personfields::parse(query.queryItemValue("personFields"), personfields::readable(),
                                QStringLiteral("personFields"));
        if (!mask.error.isEmpty())
            return error(400, mask.error);
        fields = mask.fields;
    }
    Preparation prepared = prepareCreate(context, body);
    if (!prepared.write)
        return refusal(prepared.refusal);
    return json(200, shown(context, commit(context, *prepared.write), fields));
}

HttpResponse PeopleApi::update(const PeopleContext &context, const QString &name,
                               const QJsonObject &body, const QUrlQuery &query)
{
    // Always parsed, against the updatable fields; its list decides which parts of the body
    // prepareUpdate writes.
    const auto mask =
        personfields::parse(query.queryItemValue("updatePersonFields"), personfields::updatable(),
                            QStringLiteral("updatePersonFields"));
    if (!mask.error.isEmpty())
        return error(400, mask.error);
    std::optional<QStringList> fields;
    if (query.hasQueryItem("personFields")) {
        const auto read =
            personfields::parse(query.queryItemValue("personFields"), personfields::readable(),
                                QStringLiteral("personFields"));
        if (!read.error.isEmpty())
            return error(400, read.error);
        fields = read.fields;
    }
    Preparation prepared = prepareUpdate(context, context.person(name), body, mask.fields);
    if (!prepared.write) {
        // A stale etag gets the stale-etag body with the reason failedPrecondition and the status
        // prepareUpdate chose; other refusals pass through as they are.
        if (prepared.refusal.rpcStatus == QLatin1String("FAILED_PRECONDITION"))
            return staleEtag(prepared.refusal.status);
        return refusal(prepared.refusal);
    }
    return json(200, shown(context, commit(context, *prepared.write), fields));
}

HttpResponse PeopleApi::remove(const PeopleContext &context, const QString &name)
{
    StoredEntry *stored = context.person(name);
    if (!stored)
        return error(404, kNotFound);
    // A tombstone: the copy is marked deleted and stamped, and it stays in the collection. With a
    // sync token, ListSelection::shows reports it by its updated time; full lists hide it.
    GDataEntryPtr dead = stored->entry->copy();
    dead->setIsDeleted(true);
    stamp(*dead);
    stored->entry = dead;
    // Photo and stored JSON go with the person.
    stored->photo = {};
    stored->people = {};
    // Google answers a deletion with an empty object.
    return json(200, {});
}

HttpResponse PeopleApi::batchCreate(const PeopleContext &context, const QJsonObject &body)
{
    // The read mask of a batch create travels in the body, not the query.
    const auto mask = personfields::parse(body.value("readMask").toString(),
                                          personfields::readable(), QStringLiteral("readMask"));
    if (!mask.error.isEmpty())
        return error(400, mask.error);
    const QJsonArray contacts = body.value("contacts").toArray();
    if (contacts.isEmpty() || contacts.size() > kMostBatchCreate)
        return error(400, QStringLiteral("contacts must hold between 1 and 200 contacts."));
    std::vector<PreparedWrite> writes;
    QJsonObject contactErrors;
    int firstStatus = 0;
    // The index as a string, "0", "1" and so on, names each contact both to the fault hook and in
    // contactErrors; e.g. the third contact is "2".
    for (qsizetype i = 0; i < contacts.size(); ++i) {
        Preparation prepared =
            prepareCreate(context, contacts.at(i).toObject().value("contactPerson").toObject());
        // A refusal queued for this index replaces the contact's own outcome with its code and
        // reason, even when the contact was valid.
        if (const auto fault = m_faults.takePeopleBatchRefusal(QString::number(i))) {
            prepared.write.reset();
            prepared.refusal = {fault->code, fault->reason, {}};
        }
        if (prepared.write) {
            writes.push_back(*prepared.write);
            continue;
        }
        contactErrors.insert(QString::number(i), googleerror::rpcStatus(prepared.refusal.status,
                                                                        prepared.refusal.message));
        // The first refused contact, in request order, sets the HTTP status of the whole answer.
        if (!firstStatus)
            firstStatus = prepared.refusal.status;
    }
    // All or nothing: one refused contact stops the whole call.
    if (!contactErrors.isEmpty())
        return error(firstStatus, QStringLiteral("Request contains an invalid argument."), {}, {},
                     {QJsonObject{{"@type", "type.googleapis.com/google.people.v1."
                                            "BatchCreateContactsErrorDetails"},
                                  {"contactErrors", contactErrors}}});
    // Only reached when every contact was prepared; the created persons are committed and shown in
    // request order, each masked by readMask.
    QJsonArray created;
    for (PreparedWrite &write : writes)
        created.append(
            QJsonObject{{"httpStatusCode", 200},
                        {"person", shown(context, commit(context, write), mask.fields)}});
    return json(200, {{"createdPeople", created}});
}

HttpResponse PeopleApi::batchUpdate(const PeopleContext &context, const QJsonObject &body)
{
    const auto updateMask =
        personfields::parse(body.value("updateMask").toString(), personfields::updatable(),
                            QStringLiteral("updateMask"));
    if (!updateMask.error.isEmpty())
        return error(400, updateMask.error);
    const auto readMask = personfields::parse(body.value("readMask").toString(),
                                              personfields::readable(), QStringLiteral("readMask"));
    if (!readMask.error.isEmpty())
        return error(400, readMask.error);
    // Here contacts is an object keyed by resource name, not an array.
    const QJsonObject contacts = body.value("contacts").toObject();
    if (contacts.isEmpty() || contacts.size() > kMostBatchUpdate)
        return error(400, QStringLiteral("contacts must hold between 1 and 200 contacts."));
    std::vector<std::pair<QString, PreparedWrite>> writes;
    QJsonObject contactErrors;
    int firstStatus = 0;
    // QJsonObject keeps its keys sorted, so contacts are visited, and firstStatus is taken, in
    // name order rather than in the order sent.
    for (auto it = contacts.begin(); it != contacts.end(); ++it) {
        Preparation prepared = prepareUpdate(context, context.person(it.key()),
                                             it.value().toObject(), updateMask.fields);
        // A queued refusal is looked up by the resource name.
        if (const auto fault = m_faults.takePeopleBatchRefusal(it.key())) {
            prepared.write.reset();
            prepared.refusal = {fault->code, fault->reason, {}};
        }
        if (prepared.write) {
            writes.emplace_back(it.key(), *prepared.write);
            continue;
        }
        QJsonObject status =
            googleerror::rpcStatus(prepared.refusal.status, prepared.refusal.message);
        // A stale etag keeps its HTTP status but takes the RPC code for 412 in that contact's
        // status.
        if (prepared.refusal.rpcStatus == QLatin1String("FAILED_PRECONDITION"))
            status.insert("code", googleerror::rpcCode(412));
        contactErrors.insert(it.key(), status);
        if (!firstStatus)
            firstStatus = prepared.refusal.status;
    }
    if (!contactErrors.isEmpty())
        return error(firstStatus, QStringLiteral("Request contains an invalid argument."), {}, {},
                     {QJsonObject{{"@type", "type.googleapis.com/google.people.v1."
                                            "BatchUpdateContactsErrorDetails"},
                                  {"contactErrors", contactErrors}}});
    QJsonObject results;
    // Results are keyed by the resource name each update was sent under.
    for (auto &[name, write] : writes)
        results.insert(
            name, QJsonObject{{"httpStatusCode", 200},
                              {"person", shown(context, commit(context, write), readMask.fields)}});
    return json(200, {{"updateResult", results}});
}

HttpResponse PeopleApi::batchDelete(const PeopleContext &context, const QJsonObject &body)
{
    const QJsonArray names = body.value("resourceNames").toArray();
    // Between 1 and 500 names, as the message says.
    if (names.isEmpty() || names.size() > kMostBatchDelete)
        return error(400, QStringLiteral("resourceNames must name between 1 and 500 people."));
    std::vector<StoredEntry *> doomed;
    // Every name is resolved before anything is deleted, so one unknown name makes the whole call
    // a 404 with nothing removed.
    for (const QJsonValue &name : names) {
        StoredEntry *stored = context.person(name.toString());
        if (!stored)
            return error(404, kNotFound);
        doomed.push_back(stored);
    }
    for (StoredEntry *stored : doomed) {
        // A person already deleted, or named twice, is skipped, so it is not stamped again; remove
        // is reached through the name rebuilt from the local id.
        if (!stored->entry->isDeleted())
            remove(context, PeopleContext::personName(stored->localId));
    }
    return json(200, {});
}

HttpResponse PeopleApi::updatePhoto(const PeopleContext &context, const QString &name,
                                    const QJsonObject &body)
{
    // An unknown person is a 404 before the body is looked at.
    StoredEntry *stored = context.person(name);
    if (!stored)
        return error(404, kNotFound);
    // An empty mask is the mask left out.
    std::optional<QStringList> fields;
    if (!body.value("personFields").toString().isEmpty()) {
        const auto mask =
            personfields::parse(body.value("personFields").toString(), personfields::readable(),
                                QStringLiteral("personFields"));
        if (!mask.error.isEmpty())
            return error(400, mask.error);
        fields = mask.fields;
    }
    // photoBytes must be base64 without errors. Bad base64, an empty result, or bytes that are
    // neither JPEG nor PNG all get the same 400.
    const auto decoded = QByteArray::fromBase64Encoding(
        body.value("photoBytes").toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    QByteArray type;
    if (!decoded || decoded.decoded.isEmpty() || !isImage(decoded.decoded, &type))
        return error(400, QStringLiteral("Invalid photo format. Photos must be JPEG or PNG."));
    // The limit applies to the decoded bytes, not to the base64 text.
    if (decoded.decoded.size() > m_options.photoSizeLimit)
        return error(400, QStringLiteral("Photo is too large."));
    // The photo takes an etag of its own, apart from the person's new etag set next.
    stored->photo = {decoded.decoded, type, m_state.nextETag()};
    restampForPhoto(*stored);
    return json(200, photoAnswer(context, *stored, fields));
}

HttpResponse PeopleApi::deletePhoto(const PeopleContext &context, const QString &name,
                                    const QUrlQuery &query)
{
    StoredEntry *stored = context.person(name);
    // 404 both for an unknown person and for one with no photo to remove.
    if (!stored || stored->photo.data.isEmpty())
        return error(404, kNotFound);
    std::optional<QStringList> fields;
    // As in updatePhoto, an empty personFields counts as none.
    if (!query.queryItemValue("personFields").isEmpty()) {
        const auto mask =
            personfields::parse(query.queryItemValue("personFields"), personfields::readable(),
                                QStringLiteral("personFields"));
        if (!mask.error.isEmpty())
            return error(400, mask.error);
        fields = mask.fields;
    }
    stored->photo = {};
    // The photo is cleared before restamping, so the answer renders the person without it.
    restampForPhoto(*stored);
    // Google's answer to a photo's removal holds no photos at all, not even the default one.
    QJsonObject answer = photoAnswer(context, *stored, fields);
    if (answer.contains("person")) {
        QJsonObject person = answer.value("person").toObject();
        person.remove("photos");
        answer.insert("person", person);
    }
    return json(200, answer);
}
