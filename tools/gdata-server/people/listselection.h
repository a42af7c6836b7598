// What a People list holds: a full list shows the live entries old enough to be indexed (list lag);
// an incremental one (a sync token) every entry changed since the token, tombstones included.
// Shared by the connections and the contact group lists.
#pragma once

#include "tools/gdata-server/account.h"
#include "tools/gdata-server/http/httpmessage.h"
#include "tools/gdata-server/people/listtokens.h"
#include "tools/gdata-server/serveroptions.h"

#include <QJsonObject>
#include <QUrlQuery>

#include <optional>

class ListSelection
{
public:
    // How a kind of list hands out sync tokens: connections on the last page alone and only when
    // asked with requestSyncToken, contact groups on every page, as Google's answers carry one.
    enum class SyncTokens { WhenAsked, Always };

    // The request's page size, page and sync tokens read, or the 400 they get (an expired sync
    // token with the reason EXPIRED_SYNC_TOKEN, a token sent with other parameters than the call
    // that made it). defaultPageSize: the size of a page when the request names none.
    // The list is drawn from the account's collection.
    static std::optional<ListSelection> read(const QUrlQuery &query, const ServerOptions &options,
                                             const Account &account, Account::Collection collection,
                                             const QString &kind, int defaultPageSize,
                                             SyncTokens syncTokens, HttpResponse *refusal);

    // As asked, within the server's page limit option.
    int pageSize() const { return m_pageSize; }
    bool incremental() const { return m_sync.has_value(); }
    int offset() const { return m_page.offset; }
    bool shows(const StoredEntry &stored) const;
    // Names the list a page belongs to, the same for each of its pages: what it shows and in
    // what order depend on nothing else but the account's entries.
    QString listing() const;
    // nextPageToken while entries remain after end; nextSyncToken on every page of a list that
    // always hands one out, else on the last page when one was asked for.
    void addTokens(QJsonObject &answer, size_t end, size_t total) const;

private:
    ListSelection() = default;

    int m_pageSize = 0;
    listtokens::Page m_page;
    std::optional<listtokens::Sync> m_sync;
    bool m_wantsSyncToken = false;
    bool m_syncTokenOnEveryPage = false;
    // What the list's tokens are bound to.
    QString m_pageParameters;
    QString m_syncParameters;
    QString m_email;
    QString m_kind;
    qint64 m_nowMs = 0;
    qint64 m_lagMs = 0;
};
