/*
 * Tests the data loader's advanced upload, which copies to the account only the address-book
 * groups ticked in the window's group list. The fixture builds a local book and seeds the loopback
 * account with one contact and one group of its own. Each case opens the loader, ticks groups by
 * name through the group rows model and runs a pass from the advanced upload button. It then
 * checks the live titles on the server. The cases cover copying members once, removing other
 * records only when asked and with a group ticked, pairing with a Google system group, and a
 * backup that cannot be written.
 */
#include "tests/loader/window/dataloadertest.h"

#include "addressbook/google/linkproperties.h"
#include "google/entries/contactaccessors.h"
#include "google/entries/groupaccessors.h"
#include "loader/loaderkeys.h"
#include "loader/window/grouprowsmodel.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/gdata/entries/gdataentrycontactgroup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace {

// A book of three groups: "Crew" with Ann and Bo, "Dock" with Bo and Cy, "Yard" with Di; and Ed
// in no group. The account holds an unrelated contact and group.
class AdvancedUploadTest : public DataLoaderTest
{
protected:
    void SetUp() override
    {
        DataLoaderTest::SetUp();
        // Every person gets the last name Sailor, so their Google titles read "Ann Sailor" and so
        // on, the form the cases compare against.
        const auto person = [](const QString &first) {
            const PersonPtr p = Person::create();
            p->setValueForProperty(first, kABFirstNameProperty);
            p->setValueForProperty(QStringLiteral("Sailor"), kABLastNameProperty);
            EXPECT_TRUE(AddressBook::shared()->addRecord(p));
            return p;
        };
        // The group is added to the book first and then given its members, each addition expected
        // to succeed.
        const auto group = [](const QString &name, const QList<PersonPtr> &members) {
            const GroupPtr g = Group::create();
            g->setValueForProperty(name, kABGroupNameProperty);
            EXPECT_TRUE(AddressBook::shared()->addRecord(g));
            for (const PersonPtr &member : members)
                EXPECT_TRUE(g->addMember(member));
            return g;
        };
        const PersonPtr ann = person(QStringLiteral("Ann"));
        const PersonPtr bo = person(QStringLiteral("Bo"));
        const PersonPtr cy = person(QStringLiteral("Cy"));
        const PersonPtr di = person(QStringLiteral("Di"));
        // Ed is kept out of every group, so no tick can copy him.
        person(QStringLiteral("Ed"));
        group(QStringLiteral("Crew"), {ann, bo});
        group(QStringLiteral("Dock"), {bo, cy});
        group(QStringLiteral("Yard"), {di});
        // Saved before any case calls openLoader, so the loader reads the finished book.
        ASSERT_TRUE(AddressBook::shared()->save());
        // The account's own contact and group are the records the removal options may delete; the
        // cases check that they survive otherwise.
        server.seedContacts(kAccount, {[] {
                                auto c = std::make_shared<GDataEntryContact>();
                                c->setTitle(QStringLiteral("Stranger Somewhere"));
                                return c;
                            }()});
        server.seedGroups(kAccount, {[] {
                              auto g = std::make_shared<GDataEntryContactGroup>();
                              g->setTitle(QStringLiteral("Elsewhere"));
                              return g;
                          }()});
        // The backup mode is left at 2 here; three cases set it back to 0, and only the
        // unwritable-backup case runs with this value.
        UserDefaults::standard().setInteger(2, loaderkeys::gmUpdateBackupMode);
    }

    void tick(const QStringList &names)
    {
        // Rows whose column-0 text is not among the names are left as they are; a name with no row
        // is ignored.
        GroupRowsModel *model = loader->abGroupModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            if (names.contains(model->data(model->index(row, 0)).toString()))
                model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
        }
    }
    // A missing title counts as an empty string, and the sort makes the comparison independent of
    // the server's order.
    QStringList liveTitles(GDataEntryBase::Kind kind)
    {
        QStringList titles;
        for (const GDataEntryPtr &entry : liveEntries(kind))
            titles << entry->title().value_or(QString());
        titles.sort();
        return titles;
    }
};

TEST_F(AdvancedUploadTest, CopiesTheMembersOfTheTickedGroupsOnceAndDeletesNothingElse)
{
    UserDefaults::standard().setInteger(0, loaderkeys::gmUpdateBackupMode);
    ASSERT_TRUE(openLoader());
    tick({QStringLiteral("Crew"), QStringLiteral("Dock")});
    ASSERT_TRUE(runPass(loader->advancedUploadButton()));
    // Bo belongs to both Crew and Dock yet appears once; Di, only in the unticked Yard, and Ed, in
    // no group, are absent, and the account's own contact stays.
    EXPECT_EQ(liveTitles(GDataEntryBase::Kind::Contact),
              (QStringList{"Ann Sailor", "Bo Sailor", "Cy Sailor", "Stranger Somewhere"}));
    const QStringList groups = liveTitles(GDataEntryBase::Kind::ContactGroup);
    EXPECT_TRUE(groups.contains("Crew"));
    EXPECT_TRUE(groups.contains("Dock"));
    EXPECT_FALSE(groups.contains("Yard"));
    EXPECT_TRUE(groups.contains("Elsewhere"));
}

TEST_F(AdvancedUploadTest, RemovesOtherContactsOnlyWhenAskedAndNeverWithNothingTicked)
{
    UserDefaults &ud = UserDefaults::standard();
    ud.setInteger(0, loaderkeys::gmUpdateBackupMode);
    ASSERT_TRUE(openLoader());
    // The options are on, but no group is ticked: nothing may be deleted.
    ud.setBool(true, loaderkeys::gmRemoveAllOtherContacts);
    ud.setBool(true, loaderkeys::gmRemoveAllOtherGroups);
    ASSERT_TRUE(runPass(loader->advancedUploadButton()));
    // Nothing of the book was copied either: only the account's own contact is live.
    EXPECT_EQ(liveTitles(GDataEntryBase::Kind::Contact), QStringList{"Stranger Somewhere"});
    EXPECT_TRUE(liveTitles(GDataEntryBase::Kind::ContactGroup).contains("Elsewhere"));

    tick({QStringLiteral("Yard")});
    // Both options are set again before the second pass, so it does not depend on their state
    // after the first.
    ud.setBool(true, loaderkeys::gmRemoveAllOtherContacts);
    ud.setBool(true, loaderkeys::gmRemoveAllOtherGroups);
    // The counts, and the second question: the account's only contact goes.
    prompter.answer(kAlertSecondButtonReturn);
    prompter.answer(kAlertSecondButtonReturn);
    // The two queued answers come first; runPass's own default second-button answer follows them.
    ASSERT_TRUE(runPass(loader->advancedUploadButton()));
    // Only Yard's member Di is copied, and the account's own contact is deleted.
    EXPECT_EQ(liveTitles(GDataEntryBase::Kind::Contact), QStringList{"Di Sailor"});
    const QStringList groups = liveTitles(GDataEntryBase::Kind::ContactGroup);
    EXPECT_FALSE(groups.contains("Elsewhere"));
    // Google's own groups are neither deleted nor renamed.
    for (const char *system : {"System Group: My Contacts", "System Group: Friends",
                               "System Group: Family", "System Group: Coworkers"})
        EXPECT_TRUE(groups.contains(QString::fromUtf8(system))) << system;
}

TEST_F(AdvancedUploadTest, AGroupPairedWithASystemGroupQueuesNothingOnTheSecondRun)
{
    UserDefaults::standard().setInteger(0, loaderkeys::gmUpdateBackupMode);
    const GroupPtr friends = Group::create();
    friends->setValueForProperty(QStringLiteral("Friends"), kABGroupNameProperty);
    ASSERT_TRUE(AddressBook::shared()->addRecord(friends));
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(openLoader());
    tick({QStringLiteral("Friends")});
    ASSERT_TRUE(runPass(loader->advancedUploadButton()));
    // The first pass gave the local Friends group a group ID, pairing it with the account's
    // Friends system group.
    EXPECT_FALSE(friends->valueForProperty(AddressBookTool::groupIDPropertyName()).toString().isEmpty());
    // Clearing the log makes the batch count below cover the second pass alone.
    server.clearRequestLog();
    tick({QStringLiteral("Friends")});
    ASSERT_TRUE(runPass(loader->advancedUploadButton()));
    EXPECT_EQ(batchRequests(), 0);
    // The system group keeps its title after being paired.
    EXPECT_TRUE(liveTitles(GDataEntryBase::Kind::ContactGroup).contains("System Group: Friends"));
}

TEST_F(AdvancedUploadTest, ABackupThatCannotBeWrittenStopsTheUpdateBeforeAnythingIsSent)
{
    ASSERT_TRUE(openLoader());
    // The backup folder is a file: neither the account's folder nor the archive can be made.
    QFile blocker(tool()->accountBackupFolderPath());
    // The parent path is made first and any folder at the path removed, so opening for writing
    // leaves an empty file in its place.
    QDir().mkpath(QFileInfo(blocker.fileName()).path());
    QDir(blocker.fileName()).removeRecursively();
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    tick({QStringLiteral("Crew")});
    // Cleared after the ticks, so only the pass's own requests are counted.
    server.clearRequestLog();
    ASSERT_TRUE(runPass(loader->advancedUploadButton()));
    EXPECT_EQ(batchRequests(), 0);
    EXPECT_EQ(liveTitles(GDataEntryBase::Kind::Contact), QStringList{"Stranger Somewhere"});
    // The failure sheet is shown and the completion sheet is not.
    EXPECT_TRUE(sheetTitles().contains(QStringLiteral("Backup Google Contacts & Groups Failed")));
    EXPECT_FALSE(sheetTitles().contains(QStringLiteral("Backup Google Contacts & Groups Completed")));
}

} // namespace
