// The tokens of the People face's lists: a page token (where the next page starts, and when the
// list's first page was read) and a sync token (the account, the kind of list and the time after
// which an incremental list reports changes), each opaque to clients. Both are bound to the
// parameters of the call that made them, and written in standard base64 as Google's are, so
// '+', '/' and '=' reach every client that must carry them.
#pragma once

#include <QString>
#include <QUrlQuery>

#include <optional>

namespace listtokens {

// The parameters of a call a token is bound to: all but the tokens named.
QString parametersOf(const QUrlQuery &query, const QStringList &tokens);

struct Page
{
    int offset = 0;
    qint64 startedMs = 0; // the clock when the first page was read
    qint64 newestMs = 0;  // the newest updated time of the list's entries then
    QString parameters;
};

QString pageToken(const Page &page);
// An empty text starts a list now; an unreadable one is none.
std::optional<Page> readPageToken(const QString &text, qint64 nowMs);

struct Sync
{
    qint64 sinceMs = 0;
    qint64 issuedMs = 0;
    QString parameters;
};

QString syncToken(const QString &email, const QString &kind, const Sync &sync);
// None when unreadable, or made for another account or kind of list.
std::optional<Sync> readSyncToken(const QString &text, const QString &email, const QString &kind);

} // namespace listtokens
