// A record the book did not change whose groups did (a member of a group the push follows) goes
// to Google as memberships alone: another client's rename of it stays.

#include "tests/support/google/anotherclient.h"
#include "tests/support/google/commandservertest.h"
#include "tests/support/google/uploadservertest.h"

#include "google/engine/googlekeys.h"
#include "google/push/googleabautoupdate.h"
#include "google/push/pushkeys.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/group.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

#include <QDir>
#include <QTemporaryDir>

namespace {

class MembershipsAloneTest : public CommandServerTest
{
protected:
    // Pushes the records as inserted or changed, its pending files in a folder of the test's own;
    // false when the push did not end or reported a failure.
    bool push(const QStringList &inserted, const QStringList &changed)
    {
        QTemporaryDir folder;
        UserDefaults &defaults = UserDefaults::standard();
        defaults.setString(folder.filePath(QStringLiteral("pending")),
                           googlekeys::pendingFolderPath);
        defaults.setString(folder.filePath(QStringLiteral("archive")),
                           pushkeys::pendingArchiveFolderPath);
        QDir(folder.path()).mkpath(QStringLiteral("pending"));
        QDir(folder.path()).mkpath(QStringLiteral("archive"));
        GoogleABAutoUpdate autoUpdate;
        autoUpdate.setGoogleTool(engine.get());
        int ended = 0;
        int failed = 0;
        QObject::connect(&autoUpdate, &GoogleABAutoUpdate::pushEnded, [&] { ++ended; });
        QObject::connect(&autoUpdate, &GoogleABAutoUpdate::pushFailed,
                         [&](const QString &) { ++failed; });
        autoUpdate.autoABUpdateNew(inserted, changed, {});
        return runUntil([&] { return ended == 1; }) && failed == 0;
    }
};

TEST_F(MembershipsAloneTest, AnUnchangedMemberOfAChangedGroupKeepsAnotherClientsRename)
{
    const PersonPtr ann = addPerson(QStringLiteral("Ann"), QStringLiteral("Lee"));
    const GroupPtr club = addGroup(QStringLiteral("Club"), {});
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(push({ann->uniqueId(), club->uniqueId()}, {}));
    ASSERT_EQ(serverContactTitles(), QStringList{QStringLiteral("Ann Lee")});
    ASSERT_TRUE(membershipsOf(QStringLiteral("Ann Lee")).isEmpty());

    const GDataEntryContactPtr renamed = serverContact(QStringLiteral("Ann Lee"));
    ASSERT_TRUE(renamed);
    renamed->setTitle(QStringLiteral("Phone Ann Lee"));
    ASSERT_EQ(anotherclient::updateContact(server.baseUrl(), kUser, kPassword, *renamed),
              QString());

    // The group changes, the person does not: the push of a followed group names its members.
    club->addMember(ann);
    ASSERT_TRUE(AddressBook::shared()->save());
    ASSERT_TRUE(push({}, {ann->uniqueId(), club->uniqueId()}));

    EXPECT_EQ(serverContactTitles(), QStringList{QStringLiteral("Phone Ann Lee")});
    EXPECT_EQ(membershipsOf(QStringLiteral("Phone Ann Lee")), QStringList{QStringLiteral("Club")});
}

} // namespace
