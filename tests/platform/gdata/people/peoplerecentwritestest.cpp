// The copies of recent writes that a lagging list is mended with: a process writing without
// listing keeps no more than a full account's worth of them.

#include "platform/gdata/people/peoplerecentwrites.h"
#include "platform/gdata/people/peoplereader.h"
#include "tests/platform/gdata/people/peopletestjson.h"

#include <set>

namespace {

const QString kAccount = QStringLiteral("bob@example.com");

GDataEntryContactPtr person(int number)
{
    const QJsonObject source{{"type", "CONTACT"}, {"updateTime", "2026-01-02T03:04:05Z"}};
    const QJsonObject json{{"resourceName", QStringLiteral("people/c%1").arg(number)},
                           {"etag", QStringLiteral("e%1").arg(number)},
                           {"metadata", QJsonObject{{"sources", QJsonArray{source}}}}};
    auto entry = peoplereader::contactFromPerson(json, kTestAPI, PeopleProjection::full());
    EXPECT_TRUE(entry.has_value());
    return entry.value_or(std::make_shared<GDataEntryContact>());
}

// The identifiers an empty list shows once the kept writes are applied.
std::set<QString> appliedToEmptyList()
{
    std::vector<GDataEntryPtr> entries;
    peoplerecentwrites::applyToList(kAccount, GDataEntryBase::Kind::Contact, kTestAPI,
                                    PeopleProjection::full(), entries);
    std::set<QString> identifiers;
    for (const GDataEntryPtr &entry : entries)
        identifiers.insert(entry->identifier());
    return identifiers;
}

class PeopleRecentWritesTest : public ::testing::Test
{
protected:
    void SetUp() override { peoplerecentwrites::forgetAll(); }
    void TearDown() override { peoplerecentwrites::forgetAll(); }
};

TEST_F(PeopleRecentWritesTest, MoreWritesThanAFullAccount_TheOldestEndAndARewrittenOneStays)
{
    const int most = int(peoplerecentwrites::kMostKept);
    std::vector<GDataEntryContactPtr> written;
    for (int i = 0; i < most + 3; ++i)
        written.push_back(person(i));
    // The first is written again late, so it is among the newest when the most is passed.
    for (int i = 0; i < most - 1; ++i)
        peoplerecentwrites::keepWritten(kAccount, *written[size_t(i)]);
    peoplerecentwrites::keepWritten(kAccount, *written[0]);
    for (int i = most - 1; i < most + 3; ++i)
        peoplerecentwrites::keepWritten(kAccount, *written[size_t(i)]);

    const std::set<QString> shown = appliedToEmptyList();
    EXPECT_EQ(shown.size(), peoplerecentwrites::kMostKept);
    EXPECT_TRUE(shown.count(written[0]->identifier()));
    for (int i = 1; i <= 3; ++i)
        EXPECT_FALSE(shown.count(written[size_t(i)]->identifier())) << i;
    EXPECT_TRUE(shown.count(written[4]->identifier()));
    EXPECT_TRUE(shown.count(written.back()->identifier()));
}

TEST_F(PeopleRecentWritesTest, DeletionsCountTowardTheMostKept)
{
    const int most = int(peoplerecentwrites::kMostKept);
    const GDataEntryContactPtr first = person(0);
    peoplerecentwrites::keepWritten(kAccount, *first);
    for (int i = 1; i <= most; ++i)
        peoplerecentwrites::keepDeleted(kAccount, GDataEntryBase::Kind::Contact,
                                        identifierOf("people/gone") + QString::number(i));
    EXPECT_TRUE(appliedToEmptyList().empty());
}

} // namespace
