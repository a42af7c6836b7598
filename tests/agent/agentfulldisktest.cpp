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
// Listening switched off and on again meanwhile, whose snapshot takes what was saved while
// silenced as done, does not take them as done either.
TEST_F(AgentFullDiskTest, WorkThePendingFilesCouldNotTake_IsPushedOnceByTheNextStart)
{
    constexpr int kPeople = 300;
    setMainPreference(pushkeys::autoABStrict, false);
    setMainPreference(agentkeys::tolvaneAgentDoesPoll, false);
    struct Case
    {
        const char *what;
        bool silenced;
    };
    const Case cases[] = {{"quit", false}, {"silenced-then-quit", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        NearlyFullFolder disk;
        if (!disk.isMounted())
            GTEST_SKIP() << qPrintable(disk.skipReason());
        setMainPreference(googlekeys::pendingFolderPath, disk.path());
        ASSERT_TRUE(startAndLogIn());
        ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }));
        delegate->appGoogleContactTool()->logout();
        ASSERT_TRUE(disk.fillUntilFree(4096));

        const int failedWrites = countLines(QStringLiteral("cannot write the pending file"));
        const QStringList people = importPeople(QString::fromLatin1(c.what), kPeople);
        ASSERT_EQ(people.size(), kPeople);
        ASSERT_TRUE(runUntil([&, this] {
            AddressBook::shared()->checkForExternalChanges();
            return countLines(QStringLiteral("cannot write the pending file")) > failedWrites;
        }));
        if (c.silenced) {
            delegate->setABNotifications(false);
            delegate->setABNotifications(true);
        }
        delegate->applicationWillTerminate();
        EXPECT_EQ(delegate->lastAction(),
                  QStringLiteral("300 changes could not be saved in %1: they wait for the next "
                                 "push or start")
                      .arg(disk.path()));
        delegate.reset();
        const QSet<QString> expected(people.begin(), people.end());
        const auto reached = [&] {
            const QStringList ids = serverABIDs();
            return int((QSet<QString>(ids.begin(), ids.end()) & expected).size());
        };
        EXPECT_EQ(reached(), 0);

        // Room again: the next start finds the 300 and pushes each of them once.
        ASSERT_TRUE(QFile::remove(QDir(disk.path()).filePath(QStringLiteral("filler"))));
        ASSERT_TRUE(startAndLogIn());
        EXPECT_TRUE(runUntil([&] { return reached() == kPeople; }, 60000)) << reached();
        ASSERT_TRUE(runUntil([this] { return !delegate->sharedABUpdateTool()->isPushing(); }));
        const QStringList ids = serverABIDs();
        EXPECT_EQ(ids.count(), QSet<QString>(ids.begin(), ids.end()).size()) << "none twice";
        EXPECT_EQ(reached(), kPeople);
        delegate->applicationWillTerminate();
        delegate.reset();
    }
}
