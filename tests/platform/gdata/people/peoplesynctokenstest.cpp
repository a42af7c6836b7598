#include "platform/gdata/people/peoplesynctokens.h"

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
    const mode_t previous = ::umask(022);
    const bool stored = tokens.store(QStringLiteral("bob@example.com"),
                                     GDataEntryBase::Kind::Contact, QStringLiteral("token-1"));
    ::umask(previous);
    ASSERT_TRUE(stored);
    ASSERT_TRUE(tokens.held(QStringLiteral("bob@example.com"), GDataEntryBase::Kind::Contact));
    const QFileDevice::Permissions file = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadUser | QFileDevice::WriteUser;
    EXPECT_EQ(QFileInfo(tokens.path()).permissions(), file);
    EXPECT_EQ(QFileInfo(folder).permissions(), file | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

} // namespace
