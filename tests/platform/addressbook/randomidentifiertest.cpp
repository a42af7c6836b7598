/*
 * Checks that randomidentifier::next gives upper-case random UUID text, and that two threads
 * calling it at once never produce the same identifier.
 */
#include "platform/addressbook/randomidentifier.h"

#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

#include <thread>

TEST(RandomIdentifier, ReadsAsAnUpperCaseRandomUuid)
{
    const QString id = randomidentifier::next();
    const QUuid uuid = QUuid::fromString(id);
    // 36 characters is UUID text without braces: 32 hex digits and four hyphens.
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    EXPECT_EQ(uuid.version(), QUuid::Random);
    EXPECT_EQ(uuid.variant(), QUuid::DCE);
}

TEST(RandomIdentifier, ThreadsMakingThemAtOnceNeverRepeatOne)
{
    constexpr int kEach = 20000;
    QList<QString> made[2];
    std::thread other([&] {
        for (int i = 0; i < kEach; ++i)
            made[1].append(randomidentifier::next());
    });
    for (int i = 0; i < kEach; ++i)
        made[0].append(randomidentifier::next());
    other.join();
    QSet<QString> distinct(made[0].cbegin(), made[0].cend());
    distinct.unite(QSet<QString>(made[1].cbegin(), made[1].cend()));
    // Any repeat, within one thread or across both, leaves fewer than 40000 distinct identifiers.
    EXPECT_EQ(distinct.size(), 2 * kEach);
}
