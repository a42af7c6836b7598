/*
 * Turns the service's GData-shaped calls into People API requests and reads their JSON answers
 * back into GData entries and feeds; the calls are listing a feed, fetching, inserting, updating
 * or removing an entry, and running a batch. A list keeps its progress in one shared ListFetch,
 * which each page's callback hands on to the next step. When the query carries a token, or
 * deletions are wanted and a token is held, the changes since that token are read first. Otherwise
 * the full list is read page by page. If the first full page meets its quota, the held compressed
 * pages are brought up to date with the changes instead. Finishing a list stores the newest token
 * in m_syncTokens, may hold its pages in m_heldContacts, and lays this process's recent writes
 * over it through peoplerecentwrites, which every successful write feeds.
 */
#include "platform/gdata/people/peopleservicecalls.h"

#include "platform/gdata/entries/gdatafeedcontact.h"
#include "platform/gdata/entries/gdatafeedcontactgroup.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/gdatanetworkerror.h"
#include "platform/gdata/gdatareceiver.h"
#include "platform/gdata/gdatarequest.h"
#include "platform/gdata/people/peopleconstants.h"
#include "platform/gdata/people/peoplecontactbatch.h"
#include "platform/gdata/people/peopleerrors.h"
#include "platform/gdata/people/peoplegroupbatch.h"
#include "platform/gdata/people/peoplejson.h"
#include "platform/gdata/people/peoplephotobytes.h"
#include "platform/gdata/people/peoplequery.h"
#include "platform/gdata/people/peoplereader.h"
#include "platform/gdata/people/peoplerecentwrites.h"
#include "platform/gdata/people/peopleupdatemask.h"
#include "platform/gdata/people/peoplewriteoutcome.h"
#include "platform/gdata/people/peoplewriter.h"

#include <QPointer>
#include <QTimer>

#include <set>

namespace {

// Sent as pageSize on every list page of either kind; a list of 2500 persons answered in full
// pages comes in three pages.
constexpr int kPageSize = 1000;

// The error for a URL this service cannot map to a People list or resource; the query is cut from
// the message, and the failure reaches the caller through failLater.
GDataError badURL(const QUrl &url)
{
    return {kGDataErrorBadURL,
            QLatin1String(kGDataErrorDomainNetwork),
            QStringLiteral("%1 is not a URL of the service").arg(url.toString(QUrl::RemoveQuery)),
            {}};
}

// The entry of a Person or ContactGroup answer; nothing, with why, when the answer is not one.
std::optional<GDataEntryPtr> readEntry(const QByteArray &body, const QString &api, bool contact,
                                       const PeopleProjection &projection, QString *why)
{
    // The parse message seeds the ParseError, so a body that is no JSON object reports why it
    // failed to parse, while a readable object reports the reader's own reason; *why is written on
    // success too, so it must point at a string.
    QString message;
    const auto json = peoplejson::parseObject(body, &message);
    peoplereader::ParseError parseError{message};
    std::optional<GDataEntryPtr> entry;
    // The flag picks the reader: a Person for contacts, a ContactGroup otherwise; an object the
    // reader rejects leaves the result empty.
    if (json && contact) {
        if (auto read = peoplereader::contactFromPerson(*json, api, projection, &parseError))
            entry = *read;
    } else if (json) {
        if (auto read = peoplereader::groupFromContactGroup(*json, api, projection, &parseError))
            entry = *read;
    }
    *why = parseError.message;
    return entry;
}

// The one read source, sent as the sources parameter of every person read and, as a one-item
// array, in the photo upload body.
QString readSources()
{
    return QString::fromLatin1(kPeopleReadSourceContact);
}

// The person a photo link belongs to, from the mark the reader put on it.
std::optional<QString> photoPerson(const QUrl &url)
{
    // The mark is matched on the fully decoded fragment and cut off the front; a URL with no
    // fragment, or another one, yields nothing, and update and remove then treat it as an ordinary
    // entry URL.
    const QString mark = QLatin1String(kPeoplePhotoPersonMark);
    const QString fragment = url.fragment(QUrl::FullyDecoded);
    if (!fragment.startsWith(mark))
        return std::nullopt;
    return fragment.mid(mark.size());
}

// A batch status becomes an HTTP-domain error with its own code and reason, for a one-entry batch
// whose entry failed.
GDataError errorOfStatus(const GDataBatchStatus &status)
{
    return {int(status.code), QLatin1String(kGDataErrorDomainHTTP), status.reason, {}};
}

// Looked for among the reasons of Google's error object, besides the bare status codes checked
// below.
constexpr char kExpiredSyncToken[] = "EXPIRED_SYNC_TOKEN";

// An answer refusing the sync token it was sent (expired, or no longer matching what the
// server binds it to): the token is of no more use, whatever the reason given.
bool refusesSyncToken(const GDataError &error)
{
    // Only a server answer can refuse a token; a network-domain error such as a time-out leaves it
    // usable.
    if (error.domain != QLatin1String(kGDataErrorDomainHTTP))
        return false;
    // Google's error object sits in userInfo under the People error key as a map; when it is
    // absent the object is empty and only the status code decides.
    const QJsonObject google = QJsonObject::fromVariantMap(
        error.userInfo.value(QString::fromLatin1(kPeopleErrorGoogleErrorKey)).toMap());
    // Any 400 or 410 counts, whatever its reason, as does that reason under any other code; e.g. a
    // 403 whose reasons hold it refuses the token, a 403 without it does not.
    return error.code == 400 || error.code == 410 ||
           peopleerrors::errorReasons(google).contains(QLatin1String(kExpiredSyncToken));
}

} // namespace

// One list call's state, held through a shared_ptr that every page callback captures, so it
// outlives fetchQuery and lasts while any page request of it is out; the phases (changes, full
// list, held list) fill and reset its fields in turn.
struct PeopleServiceCalls::ListFetch
{
    // The one ticket that every page of this list is sent under and that the asker got back.
    GDataServiceTicketPtr ticket;
    // Kind and projection recognised from the query's feed URL; the kind picks each page's path,
    // query and reader.
    peoplefeedurl::Feed feed;
    // Used with its query dropped both for the feed's links and as the URL a held list must match.
    QUrl feedURL;
    // Read once when the fetch starts; every page, token and held list of this fetch uses these
    // values.
    QString api;
    QString account;
    // Wanting deletions sends a held token's changes list ahead of the full list, and keeps the
    // tombstones in the result.
    bool showDeleted = false;
    // Both wrappers already check that the delegate is alive and the callback set, so the phases
    // call them without further checks.
    std::function<void(const GDataError &)> fail;
    FeedFinished finished;
    // Set while the incremental list of the held token is read, for the tombstones; the token it
    // ends with is kept only once the whole fetch is done, so no deletion it holds is lost.
    QString changesSince;
    // The nextSyncToken of the last changes page; empty until that page is read, and cleared
    // whenever a phase starts over.
    QString changesToken;
    // Deleted entries read from the changes pages: dropped from a held list's entries, or added to
    // the result.
    std::vector<GDataEntryPtr> tombstones;
    // Set while the held contact list is brought up to date instead of a full list; the
    // persons the incremental list holds that are not deletions.
    bool fromHeldContacts = false;
    // Set when only the changes since the query's token are asked for.
    bool changesOnly = false;
    // Filled in page order, so a later change of a person comes after an earlier one.
    std::vector<GDataEntryPtr> changed;
    // The full list, and the bodies of its contact pages (or of the pages of changes), compressed,
    // kept for the held list.
    bool asksSyncToken = false;
    // Every entry read so far, or, for a held-list fetch, the list rebuilt from the held pages.
    std::vector<GDataEntryPtr> entries;
    std::vector<QByteArray> bodies;
    // Every next-page token met in the current phase; a token met twice fails the list instead of
    // reading in a loop, and the set is emptied between phases.
    std::set<QString> seenPageTokens;
    // Set by the first full page only; it stays empty for group lists and for lists made from the
    // held one, which then can never count as short.
    std::optional<int> totalItems;
    // Counts the full pages read; only its first step matters, to take totalItems once.
    int pages = 0;
    // The token of the page read next, and of the page already asked for ahead of it; the answer
    // of any other page (asked ahead of a page that failed, or of one that named another next) is
    // let go unread.
    QString awaitedPage;
    std::optional<QString> askedAhead;

    // The only test of kind used throughout: anything but a contact list is a group list.
    bool contacts() const { return feed.kind == GDataEntryBase::Kind::Contact; }
};

// Read from the service at each call, not kept here.
QString PeopleServiceCalls::api() const
{
    return m_service->peopleAPIRoot();
}

QString PeopleServiceCalls::account() const
{
    return m_service->username();
}

// Builds the URL from the API root, the request's path and its query, and hands the answer's
// status, body and resent flag to reply.
void PeopleServiceCalls::send(const GDataServiceTicketPtr &ticket, const PeopleRequest &request,
                              bool resendOnlyUnserved, Reply reply, bool waitsOutQuota)
{
    QUrl url(api() + QLatin1Char('/') + request.path);
    url.setQuery(request.query);
    GDataRequest::Spec spec{request.verb,       url,          {}, {}, std::nullopt, {},
                            resendOnlyUnserved, waitsOutQuota};
    // A writing verb always gets a JSON body and content type, even when its object is empty,
    // while a GET or DELETE carries one only when given.
    if (!request.body.isEmpty() || request.verb == "POST" || request.verb == "PATCH" ||
        request.verb == "PUT") {
        spec.body = peoplejson::compact(request.body);
        spec.contentType = "application/json";
    }
    auto *sent = new GDataRequest(
        m_service, ticket, spec,
        [reply](const std::optional<GDataError> &error, const GDataRequest::Answer &answer) {
            reply(error, answer.status, answer.body, answer.resent);
        });
    sent->start();
}

// The failure runs on a later turn of the event loop, after the caller holds the ticket; it does
// not run if the delegate is gone, no failed callback was given, or the ticket was cancelled
// meanwhile.
GDataServiceTicketPtr PeopleServiceCalls::failLater(const GDataServiceTicketPtr &ticket,
                                                    QObject *delegate, Failed failed,
                                                    const GDataError &error)
{
    const GDataReceiver receiver(delegate);
    QTimer::singleShot(0, m_service, [ticket, receiver, failed, error] {
        if (receiver.alive() && failed && !ticket->isCancelled())
            failed(ticket, error);
    });
    return ticket;
}

// The fields and source of every full person read; also the query of createContact, updateContact
// and an update's read-back.
QUrlQuery PeopleServiceCalls::personQuery()
{
    QUrlQuery query;
    peoplequery::add(query, QStringLiteral("personFields"), QLatin1String(kPeoplePersonFields));
    peoplequery::add(query, QStringLiteral("sources"), readSources());
    return query;
}

// Only the metadata, which carries the etag that an update without one, or a checked delete, must
// read first.
QUrlQuery PeopleServiceCalls::metadataQuery()
{
    QUrlQuery query;
    peoplequery::add(query, QStringLiteral("personFields"), QStringLiteral("metadata"));
    peoplequery::add(query, QStringLiteral("sources"), readSources());
    return query;
}

// The answer of a create or update is the whole person: the entry the write-back reads, and the
// copy kept for lists that lag.
PeopleServiceCalls::Reply PeopleServiceCalls::personReply(const GDataServiceTicketPtr &ticket,
                                                          QObject *delegate,
                                                          const PeopleProjection &projection,
                                                          EntryFinished finished, Failed failed)
{
    // When the receiver reports the delegate gone, no callback runs and the write is not kept
    // either.
    const GDataReceiver receiver(delegate);
    return [ticket, receiver, projection, api = api(), account = account(), finished,
            failed](const std::optional<GDataError> &error, int, const QByteArray &body, bool) {
        if (!receiver.alive())
            return;
        if (error) {
            if (failed)
                failed(ticket, *error);
            return;
        }
        QString why;
        // A write's answer is always read as a Person, through the projection the caller gave.
        const auto entry = readEntry(body, api, true, projection, &why);
        if (!entry) {
            if (failed)
                failed(ticket, gdataBadResponse(why, body));
            return;
        }
        // Kept before finished runs, so a list started from finished already lays this write over
        // a list that lags.
        peoplerecentwrites::keepWritten(account, **entry);
        if (finished)
            finished(ticket, *entry);
    };
}

GDataServiceTicketPtr PeopleServiceCalls::fetchQuery(const GDataQueryContact &query,
                                                     QObject *delegate, FeedFinished finished,
                                                     Failed failed)
{
    auto ticket = std::make_shared<GDataServiceTicket>();
    const auto feed = peoplefeedurl::recognise(api(), query.feedURL());
    // A URL that is no list of this service fails on a later event-loop turn, with the ticket
    // already returned.
    if (!feed) {
        return failLater(ticket, delegate, failed, badURL(query.feedURL()));
    }
    auto fetch = std::make_shared<ListFetch>();
    fetch->ticket = ticket;
    fetch->feed = *feed;
    fetch->feedURL = query.feedURL();
    fetch->api = api();
    fetch->account = account();
    fetch->showDeleted = query.shouldShowDeleted();
    // The query's wish for a token counts only for contact lists; group lists bring one unasked.
    fetch->asksSyncToken = query.requestsSyncToken() && fetch->contacts();
    const GDataReceiver receiver(delegate);
    // The callbacks are wrapped once here, so every phase reports through the same receiver check.
    fetch->fail = [ticket, receiver, failed](const GDataError &error) {
        if (receiver.alive() && failed)
            failed(ticket, error);
    };
    fetch->finished = [receiver, finished](const GDataServiceTicketPtr &t,
                                           const GDataFeedPtr &result) {
        if (receiver.alive() && finished)
            finished(t, result);
    };
    // Deletions are known only from the incremental list of a held token; it is read first, so
    // that an expired one leads the full list to ask for a new token.
    const auto held = m_syncTokens.held(fetch->account, feed->kind);
    // A token carried by the query makes this a changes-only contact list; a group query's token
    // is not used, and such a query takes one of the other two ways.
    if (!query.syncToken().isEmpty() && fetch->contacts()) {
        fetch->changesOnly = true;
        fetch->changesSince = query.syncToken();
        fetchChangesPage(fetch, QString());
    } else if (fetch->showDeleted && held) {
        fetch->changesSince = held->token;
        fetchChangesPage(fetch, QString());
    } else {
        // With no token to use, only the full list runs; it asks for a token if the query or
        // m_syncTokens wants one.
        startFullList(fetch);
    }
    return ticket;
}

// The query of a list: the one a sync token was made with is the one it is sent with again, so
// an incremental list asks for the same fields and the same token as the full list did.
QUrlQuery PeopleServiceCalls::listQuery(const ListFetch &fetch, bool asksSyncToken)
{
    // The fields of a contact list are the person fields; asksSyncToken adds requestSyncToken,
    // which fetchChangesPage always asks for.
    QUrlQuery items;
    if (fetch.contacts()) {
        items = personQuery();
        if (asksSyncToken)
            peoplequery::add(items, QStringLiteral("requestSyncToken"), QStringLiteral("true"));
    } else {
        // Group lists take no requestSyncToken: their last page always carries one.
        peoplequery::add(items, QStringLiteral("groupFields"), QLatin1String(kPeopleGroupFields));
    }
    // The same page size in every phase and for either kind.
    peoplequery::add(items, QStringLiteral("pageSize"), QString::number(kPageSize));
    return items;
}

// Reads one page of the changes since changesSince; on the last page it hands on to the phase that
// asked: the held list, a changes-only answer, or the full list.
void PeopleServiceCalls::fetchChangesPage(const std::shared_ptr<ListFetch> &fetch,
                                          const QString &pageToken)
{
    // Always with requestSyncToken, as the full list that made a token asked it, so the token is
    // sent back with the query it was made with.
    QUrlQuery items = listQuery(*fetch, true);
    peoplequery::add(items, QStringLiteral("syncToken"), fetch->changesSince);
    if (!pageToken.isEmpty())
        peoplequery::add(items, QStringLiteral("pageToken"), pageToken);
    // Taken before the request goes, and handed to the reader for the tombstones of this page.
    const QDateTime listTime = QDateTime::currentDateTimeUtc();
    send(fetch->ticket, {"GET", listPath(fetch->feed.kind), items, {}}, false,
         [this, fetch, listTime](const std::optional<GDataError> &error, int,
                                 const QByteArray &body, bool) {
             // A changes-only list whose token is refused fails to its asker; the held list and
             // token are dropped only when the held list stood at that same token, so one held at
             // a newer token stays.
             if (error && refusesSyncToken(*error) && fetch->changesOnly) {
                 // The asker reads the whole list instead; a held list current to that token
                 // can no longer be brought up to date.
                 const auto held = m_heldContacts.constFind(fetch->account);
                 if (held != m_heldContacts.constEnd() && held->token == fetch->changesSince) {
                     m_syncTokens.drop(fetch->account, fetch->feed.kind);
                     m_heldContacts.remove(fetch->account);
                 }
                 return fetch->fail(*error);
             }
             // In the other phases the held token and list are dropped, and the fetch restarts as
             // a full list asking for a new token; with the held list gone, its first page now
             // waits out a quota instead of falling back.
             if (error && refusesSyncToken(*error)) {
                 // Deletions from before a new token cannot be known: the full list alone.
                 qInfo("People: the sync token of the %s list expired or was refused (%d); a full "
                       "list takes a new one",
                       fetch->contacts() ? "contact" : "group", error->code);
                 m_syncTokens.drop(fetch->account, fetch->feed.kind);
                 m_heldContacts.remove(fetch->account);
                 // Reset so nothing of the refused phase mixes into the full list; a held-list
                 // fallback that meets a refused token becomes a plain full list this way.
                 fetch->fromHeldContacts = false;
                 fetch->tombstones.clear();
                 fetch->changesToken.clear();
                 fetch->seenPageTokens.clear();
                 fetch->asksSyncToken = true;
                 startFullList(fetch);
                 return;
             }
             if (error)
                 return fetch->fail(*error);
             peoplereader::ParseError parseError;
             // Each page's deletions are appended to tombstones; the same reader gives the page's
             // next token and, on the last page, the new sync token.
             const auto page = peoplereader::readTombstonesPage(body, fetch->feed.kind, fetch->api,
                                                                listTime, &parseError);
             if (!page)
                 return fetch->fail(gdataBadResponse(parseError.message, body));
             fetch->tombstones.insert(fetch->tombstones.end(), page->entries.begin(),
                                      page->entries.end());
             // Only the held-list and changes-only phases need the persons themselves; their pages
             // are kept compressed so advanceHeldContacts can add them to the held list.
             if (fetch->fromHeldContacts || fetch->changesOnly) {
                 const auto persons = peoplereader::readConnectionsPage(
                     body, fetch->api, fetch->feed.projection, &parseError);
                 if (!persons)
                     return fetch->fail(gdataBadResponse(parseError.message, body));
                 for (const GDataEntryContactPtr &person : persons->entries) {
                     // Deleted persons are already among the tombstones, so changed holds only the
                     // living ones.
                     if (!person->isDeleted())
                         fetch->changed.push_back(person);
                 }
                 fetch->bodies.push_back(qCompress(body, 1));
             }
             const QString next = page->nextPageToken;
             if (!next.isEmpty()) {
                 // A next token met before fails the list rather than reading pages in a loop.
                 if (!fetch->seenPageTokens.insert(next).second)
                     return fetch->fail(gdataBadResponse(
                         QStringLiteral("the list's next page repeats a page"), {}));
                 return fetchChangesPage(fetch, next);
             }
             // Reached on the last page only: its sync token is the one the held list and
             // m_syncTokens move to.
             fetch->changesToken = page->nextSyncToken;
             // Emptied so that a full list following this phase checks its own page tokens afresh.
             fetch->seenPageTokens.clear();
             if (fetch->fromHeldContacts)
                 return finishFromHeldContacts(fetch);
             if (fetch->changesOnly)
                 return finishChanges(fetch);
             startFullList(fetch);
         });
}

// A token is asked for when the query or a refusal set asksSyncToken, or when m_syncTokens wants a
// new one for this account and kind.
void PeopleServiceCalls::startFullList(const std::shared_ptr<ListFetch> &fetch)
{
    fetch->asksSyncToken =
        fetch->asksSyncToken || m_syncTokens.wantsNewToken(fetch->account, fetch->feed.kind);
    fetchFullPage(fetch, QString());
}

// Each page is one request; any page that fails fails the whole list, so no partial list reaches
// the layers above to read as deletions.
void PeopleServiceCalls::fetchFullPage(const std::shared_ptr<ListFetch> &fetch,
                                       const QString &pageToken)
{
    // Every page repeats the same query plus its page token, so each page asks for the sync token
    // if the first did.
    QUrlQuery items = listQuery(*fetch, fetch->asksSyncToken);
    if (!pageToken.isEmpty())
        peoplequery::add(items, QStringLiteral("pageToken"), pageToken);
    // Google's extra quota on the first page of a full list is waited out only when there is no
    // held list to bring up to date instead.
    const bool mayUseHeld = pageToken.isEmpty() && hasHeldContacts(*fetch);
    send(
        fetch->ticket, {"GET", listPath(fetch->feed.kind), items, {}}, false,
        [this, fetch, pageToken, mayUseHeld](const std::optional<GDataError> &error, int,
                                             const QByteArray &body, bool) {
            // Any answer but the awaited page's is dropped; e.g. if page P1 is asked ahead while
            // the first page is read and the first page then fails, P1's answer finds awaitedPage
            // still empty and is let go.
            if (pageToken != fetch->awaitedPage)
                return;
            // Without a held list, or on any later page, a 429 is handled like any other error.
            if (error && mayUseHeld && error->code == 429)
                return startFromHeldContacts(fetch);
            if (error)
                return fetch->fail(*error);
            peoplereader::ParseError parseError;
            QString next;
            QString syncToken;
            std::optional<int> total;
            if (fetch->contacts()) {
                // The server makes the next page while this one is read.
                fetch->askedAhead.reset();
                // Handed to the reader, which may call it with a page token; an empty or already
                // met token asks nothing, and any other is sent at once and recorded as
                // askedAhead.
                const auto askAhead = [this, &fetch](const QString &ahead) {
                    if (ahead.isEmpty() || fetch->seenPageTokens.count(ahead))
                        return;
                    fetch->askedAhead = ahead;
                    fetchFullPage(fetch, ahead);
                };
                const auto page = peoplereader::readConnectionsPage(
                    body, fetch->api, fetch->feed.projection, &parseError, askAhead);
                if (!page)
                    return fetch->fail(gdataBadResponse(parseError.message, body));
                fetch->entries.insert(fetch->entries.end(), page->entries.begin(),
                                      page->entries.end());
                // Only a list that ends with a sync token is held. Compressed as it comes: a full
                // account's JSON held as sent would cost about as much as its entries while the
                // list is read, and for as long as it is held. The compressor leaves its output
                // with room for several times its size, which the held list would keep.
                if (fetch->asksSyncToken || !fetch->changesToken.isEmpty()) {
                    // Bodies are kept only when this list may end as the held one, that is when it
                    // asks for a token or a changes phase already gave one.
                    fetch->bodies.push_back(qCompress(body, 1));
                    fetch->bodies.back().squeeze();
                }
                next = page->nextPageToken;
                total = page->totalItems;
                syncToken = page->nextSyncToken;
            } else {
                // Group pages carry no total and are read whole: no page is asked ahead and no
                // body is kept.
                const auto page = peoplereader::readContactGroupsPage(
                    body, fetch->api, fetch->feed.projection, &parseError);
                if (!page)
                    return fetch->fail(gdataBadResponse(parseError.message, body));
                fetch->entries.insert(fetch->entries.end(), page->entries.begin(),
                                      page->entries.end());
                next = page->nextPageToken;
                syncToken = page->nextSyncToken;
            }
            // The post-increment compares the old count, so only the first page sets totalItems;
            // e.g. a first page's 1200 stays even if a later page reports another total.
            if (fetch->pages++ == 0)
                fetch->totalItems = total;
            // A next page becomes the awaited one, and it is sent here unless it was already asked
            // ahead under that same token.
            if (!next.isEmpty()) {
                if (!fetch->seenPageTokens.insert(next).second)
                    return fetch->fail(gdataBadResponse(
                        QStringLiteral("the list's next page repeats a page"), {}));
                fetch->awaitedPage = next;
                // askedAhead is an optional, so an empty one differs from any token and the page
                // is sent.
                if (fetch->askedAhead != next)
                    fetchFullPage(fetch, next);
                return;
            }
            finishFullList(fetch, syncToken);
        },
        !mayUseHeld);
}

// The held list can stand in only when its token is the very one held for this account and kind,
// and it came from the same feed URL; e.g. a list held at token T while m_syncTokens holds T2
// cannot.
bool PeopleServiceCalls::hasHeldContacts(const ListFetch &fetch) const
{
    if (!fetch.contacts())
        return false;
    const auto list = m_heldContacts.constFind(fetch.account);
    const auto token = m_syncTokens.held(fetch.account, fetch.feed.kind);
    return list != m_heldContacts.constEnd() && token && token->token == list->token &&
           list->feedURL == fetch.feedURL.toString(QUrl::RemoveQuery);
}

// Turns a fetch whose first page met the quota into the held list brought forward: every field
// another phase may have filled is cleared, and the changes since the held list's token are read.
void PeopleServiceCalls::startFromHeldContacts(const std::shared_ptr<ListFetch> &fetch)
{
    qInfo("People: the full contact list met its quota; the held list takes the changes since "
          "its sync token instead");
    fetch->fromHeldContacts = true;
    // The token the held list is current to; hasHeldContacts found it equal to the held token, so
    // the changes start where the held pages end.
    fetch->changesSince = m_heldContacts.value(fetch->account).token;
    fetch->tombstones.clear();
    fetch->changed.clear();
    fetch->bodies.clear();
    fetch->changesToken.clear();
    fetch->seenPageTokens.clear();
    fetchChangesPage(fetch, QString());
}

void PeopleServiceCalls::finishFromHeldContacts(const std::shared_ptr<ListFetch> &fetch)
{
    // The held pages are read again only now: kept as Google sent them, compressed, they cost a
    // fraction of the entries read from them, and no layer above can have changed them.
    const HeldContacts held = m_heldContacts.value(fetch->account);
    std::vector<GDataEntryPtr> entries;
    // The changes read since the whole list come before the ones just read.
    std::vector<GDataEntryPtr> changed;
    std::set<QString> gone;
    // The full pages come first, then the change pages held since; the pointer comparison tells
    // the two apart.
    for (const std::vector<QByteArray> *pages : {&held.pages, &held.changes}) {
        for (const QByteArray &compressed : *pages) {
            const QByteArray body = qUncompress(compressed);
            peoplereader::ParseError parseError;
            const auto page = peoplereader::readConnectionsPage(
                body, fetch->api, fetch->feed.projection, &parseError);
            if (!page)
                return fetch->fail(gdataBadResponse(parseError.message, body));
            for (const GDataEntryContactPtr &person : page->entries) {
                // Entries of the full pages are taken as they stand; persons of held change pages
                // are sorted into deletions and changes.
                if (pages == &held.pages)
                    entries.push_back(person);
                else if (person->isDeleted())
                    gone.insert(person->identifier());
                else
                    changed.push_back(person);
            }
        }
    }
    // This fetch's changes go last, so in the loop below a later change of a person overwrites an
    // earlier one.
    changed.insert(changed.end(), fetch->changed.begin(), fetch->changed.end());
    // Maps each identifier to its index in entries, so a change replaces its person in place and
    // the list keeps its order.
    std::map<QString, size_t> at;
    for (size_t i = 0; i < entries.size(); ++i)
        at[entries[i]->identifier()] = i;
    for (const GDataEntryPtr &person : changed) {
        // A person whose resource name Google changed takes the place of its old entry.
        auto found = at.find(person->identifier());
        const QStringList &previous =
            static_cast<const GDataEntryContact &>(*person).previousIdentifiers();
        // When the current identifier is not listed, the first previous identifier that is gives
        // the slot; e.g. entries [people/a] and a change named people/b with previous [people/a]
        // replaces index 0.
        for (auto name = previous.begin(); found == at.end() && name != previous.end(); ++name)
            found = at.find(*name);
        if (found != at.end()) {
            entries[found->second] = person;
        } else {
            // A person not found under any name is added at the end and indexed, so a later change
            // of it replaces it.
            at[person->identifier()] = entries.size();
            entries.push_back(person);
        }
    }
    // The deletions of this fetch join those of the held changes; removal runs after every change,
    // so a person both changed and deleted ends up dropped.
    for (const GDataEntryPtr &tombstone : fetch->tombstones)
        gone.insert(tombstone->identifier());
    std::erase_if(entries,
                  [&gone](const GDataEntryPtr &entry) { return gone.count(entry->identifier()); });
    // Without showDeleted the tombstones served only to drop entries; with it, finishFullList adds
    // them to the result.
    if (!fetch->showDeleted)
        fetch->tombstones.clear();
    fetch->entries = std::move(entries);
    // Moves the held list forward before finishFullList runs, since that call leaves the held list
    // alone for this fetch.
    advanceHeldContacts(*fetch);
    // An empty token makes finishFullList take changesToken as the new one.
    finishFullList(fetch, QString());
}

// Adds this fetch's change pages to the held list and moves its token, but only when the held list
// still stands at the token these changes started from and came from the same feed URL; otherwise
// it is left as it is.
void PeopleServiceCalls::advanceHeldContacts(const ListFetch &fetch)
{
    const auto held = m_heldContacts.find(fetch.account);
    if (held == m_heldContacts.end() || held->token != fetch.changesSince ||
        held->feedURL != fetch.feedURL.toString(QUrl::RemoveQuery))
        return;
    // Changes that ended without a token would leave the held list tied to no token, so the held
    // list is dropped.
    if (fetch.changesToken.isEmpty()) {
        m_heldContacts.erase(held);
        return;
    }
    // The bodies appended are the compressed change pages; finishFromHeldContacts reads them after
    // the full pages, in this order.
    held->changes.insert(held->changes.end(), fetch.bodies.begin(), fetch.bodies.end());
    held->token = fetch.changesToken;
}

// Answers a changes-only query with the persons changed since its token, the tombstones, and the
// new token.
void PeopleServiceCalls::finishChanges(const std::shared_ptr<ListFetch> &fetch)
{
    advanceHeldContacts(*fetch);
    // Stored only when the last page gave one; e.g. a fetch from token T that ends with T2 stores
    // T2 and advances a held list that stood at T.
    if (!fetch->changesToken.isEmpty())
        m_syncTokens.store(fetch->account, fetch->feed.kind, fetch->changesToken);
    // A write of this process the changes do not show yet is one of them all the same.
    std::vector<GDataEntryPtr> entries = std::move(fetch->changed);
    peoplerecentwrites::applyToList(fetch->account, fetch->feed.kind, fetch->api,
                                    fetch->feed.projection, entries);
    // Tombstones go after the living entries and count in the total.
    entries.insert(entries.end(), fetch->tombstones.begin(), fetch->tombstones.end());
    const int count = int(entries.size());
    fetch->entries = std::move(entries);
    fetch->finished(fetch->ticket, listFeed(*fetch, count, fetch->changesToken));
}

void PeopleServiceCalls::finishFullList(const std::shared_ptr<ListFetch> &fetch,
                                        const QString &syncToken)
{
    // Hidden system groups count in a group list's total, so only persons are counted
    // against it. A short list is kept as incomplete rather than failed: Google's count may hold
    // persons its list never shows, and a failure would then fail every later list as well.
    const size_t expected = size_t(qMax(0, fetch->totalItems.value_or(0)));
    const bool incomplete = fetch->contacts() && fetch->entries.size() < expected;
    if (incomplete)
        qWarning("People: the list ended after %d of %d persons; it is kept as incomplete",
                 int(fetch->entries.size()), int(expected));
    // Recorded in m_syncTokens whether or not the last page brought a token.
    if (fetch->asksSyncToken)
        m_syncTokens.markAsked(fetch->account, fetch->feed.kind);
    // The full list's token is the newer; a group list brings one unasked.
    const QString newToken = syncToken.isEmpty() ? fetch->changesToken : syncToken;
    if (!newToken.isEmpty())
        m_syncTokens.store(fetch->account, fetch->feed.kind, newToken);
    // A list made from the held one leaves it as it is: the held list took the changes already,
    // and this fetch read no page of its own to hold.
    if (fetch->contacts() && !incomplete && !newToken.isEmpty() && !fetch->fromHeldContacts) {
        // Replaces any held list of this account; the new token and the bodies read with it go in
        // together, so the pages match the token they are current to.
        m_heldContacts.insert(fetch->account,
                              HeldContacts{fetch->feedURL.toString(QUrl::RemoveQuery),
                                           newToken,
                                           std::move(fetch->bodies),
                                           {}});
    }
    // Applied before the tombstones join, so applyToList sees only the listed entries.
    peoplerecentwrites::applyToList(fetch->account, fetch->feed.kind, fetch->api,
                                    fetch->feed.projection, fetch->entries);
    std::set<QString> listed;
    for (const GDataEntryPtr &entry : fetch->entries)
        listed.insert(entry->identifier());
    // A tombstone is added only under an identifier not already listed, and only once for each
    // identifier.
    for (const GDataEntryPtr &tombstone : fetch->tombstones) {
        if (listed.insert(tombstone->identifier()).second)
            fetch->entries.push_back(tombstone);
    }
    // A total above the entries marks the list incomplete, as a feed that ended early would be.
    fetch->finished(fetch->ticket,
                    listFeed(*fetch, incomplete ? int(expected) : int(fetch->entries.size()),
                             fetch->contacts() ? newToken : QString()));
}

// Builds the feed handed up: the fetch's entries, the given total and token, and feed, post, self
// and batch links, all made from the feed URL with its query dropped.
GDataFeedPtr PeopleServiceCalls::listFeed(const ListFetch &fetch, int totalResults,
                                          const QString &syncToken)
{
    GDataFeedPtr result = fetch.contacts() ? GDataFeedContact::contactFeed()
                                           : GDataFeedContactGroup::contactGroupFeed();
    result->setEntriesWithEntries(fetch.entries);
    result->setTotalResults(totalResults);
    result->setSyncToken(syncToken);
    const QString href = fetch.feedURL.toString(QUrl::RemoveQuery);
    const QString type = QString::fromLatin1(kGDataAtomType);
    result->setLinks({{QString::fromLatin1(kGDataLinkRelFeed), type, href, std::nullopt},
                      {QString::fromLatin1(kGDataLinkRelPost), type, href, std::nullopt},
                      {QString::fromLatin1(kGDataLinkRelSelf), type, href, std::nullopt},
                      {QString::fromLatin1(kGDataLinkRelBatch), type,
                       peoplefeedurl::batchURL(QUrl(href)).toString(), std::nullopt}});
    return result;
}

// Contacts are listed as the signed-in user's connections; every other kind as contact groups.
QString PeopleServiceCalls::listPath(GDataEntryBase::Kind kind)
{
    return kind == GDataEntryBase::Kind::Contact ? QStringLiteral("v1/people/me/connections")
                                                 : QStringLiteral("v1/contactGroups");
}

GDataServiceTicketPtr PeopleServiceCalls::fetchEntry(const QUrl &url, GDataEntryBase::Kind kind,
                                                     QObject *delegate, EntryFinished finished,
                                                     Failed failed)
{
    auto ticket = std::make_shared<GDataServiceTicket>();
    // The identifier URL, with its query dropped, must map to a resource of the kind asked for: a
    // person name for a contact, any other name for a group; e.g. a group asked for under a
    // person's URL fails as a bad URL.
    const auto name =
        peoplereader::resourceNameForIdentifier(api(), url.toString(QUrl::RemoveQuery));
    const bool contact = kind == GDataEntryBase::Kind::Contact;
    if (!name || name->startsWith(QLatin1String(kPeoplePersonPrefix)) != contact) {
        return failLater(ticket, delegate, failed, badURL(url));
    }
    // A group read takes only groupFields, so the person fields are cleared first.
    QUrlQuery items = personQuery();
    if (!contact) {
        items.clear();
        peoplequery::add(items, QStringLiteral("groupFields"), QLatin1String(kPeopleGroupFields));
    }
    const GDataReceiver receiver(delegate);
    const QString api = this->api();
    send(ticket, {"GET", QStringLiteral("v1/") + *name, items, {}}, false,
         [ticket, receiver, contact, api, finished, failed](const std::optional<GDataError> &error,
                                                            int, const QByteArray &body, bool) {
             if (!receiver.alive())
                 return;
             if (error) {
                 if (failed)
                     failed(ticket, *error);
                 return;
             }
             QString why;
             // Always read with the full projection, whatever projection the URL named.
             const auto entry = readEntry(body, api, contact, PeopleProjection::full(), &why);
             if (!entry) {
                 if (failed)
                     failed(ticket, gdataBadResponse(why, body));
                 return;
             }
             if (finished)
                 finished(ticket, *entry);
         });
    return ticket;
}

GDataServiceTicketPtr PeopleServiceCalls::batch(const GDataFeed &feed, const QUrl &batchURL,
                                                QObject *delegate, FeedFinished finished,
                                                Failed failed)
{
    auto ticket = std::make_shared<GDataServiceTicket>();
    const auto target = peoplefeedurl::recognise(api(), batchURL);
    // The batch URL must name a list of the same entry kind as the feed.
    if (!target || target->kind != feed.entryKind()) {
        return failLater(ticket, delegate, failed, badURL(batchURL));
    }
    const GDataReceiver receiver(delegate);
    // The planners of both kinds share the shape request() / takeReply(); a contact create that
    // may have been applied is settled without being sent again.
    struct Planner
    {
        std::unique_ptr<PeopleContactBatch> contacts;
        std::unique_ptr<PeopleGroupBatch> groups;
        bool deletesResent = false;

        std::optional<PeopleRequest> request() const
        {
            return contacts ? contacts->request() : groups->request();
        }
        const std::optional<GDataError> &failure() const
        {
            return contacts ? contacts->failure() : groups->failure();
        }
        GDataFeedPtr resultFeed() const
        {
            return contacts ? contacts->resultFeed() : groups->resultFeed();
        }
    };
    // Exactly one planner is set, chosen by the feed's kind; deletesResent carries over from one
    // step of the batch to the next.
    auto planner = std::make_shared<Planner>();
    if (feed.entryKind() == GDataEntryBase::Kind::Contact)
        planner->contacts = std::make_unique<PeopleContactBatch>(feed, api(), target->projection);
    else
        planner->groups = std::make_unique<PeopleGroupBatch>(feed, api(), target->projection);

    // step is the loop: each answer calls it again until the planner has no request left. It
    // captures itself only weakly, so the function does not own itself, while each request's
    // callback holds a strong copy that keeps step alive while that request is out.
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, ticket, planner, receiver, finished, failed, weakStep = std::weak_ptr(step)]() {
        const std::optional<PeopleRequest> request = planner->request();
        // No request left means the batch is done; when the receiver reports the delegate gone
        // nothing is reported and no result is kept.
        if (!request) {
            if (!receiver.alive())
                return;
            if (planner->failure()) {
                if (failed)
                    failed(ticket, *planner->failure());
                return;
            }
            const GDataFeedPtr result = planner->resultFeed();
            // Kept before finished, as single writes are.
            keepResults(*result);
            if (finished)
                finished(ticket, result);
            return;
        }
        // Contact creates are asked of the planner; for groups, a POST to the group list is a
        // create.
        const bool creates =
            planner->contacts
                ? planner->contacts->isCreating()
                : request->verb == "POST" && request->path == QLatin1String("v1/contactGroups");
        // A delete is any DELETE or a contact batch delete.
        const bool deletes = request->verb == "DELETE" ||
                             request->path == QLatin1String("v1/people:batchDeleteContacts");
        // An update sent twice after a lost answer would meet its own change as a stale etag.
        const bool updates =
            planner->contacts ? planner->contacts->isUpdating() : request->verb == "PUT";
        auto again = weakStep.lock();
        // Creates and updates are sent with resendOnlyUnserved set, every other request without
        // it.
        send(ticket, *request, creates || updates,
             [ticket, planner, creates, updates, deletes, again, receiver, failed](
                 const std::optional<GDataError> &error, int status, QByteArray body, bool resent) {
                 // answered means the server gave a usable answer: a positive status with no
                 // error, or with an HTTP error status, and not 401; e.g. a time-out with status
                 // 0, or a 401, is not answered.
                 const bool answered = status > 0 && (!error || status >= 300) && status != 401;
                 // Once a delete of this batch went twice, its first try may have done the work:
                 // an entry then found gone was deleted.
                 planner->deletesResent = planner->deletesResent || (deletes && resent);
                 // Once any delete has been resent, a 404 counts as that delete done by an earlier
                 // try: the status becomes 200 with an empty body.
                 if (deletes && planner->deletesResent && status == 404) {
                     status = 200;
                     body.clear();
                 }
                 // An unanswered error outside the network domain, such as a refused sign-in,
                 // fails the whole batch at once, and the planner never sees it.
                 if (error && !answered &&
                     error->domain != QLatin1String(kGDataErrorDomainNetwork)) {
                     // The sign-in was refused: no call can go, whatever went before.
                     if (receiver.alive() && failed)
                         failed(ticket, *error);
                     return;
                 }
                 // No answer, or a 5xx, leaves a write's outcome open: such answers are not handed
                 // on as replies.
                 const bool mayBeApplied = !answered || status >= 500;
                 // An open group write, contact create or contact update is settled by its
                 // planner's own method; every other answer goes to the planner as it came, an
                 // unanswered one as 503, e.g. a delete that timed out.
                 if ((creates || updates) && mayBeApplied && planner->groups)
                     planner->groups->takeLostWrite();
                 else if (creates && mayBeApplied)
                     planner->contacts->takeUnknownOutcome();
                 else if (updates && mayBeApplied)
                     planner->contacts->takeLostUpdates();
                 else if (planner->contacts)
                     planner->contacts->takeReply(answered ? status : 503, body);
                 else
                     planner->groups->takeReply(answered ? status : 503, body);
                 (*again)();
             });
    };
    (*step)();
    return ticket;
}

// Records each successful entry of a batch's result, deletes by identifier and every other
// operation by its entry; an entry with no status, or one of 300 or more, is skipped.
void PeopleServiceCalls::keepResults(const GDataFeed &result)
{
    const QString account = this->account();
    for (const GDataEntryPtr &entry : result.entries()) {
        const auto status = entry->batchStatus();
        if (!status || status->code >= 300)
            continue;
        if (entry->batchOperation() == QLatin1String(kGDataBatchOperationDelete)) {
            // A delete whose identifier is empty has nothing to key a record on.
            if (!entry->identifier().isEmpty())
                peoplerecentwrites::keepDeleted(account, entry->kind(), entry->identifier());
        } else {
            peoplerecentwrites::keepWritten(account, *entry);
        }
    }
}

// Runs one write as a one-entry batch, for group inserts, updates and deletes; the first entry of
// the result and its status decide the outcome.
GDataServiceTicketPtr PeopleServiceCalls::singleEntryBatch(const GDataEntryBase &entry,
                                                           const QString &operation,
                                                           QObject *delegate,
                                                           EntryFinished finished, Failed failed)
{
    GDataFeed feed(entry.kind());
    GDataEntryPtr sent = entry.copy();
    // A fixed id, since the feed holds only this entry.
    sent->setBatchID(QStringLiteral("1"));
    sent->setBatchOperation(operation);
    feed.addEntry(sent);
    const auto kind = entry.kind();
    // The batch URL is the default full feed of the entry's kind, whatever feed the caller named.
    const QUrl batchURL = peoplefeedurl::batchURL(peoplefeedurl::feedURL(
        api(), kind == GDataEntryBase::Kind::Contact
                   ? QLatin1String(kGDataGoogleContactDefaultFullFeed)
                   : QLatin1String(kGDataGoogleContactGroupDefaultFullFeed)));
    const bool deletes = operation == QLatin1String(kGDataBatchOperationDelete);
    return batch(
        feed, batchURL, delegate,
        [finished, failed, deletes](const GDataServiceTicketPtr &ticket,
                                    const GDataFeedPtr &result) {
            // A result with no entry or no status fails as 500; a status of 300 or more fails with
            // its own code and reason.
            const GDataEntryPtr answer = result->entries().empty() ? nullptr : result->entries()[0];
            const auto status = answer ? answer->batchStatus() : std::nullopt;
            if (!status || status->code >= 300) {
                if (failed)
                    failed(ticket, errorOfStatus(status.value_or(GDataBatchStatus{500, {}, {}})));
                return;
            }
            // The batch fields are cleared so the entry handed on reads as an ordinary one.
            answer->setBatchID(std::nullopt);
            answer->setBatchOperation(std::nullopt);
            answer->setBatchStatus(std::nullopt);
            // A delete hands on no entry, as the other removes do.
            if (finished)
                finished(ticket, deletes ? nullptr : answer);
        },
        failed);
}

GDataServiceTicketPtr PeopleServiceCalls::insert(const GDataEntryBase &entry, const QUrl &feedURL,
                                                 QObject *delegate, EntryFinished finished,
                                                 Failed failed)
{
    const auto target = peoplefeedurl::recognise(api(), feedURL);
    // The feed URL must be a list of the entry's own kind.
    if (!target || target->kind != entry.kind()) {
        return failLater(std::make_shared<GDataServiceTicket>(), delegate, failed, badURL(feedURL));
    }
    // Contact groups have no single calls but the ones the group batch makes for each entry.
    if (entry.kind() == GDataEntryBase::Kind::ContactGroup)
        return singleEntryBatch(entry, QLatin1String(kGDataBatchOperationInsert), delegate,
                                std::move(finished), std::move(failed));
    auto ticket = std::make_shared<GDataServiceTicket>();
    // createContact makes the resource name, etag and metadata itself, so they are taken out of
    // the body.
    QJsonObject person =
        peoplewriter::personFromContact(static_cast<const GDataEntryContact &>(entry), api());
    person.remove(QStringLiteral("resourceName"));
    person.remove(QStringLiteral("etag"));
    person.remove(QStringLiteral("metadata"));
    // Sent with resendOnlyUnserved set, and read back through personReply with the feed URL's
    // projection.
    send(ticket, {"POST", QStringLiteral("v1/people:createContact"), personQuery(), person}, true,
         personReply(ticket, delegate, target->projection, std::move(finished), std::move(failed)));
    return ticket;
}

GDataServiceTicketPtr PeopleServiceCalls::update(const GDataEntryBase &entry, const QUrl &entryURL,
                                                 QObject *delegate, EntryFinished finished,
                                                 Failed failed)
{
    // Only upload data sent to a photo link goes to the photo call; without the mark the entry is
    // updated as usual.
    if (!entry.uploadData().isEmpty()) {
        if (const auto person = photoPerson(entryURL))
            return updatePhoto(entry, *person, delegate, std::move(finished), std::move(failed));
    }
    const auto name =
        peoplereader::resourceNameForIdentifier(api(), entryURL.toString(QUrl::RemoveQuery));
    // The URL and the entry's identifier must name the same resource; e.g. an entry of people/c1
    // sent to the URL of people/c2 fails as a bad URL.
    if (!name || peoplereader::resourceNameForIdentifier(api(), entry.identifier()) != name) {
        return failLater(std::make_shared<GDataServiceTicket>(), delegate, failed,
                         badURL(entryURL));
    }
    if (entry.kind() == GDataEntryBase::Kind::ContactGroup)
        return singleEntryBatch(entry, QLatin1String(kGDataBatchOperationUpdate), delegate,
                                std::move(finished), std::move(failed));
    auto ticket = std::make_shared<GDataServiceTicket>();
    const auto &contact = static_cast<const GDataEntryContact &>(entry);
    const QJsonObject person = peoplewriter::personFromContact(contact, api());
    QUrlQuery query = personQuery();
    // updatePersonFields lists only the fields peopleupdatemask finds in this contact; sendUpdate
    // later checks a read-back against exactly those.
    peoplequery::add(query, QStringLiteral("updatePersonFields"),
                     peopleupdatemask::fieldsOf(contact).join(u','));
    const QString path = QStringLiteral("v1/%1:updateContact").arg(*name);
    // failed is copied rather than moved, since the etag read below needs it too.
    Reply reply =
        personReply(ticket, delegate, PeopleProjection::full(), std::move(finished), failed);
    // With an etag the PATCH goes at once.
    if (entry.ETag()) {
        sendUpdate(ticket, {"PATCH", path, query, person}, *name, std::move(reply));
        return ticket;
    }
    // Google's update needs the etag: an entry without one (Atom's If-Match: *) takes the
    // current one first.
    const GDataReceiver receiver(delegate);
    send(ticket, {"GET", QStringLiteral("v1/") + *name, metadataQuery(), {}}, false,
         [this, ticket, receiver, failed, person, path, query, name = *name,
          reply](const std::optional<GDataError> &error, int, const QByteArray &body, bool) {
             if (error) {
                 if (receiver.alive() && failed)
                     failed(ticket, *error);
                 return;
             }
             QJsonObject current = person;
             // Only the etag of the read answer is used, put into the body sent.
             current.insert(QStringLiteral("etag"), peoplejson::parseObject(body)
                                                        .value_or(QJsonObject())
                                                        .value(QStringLiteral("etag")));
             sendUpdate(ticket, {"PATCH", path, query, current}, name, reply);
         });
    return ticket;
}

// An update is sent once: after a 5xx, a time-out or a dropped connection it may have been
// applied, and sent again it would meet its own change as a stale etag. What became of it is
// read instead: a person whose etag moved and who holds every value sent took the update.
void PeopleServiceCalls::sendUpdate(const GDataServiceTicketPtr &ticket,
                                    const PeopleRequest &request, const QString &resourceName,
                                    Reply reply)
{
    send(ticket, request, true,
         [this, ticket, request, resourceName, reply](const std::optional<GDataError> &error,
                                                      int status, const QByteArray &body,
                                                      bool resent) {
             // Open only after a 5xx, or when no status came back for a reason other than not
             // being connected, e.g. a time-out; a refusal such as a 409 goes straight to reply.
             const bool mayBeApplied =
                 error &&
                 (status >= 500 || (status == 0 && error->code != kGDataErrorNotConnected));
             if (!mayBeApplied)
                 return reply(error, status, body, resent);
             qInfo("People: an update of %s got no answer; what it did is read back",
                   qPrintable(resourceName));
             // Read back with the full person fields, so the read answer can stand in for the
             // update's own.
             send(ticket, {"GET", QStringLiteral("v1/") + resourceName, personQuery(), {}}, false,
                  [request, reply, error, status, body](const std::optional<GDataError> &readError,
                                                        int, const QByteArray &readBody, bool) {
                      const QJsonObject read =
                          peoplejson::parseObject(readBody).value_or(QJsonObject());
                      // The person took the update only if the read succeeded, its etag moved from
                      // the one sent, and peoplewriteoutcome finds the values sent in the fields
                      // named by updatePersonFields.
                      const QString sentEtag =
                          peoplejson::stringValue(request.body, QStringLiteral("etag"))
                              .value_or(QString());
                      const bool applied =
                          !readError &&
                          peoplejson::stringValue(read, QStringLiteral("etag")) != sentEtag &&
                          peoplewriteoutcome::shows(
                              read, request.body,
                              request.query.queryItemValue(QStringLiteral("updatePersonFields"))
                                  .split(u','));
                      // A taken update replies as a 200 carrying the person read, which
                      // personReply then reads and keeps; otherwise the first error goes on, with
                      // resent false.
                      if (applied)
                          reply(std::nullopt, 200, readBody, false);
                      else
                          reply(error, status, body, false);
                  });
         });
}

GDataServiceTicketPtr PeopleServiceCalls::updatePhoto(const GDataEntryBase &entry,
                                                      const QString &resourceName,
                                                      QObject *delegate, EntryFinished finished,
                                                      Failed failed)
{
    auto ticket = std::make_shared<GDataServiceTicket>();
    const auto photo = peoplephotobytes::uploadable(entry.uploadData());
    // The bytes must be a picture peoplephotobytes accepts, and the resource must be a person;
    // otherwise a 400 fails on a later turn.
    if (!photo || !resourceName.startsWith(QLatin1String(kPeoplePersonPrefix))) {
        return failLater(ticket, delegate, failed,
                         {400,
                          QLatin1String(kGDataErrorDomainHTTP),
                          QStringLiteral("the photo is no picture that can be sent"),
                          {}});
    }
    // The photo goes base64 in the JSON body, together with the person fields and source, so the
    // answer can carry the person as updated.
    const QJsonObject body{{QStringLiteral("photoBytes"), QString::fromLatin1(photo->toBase64())},
                           {QStringLiteral("personFields"), QLatin1String(kPeoplePersonFields)},
                           {QStringLiteral("sources"), QJsonArray{readSources()}}};
    const GDataReceiver receiver(delegate);
    const QString api = this->api();
    const QString account = this->account();
    // Sent once: a photo sent again after a lost answer would be a second write of it.
    send(ticket, {"PATCH", QStringLiteral("v1/%1:updateContactPhoto").arg(resourceName), {}, body},
         true,
         [ticket, receiver, api, account, finished, failed](const std::optional<GDataError> &error,
                                                            int, const QByteArray &answer, bool) {
             if (!receiver.alive())
                 return;
             if (error) {
                 if (failed)
                     failed(ticket, *error);
                 return;
             }
             // The answer's person object, or an empty object when the answer is unreadable.
             const QJsonObject person = peoplejson::parseObject(answer)
                                            .value_or(QJsonObject())
                                            .value(QStringLiteral("person"))
                                            .toObject();
             GDataEntryPtr entry;
             // An unreadable person still finishes, as a default contact, and is kept only if it
             // has an identifier.
             if (auto read = peoplereader::contactFromPerson(person, api, PeopleProjection::full()))
                 entry = *read;
             else
                 entry = std::make_shared<GDataEntryContact>();
             if (!entry->identifier().isEmpty())
                 peoplerecentwrites::keepWritten(account, *entry);
             if (finished)
                 finished(ticket, entry);
         });
    return ticket;
}

GDataServiceTicketPtr PeopleServiceCalls::remove(const QUrl &url,
                                                 const std::optional<QString> &etag,
                                                 QObject *delegate, EntryFinished finished,
                                                 Failed failed)
{
    // A photo link removes the photo only, and the etag is not checked.
    if (const auto person = photoPerson(url)) {
        auto ticket = std::make_shared<GDataServiceTicket>();
        if (etag)
            qDebug("People: the photo ETag is not checked; Google's photo calls take none");
        const GDataReceiver receiver(delegate);
        send(ticket, {"DELETE", QStringLiteral("v1/%1:deleteContactPhoto").arg(*person), {}, {}},
             false,
             [ticket, receiver, finished, failed](const std::optional<GDataError> &error, int,
                                                  const QByteArray &, bool) {
                 if (!receiver.alive())
                     return;
                 if (error) {
                     if (failed)
                         failed(ticket, *error);
                 } else if (finished) {
                     finished(ticket, nullptr);
                 }
             });
        return ticket;
    }
    const auto name =
        peoplereader::resourceNameForIdentifier(api(), url.toString(QUrl::RemoveQuery));
    if (!name) {
        return failLater(std::make_shared<GDataServiceTicket>(), delegate, failed, badURL(url));
    }
    // Any resource that is not a person is a group, removed through a one-entry batch carrying the
    // identifier and etag.
    if (!name->startsWith(QLatin1String(kPeoplePersonPrefix))) {
        GDataEntryContactGroup group;
        group.setIdentifier(url.toString(QUrl::RemoveQuery));
        group.setETag(etag);
        return singleEntryBatch(group, QLatin1String(kGDataBatchOperationDelete), delegate,
                                std::move(finished), std::move(failed));
    }
    auto ticket = std::make_shared<GDataServiceTicket>();
    const GDataReceiver receiver(delegate);
    const QString account = this->account();
    // The identifier URL with its query dropped is what keepDeleted records.
    const QString identifier = url.toString(QUrl::RemoveQuery);
    const QString path = QStringLiteral("v1/%1:deleteContact").arg(*name);
    // Holds all it needs, so it can run at once or after the etag check.
    auto sendDelete = [this, ticket, receiver, account, identifier, path, finished, failed] {
        send(ticket, {"DELETE", path, {}, {}}, false,
             [ticket, receiver, account, identifier, finished, failed](
                 const std::optional<GDataError> &error, int, const QByteArray &, bool resent) {
                 // A delete sent again that finds the contact gone was done the first time.
                 if (error && !(resent && error->code == 404)) {
                     if (receiver.alive() && failed)
                         failed(ticket, *error);
                     return;
                 }
                 // Recorded even when the delegate is gone; only the callbacks depend on the
                 // receiver.
                 peoplerecentwrites::keepDeleted(account, GDataEntryBase::Kind::Contact,
                                                 identifier);
                 if (receiver.alive() && finished)
                     finished(ticket, nullptr);
             });
    };
    // Without an etag the delete goes unchecked.
    if (!etag) {
        sendDelete();
        return ticket;
    }
    // Google's deletes take no precondition: the ETag is checked here, so a contact changed
    // since it was read is not deleted.
    send(ticket, {"GET", QStringLiteral("v1/") + *name, metadataQuery(), {}}, false,
         [ticket, receiver, failed, etag, sendDelete](const std::optional<GDataError> &error, int,
                                                      const QByteArray &body, bool) {
             if (error) {
                 if (receiver.alive() && failed)
                     failed(ticket, *error);
                 return;
             }
             // An unreadable answer, or one with no etag, gives nothing, which never equals the
             // etag given, so the delete is refused.
             const auto current = peoplejson::stringValue(
                 peoplejson::parseObject(body).value_or(QJsonObject()), QStringLiteral("etag"));
             // A mismatch fails with 412, the HTTP status of a failed precondition, and the delete
             // is not sent.
             if (current != etag) {
                 if (receiver.alive() && failed)
                     failed(ticket, {412,
                                     QLatin1String(kGDataErrorDomainHTTP),
                                     QStringLiteral("Entry has been modified since it was read."),
                                     {}});
                 return;
             }
             sendDelete();
         });
    return ticket;
}
