/*
 * Checks the model behind the browser's group table. It builds rows from the engine's group
 * entries once per distinct list. It asks for address-book pushed groups only while the push mode
 * says push is on. It carries dragged rows as pasteboard data. A model tester in fatal mode
 * watches every change the model makes.
 */
#include "browser/models/grouparraycontroller.h"

#include "browser/models/pasteboardtypes.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "platform/defaults/userdefaults.h"

#include "tests/browser/browseraccount.h"

#include <QAbstractItemModelTester>
#include <QMimeData>

namespace {

class GroupArrayControllerTest : public BrowserAccountTest
{
protected:
    GroupArrayController groups;
    // Fatal mode stops the test at the first broken item-model rule, checked on each signal the
    // model emits.
    QAbstractItemModelTester tester{&groups, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(GroupArrayControllerTest, RowsOfTheEngineGroups_BuiltOncePerList)
{
    int resets = 0;
    QObject::connect(&groups, &QAbstractItemModel::modelReset, [&] { ++resets; });
    groups.setGroupArray(tool.groupArray());
    ASSERT_EQ(groups.rowCount(), 9);
    EXPECT_EQ(groups.index(0, 0).data(), u"My Contacts"_qs);
    EXPECT_EQ(groups.index(0, 0).data(GroupArrayController::IdentifierRole), myContacts);
    EXPECT_EQ(groups.index(0, 0).data(GroupArrayController::GroupTypeRole), u"a"_qs);
    EXPECT_EQ(groups.index(8, 0).data(), u"Work"_qs);
    EXPECT_EQ(groups.index(8, 0).data(GroupArrayController::GroupOrderRole), u"43"_qs);
    EXPECT_TRUE(groups.index(8, 0)
                    .data(GroupArrayController::NameWithImageRole)
                    .value<QSharedPointer<QTextDocument>>());
    // Handing over the same list again must not rebuild, so the reset count stays at the one from
    // the first list.
    groups.setGroupArray(tool.groupArray());
    EXPECT_EQ(resets, 1);
}

// Whether the push is on is the push's record's to say: the switch's key, left behind saying the
// opposite, is not read.
TEST_F(GroupArrayControllerTest, PushedGroupsAreAskedForOnlyWhilePushIsOn)
{
    int asked = 0;
    groups.setAutoABGroupsSource([&] {
        ++asked;
        return QList<AutoABGroup>{{u"Golf"_qs, u"G:ABSmartGroup"_qs, true, {}, true}};
    });
    // The switch's key says on, but no push mode has been chosen yet, so the source must not be
    // called.
    UserDefaults::standard().setInteger(1, pushkeys::autoPushABChanges);
    groups.setGroupArray(tool.groupArray());
    EXPECT_EQ(asked, 0);
    // Push is now on by the mode while the key says off; the result below shows the key is not
    // read.
    pushmode::choose(pushmode::kEveryChange);
    UserDefaults::standard().setInteger(0, pushkeys::autoPushABChanges);
    std::vector<GDataEntryContactGroupPtr> again = tool.groupArray();
    // The list is reversed so it differs from the last one; an identical list would not rebuild,
    // by the first test, and the source would not be asked.
    std::reverse(again.begin(), again.end());
    groups.setGroupArray(again);
    EXPECT_EQ(asked, 1);
    // The pushed group takes row 7 with type d among the rebuilt rows.
    EXPECT_EQ(groups.index(7, 0).data(), u"Golf"_qs);
    EXPECT_EQ(groups.index(7, 0).data(GroupArrayController::GroupTypeRole), u"d"_qs);
}

TEST_F(GroupArrayControllerTest, DragsCarryGroupRows)
{
    groups.setGroupArray(tool.groupArray());
    EXPECT_EQ(groups.mimeTypes(), pasteboardtypes::groupTableDrops);
    // The caller owns the returned mime data; the unique_ptr frees it.
    std::unique_ptr<QMimeData> data(groups.mimeData({groups.index(8, 0)}));
    const std::optional<pasteboardtypes::DraggedRows> rows =
        pasteboardtypes::decodeRows(data->data(pasteboardtypes::groupRows));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->rows, QList<int>{8});
    EXPECT_EQ(rows->identifiers, QStringList{groups.groupArray()[8].identifier});
    // A model outside a window takes no drop.
    EXPECT_FALSE(groups.canDropMimeData(data.get(), Qt::CopyAction, -1, -1, groups.index(7, 0)));
}

} // namespace
