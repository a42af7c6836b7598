// The automatic push against the loopback server.
#include "tests/support/google/commandservertest.h"

#include "google/engine/googlecontacttool.h"
#include "google/photos/photojob.h"
#include "google/push/googleabautoupdate.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"

namespace {

class GoogleABAutoUpdateTest : public CommandServerTest
{
};

// Sending its groups, the push empties the engine's group results, not the photo jobs the engine
// has queued, which would be lost.
TEST_F(GoogleABAutoUpdateTest, SendingGroups_KeepsTheEnginesQueuedPhotoJobs)
{
    const GroupPtr club = addGroup(QStringLiteral("Club"), {});
    ASSERT_TRUE(AddressBook::shared()->save());
    GoogleABAutoUpdate push;
    push.setGoogleTool(engine.get());
    PhotoJob job;
    job.name = QStringLiteral("queued");
    engine->contactResultsArray().push_back(job);
    // The group batch is answered long after the test has looked.
    server.injectFault(QStringLiteral("/m8/feeds/groups/"), 0, 1, 30000, false, "POST");
    server.clearRequestLog();
    push.autoABUpdateNew({club->uniqueId()}, {}, {});
    ASSERT_TRUE(
        runUntil([this] { return !server.requestsTo(QStringLiteral("/batch")).isEmpty(); }));
    ASSERT_EQ(engine->contactResultsArray().size(), 1u);
    EXPECT_EQ(engine->contactResultsArray().front().name, QStringLiteral("queued"));
}

} // namespace
