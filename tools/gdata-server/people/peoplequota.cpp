#include "tools/gdata-server/people/peoplequota.h"

#include "tools/gdata-server/people/googleerror.h"
#include "tools/gdata-server/people/googlequery.h"

#include <QDateTime>
#include <QJsonObject>

namespace {

struct MetricText
{
    const char *metric;
    const char *limit;
};

constexpr MetricText kMetricTexts[] = {
    {"Read requests", "Read requests per minute per user"},
    {"Write requests", "Write requests per minute per user"},
    {"Full sync requests", "Full sync requests per minute per user"},
};

bool isFullSyncFirstPage(const HttpRequest &request)
{
    if (request.method != "GET" || request.url.path() != QLatin1String("/v1/people/me/connections"))
        return false;
    const QUrlQuery query = googlequery::read(request.url);
    return !query.hasQueryItem(QStringLiteral("pageToken")) &&
           !query.hasQueryItem(QStringLiteral("syncToken"));
}

} // namespace

std::optional<HttpResponse> PeopleQuota::take(const QString &email, const HttpRequest &request)
{
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    if (isFullSyncFirstPage(request)) {
        if (auto refused = takeOne(email, Metric::FullSyncFirstPage,
                                   m_options.fullSyncFirstPagesPerMinute, nowMs))
            return refused;
    }
    const bool reads = request.method == "GET";
    return takeOne(email, reads ? Metric::Read : Metric::Write,
                   reads ? m_options.readsPerMinute : m_options.writesPerMinute, nowMs);
}

std::optional<HttpResponse> PeopleQuota::takeOne(const QString &email, Metric metric, int perMinute,
                                                 qint64 nowMs)
{
    if (perMinute <= 0)
        return std::nullopt;
    std::deque<qint64> &counted = m_counted[email + u'|' + QString::number(int(metric))];
    const qint64 windowMs = m_options.quotaWindowMs;
    while (!counted.empty() && counted.front() <= nowMs - windowMs)
        counted.pop_front();
    if (int(counted.size()) < perMinute) {
        counted.push_back(nowMs);
        return std::nullopt;
    }
    const MetricText &text = kMetricTexts[int(metric)];
    HttpResponse refused = googleerror::error(
        429,
        QStringLiteral("Quota exceeded for quota metric '%1' and limit '%2' of service "
                       "'people.googleapis.com' for consumer 'project_number:0'.")
            .arg(QLatin1String(text.metric), QLatin1String(text.limit)),
        QStringLiteral("RATE_LIMIT_EXCEEDED"));
    const qint64 waitMs = counted.front() + windowMs - nowMs;
    refused.setHeader("Retry-After", QByteArray::number(qMax<qint64>(1, (waitMs + 999) / 1000)));
    return refused;
}
