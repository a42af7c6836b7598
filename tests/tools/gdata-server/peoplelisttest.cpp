// The People face's contact lists read a page at a time: every contact once, in the order asked,
// and the pages after a write show the list as it is then.

#include "tests/tools/gdata-server/peopleserverfixture.h"

#include <functional>

namespace {

class PeopleListTest : public PeopleServerTest
{
protected:
    // The resource names of every page of the list, in order.
    QStringList listAll(const QString &query, int pageSize,
                        const std::function<void()> &afterFirstPage = {})
    {
        QStringList names;
        QString pageToken;
        for (int pages = 0; pages < 50; ++pages) {
            const JsonReply page = call(
                "GET", QStringLiteral("/v1/people/me/connections?personFields=names&"
                                      "pageSize=%1%2%3")
                           .arg(pageSize)
                           .arg(query)
                           .arg(pageToken.isEmpty()
                                    ? QString()
                                    : "&pageToken=" +
                                          QString::fromLatin1(QUrl::toPercentEncoding(pageToken))));
            EXPECT_EQ(page.status, 200);
            if (page.status != 200)
                return names;
            for (const QJsonValue &person : page.body.value("connections").toArray())
                names.append(person.toObject().value("resourceName").toString());
            pageToken = page.body.value("nextPageToken").toString();
            if (pages == 0 && afterFirstPage)
                afterFirstPage();
            if (pageToken.isEmpty())
                return names;
        }
        ADD_FAILURE() << "the list never ended";
        return names;
    }

    // Made in this order, so each is changed after the one before.
    QStringList makePeople(const std::vector<std::pair<const char *, const char *>> &names)
    {
        QStringList made;
        for (const auto &[given, family] : names)
            made.append(createPerson({{"names", QJsonArray{QJsonObject{{"givenName", given},
                                                                       {"familyName", family}}}}}));
        return made;
    }
};

TEST_F(PeopleListTest, Pages_HoldEveryContactOnceInTheOrderAsked)
{
    const QStringList made = makePeople(
        {{"Dora", "Berg"}, {"Anna", "Eklund"}, {"Emil", "Alm"}, {"Carl", "Dahl"}, {"Ben", "Cruz"}});
    // The sort orders as the reference defines them: by when a contact changed, oldest or newest
    // first, or by first or last name.
    struct Case
    {
        const char *query;
        QList<int> order; // indices into made
    };
    const Case cases[] = {
        {"", {0, 1, 2, 3, 4}},
        {"&sortOrder=LAST_MODIFIED_ASCENDING", {0, 1, 2, 3, 4}},
        {"&sortOrder=LAST_MODIFIED_DESCENDING", {4, 3, 2, 1, 0}},
        {"&sortOrder=FIRST_NAME_ASCENDING", {1, 4, 3, 0, 2}},
        {"&sortOrder=LAST_NAME_ASCENDING", {2, 0, 4, 3, 1}},
    };
    for (const Case &c : cases) {
        QStringList expected;
        for (int index : c.order)
            expected.append(made.at(index));
        for (int pageSize : {1, 2, 3, 5, 100}) {
            SCOPED_TRACE(
                QStringLiteral("%1 by %2").arg(QLatin1String(c.query)).arg(pageSize).toStdString());
            EXPECT_EQ(listAll(QLatin1String(c.query), pageSize), expected);
        }
    }
}

TEST_F(PeopleListTest, PagesAfterAWrite_ShowTheListAsItIsThen)
{
    const QStringList made =
        makePeople({{"Anna", "A"}, {"Ben", "B"}, {"Carl", "C"}, {"Dora", "D"}, {"Emil", "E"}});
    QString late;
    const QStringList withTheNewOne = listAll({}, 2, [&] { late = createPerson(named("Fay")); });
    EXPECT_EQ(withTheNewOne, made + QStringList{late});
    const QStringList withoutTheDeletedOne = listAll({}, 2, [&] {
        ASSERT_EQ(call("DELETE", "/v1/" + made.at(4) + ":deleteContact").status, 200);
    });
    EXPECT_EQ(withoutTheDeletedOne, made.mid(0, 4) + QStringList{late});
}

} // namespace
