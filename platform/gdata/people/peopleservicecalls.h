// The calls of the contact service on the People protocol: the same entry, feed, batch and ticket
// objects the layers above know from Atom, made from People requests. Lists follow every page and
// fail whole; batches go through the planners; a write's answer is kept for lists that lag.
#pragma once

#include "platform/gdata/gdataservicegooglecontact.h"
#include "platform/gdata/people/peoplefeedurl.h"
#include "platform/gdata/people/peoplerequest.h"
#include "platform/gdata/people/peoplesynctokens.h"

class PeopleServiceCalls
{
public:
    using FeedFinished = GDataServiceGoogleContact::FeedFinished;
    using EntryFinished = GDataServiceGoogleContact::EntryFinished;
    using Failed = GDataServiceGoogleContact::Failed;

    explicit PeopleServiceCalls(GDataServiceGoogleContact *service)
        : m_service(service)
    {}

    GDataServiceTicketPtr fetchQuery(const GDataQueryContact &query, QObject *delegate,
                                     FeedFinished finished, Failed failed);
    GDataServiceTicketPtr fetchEntry(const QUrl &url, GDataEntryBase::Kind kind, QObject *delegate,
                                     EntryFinished finished, Failed failed);
    GDataServiceTicketPtr batch(const GDataFeed &feed, const QUrl &batchURL, QObject *delegate,
                                FeedFinished finished, Failed failed);
    GDataServiceTicketPtr insert(const GDataEntryBase &entry, const QUrl &feedURL,
                                 QObject *delegate, EntryFinished finished, Failed failed);
    GDataServiceTicketPtr update(const GDataEntryBase &entry, const QUrl &entryURL,
                                 QObject *delegate, EntryFinished finished, Failed failed);
    // An entry's identifier deletes the entry (after the ETag check, when one is given); a photo
    // link deletes the photo, whose ETag Google's photo calls cannot check.
    GDataServiceTicketPtr remove(const QUrl &url, const std::optional<QString> &etag,
                                 QObject *delegate, EntryFinished finished, Failed failed);

    // Where the sync tokens are kept: the user's data folder unless set (tests).
    void setStateFile(const QString &path) { m_syncTokens.setPath(path); }

private:
    struct ListFetch;
    using Reply = std::function<void(const std::optional<GDataError> &, int status,
                                     const QByteArray &body, bool resent)>;

    static QUrlQuery personQuery();
    static QUrlQuery listQuery(const ListFetch &fetch, bool asksSyncToken);
    static QString listPath(GDataEntryBase::Kind kind);
    void fetchChangesPage(const std::shared_ptr<ListFetch> &fetch, const QString &pageToken);
    void startFullList(const std::shared_ptr<ListFetch> &fetch);
    void fetchFullPage(const std::shared_ptr<ListFetch> &fetch, const QString &pageToken);
    void finishFullList(const std::shared_ptr<ListFetch> &fetch, const QString &syncToken);
    // Answers the changes since the query's sync token: the changed persons and the tombstones.
    void finishChanges(const std::shared_ptr<ListFetch> &fetch);
    // The held contact list, when it is current to the token the fetch read the changes since,
    // takes those changes and the token they end with.
    void advanceHeldContacts(const ListFetch &fetch);
    // A feed of the fetch's list with the links of a whole list and its sync token.
    static GDataFeedPtr listFeed(const ListFetch &fetch, int totalResults,
                                 const QString &syncToken);
    // The contact list kept from the last whole list, when the held sync token is still the one
    // it was brought up to date with.
    bool hasHeldContacts(const ListFetch &fetch) const;
    void startFromHeldContacts(const std::shared_ptr<ListFetch> &fetch);
    void finishFromHeldContacts(const std::shared_ptr<ListFetch> &fetch);
    static QUrlQuery metadataQuery();
    QString api() const;
    QString account() const;
    // Sends the call; one that resends only unserved (creates, updates) is never sent again once
    // the server may have served it.
    void send(const GDataServiceTicketPtr &ticket, const PeopleRequest &request,
              bool resendOnlyUnserved, Reply reply, bool waitsOutQuota = true);
    // Fails the ticket on the event loop, as every call answers; returns it.
    GDataServiceTicketPtr failLater(const GDataServiceTicketPtr &ticket, QObject *delegate,
                                    Failed failed, const GDataError &error);
    GDataServiceTicketPtr singleEntryBatch(const GDataEntryBase &entry, const QString &operation,
                                           QObject *delegate, EntryFinished finished,
                                           Failed failed);
    void sendUpdate(const GDataServiceTicketPtr &ticket, const PeopleRequest &request,
                    const QString &resourceName, Reply reply);
    GDataServiceTicketPtr updatePhoto(const GDataEntryBase &entry, const QString &resourceName,
                                      QObject *delegate, EntryFinished finished, Failed failed);
    Reply personReply(const GDataServiceTicketPtr &ticket, QObject *delegate,
                      const PeopleProjection &projection, EntryFinished finished, Failed failed);
    void keepResults(const GDataFeed &result);

    // The last whole contact list of each account, as the compressed bodies of its pages and of
    // the pages of changes read since, in order, and the sync token it is current to: Google's
    // quota on the first pages of full lists can be met by reading only the changes since then.
    struct HeldContacts
    {
        QString feedURL;
        QString token;
        std::vector<QByteArray> pages;
        std::vector<QByteArray> changes;
    };

    GDataServiceGoogleContact *m_service;
    PeopleSyncTokens m_syncTokens;
    QHash<QString, HeldContacts> m_heldContacts;
};
