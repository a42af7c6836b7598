// The People face's per-user quotas: reads, writes and the first pages of full connection lists,
// each a count per minute, answered beyond it as Google answers: 429 RESOURCE_EXHAUSTED with its
// quota message and a Retry-After.

#include "tests/tools/gdata-server/peopleserverfixture.h"

namespace {

using PeopleQuotaTest = PeopleServerTest;

TEST_F(PeopleQuotaTest, RequestsBeyondAQuotaPerMinuteAreRefusedWithRetryAfter)
{
    const QString anna = createPerson(named("Anna"));
    const QString firstPage = "/v1/people/me/connections?personFields=names&pageSize=1";
    struct Request
    {
        QByteArray method;
        QString pathAndQuery;
        QJsonObject body;
    };
    struct Case
    {
        const char *option;
        Request counted;   // sent as often as the quota allows, then once more
        Request uncounted; // not counted by that quota: still answered
        const char *metric;
    };
    const Case cases[] = {
        {"readsPerMinute",
         {"GET", "/v1/" + anna + "?personFields=names", {}},
         {"POST", "/v1/contactGroups", {{"contactGroup", QJsonObject{{"name", "Club"}}}}},
         "Read requests"},
        {"writesPerMinute",
         {"POST", "/v1/people:createContact", named("Ben")},
         {"GET", "/v1/" + anna + "?personFields=names", {}},
         "Write requests"},
        {"fullSyncFirstPagesPerMinute",
         {"GET", firstPage, {}},
         {"GET", "/v1/" + anna + "?personFields=names", {}},
         "Full sync requests"},
    };
    const int allowed = 3;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.option);
        QJsonObject options{
            {"readsPerMinute", 0}, {"writesPerMinute", 0}, {"fullSyncFirstPagesPerMinute", 0}};
        options.insert(QLatin1String(c.option), allowed);
        server.setOptions(options);
        for (int i = 0; i < allowed; ++i) {
            const JsonReply reply = call(c.counted.method, c.counted.pathAndQuery, c.counted.body);
            EXPECT_LT(reply.status, 300) << i;
        }
        const JsonReply refused = call(c.counted.method, c.counted.pathAndQuery, c.counted.body);
        EXPECT_EQ(refused.status, 429);
        EXPECT_EQ(refused.errorStatus(), "RESOURCE_EXHAUSTED");
        EXPECT_TRUE(refused.body.value("error").toObject().value("message").toString().startsWith(
            QStringLiteral("Quota exceeded for quota metric '%1'").arg(QLatin1String(c.metric))));
        const int retryAfter = refused.headers.value("retry-after").toInt();
        EXPECT_GE(retryAfter, 1);
        EXPECT_LE(retryAfter, 60);
        EXPECT_LT(call(c.uncounted.method, c.uncounted.pathAndQuery, c.uncounted.body).status, 300);
    }
}

TEST_F(PeopleQuotaTest, LaterPagesOfAFullListAreNoFirstPages)
{
    for (const char *name : {"Anna", "Ben", "Carl"})
        createPerson(named(QLatin1String(name)));
    server.setOptions({{"fullSyncFirstPagesPerMinute", 1}});
    const QString first = "/v1/people/me/connections?personFields=names&pageSize=1";
    JsonReply page = call("GET", first);
    ASSERT_EQ(page.status, 200);
    for (int pages = 1; page.body.contains("nextPageToken"); ++pages) {
        ASSERT_LT(pages, 5);
        page = call("GET", first + "&pageToken=" +
                               QString::fromLatin1(QUrl::toPercentEncoding(
                                   page.body.value("nextPageToken").toString())));
        ASSERT_EQ(page.status, 200);
    }
    EXPECT_EQ(call("GET", first).status, 429);
}

} // namespace
