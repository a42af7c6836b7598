// Feed fetching of GoogleContactTool: groups first, then contacts; refetches after changes on
// Google; the single-contact fetch; fetch errors with their preferences, status texts and alerts.

#include "google/engine/googlecontacttool.h"

#include "addressbook/records/recordcounts.h"
#include "foundation/log.h"
#include "google/browser/browserlist.h"
#include "google/engine/googlecontacttooldatadelegate.h"
#include "google/engine/googlecontacttoolmocdelegate.h"
#include "google/engine/googlecontacttooltexts.h"
#include "google/engine/googlecontacttooluidelegate.h"
#include "google/engine/googlekeys.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/gdataconstants.h"
#include "platform/gdata/gdataquerycontact.h"
#include "platform/gdata/gdataservicegooglecontact.h"
#include "platform/ui/prompter.h"
#include "platform/ui/termination.h"

#include <QApplication>

namespace {

// Tag under which this file's trace and value log entries are written.
const QString kClass = QStringLiteral("GoogleContactTool");

// Ticket properties.
const QString kDoContacts = QStringLiteral("doContacts");
// On a contact ticket, true makes contactsFetchFinished refresh the view and have the moc and data
// delegates load pending work. On a group ticket that also fetches contacts, its mere presence
// picks fetchAllContactsWithUIRefresh as the next step.
const QString kDoRefresh = QStringLiteral("doRefresh");
// A named step handed to performUISelector when the fetch ends. On a group ticket that also
// fetches contacts, it is passed on to the contact fetch instead, and performed when the contacts
// arrive.
const QString kUISelector = QStringLiteral("uiSelector");
// Step a refetch hands to dispatchPostSelector on success. On a contact refetch a non-empty one
// runs before any view refresh, while an empty one makes the refetch end as a plain one.
const QString kPostSelector = QStringLiteral("postSelector");

// Most entries each group and contact query asks for. A feed whose totalResults is above what it
// lists is later treated by isWholeList as not the whole account.
constexpr int kMaxResults = 2000;
// Compared with GDataError::code; a refused sign-in is never taken for a refused query.
constexpr int kSignInRefused = 401;
// A group fetch failing with this code shows the authentication alert and clears the stored user.
constexpr int kAuthenticationRefused = 403;
// How long fetchContactByID lets singleFetchTread wait for its answer before giving the fetch up.
constexpr double kSingleFetchSeconds = 3.0;

// Writes the flag under key in the standard user defaults; note that setBool takes the value
// before the key.
void setStatusFlag(const QString &key, bool value)
{
    UserDefaults::standard().setBool(value, key);
}

// The entries of a feed as the kind they are.
template <class Entry> std::vector<std::shared_ptr<Entry>> typedEntries(const GDataFeedPtr &feed)
{
    // Entries of another kind are dropped rather than failing, so the result keeps feed order and
    // may be shorter than the feed.
    std::vector<std::shared_ptr<Entry>> typed;
    // Reserves room for every entry, even though some may be dropped.
    typed.reserve(feed->entries().size());
    for (const GDataEntryPtr &entry : feed->entries()) {
        if (auto cast = std::dynamic_pointer_cast<Entry>(entry))
            typed.push_back(std::move(cast));
    }
    return typed;
}

// Whether the feed holds every entry it counts: a list that ended short (the People protocol
// keeps one whose count is above what it listed) is not the whole account.
bool isWholeList(const GDataFeed &feed)
{
    // Worked example: 2000 listed entries with totalResults 2350 gives 2000 >= 2350, which is
    // false. A missing total counts as 0 and a negative one is clamped to 0, so such a feed always
    // reads as whole.
    return feed.entries().size() >= size_t(qMax(0, feed.totalResults().value_or(0)));
}

// Whether the server turned the query down as a question it will not answer, rather than failed
// to answer it: a client error other than a refused sign-in.
bool refusesTheQuery(const GDataError &error)
{
    // Worked example: 400 or 410 gives true, while 401, 403, any 5xx and any code outside 400..499
    // give false; those failures go to the fetch's own failure handler.
    return error.code >= 400 && error.code < 500 && error.code != kSignInRefused &&
           error.code != kAuthenticationRefused;
}

// A named step carried by a ticket; empty when it carries none.
QString selectorOf(const GDataServiceTicketPtr &ticket, const QString &key)
{
    // Callers that must tell a missing step from an empty one first check property().has_value().
    return ticket->propertyAs<QString>(key);
}

} // namespace

// Maps a projection to a feed URL. Empty or "full" in any case gives the default full feed (so
// "Full" does too), and "thin" gives the thin feed. Any other name is handed to the service as a
// property name.
QUrl GoogleContactTool::contactFeedURLUsingProjection(const QString &projection)
{
    if (projection.isEmpty() || projection.compare(u"full", Qt::CaseInsensitive) == 0)
        return contactService()->feedURL(QLatin1String(kGDataGoogleContactDefaultFullFeed));
    if (projection.compare(u"thin", Qt::CaseInsensitive) == 0)
        return contactService()->feedURL(QLatin1String(kGDataGoogleContactDefaultThinFeed));
    return contactService()->contactFeedURLForPropertyName(projection);
}

// Same mapping as for contacts, but onto the group feeds.
QUrl GoogleContactTool::groupFeedURLUsingProjection(const QString &projection)
{
    if (projection.isEmpty() || projection.compare(u"full", Qt::CaseInsensitive) == 0)
        return contactService()->feedURL(QLatin1String(kGDataGoogleContactGroupDefaultFullFeed));
    if (projection.compare(u"thin", Qt::CaseInsensitive) == 0)
        return contactService()->feedURL(QLatin1String(kGDataGoogleContactGroupDefaultThinFeed));
    return contactService()->groupFeedURLForPropertyName(projection);
}

// Resets the group side before a new fetch: an empty, incomplete list, no stored error, and the
// projection that groupQuery reads.
void GoogleContactTool::initializeGroupFetchStateForProjection(const QString &projection)
{
    m_lists.setGroups({});
    m_lists.setGroupListComplete(false);
    m_groupFetchError.reset();
    m_groupProjection = projection;
}

void GoogleContactTool::initializeContactFetchStateForProjection(const QString &projection)
{
    m_lists.setContacts({});
    m_lists.setContactListComplete(false);
    // Dropping change tracking, together with the incomplete list, makes the next sendContactQuery
    // read the whole list instead of changes.
    m_contactChanges.forget();
    m_contactFetchError.reset();
    m_contactProjection = projection;
}

// Reads m_groupProjection, so a new projection must be stored through
// initializeGroupFetchStateForProjection first. Deleted groups are asked for only when
// m_includeGroupDeletions is set.
GDataQueryContact GoogleContactTool::groupQuery()
{
    GDataQueryContact query =
        GDataQueryContact::contactQueryWithFeedURL(groupFeedURLUsingProjection(m_groupProjection));
    query.setShouldShowDeleted(m_includeGroupDeletions);
    query.setMaxResults(kMaxResults);
    return query;
}

GDataQueryContact GoogleContactTool::contactQuery(bool ascending)
{
    GDataQueryContact query = GDataQueryContact::contactQueryWithFeedURL(
        contactFeedURLUsingProjection(m_contactProjection));
    query.setShouldShowDeleted(m_includeContactDeletions);
    query.setMaxResults(kMaxResults);
    // The agent's next lists read only the changes since this one.
    query.setRequestsSyncToken(m_role == Role::Agent);
    // false leaves the query's default order; it never asks for descending order explicitly.
    if (ascending)
        query.setIsAscendingOrder(true);
    return query;
}

GDataServiceTicketPtr GoogleContactTool::sendQuery(const GDataQueryContact &query,
                                                   FeedFinished finished, FeedFailed failed)
{
    // Wraps the member-function pointers in lambdas that call them on this tool; the service is
    // also given this as the owner of the fetch.
    return contactService()->fetchContactQuery(
        query, this,
        [this, finished](const GDataServiceTicketPtr &ticket, const GDataFeedPtr &feed) {
            (this->*finished)(ticket, feed);
        },
        [this, failed](const GDataServiceTicketPtr &ticket, const GDataError &error) {
            (this->*failed)(ticket, error);
        });
}

GDataServiceTicketPtr GoogleContactTool::sendGroupQuery(FeedFinished finished, FeedFailed failed)
{
    // Replaces any earlier group ticket. The caller sets the ticket's properties right after, and
    // the finish handlers read them.
    m_groupFetchTicket = sendQuery(groupQuery(), finished, failed);
    return m_groupFetchTicket;
}

GDataServiceTicketPtr GoogleContactTool::sendContactQuery(bool ascending, FeedFinished finished,
                                                          FeedFailed failed)
{
    const GDataQueryContact query = contactQuery(ascending);
    // Only the agent, which pushes and never shows, downloads or backs up photos, brings its list
    // up to date from the changes: a photo another client gave a contact does not date the
    // contact, so only a whole list shows it.
    const std::optional<ContactChanges::Since> since =
        m_role == Role::Agent && m_lists.isContactListComplete()
            ? m_contactChanges.changesSince(contactSource(query), QDateTime::currentDateTimeUtc())
            : std::nullopt;
    // Changes are asked for only when changesSince yields a starting point. Otherwise, and for
    // every other role, the whole list is read with no asked ticket, so the new ticket itself
    // reaches the handlers.
    m_contactFetchTicket = since ? sendContactChangesQuery(query, *since, finished, failed)
                                 : sendWholeContactList(query, nullptr, finished, failed);
    return m_contactFetchTicket;
}

// Reads the whole list and records it as the base for later change queries, or forgets change
// tracking when the list ended short. asked is a ticket already handed out: when set, its
// cancellation silences both answers, and the handlers receive it in place of the new ticket so
// they read the properties set on it.
GDataServiceTicketPtr GoogleContactTool::sendWholeContactList(const GDataQueryContact &query,
                                                              const GDataServiceTicketPtr &asked,
                                                              FeedFinished finished,
                                                              FeedFailed failed)
{
    return contactService()->fetchContactQuery(
        query, this,
        [this, query, asked, finished](const GDataServiceTicketPtr &ticket,
                                       const GDataFeedPtr &feed) {
            // A cancelled asked ticket means its fetch was given up; neither the change state nor
            // the handlers are touched.
            if (asked && asked->isCancelled())
                return;
            // Only a whole list becomes a base that later changes can be applied to; a short one
            // would make merged changes look like a full account.
            if (isWholeList(*feed))
                m_contactChanges.wholeListRead(contactSource(query), *feed,
                                               QDateTime::currentDateTimeUtc());
            else
                m_contactChanges.forget();
            (this->*finished)(asked ? asked : ticket, feed);
        },
        [this, asked, failed](const GDataServiceTicketPtr &ticket, const GDataError &error) {
            if (asked && asked->isCancelled())
                return;
            (this->*failed)(asked ? asked : ticket, error);
        });
}

// Asks only for what changed since since.time, passing its sync token, and merges the answer into
// the current list with withChangesApplied. The handlers see the merged feed under the changes
// ticket, the one the caller set properties on.
GDataServiceTicketPtr GoogleContactTool::sendContactChangesQuery(const GDataQueryContact &query,
                                                                 const ContactChanges::Since &since,
                                                                 FeedFinished finished,
                                                                 FeedFailed failed)
{
    // The original query stays untouched for the fallbacks to the whole list.
    GDataQueryContact changesQuery = query;
    changesQuery.setUpdatedMin(since.time);
    changesQuery.setSyncToken(since.syncToken);
    // A deletion shows only as its tombstone.
    changesQuery.setShouldShowDeleted(true);
    return contactService()->fetchContactQuery(
        changesQuery, this,
        [this, query, finished, failed](const GDataServiceTicketPtr &ticket,
                                        const GDataFeedPtr &changes) {
            // A list that failed meanwhile is no longer one the changes can be applied to.
            if (!m_lists.isContactListComplete()) {
                // The changes ticket becomes the asked one, so the handlers still get the ticket
                // carrying the caller's properties.
                sendWholeContactList(query, ticket, finished, failed);
                return;
            }
            (this->*finished)(ticket, withChangesApplied(*changes));
        },
        [this, query, finished, failed](const GDataServiceTicketPtr &ticket,
                                        const GDataError &error) {
            // Tracking is dropped on any failure, so whichever way this ends, the next agent fetch
            // reads the whole list.
            m_contactChanges.forget();
            // Google refusing the question itself (changes from too long ago, a query it does
            // not serve) is answered by the whole list. Any other failure would meet the whole
            // list too: it is the fetch's, which keeps the last good contacts.
            if (refusesTheQuery(error))
                sendWholeContactList(query, ticket, finished, failed);
            else
                (this->*failed)(ticket, error);
        });
}

// Identifies what a change point belongs to: the account, the feed URL and the service's
// writesNotInChanges setting. Both changesSince and wholeListRead are given it.
ContactChanges::Source GoogleContactTool::contactSource(const GDataQueryContact &query)
{
    GDataServiceGoogleContact *service = contactService();
    return {service->username(), query.feedURL(), service->writesNotInChanges()};
}

// Merges the changed entries into the current contacts and returns a copy of the changes feed that
// carries the merged list. totalResults is set to the list's size, so isWholeList holds for it: a
// merged list of 498 entries gets total 498, and 498 >= 498 keeps the list complete in
// setContactFeed.
GDataFeedPtr GoogleContactTool::withChangesApplied(const GDataFeed &changes)
{
    const std::vector<GDataEntryContactPtr> contacts =
        ContactChanges::applied(m_lists.contacts(), changes.entries(), m_includeContactDeletions);
    auto feed = std::make_shared<GDataFeed>(changes);
    feed->setEntriesWithEntries(std::vector<GDataEntryPtr>(contacts.begin(), contacts.end()));
    feed->setTotalResults(int(contacts.size()));
    // Recorded only once the merged feed has been built from the current list.
    m_contactChanges.changesApplied(changes, QDateTime::currentDateTimeUtc());
    return feed;
}

// Starts the group fetch. groupsFetchFinished then reads doContacts to chain the contact fetch,
// which receives refresh through doRefresh.
void GoogleContactTool::fetchAllGroupsWithUIRefresh(bool refresh, bool contacts)
{
    tlog::trace(kClass, QStringLiteral("fetchAllGroupsWithUIRefresh:andContacts:"));
    const GDataServiceTicketPtr ticket = sendGroupQuery(&GoogleContactTool::groupsFetchFinished,
                                                        &GoogleContactTool::groupsFetchFailed);
    ticket->setProperty(kDoRefresh, refresh);
    ticket->setProperty(kDoContacts, contacts);
}

// Groups, then contacts. No doRefresh is set, so groupsFetchFinished passes the selector on to the
// contact fetch, whose finish performs it.
void GoogleContactTool::fetchAllGroupsAndContactsWithDidFinishSelector(const QString &selector)
{
    const GDataServiceTicketPtr ticket = sendGroupQuery(&GoogleContactTool::groupsFetchFinished,
                                                        &GoogleContactTool::groupsFetchFailed);
    ticket->setProperty(kDoContacts, true);
    ticket->setProperty(kUISelector, selector);
}

// Ascending contact fetch; contactsFetchFinished performs the selector once the list is stored.
void GoogleContactTool::fetchAllContactsWithUISelector(const QString &selector)
{
    const GDataServiceTicketPtr ticket = sendContactQuery(
        true, &GoogleContactTool::contactsFetchFinished, &GoogleContactTool::contactsFetchFailed);
    ticket->setProperty(kUISelector, selector);
}

// Ascending contact fetch; a true refresh makes contactsFetchFinished refresh the view and have
// the delegates load pending work.
void GoogleContactTool::fetchAllContactsWithUIRefresh(bool refresh)
{
    const GDataServiceTicketPtr ticket = sendContactQuery(
        true, &GoogleContactTool::contactsFetchFinished, &GoogleContactTool::contactsFetchFailed);
    ticket->setProperty(kDoRefresh, refresh);
}

// Refetches groups and tells the user in the info panel. Only a non-null postSelector is stored on
// the ticket.
void GoogleContactTool::refetchAllGroups(const QString &postSelector)
{
    tlog::value(kClass, QStringLiteral("refetchAllGroups:"), kPostSelector,
                tlog::orNull(postSelector));
    if (m_uiDelegate)
        m_uiDelegate->updateUserInfoWithMessage(googletexts::refreshingGroups);
    const GDataServiceTicketPtr ticket = sendGroupQuery(&GoogleContactTool::groupsRefetchFinished,
                                                        &GoogleContactTool::groupsRefetchFailed);
    if (!postSelector.isNull())
        ticket->setProperty(kPostSelector, postSelector);
}

// Passes an empty but non-null step, so the group ticket does carry the property.
void GoogleContactTool::refetchGroupsAndContacts()
{
    refetchAllGroups(QStringLiteral(""));
}

// Unlike the first fetch, this keeps the query's default order and ends in
// contactsRefetchFinished, where a non-empty postSelector runs before any view refresh.
void GoogleContactTool::refetchAllContacts(const QString &postSelector)
{
    if (m_uiDelegate)
        m_uiDelegate->updateUserInfoWithMessage(googletexts::refreshingContacts);
    const GDataServiceTicketPtr ticket =
        sendContactQuery(false, &GoogleContactTool::contactsRefetchFinished,
                         &GoogleContactTool::contactsRefetchFailed);
    if (!postSelector.isNull())
        ticket->setProperty(kPostSelector, postSelector);
}

// Waits in singleFetchTread for up to kSingleFetchSeconds; the answer handler stores the entry and
// clears m_singleFetchWait to end the wait. identifier is used as the entry's URL. The result is
// null when the fetch fails, times out or answers with no entry.
GDataEntryPtr GoogleContactTool::fetchContactByID(const QString &identifier)
{
    // Cleared first, so a failed or timed-out fetch returns null rather than the previous contact.
    m_singleFetchContact.reset();
    armSingleFetchTreadInterval(kSingleFetchSeconds);
    const GDataServiceTicketPtr ticket = contactService()->fetchAuthenticatedEntryWithURL(
        QUrl(identifier), GDataEntryBase::Kind::Contact, this,
        [this](const GDataServiceTicketPtr &answered, const GDataEntryPtr &entry) {
            // The answer of a fetch that was given up must not become the contact of a later one.
            if (answered != m_singleFetchTicket)
                return;
            m_singleFetchContact = entry;
            m_singleFetchWait.clear();
            tlog::value(kClass, QStringLiteral("singleContactFetchTicket:finishedWithEntry:"),
                        QStringLiteral("entry"), entry ? entry->description() : tlog::orNull({}));
        },
        [this](const GDataServiceTicketPtr &answered, const GDataError &error) {
            if (answered != m_singleFetchTicket)
                return;
            m_singleFetchWait.clear();
            if (m_uiDelegate)
                m_uiDelegate->cleanupGUIforProcess(googletexts::singleContactFetch, QString(),
                                                   error);
        });
    // Both handlers compare the answering ticket against this one, which drops answers of an
    // earlier fetch that was given up.
    m_singleFetchTicket = ticket;
    // A false result is treated as a timeout: the ticket is cancelled and the UI is cleaned up
    // with a timed-out network error described by the wait.
    if (!singleFetchTread()) {
        ticket->cancelTicket();
        if (m_uiDelegate)
            m_uiDelegate->cleanupGUIforProcess(googletexts::singleContactFetch, QString(),
                                               GDataError{kGDataErrorTimedOut,
                                                          QLatin1String(kGDataErrorDomainNetwork),
                                                          m_singleFetchWait.description(),
                                                          {}});
    }
    return m_singleFetchContact;
}

// While a group error is stored, only that error is reported, and feed is ignored: 403 runs the
// modal authentication alert, any other code shows an error sheet. A null feed with no error
// changes nothing. A good feed clears both failure flags and replaces the group list, which is
// then marked complete.
void GoogleContactTool::setGroupFeed(const GDataFeedPtr &feed)
{
    if (m_groupFetchError) {
        setStatusFlag(googlekeys::waitingOnGoogle, false);
        if (m_groupFetchError->code == kAuthenticationRefused)
            showAuthenticationAlert();
        else
            showErrorSheet(*m_groupFetchError);
        return;
    }
    if (!feed)
        return;
    setStatusFlag(googlekeys::googleConnectionFailure, false);
    setStatusFlag(googlekeys::googleAuthenticationFailure, false);
    m_groupFeed = feed;
    setGroupArray(typedEntries<GDataEntryContactGroup>(feed));
}

// Stores the contacts, or on a null feed keeps the old ones but marks them incomplete and clears
// the logged-in flags. It then builds or defers the browser rows, pushes them to the UI, and
// updates the preference counts and the ID set.
void GoogleContactTool::setContactFeed(const GDataFeedPtr &feed)
{
    if (feed) {
        m_contactFeed = feed;
        // setContactArray marks the list complete; the next line corrects that for a short list.
        setContactArray(typedEntries<GDataEntryContact>(feed));
        // A list that ended short of its total judges no link stale.
        m_lists.setContactListComplete(isWholeList(*feed));
        if (m_uiDelegate) {
            m_uiDelegate->setStatusMessage(googletexts::listening);
            m_uiDelegate->setLastAction(googletexts::loggedIntoGoogle);
        }
        setStatusFlag(googlekeys::isLoggedIn, true);
    } else {
        // The last good contacts stay: an empty list would read as "every contact was deleted"
        // to whoever compares links with it. They are marked as not complete instead.
        m_contactFeed.reset();
        m_lists.setContactListComplete(false);
        setStatusFlag(googlekeys::waitingOnGoogle, false);
        setStatusFlag(googlekeys::isLoggedIn, false);
    }
    if (!m_uiDelegate || !m_uiDelegate->showsContactBrowserRows()) {
        // Without a window that shows them (none at all, as while a download runs headless) the
        // rows would only hold memory; rows of the entries before the fetch would show what the
        // account no longer holds.
        m_lists.setBrowserRows({}, {});
        // setUIDelegate builds the rows later, when a delegate that shows them is set.
        m_browserRowsDeferred = true;
    } else {
        buildContactBrowserRows();
    }
    // When the rows were deferred, the rows passed here are the empty ones just set.
    if (m_uiDelegate)
        m_uiDelegate->setContactArray(m_lists.browserRowsAsBuilt());
    // The counts of the preferences follow the lists the index is made of, whichever window is
    // in front, or none.
    setGoogleUserDefaults();
    m_lists.setGAllIDs();
}

// Builds the rows from the current contact list in its order. Without a UI delegate, progress goes
// to a local BrowserRowsProgress that nothing shows.
void GoogleContactTool::buildContactBrowserRows()
{
    m_browserRowsDeferred = false;
    BrowserRowsProgress unseen;
    BrowserRowsProgress &progress = m_uiDelegate ? *m_uiDelegate : unseen;
    const std::vector<GDataEntryContactPtr> &contacts = m_lists.contacts();
    browserlist::setContactBrowserArray(m_lists, QList(contacts.begin(), contacts.end()), progress);
}

// Deferred rows are built only if the new delegate shows them; setting a null or non-showing
// delegate keeps them deferred.
void GoogleContactTool::setUIDelegate(GoogleContactToolUIDelegate *delegate)
{
    m_uiDelegate = delegate;
    if (m_browserRowsDeferred && m_uiDelegate && m_uiDelegate->showsContactBrowserRows()) {
        buildContactBrowserRows();
        m_uiDelegate->setContactArray(m_lists.browserRowsAsBuilt());
    }
}

// Always marks the group list complete; only setGroupFetchError marks it incomplete.
void GoogleContactTool::setGroupArray(std::vector<GDataEntryContactGroupPtr> groups)
{
    m_lists.setGroups(std::move(groups));
    m_lists.setGroupListComplete(true);
    tlog::write(googletexts::groupsReturned.arg(m_lists.groupCount()));
    if (m_uiDelegate) {
        m_uiDelegate->setGroupArray(m_lists.groups());
        m_uiDelegate->determineGoogleGroupCounts();
    }
}

// Always marks the contact list complete; setContactFeed may correct that right after.
void GoogleContactTool::setContactArray(std::vector<GDataEntryContactPtr> contacts)
{
    m_lists.setContacts(std::move(contacts));
    m_lists.setContactListComplete(true);
    tlog::write(googletexts::contactsReturned.arg(m_lists.contactCount()));
    if (m_uiDelegate)
        m_uiDelegate->refreshView();
}

// With doContacts, the contact fetch is started and its own finish does the UI work: doRefresh
// wins over uiSelector, and with neither, no contact fetch starts. Without doContacts, the
// selector is performed, or else the first view is refreshed.
void GoogleContactTool::groupsFetchFinished(const GDataServiceTicketPtr &ticket,
                                            const GDataFeedPtr &feed)
{
    // Cleared first, so setGroupFeed stores this feed instead of reporting an older error.
    m_groupFetchError.reset();
    setGroupFeed(feed);
    if (ticket->propertyAs<bool>(kDoContacts)) {
        if (ticket->property(kDoRefresh).has_value())
            fetchAllContactsWithUIRefresh(ticket->propertyAs<bool>(kDoRefresh));
        else if (ticket->property(kUISelector).has_value())
            fetchAllContactsWithUISelector(selectorOf(ticket, kUISelector));
        return;
    }
    if (ticket->property(kUISelector).has_value())
        performUISelector(selectorOf(ticket, kUISelector));
    else
        refreshFirstView();
}

void GoogleContactTool::contactsFetchFinished(const GDataServiceTicketPtr &ticket,
                                              const GDataFeedPtr &feed)
{
    m_contactFetchError.reset();
    setContactFeed(feed);
    // The first window opens only once: the flag is cleared so later fetches do not reopen it.
    if (UserDefaults::standard().boolForKey(googlekeys::startMode)) {
        openFirstWindow();
        setStatusFlag(googlekeys::startMode, false);
    }
    // Only a ticket set up with doRefresh true reloads the view and the delegates' pending work.
    if (ticket->propertyAs<bool>(kDoRefresh)) {
        if (m_uiDelegate)
            m_uiDelegate->refreshView();
        if (m_mocDelegate)
            m_mocDelegate->loadPending();
        if (m_dataDelegate)
            m_dataDelegate->loadPending();
    }
    if (ticket->property(kUISelector).has_value())
        performUISelector(selectorOf(ticket, kUISelector));
}

// Clears m_refreshWait so whoever waits on the refetch goes on, then hands the ticket's post step
// to dispatchPostSelector.
void GoogleContactTool::groupsRefetchFinished(const GDataServiceTicketPtr &ticket,
                                              const GDataFeedPtr &feed)
{
    tlog::trace(kClass, QStringLiteral("groupsRefetchTicket:finishedWithFeed:"));
    m_groupFetchError.reset();
    setGroupFeed(feed);
    if (m_dataDelegate)
        m_dataDelegate->refreshGroupData();
    m_refreshWait.clear();
    dispatchPostSelector(selectorOf(ticket, kPostSelector));
}

// Two endings. With a post step, only the contact list changes and the step runs. Without one, the
// feed is stored fully, the completion flag is set, and the data delegate and info panel are told.
void GoogleContactTool::contactsRefetchFinished(const GDataServiceTicketPtr &ticket,
                                                const GDataFeedPtr &feed)
{
    tlog::trace(kClass, QStringLiteral("contactsRefetchTicket:finishedWithFeed:"));
    m_contactFeedWait.clear();
    m_contactFetchError.reset();
    if (m_uiDelegate)
        m_uiDelegate->updateUserInfoWithMessage(googletexts::processingResponses);
    setStatusFlag(googlekeys::googleConnectionFailure, false);
    setStatusFlag(googlekeys::googleAuthenticationFailure, false);

    // An empty step is no step: the refetch then ends as a plain one, so the views are refreshed
    // and the windows polling for its end see it.
    const QString postSelector = selectorOf(ticket, kPostSelector);
    if (!postSelector.isEmpty()) {
        // A null feed with a step pending returns here, before the step runs and with
        // m_refreshWait left as it was.
        if (!feed)
            return;
        // The chained step runs on the new list before any view is refreshed.
        m_contactFeed = feed;
        // Only the list and its completeness change here; rows, UI and preferences stay as they
        // were.
        m_lists.setContacts(typedEntries<GDataEntryContact>(feed));
        m_lists.setContactListComplete(isWholeList(*feed));
        dispatchPostSelector(postSelector);
        return;
    }
    setContactFeed(feed);
    // Cleared only after setContactFeed, so whoever waits sees the new list in place.
    m_refreshWait.clear();
    setStatusFlag(googlekeys::gmRefetchAllContactsComplete, true);
    if (m_dataDelegate)
        m_dataDelegate->refreshContactData();
    if (m_uiDelegate)
        m_uiDelegate->closeUserInfo();
}

// The error is stored first, so that setGroupFeed(nullptr) reports it.
void GoogleContactTool::groupsFetchFailed(const GDataServiceTicketPtr &, const GDataError &error)
{
    setGroupFetchError(error);
    setGroupFeed(nullptr);
    // Any other error has its sheet from storing the feed already.
    if (error.code == kAuthenticationRefused)
        showErrorSheet(error);
    logFetchError(QStringLiteral("groupsFetchTicket:failedWithError:"), error);
}

// setContactFetchError shows the sheet; setContactFeed(nullptr) then keeps the old contacts,
// marked incomplete, and clears the logged-in flags.
void GoogleContactTool::contactsFetchFailed(const GDataServiceTicketPtr &, const GDataError &error)
{
    setContactFetchError(error);
    setContactFeed(nullptr);
    logFetchError(QStringLiteral("contactsFetchTicket:failedWithError:"), error);
}

// The explicit showErrorSheet reports this error and clears the refresh wait; the job of a chained
// step is then closed without running the step.
void GoogleContactTool::groupsRefetchFailed(const GDataServiceTicketPtr &ticket,
                                            const GDataError &error)
{
    setGroupFeed(nullptr);
    setGroupFetchError(error);
    m_refreshWait.clear();
    showErrorSheet(error);
    logFetchError(QStringLiteral("groupsRefetchTicket:failedWithError:"), error);
    endJobOfFailedRefetch(ticket);
}

void GoogleContactTool::contactsRefetchFailed(const GDataServiceTicketPtr &ticket,
                                              const GDataError &error)
{
    logFetchError(QStringLiteral("contactsRefetchTicket:failedWithError:"), error);
    setContactFeed(nullptr);
    setContactFetchError(error);
    // Set even on failure, so whatever polls for the refetch's end sees that it ended.
    setStatusFlag(googlekeys::gmRefetchAllContactsComplete, true);
    m_contactFeedWait.clear();
    // The answer is in, if a failing one: whoever waits for the refetch need not wait longer.
    m_refreshWait.clear();
    endJobOfFailedRefetch(ticket);
}

// A refetch that carried no step has no job to close, so it returns at once.
void GoogleContactTool::endJobOfFailedRefetch(const GDataServiceTicketPtr &ticket)
{
    // The step chained on the refetch would work on lists that are gone, so it is not taken; the
    // job still ends: its progress closes and the window listens for changes again.
    if (selectorOf(ticket, kPostSelector).isEmpty())
        return;
    if (m_uiDelegate)
        m_uiDelegate->closeUserInfo();
    if (m_dataDelegate)
        m_dataDelegate->listenForNotifications();
}

// Passing nullopt only clears the stored error and leaves the list's completeness alone. A 403
// sets the authentication flag and clears m_vormelKCI and m_user. Not-connected sets the
// connection flag. Every other code is logged in full, and its description becomes the status
// message.
void GoogleContactTool::setGroupFetchError(const std::optional<GDataError> &error)
{
    m_groupFetchError = error;
    if (!error)
        return;
    // The groups of the last good fetch stay, marked as not complete.
    m_lists.setGroupListComplete(false);
    const QString op = QStringLiteral("setGroupFetchError:");
    switch (error->code) {
    case kAuthenticationRefused:
        if (m_uiDelegate)
            m_uiDelegate->setStatusMessage(googletexts::authenticationFailureStatus);
        setStatusFlag(googlekeys::googleAuthenticationFailure, true);
        m_vormelKCI.reset();
        m_user.clear();
        break;
    case kGDataErrorNotConnected:
        if (m_uiDelegate)
            m_uiDelegate->setStatusMessage(googletexts::noInternetStatus);
        setStatusFlag(googlekeys::googleConnectionFailure, true);
        break;
    default:
        tlog::value(kClass, op, QStringLiteral("error"), error->description);
        tlog::value(kClass, op, QStringLiteral("[error code]"), error->code);
        tlog::value(kClass, op, QStringLiteral("[error userInfo]"),
                    tlog::describe(error->userInfo));
        if (m_uiDelegate)
            m_uiDelegate->setStatusMessage(error->description);
        break;
    }
}

// Any contact error gets a sheet here; for groups, the sheet comes from setGroupFeed. The contact
// list's completeness is set by setContactFeed.
void GoogleContactTool::setContactFetchError(const std::optional<GDataError> &error)
{
    m_contactFetchError = error;
    if (!error)
        return;
    showErrorSheet(*error);
    tlog::value(kClass, QStringLiteral("setContactFetchError:"),
                QStringLiteral("[mContactFetchError description]"), error->description);
}

// More than 2 contacts on Google and more than 2 persons in the address book open the browser view
// with its groups; otherwise the data mover opens. Worked example: 3 and 3 opens the browser,
// while 3 and 2 opens the mover.
void GoogleContactTool::openFirstWindow()
{
    if (!m_uiDelegate)
        return;
    if (m_lists.contactCount() > 2 && AddressBookTool::personCount() > 2) {
        m_uiDelegate->openBrowserView(this);
        m_uiDelegate->setGroupArray(m_lists.groups());
    } else {
        m_uiDelegate->openDataMover(this);
    }
}

// Offers the selector to the UI, data and moc delegates in that order, stopping at the first that
// performs it. Null delegates are skipped, and if none performs it, nothing happens.
void GoogleContactTool::performUISelector(const QString &selector)
{
    SelectorTarget *const chain[] = {m_uiDelegate, m_dataDelegate, m_mocDelegate};
    for (SelectorTarget *target : chain) {
        if (target && target->performSelector(selector))
            return;
    }
}

// The UI delegate refreshes whenever present; the other delegates do so only when they offer it,
// and only the first such one is used.
void GoogleContactTool::refreshFirstView()
{
    if (m_uiDelegate)
        m_uiDelegate->refreshView();
    else if (m_dataDelegate && m_dataDelegate->offersRefreshView())
        m_dataDelegate->refreshView();
    else if (m_mocDelegate && m_mocDelegate->offersRefreshView())
        m_mocDelegate->refreshView();
}

// Attaches a sheet with one OK button to the active window; the completion does nothing with the
// button chosen.
void GoogleContactTool::showErrorSheet(const GDataError &error)
{
    Prompter::current().beginSheet(
        Prompt{googletexts::errorSheet, error.description, {googletexts::okButton}},
        QApplication::activeWindow(), [](int) {});
}

// Runs modally. Any answer other than the first button terminates the application; the first
// button opens the login panel when a UI delegate exists.
void GoogleContactTool::showAuthenticationAlert()
{
    const int answer =
        Prompter::current().runModal(Prompt{googletexts::authenticationAlert,
                                            googletexts::authenticationAlertText,
                                            {googletexts::submitButton, googletexts::quitButton}});
    if (answer != kAlertFirstButtonReturn) {
        termination::terminateApplication();
        return;
    }
    if (m_uiDelegate)
        m_uiDelegate->openLoginPanel(this);
}

// Logs only the description; the code and user info are logged only by setGroupFetchError's
// default case.
void GoogleContactTool::logFetchError(const QString &op, const GDataError &error)
{
    tlog::value(kClass, op, QStringLiteral("[error description]"), error.description);
}
