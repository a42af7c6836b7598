// A Google group made from a name that Google refuses: the "Group add failed" sheet shows only
// where Google's alerts are on, the wait for the answer ends at the refusal either way, and no
// group is left behind.
#include "tests/support/google/browseredittest.h"

#include "google/batch/batchkeys.h"
#include "google/engine/googlecontacttool.h"
#include "google/push/singleentryedits.h"
#include "platform/defaults/userdefaults.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

class GroupAddFailedTest : public BrowserEditTest
{
};

} // namespace

TEST_F(GroupAddFailedTest, RefusedGroup_SheetOnlyWithGoogleAlertsOn_AndTheWaitEndsAtTheRefusal)
{
    struct Case
    {
        const char *name;
        bool showGoogleAlerts;
        int status;
    };
    const Case cases[] = {
        {"Alerts On", true, 403}, {"Alerts Off", false, 403}, {"Server Error", true, 500}};
    seedAndLogIn({}, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        UserDefaults::standard().setBool(c.showGoogleAlerts, batchkeys::showGoogleAlerts);
        const qsizetype shownBefore = prompter.shown().size();
        server.injectFault("/groups/", c.status, 1, 0, false, "POST");
        QElapsedTimer clock;
        clock.start();
        singleentryedits::newGroupWithName(*engine, QString::fromLatin1(c.name));
        // The call waits for the answer itself, at most 3 s; the refusal ends the wait.
        EXPECT_LT(clock.elapsed(), 2500);
        EXPECT_FALSE(engine->singleInsertWait().isArmed());
        runUntil([] { return false; }, 300);
        const auto shown = prompter.shown().mid(shownBefore);
        if (c.showGoogleAlerts) {
            ASSERT_EQ(shown.size(), 1);
            const Prompt &sheet = shown.constFirst().prompt;
            EXPECT_EQ(sheet.message, QStringLiteral("Add failed"));
            EXPECT_TRUE(sheet.informativeText.startsWith(QStringLiteral("Group add failed: ")))
                << sheet.informativeText.toStdString();
            EXPECT_TRUE(sheet.informativeText.contains(QStringLiteral("\nUser info:")))
                << sheet.informativeText.toStdString();
            EXPECT_EQ(sheet.buttons, QStringList{QStringLiteral("OK")});
        } else {
            EXPECT_TRUE(shown.isEmpty());
        }
        EXPECT_FALSE(serverGroupTitles().contains(QString::fromLatin1(c.name)));
    }
}

// The same call answered by Google: no sheet, alerts on or not, and the group is there.
TEST_F(GroupAddFailedTest, AcceptedGroup_ShowsNoSheet)
{
    seedAndLogIn({}, 0);
    UserDefaults::standard().setBool(true, batchkeys::showGoogleAlerts);
    singleentryedits::newGroupWithName(*engine, QStringLiteral("Golf"));
    EXPECT_FALSE(engine->singleInsertWait().isArmed());
    runUntil([] { return false; }, 300);
    EXPECT_TRUE(prompter.shown().isEmpty());
    EXPECT_TRUE(serverGroupTitles().contains(QStringLiteral("Golf")));
}
