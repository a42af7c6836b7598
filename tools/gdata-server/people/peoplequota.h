// Google's per-user quotas on the People face, each a count per minute (the window an option may
// shorten) set by an option (0: no limit): read requests, write requests, and the first pages of
// full connection lists, which Google charges extra. A request beyond one gets 429
// RESOURCE_EXHAUSTED with Google's quota message and a Retry-After of the seconds until the oldest
// counted request leaves the minute.
#pragma once

#include "tools/gdata-server/http/httpmessage.h"
#include "tools/gdata-server/serveroptions.h"

#include <QHash>
#include <QString>

#include <deque>
#include <optional>

class PeopleQuota
{
public:
    explicit PeopleQuota(const ServerOptions &options)
        : m_options(options)
    {}

    // Counts the request of the account; the 429 when it goes over a quota.
    std::optional<HttpResponse> take(const QString &email, const HttpRequest &request);

private:
    enum class Metric { Read, Write, FullSyncFirstPage };

    std::optional<HttpResponse> takeOne(const QString &email, Metric metric, int perMinute,
                                        qint64 nowMs);

    const ServerOptions &m_options;
    // The times of the counted requests within the window, by account and metric.
    QHash<QString, std::deque<qint64>> m_counted;
};
