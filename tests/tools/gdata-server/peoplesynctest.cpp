// The People face's sync tokens: incremental lists of what changed since a token, tombstones in
// them alone, and tokens that expire.

#include "tests/tools/gdata-server/peopleserverfixture.h"

#include <QSet>
#include <QThread>

#include <functional>

namespace {

// Percent-encodes a token before it goes into a query string, so any reserved characters in it
// reach the server as part of the value instead of splitting or ending the parameter.
QString encoded(const QString &token)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(token));
}

// Holds what one walk over every page of a list returned. On a refusal, names keeps whatever
// earlier pages brought, and status and reason describe the refusal.
struct Listed
{
    QStringList names;   // resource names, in order
    QStringList deleted; // those that are tombstones
    QString syncToken;
    // Status of the last page fetched; it stays 0 only if no page was ever requested.
    int status = 0;
    QString reason; // the ErrorInfo reason of a refusal
};

class PeopleSyncTest : public PeopleServerTest
{
protected:
    // Every page of a list from its path and query, followed to its end; betweenPages runs once
    // the first page is in.
    Listed listAll(const QString &pathAndQuery, const char *items,
                   const std::function<void()> &betweenPages = {})
    {
        Listed listed;
        QString pageToken;
        // At most 20 pages are followed. With pageSize=1, a list of more than 20 items would end
        // as "never ended" even if the server pages correctly.
        for (int pages = 0; pages < 20; ++pages) {
            const JsonReply page = call(
                "GET", pathAndQuery +
                           (pageToken.isEmpty() ? QString() : "&pageToken=" + encoded(pageToken)));
            listed.status = page.status;
            if (page.status != 200) {
                // Reads error.details[0].reason. When the reply carries no detail, this yields an
                // empty string, which is what the foreign-token case below expects.
                listed.reason = page.body.value("error")
                                    .toObject()
                                    .value("details")
                                    .toArray()
                                    .at(0)
                                    .toObject()
                                    .value("reason")
                                    .toString();
                return listed;
            }
            // The items argument names the array key, "connections" or "contactGroups". Tombstones
            // are counted in names too, so deleted is always a subset of names in the same order.
            for (const QJsonValue &value : page.body.value(QLatin1String(items)).toArray()) {
                const QJsonObject item = value.toObject();
                listed.names.append(item.value("resourceName").toString());
                if (item.value("metadata").toObject().value("deleted").toBool())
                    listed.deleted.append(item.value("resourceName").toString());
            }
            // An empty or missing nextPageToken ends the walk after this page.
            pageToken = page.body.value("nextPageToken").toString();
            // Runs after the first page is read and before the next one is requested, so a write
            // made here lands in the middle of the list.
            if (pages == 0 && betweenPages)
                betweenPages();
            // A connections list hands its sync token out with the last page alone; a group
            // list with every page, as Google's answers do.
            if (QLatin1String(items) == QLatin1String("connections"))
                EXPECT_TRUE(pageToken.isEmpty() || !page.body.contains("nextSyncToken"));
            else
                EXPECT_FALSE(page.body.value("nextSyncToken").toString().isEmpty())
                    << "page " << pages + 1;
            // The sync token is taken from the last page only, whatever earlier pages held.
            if (pageToken.isEmpty()) {
                listed.syncToken = page.body.value("nextSyncToken").toString();
                return listed;
            }
        }
        ADD_FAILURE() << "the list never ended";
        return listed;
    }

    // pageSize=1 puts each person on a page of their own. This exercises paging and the rule that
    // a connections token comes with the last page.
    Listed people(const QString &extra)
    {
        return listAll("/v1/people/me/connections?personFields=names&pageSize=1" + extra,
                       "connections");
    }
};

TEST_F(PeopleSyncTest, IncrementalLists_HoldTheChangesSinceTheTokenWithTombstones)
{
    const QString anna = createPerson(named("Anna"));
    const QString ben = createPerson(named("Ben"));
    const Listed full = people("&requestSyncToken=true");
    EXPECT_EQ(full.names, QStringList({anna, ben}));
    ASSERT_FALSE(full.syncToken.isEmpty());
    // Without requestSyncToken=true, no token is handed out.
    EXPECT_TRUE(people({}).syncToken.isEmpty()); // only when asked for

    QThread::msleep(5);
    QJsonObject change = named("Anna 2");
    // The update sends the current etag, read fresh from a get, along with the new name.
    change.insert("etag", getPerson(anna).body.value("etag"));
    ASSERT_EQ(
        call("PATCH", "/v1/" + anna + ":updateContact?updatePersonFields=names", change).status,
        200);
    ASSERT_EQ(call("DELETE", "/v1/" + ben + ":deleteContact").status, 200);
    const QString carl = createPerson(named("Carl"));

    const Listed changes = people("&requestSyncToken=true&syncToken=" + encoded(full.syncToken));
    ASSERT_EQ(changes.status, 200);
    // Updated, deleted and created people all appear: Anna by her update, Ben as a tombstone, and
    // Carl as new.
    EXPECT_EQ(changes.names, QStringList({anna, ben, carl}));
    EXPECT_EQ(changes.deleted, QStringList({ben}));
    ASSERT_FALSE(changes.syncToken.isEmpty());
    // A full list never shows a tombstone.
    EXPECT_EQ(people({}).names, QStringList({anna, carl}));

    QThread::msleep(5);
    // Nothing was written since the second token, so the list is empty but still hands out a
    // token.
    const Listed nothing = people("&requestSyncToken=true&syncToken=" + encoded(changes.syncToken));
    EXPECT_EQ(nothing.status, 200);
    EXPECT_TRUE(nothing.names.isEmpty());
    EXPECT_FALSE(nothing.syncToken.isEmpty());
}

// A burst of writes runs the server's times ahead of the clock: a token taken just after it must
// not report the burst again, and must still report every write made after the list began.
TEST_F(PeopleSyncTest, TokenTakenRightAfterABurst_ReportsEachLaterChangeAndNothingElse)
{
    // Fewer writes than a second's worth of milliseconds: none shares a time.
    for (int batch = 0; batch < 4; ++batch) {
        // Four batches of 200 make 800 creates, below the 1000 distinct milliseconds of a second.
        QJsonArray contacts;
        for (int i = 0; i < 200; ++i)
            contacts.append(QJsonObject{{"contactPerson", named(QStringLiteral("P%1").arg(i))}});
        ASSERT_EQ(call("POST", "/v1/people:batchCreateContacts",
                       {{"contacts", contacts}, {"readMask", "names"}})
                      .status,
                  200);
    }
    // With 300 per page, the 801 or more people span three pages, so betweenPages fires while
    // pages remain.
    const QString query = "/v1/people/me/connections?personFields=names&pageSize=300";
    QString changed;
    const Listed full = listAll(query + "&requestSyncToken=true", "connections",
                                [&] { changed = createPerson(named("Between the pages")); });
    // At least 800: the write made between the pages may or may not show in this list.
    ASSERT_GE(full.names.size(), 800);
    const QString late = createPerson(named("After the list"));

    const Listed changes = listAll(
        query + "&requestSyncToken=true&syncToken=" + encoded(full.syncToken), "connections");
    ASSERT_EQ(changes.status, 200);
    // Compared as sets because the order is not checked. None of the 800 burst writes may come
    // back, only the two later ones.
    EXPECT_EQ(QSet<QString>(changes.names.begin(), changes.names.end()),
              QSet<QString>({changed, late}));
    const Listed nothing = listAll(
        query + "&requestSyncToken=true&syncToken=" + encoded(changes.syncToken), "connections");
    EXPECT_TRUE(nothing.names.isEmpty());
}

TEST_F(PeopleSyncTest, SyncTokens_ExpiredOrForeignAreRefused)
{
    createPerson(named("Anna"));
    const QString groupToken =
        listAll("/v1/contactGroups?groupFields=name&pageSize=1", "contactGroups").syncToken;
    // One refusal case. lifetimeSeconds is set after the token is issued, groupsToken swaps in a
    // contactGroups token, and reason is the expected ErrorInfo reason.
    struct Case
    {
        const char *label;
        bool expireAll;
        qint64 lifetimeSeconds;
        bool groupsToken;
        int expected;
        const char *reason;
    };
    const Case cases[] = {
        {"fresh", false, 3600, false, 200, ""},
        {"all expired", true, 3600, false, 400, "EXPIRED_SYNC_TOKEN"},
        {"older than the lifetime", false, 0, false, 400, "EXPIRED_SYNC_TOKEN"},
        {"of the group list", false, 3600, true, 400, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Each token is issued under an hour's lifetime, and the lifetime is changed only before
        // it is used. A lifetime of 0 makes any token older than zero seconds expire, and the
        // pause below gives it that age.
        server.setOptions({{"syncTokenLifetimeSeconds", 3600}});
        const QString token =
            c.groupsToken ? groupToken : people("&requestSyncToken=true").syncToken;
        server.setOptions({{"syncTokenLifetimeSeconds", c.lifetimeSeconds}});
        if (c.expireAll)
            server.expireSyncTokens();
        QThread::msleep(5);
        const Listed listed = people("&requestSyncToken=true&syncToken=" + encoded(token));
        EXPECT_EQ(listed.status, c.expected);
        EXPECT_EQ(listed.reason, QLatin1String(c.reason));
    }
}

// The token of a group list's first page serves as well as its last one's: the changes since
// the list began.
TEST_F(PeopleSyncTest, GroupLists_HandOutASyncTokenWithTheirFirstPage)
{
    // Two groups plus myContacts make more than one page at pageSize=1.
    for (const char *name : {"Club", "Choir"})
        call("POST", "/v1/contactGroups", {{"contactGroup", QJsonObject{{"name", name}}}});
    const JsonReply first = call("GET", "/v1/contactGroups?pageSize=1");
    ASSERT_EQ(first.status, 200);
    ASSERT_FALSE(first.body.value("nextPageToken").toString().isEmpty());
    // Taken from the first page while a next page still exists.
    const QString token = first.body.value("nextSyncToken").toString();
    ASSERT_FALSE(token.isEmpty());
    QThread::msleep(5);
    const QString band =
        call("POST", "/v1/contactGroups", {{"contactGroup", QJsonObject{{"name", "Band"}}}})
            .body.value("resourceName")
            .toString();
    const Listed changes =
        listAll("/v1/contactGroups?pageSize=1&syncToken=" + encoded(token), "contactGroups");
    ASSERT_EQ(changes.status, 200);
    // Only the group created after the token shows up, not Club, Choir or myContacts.
    EXPECT_EQ(changes.names, QStringList({band}));
}

TEST_F(PeopleSyncTest, GroupLists_ReportDeletedGroupsIncrementallyAlone)
{
    const JsonReply made =
        call("POST", "/v1/contactGroups", {{"contactGroup", QJsonObject{{"name", "Club"}}}});
    const QString club = made.body.value("resourceName").toString();
    const Listed full = listAll("/v1/contactGroups?pageSize=1", "contactGroups");
    // myContacts and the club, each on its own page.
    EXPECT_EQ(full.names.size(), 2); // myContacts and the club
    EXPECT_TRUE(full.deleted.isEmpty());
    QThread::msleep(5);
    ASSERT_EQ(call("DELETE", "/v1/" + club).status, 200);
    const Listed changes = listAll(
        "/v1/contactGroups?pageSize=1&syncToken=" + encoded(full.syncToken), "contactGroups");
    // The tombstone is listed both as a name and as deleted.
    EXPECT_EQ(changes.names, QStringList({club}));
    EXPECT_EQ(changes.deleted, QStringList({club}));
    // The full list drops the deleted club, leaving myContacts alone.
    EXPECT_EQ(listAll("/v1/contactGroups?pageSize=1", "contactGroups").names.size(), 1);
}

} // namespace
