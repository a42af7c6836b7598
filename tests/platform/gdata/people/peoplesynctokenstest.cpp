/*
 * Checks how PeopleSyncTokens saves its file after setPath, using store to write and held and path
 * to read back. One case stores a token under a umask of 022 and then checks the modes of the file
 * and its folder. The other case fills a small disk and then expects a store to fail while every
 * token stored earlier can still be read.
 */
#include "platform/gdata/people/peoplesynctokens.h"
#include "tests/support/nearlyfullfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(PeopleSyncTokens, TheFileAndItsFolderAreTheUsersAloneWhateverTheUmask)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("state"));
    PeopleSyncTokens tokens;
    tokens.setPath(folder + QStringLiteral("/people-sync-tokens.json"));
    // A umask of 022 keeps read and execute for group and others, so any group or other bit seen
    // below must come from store itself; the old mask is restored straight after.
    const mode_t previous = ::umask(022);
    const bool stored = tokens.store(QStringLiteral("bob@example.com"),
                                     GDataEntryBase::Kind::Contact, QStringLiteral("token-1"));
    ::umask(previous);
    ASSERT_TRUE(stored);
    ASSERT_TRUE(tokens.held(QStringLiteral("bob@example.com"), GDataEntryBase::Kind::Contact));
    const QFileDevice::Permissions file = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser;
    EXPECT_EQ(QFileInfo(tokens.path()).permissions(), file);
    // The folder needs owner execute as well, or it could not be entered; group and others get no
    // bits on either.
    EXPECT_EQ(QFileInfo(folder).permissions(), file | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

TEST(PeopleSyncTokens, OnANearlyFullDiskTheTokensHeldStayAndTheWriteIsReported)
{
    NearlyFullFolder disk;
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.skipReason());
    PeopleSyncTokens tokens;
    tokens.setPath(QDir(disk.path()).filePath(QStringLiteral("people-sync-tokens.json")));
    // Accounts enough that the file needs more than what is left.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(tokens.store(QStringLiteral("account%1@example.com").arg(i),
                                 GDataEntryBase::Kind::Contact,
                                 QStringLiteral("token-%1-").arg(i) + QString(80, u'x')));
    // About 4096 bytes are left free, fewer than the 40 tokens of roughly 90 characters each need
    // once written together.
    ASSERT_TRUE(disk.fillUntilFree(4096));

    EXPECT_FALSE(tokens.store(QStringLiteral("account0@example.com"),
                              GDataEntryBase::Kind::ContactGroup, QStringLiteral("group-token")));

    // Each token stored before the failed write must still come back from held, unchanged.
    for (int i = 0; i < 40; ++i) {
        const auto held = tokens.held(QStringLiteral("account%1@example.com").arg(i),
                                      GDataEntryBase::Kind::Contact);
        ASSERT_TRUE(held) << i;
        EXPECT_EQ(held->token, QStringLiteral("token-%1-").arg(i) + QString(80, u'x'));
    }
}

} // namespace
