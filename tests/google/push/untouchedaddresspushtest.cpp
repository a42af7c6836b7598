// A push of a job title changed in the book leaves each contact's address and note on the server
// as Google held them, text and parts, for every address of the postal tables.

#include "tests/support/google/untouchedaddressroad.h"

#include "google/engine/googlekeys.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pushkeys.h"
#include "platform/defaults/userdefaults.h"

#include <QTemporaryDir>

namespace {

class UntouchedAddressPushTest : public UntouchedAddressRoadTest
{
};

TEST_P(UntouchedAddressPushTest, AJobTitlePushedLeavesEveryAddressAndNoteAsGoogleHasThem)
{
    ASSERT_TRUE(seedAndDownload());
    const QStringList changed = changeJobTitles();
    ASSERT_EQ(changed.size(), qsizetype(seeded.size()));

    QTemporaryDir folder;
    UserDefaults &defaults = UserDefaults::standard();
    defaults.setString(folder.path(), googlekeys::pendingFolderPath);
    defaults.setString(folder.path(), pushkeys::pendingArchiveFolderPath);
    GoogleABAutoUpdate push;
    push.setGoogleTool(engine.get());
    int ended = 0;
    QStringList failures;
    QObject::connect(&push, &GoogleABAutoUpdate::pushEnded, [&] { ++ended; });
    QObject::connect(&push, &GoogleABAutoUpdate::pushFailed,
                     [&](const QString &reason) { failures << reason; });
    push.autoABUpdateNew({}, changed, {});
    ASSERT_TRUE(runUntil([&] { return ended == 1; }, 120000));
    EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();

    expectAsSeeded();
}

INSTANTIATE_TEST_SUITE_P(Roads, UntouchedAddressPushTest, ::testing::ValuesIn(kAddressRoads),
                         addressRoadName);

} // namespace
