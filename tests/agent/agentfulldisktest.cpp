// The agent's pending work on a nearly full disk: what neither Google nor the pending files took is
// not taken as done, so that a later start with room pushes it.
#include "tests/agent/agenttest.h"
#include "tests/support/nearlyfullfolder.h"

#include "agent/agentkeys.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/entries/contactaccessors.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pushkeys.h"
#include "platform/addressbook/addressbook.h"
#include "platform/gdata/entries/gdataentrycontact.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

class AgentFullDiskTest : public AgentTest
{
protected:
    // The address book identifiers the contacts on the server carry, tombstones left out.
    QStringList serverABIDs()
    {
        QStringList ids;
        const GDataFeedPtr feed = server.entries(kAccount, GDataEntryBase::Kind::Contact);
        if (!feed)
            return ids;
        for (const GDataEntryPtr &entry : feed->entries()) {
            const auto contact = std::dynamic_pointer_cast<GDataEntryContact>(entry);
            if (contact && !contact->isDeleted())
                ids << tolvane::tolvaneABID(*contact);
        }
        return ids;
    }
};

} // namespace

// Logged out, 300 new people wait: the push and then the quit cannot write them with 4 KB free.
TEST_F(AgentFullDiskTest, WorkThePendingFilesCouldNotTake_IsPushedOnceByTheNextStart)
{
    constexpr int kPeople = 300;
    NearlyFullFolder disk;
    if (!disk.isMounted())
        GTEST_SKIP() << qPrintable(disk.skipReason());
    setMainPreference(googlekeys::pendingFolderPath, disk.path());
    setMainPreference(pushkeys::autoABStrict, false);
    setMainPreference(agentkeys::tolvaneAgentDoesPoll, false);
    ASSERT_TRUE(startAndLogIn());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }));
    delegate->appGoogleContactTool()->logout();
    ASSERT_TRUE(disk.fillUntilFree(4096));

    const QStringList people = importPeople(QStringLiteral("Full"), kPeople);
    ASSERT_EQ(people.size(), kPeople);
    ASSERT_TRUE(runUntil([this] {
        AddressBook::shared()->checkForExternalChanges();
        return countLines(QStringLiteral("cannot write the pending file")) > 0;
    }));
    delegate->applicationWillTerminate();
    EXPECT_EQ(delegate->lastAction(),
              QStringLiteral("300 changes could not be saved in %1: they wait for the next push "
                             "or start")
                  .arg(disk.path()));
    delegate.reset();
    EXPECT_TRUE(serverABIDs().isEmpty());

    // Room again: the next start finds the 300 and pushes each of them once.
    ASSERT_TRUE(QFile::remove(QDir(disk.path()).filePath(QStringLiteral("filler"))));
    ASSERT_TRUE(startAndLogIn());
    const QSet<QString> expected(people.begin(), people.end());
    const auto reached = [&] {
        const QStringList ids = serverABIDs();
        return int((QSet<QString>(ids.begin(), ids.end()) & expected).size());
    };
    EXPECT_TRUE(runUntil([&] { return reached() == kPeople; }, 60000)) << reached();
    ASSERT_TRUE(runUntil([this] { return !delegate->sharedABUpdateTool()->isPushing(); }));
    const QStringList ids = serverABIDs();
    EXPECT_EQ(ids.size(), kPeople);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()), expected);
}
