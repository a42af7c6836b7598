#include "tools/gdata-server/people/listselection.h"

#include "tools/gdata-server/people/googleerror.h"

#include <QDateTime>

namespace {

constexpr int kMostPageSize = 1000;
// The server's updated times run at most this far ahead of the clock (ServerState::nextUpdated);
// there, writes share the last time.
constexpr qint64 kMostAheadMs = 1000;

const QString kPageToken = QStringLiteral("pageToken");
const QString kSyncToken = QStringLiteral("syncToken");

qint64 newestUpdated(const std::vector<StoredEntry> &entries)
{
    qint64 newest = 0;
    for (const StoredEntry &stored : entries)
        newest = qMax(newest, stored.entry->updatedDate().toMSecsSinceEpoch());
    return newest;
}

HttpResponse otherParameters()
{
    return googleerror::error(400, QStringLiteral("Parameters of a call with a page or sync token "
                                                  "must match the call that made the token."));
}

} // namespace

std::optional<ListSelection>
ListSelection::read(const QUrlQuery &query, const ServerOptions &options, const Account &account,
                    Account::Collection collection, const QString &kind, int defaultPageSize,
                    SyncTokens syncTokens, HttpResponse *refusal)
{
    const QString email = account.email();
    ListSelection selection;
    bool ok = true;
    const QString sizeText = query.queryItemValue("pageSize");
    selection.m_pageSize = sizeText.isEmpty() ? 0 : sizeText.toInt(&ok);
    if (!ok || selection.m_pageSize < 0 || selection.m_pageSize > kMostPageSize) {
        *refusal = googleerror::error(400, QStringLiteral("pageSize must be between 1 and 1000."));
        return std::nullopt;
    }
    if (selection.m_pageSize == 0)
        selection.m_pageSize = defaultPageSize;
    if (options.peoplePageLimit > 0)
        selection.m_pageSize = qMin(selection.m_pageSize, options.peoplePageLimit);
    selection.m_email = email;
    selection.m_kind = kind;
    selection.m_nowMs = QDateTime::currentMSecsSinceEpoch();
    selection.m_lagMs = qMax(0, options.listLagMs);
    selection.m_pageParameters = listtokens::parametersOf(query, {kPageToken});
    selection.m_syncParameters = listtokens::parametersOf(query, {kPageToken, kSyncToken});
    const QString pageText = query.queryItemValue(kPageToken, QUrl::FullyDecoded);
    const auto page = listtokens::readPageToken(pageText, selection.m_nowMs);
    if (!page) {
        *refusal = googleerror::error(400, QStringLiteral("Invalid pageToken."));
        return std::nullopt;
    }
    if (!pageText.isEmpty() && page->parameters != selection.m_pageParameters) {
        *refusal = otherParameters();
        return std::nullopt;
    }
    selection.m_page = *page;
    if (pageText.isEmpty())
        selection.m_page.newestMs = newestUpdated(account.entries(collection));
    selection.m_syncTokenOnEveryPage = syncTokens == SyncTokens::Always;
    selection.m_wantsSyncToken = selection.m_syncTokenOnEveryPage ||
                                 query.queryItemValue("requestSyncToken") == QLatin1String("true");
    const QString syncText = query.queryItemValue(kSyncToken, QUrl::FullyDecoded);
    if (syncText.isEmpty())
        return selection;
    const auto sync = listtokens::readSyncToken(syncText, email, kind);
    if (!sync) {
        *refusal = googleerror::error(400, QStringLiteral("Invalid sync token."));
        return std::nullopt;
    }
    if (sync->parameters != selection.m_syncParameters) {
        *refusal = otherParameters();
        return std::nullopt;
    }
    if (sync->issuedMs < selection.m_nowMs - options.syncTokenLifetimeSeconds * 1000 ||
        sync->issuedMs < options.syncTokensValidFromMs) {
        *refusal = googleerror::error(400,
                                      QStringLiteral("Sync token is expired. Clear local cache "
                                                     "and retry call without the sync token."),
                                      QStringLiteral("EXPIRED_SYNC_TOKEN"),
                                      QStringLiteral("FAILED_PRECONDITION"));
        return std::nullopt;
    }
    selection.m_sync = sync;
    return selection;
}

bool ListSelection::shows(const StoredEntry &stored) const
{
    const qint64 updated = stored.entry->updatedDate().toMSecsSinceEpoch();
    // Writes younger than the lag are not indexed yet, in either kind of list.
    if (m_lagMs > 0 && updated > m_page.startedMs - m_lagMs)
        return false;
    if (m_sync)
        return updated > m_sync->sinceMs;
    return !stored.entry->isDeleted();
}

QString ListSelection::listing() const
{
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(m_kind, m_email)
        .arg(m_page.startedMs)
        .arg(m_lagMs)
        .arg(m_pageParameters);
}

void ListSelection::addTokens(QJsonObject &answer, size_t end, size_t total) const
{
    const bool last = end >= total;
    if (!last)
        answer.insert("nextPageToken", listtokens::pageToken({int(end), m_page.startedMs,
                                                              m_page.newestMs, m_pageParameters}));
    if (!m_wantsSyncToken || (!last && !m_syncTokenOnEveryPage))
        return;
    // The next incremental list reports the entries updated after the newest time this list could
    // show, so what it costs does not hang on how far the server's times ran ahead of the clock:
    // the newest time of the entries when the first page was read, or the start less the lag,
    // which hid the younger ones. Writes made since are dated after every time handed out before,
    // but for one in the same millisecond as a time a full second ahead, which shares it.
    const qint64 reach =
        m_lagMs > 0 ? m_page.startedMs - m_lagMs : m_page.startedMs + kMostAheadMs - 1;
    answer.insert("nextSyncToken",
                  listtokens::syncToken(m_email, m_kind,
                                        {qMin(m_page.newestMs, reach), m_nowMs, m_syncParameters}));
}
