/*
 * Serves the /_admin control endpoint. handle strips the prefix to get an action name and
 * dispatches on it and the HTTP method. Global actions reset or edit server state, faults, options
 * and the request log directly. Per-account actions go to private helpers once the user query item
 * names an existing account. Helpers that create entries insert through EntryOperations, as the
 * public feed does, and call save before replying. Replies are compact JSON objects, or plain-text
 * errors carrying a status.
 */
#include "tools/gdata-server/adminapi.h"

#include "tools/gdata-server/entryrenderer.h"
#include "tools/gdata-server/people/contactgroupsapi.h"
#include "tools/gdata-server/people/persontranslation.h"

#include "platform/gdata/atom/atomreader.h"
#include "platform/gdata/atom/atomwriter.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/gdataconstants.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>

namespace {

using Collection = Account::Collection;

// An empty object gives the body {}, which is what most actions answer on success.
HttpResponse json(const QJsonObject &object)
{
    HttpResponse response;
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    response.setHeader("Content-Type", "application/json");
    return response;
}

QJsonObject jsonBody(const HttpRequest &request)
{
    // A body that is not valid JSON, or not a JSON object, yields an empty object. Every value
    // read from it then falls back to its type's default, such as an empty string or false.
    return QJsonDocument::fromJson(request.body).object();
}

// Full projection with no extra parameters, used for every insert and render done by the admin
// actions.
const Projection kFull{Projection::Kind::Full, {}};

} // namespace

bool AdminApi::handles(const HttpRequest &request)
{
    // This is only a prefix test: any path under /_admin/ is claimed here, even one that handle
    // later answers with 404.
    return request.url.path().startsWith(QLatin1String("/_admin/"));
}

HttpResponse AdminApi::handle(const HttpRequest &request)
{
    // Drops the eight characters of /_admin/, so /_admin/seed gives the action seed. Query items
    // stay in the url, not in the action.
    const QString action = request.url.path().mid(8);
    const QByteArray &method = request.method;
    const QUrlQuery query(request.url);
    // Clears state, faults and the log, restores default options, and then saves the emptied
    // state.
    if (action == QLatin1String("reset") && method == "POST") {
        m_state.clear();
        m_faults.clear();
        m_log.clear();
        m_options = ServerOptions();
        m_state.save();
        return json({});
    }
    if (action == QLatin1String("accounts") && method == "POST") {
        const QJsonObject body = jsonBody(request);
        // A missing email or password becomes an empty string. What happens with an account that
        // already exists is up to addAccount.
        m_state.addAccount(body.value("email").toString(), body.value("password").toString());
        m_state.save();
        return json({});
    }
    // Only DELETE clears faults here; POST to faults adds one further down.
    if (action == QLatin1String("faults") && method == "DELETE") {
        m_faults.clear();
        return json({});
    }
    // Any method returns the log. DELETE clears it first, so that reply shows an empty request
    // list.
    if (action == QLatin1String("log")) {
        if (method == "DELETE")
            m_log.clear();
        return json({{"requests", m_log.toJson()},
                     {"mostMutationsInFlight", m_log.mostMutationsInFlight()}});
    }
    // These three actions read their settings from the JSON body and do not take the user query
    // item.
    if (method == "POST" &&
        (action == QLatin1String("oauth-clients") || action == QLatin1String("mint-token") ||
         action == QLatin1String("expire-tokens")))
        return oauth(action, jsonBody(request));
    // The settings actions apply their body and fall through to the check below. Any other POST,
    // including an unknown action, answers {} at once unless it is one of the four that need an
    // account.
    if (method == "POST") {
        if (action == QLatin1String("faults"))
            m_faults.addFault(jsonBody(request));
        else if (action == QLatin1String("batch-status"))
            m_faults.addBatchEntryFault(jsonBody(request));
        else if (action == QLatin1String("batch-interrupt"))
            m_faults.setBatchInterruption(jsonBody(request));
        else if (action == QLatin1String("login-failure"))
            m_faults.setLoginFailure(jsonBody(request));
        else if (action == QLatin1String("options"))
            m_options.apply(jsonBody(request));
        else if (action == QLatin1String("people-batch-refusal"))
            m_faults.addPeopleBatchRefusal(jsonBody(request));
        else if (action == QLatin1String("expire-sync-tokens"))
            m_options.syncTokensValidFromMs = QDateTime::currentMSecsSinceEpoch() + 1;
        if (action != QLatin1String("seed") && action != QLatin1String("generate") &&
            action != QLatin1String("person") && action != QLatin1String("rename-person"))
            return json({});
    }

    // Every remaining action needs the user query item to name an existing account; a missing or
    // unknown user answers 404.
    Account *account = m_state.account(query.queryItemValue(QStringLiteral("user")));
    if (!account)
        return HttpResponse::text(404, "No such account.\n");
    // Any kind other than groups, including none, means contacts.
    const Collection collection =
        query.queryItemValue(QStringLiteral("kind")) == QLatin1String("groups")
            ? Collection::Groups
            : Collection::Contacts;
    // Both the action and the method must match. For example, GET seed passes the account check
    // and then ends at the final 404.
    if (action == QLatin1String("seed") && method == "POST")
        return seed(request, *account, collection);
    if (action == QLatin1String("generate") && method == "POST")
        return generate(request, *account);
    if (action == QLatin1String("photo") && method == "PUT")
        return putPhoto(request, *account);
    if (action == QLatin1String("entries") && method == "GET")
        return entries(*account, collection);
    if (action == QLatin1String("person") && method == "GET")
        return person(request, *account);
    if (action == QLatin1String("person") && method == "POST")
        return seedPerson(request, *account);
    if (action == QLatin1String("rename-person") && method == "POST")
        return renamePerson(request, *account);
    return HttpResponse::text(404, "Unknown admin request.\n");
}

// Parses the body as a feed of contacts or groups and inserts each entry in order. The first
// failed insert returns its status and message at once; entries inserted before it stay in memory
// but this call does not save them.
HttpResponse AdminApi::seed(const HttpRequest &request, Account &account, Collection collection)
{
    atomreader::ParseError error;
    const auto feed = atomreader::parseFeed(request.body,
                                            collection == Collection::Contacts
                                                ? GDataEntryBase::Kind::Contact
                                                : GDataEntryBase::Kind::ContactGroup,
                                            &error);
    // A body that does not parse answers 400 with the parser's message.
    if (!feed)
        return HttpResponse::text(400, error.message.toUtf8() + '\n');
    QJsonArray ids;
    for (const GDataEntryPtr &entry : (*feed)->entries()) {
        const OperationResult result = m_operations.insert(account, collection, kFull, *entry);
        if (!result.ok())
            return HttpResponse::text(result.status, result.message.toUtf8() + '\n');
        // The reply lists each new entry's full identifier, built from the account email and the
        // local id the insert assigned.
        ids.append(m_urls.identifier(account.email(), collection, result.stored->localId));
    }
    m_state.save();
    return json({{"ids", ids}});
}

// A missing or non-numeric count reads as 0 through toInt, so the loop creates nothing. A negative
// count also skips the loop, but the reply echoes it as given.
HttpResponse AdminApi::generate(const HttpRequest &request, Account &account)
{
    const int count = QUrlQuery(request.url).queryItemValue(QStringLiteral("count")).toInt();
    for (int i = 1; i <= count; ++i) {
        GDataEntryContact contact;
        // Pads the number to five digits, so i = 7 gives Contact 00007 and i = 12345 gives Contact
        // 12345.
        contact.setTitle(QStringLiteral("Contact %1").arg(i, 5, 10, QLatin1Char('0')));
        contact.setEmailAddresses({{QStringLiteral("contact%1@example.org").arg(i),
                                    QLatin1String(kGDataContactHome), std::nullopt, true}});
        const OperationResult result =
            m_operations.insert(account, Collection::Contacts, kFull, contact);
        if (!result.ok())
            return HttpResponse::text(result.status, result.message.toUtf8() + '\n');
    }
    // Saves only after every insert succeeded. A failure partway returns before this point.
    m_state.save();
    return json({{"count", count}});
}

// The id query item is used as a raw local id, with no resource-name conversion as in person. Any
// existing photo is replaced whole, taking the body, the request's content type and a fresh ETag.
HttpResponse AdminApi::putPhoto(const HttpRequest &request, Account &account)
{
    StoredEntry *stored = account.find(Collection::Contacts,
                                       QUrlQuery(request.url).queryItemValue(QStringLiteral("id")));
    if (!stored)
        return HttpResponse::text(404, "No such contact.\n");
    stored->photo = {request.body, request.header("content-type"), m_state.nextETag()};
    m_state.save();
    return json({{"etag", stored->photo.etag}});
}

// Lists every stored entry of the collection, including ones marked deleted, since no filter is
// applied here. The total results equal the number of entries listed.
HttpResponse AdminApi::entries(Account &account, Collection collection)
{
    GDataFeed feed(collection == Collection::Contacts ? GDataEntryBase::Kind::Contact
                                                      : GDataEntryBase::Kind::ContactGroup);
    for (const StoredEntry &stored : account.entries(collection))
        feed.addEntry(renderEntry(m_urls, account, collection, kFull, stored));
    feed.setTotalResults(int(feed.entries().size()));
    return HttpResponse::atom(200, atomwriter::feedXML(feed));
}

// oauth-clients needs no account. mint-token and expire-tokens need user to name an existing
// account, otherwise they answer 404.
HttpResponse AdminApi::oauth(const QString &action, const QJsonObject &body)
{
    if (action == QLatin1String("oauth-clients")) {
        m_state.oauth().addClient(body.value("id").toString(), body.value("secret").toString());
        m_state.save();
        return json({});
    }
    const QString email = body.value("user").toString();
    if (!m_state.account(email))
        return HttpResponse::text(404, "No such account.\n");
    // Returns the minted result as the reply without calling save.
    if (action == QLatin1String("mint-token"))
        return json(
            m_oauth.mint(email, body.value("client").toString(), body.value("scope").toString()));
    // Without a revoke value, revoke reads as false.
    m_state.oauth().expireTokens(email, body.value("revoke").toBool());
    m_state.save();
    return json({});
}

// With kind=groups, id is resolved to a group key through PeopleContext and rendered with member
// counts. Otherwise id may be a person resource name or a raw local id.
HttpResponse AdminApi::person(const HttpRequest &request, Account &account)
{
    const QUrlQuery query(request.url);
    const PeopleContext context(m_urls, account);
    const QString id = query.queryItemValue(QStringLiteral("id"));
    if (query.queryItemValue(QStringLiteral("kind")) == QLatin1String("groups")) {
        const QString key = context.groupKey(id);
        if (key.isEmpty())
            return HttpResponse::text(404, "No such group.\n");
        return json(ContactGroupsApi(m_state, m_options, m_urls)
                        .render(context, key, groupMemberCounts(context)));
    }
    // personLocalId gives an empty string for an id it cannot read as a resource name; in that
    // case the id itself is taken as the local id.
    const QString localId =
        PeopleContext::personLocalId(id).isEmpty() ? id : PeopleContext::personLocalId(id);
    // No deleted check is made, so a contact marked deleted is still rendered.
    const StoredEntry *stored = account.find(Collection::Contacts, localId);
    if (!stored)
        return HttpResponse::text(404, "No such contact.\n");
    return json(persontranslation::render(context, *stored));
}

// Translates the posted person JSON into a fresh contact the way the People face does, with no
// existing entry to merge into. A refusal returns its status and message. The entry is stamped and
// added to the account directly, not through EntryOperations. The fields kept only for People go
// in stored.people.
HttpResponse AdminApi::seedPerson(const HttpRequest &request, Account &account)
{
    const QJsonObject person = jsonBody(request);
    const PeopleContext context(m_urls, account);
    auto entry = std::make_shared<GDataEntryContact>();
    QJsonObject people;
    if (const auto refused = persontranslation::write(
            context, person, persontranslation::fieldsOf(person), nullptr, *entry, people))
        return HttpResponse::text(refused->status, refused->message.toUtf8() + '\n');
    entry->setUpdatedDate(m_state.nextUpdated());
    entry->setETag(m_state.nextETag());
    // add assigns the local id, which is read back from the stored entry for the reply.
    StoredEntry &stored = account.add(Collection::Contacts, entry);
    stored.people = people;
    m_state.save();
    return json({{"resourceName", PeopleContext::personName(stored.localId)},
                 {"id", m_urls.identifier(account.email(), Collection::Contacts, stored.localId)}});
}

// The id resolves to a local id as in person. renameContact gives the contact a new local id, and
// the old resource name is recorded before the reply.
HttpResponse AdminApi::renamePerson(const HttpRequest &request, Account &account)
{
    const QString id = QUrlQuery(request.url).queryItemValue(QStringLiteral("id"));
    const QString localId =
        PeopleContext::personLocalId(id).isEmpty() ? id : PeopleContext::personLocalId(id);
    StoredEntry *stored = account.renameContact(localId);
    if (!stored)
        return HttpResponse::text(404, "No such contact.\n");
    // Google lists every name the person had, so a client that held any of them finds it again.
    QJsonArray previous = stored->people.value(persontranslation::kPreviousResourceNames).toArray();
    // Uses the local id from the request, not stored->localId, which now holds the new one.
    previous.append(PeopleContext::personName(localId));
    stored->people.insert(persontranslation::kPreviousResourceNames, previous);
    // A new updated date and ETag make the rename show up as a change to the entry.
    stored->entry->setUpdatedDate(m_state.nextUpdated());
    stored->entry->setETag(m_state.nextETag());
    m_state.save();
    return json(
        {{"resourceName", PeopleContext::personName(stored->localId)},
         {"id", m_urls.identifier(account.email(), Collection::Contacts, stored->localId)}});
}
