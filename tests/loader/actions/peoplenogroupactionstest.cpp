// The data loader's "in no group" commands on the People protocol, where every contact is one of
// My Contacts: the download and the removal from the book take the contacts in no group of the
// user's own, as the counter and the delete from Google do.

#include "tests/loader/window/browserloginloadertest.h"

#include "addressbook/fields/personnames.h"
#include "google/download/downloadkeys.h"
#include "google/engine/googlecontacttool.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

class PeopleNoGroupActionsTest : public BrowserLoginLoaderTest
{
protected:
    static QStringList bookNames()
    {
        QStringList names;
        const PersonPtr me = AddressBook::shared()->me();
        for (const PersonPtr &person : AddressBook::shared()->people()) {
            if (person != me)
                names << AddressBookTool::firstLastNameForPerson(person);
        }
        names.sort();
        return names;
    }

    // Runs the command with every sheet answered by its second button, and waits until no
    // further sheet came for a while: each answer is handled on the event loop.
    void confirm(const std::function<void()> &command)
    {
        for (int sheet = 0; sheet < 4; ++sheet)
            prompter.answer(kAlertSecondButtonReturn);
        qsizetype seen = prompter.shown().size();
        command();
        ASSERT_TRUE(runUntil([&] { return prompter.shown().size() > seen; }));
        QElapsedTimer quiet;
        quiet.start();
        while (quiet.elapsed() < 300) {
            QCoreApplication::processEvents();
            if (prompter.shown().size() != seen) {
                seen = prompter.shown().size();
                quiet.restart();
            }
        }
    }
};

TEST_F(PeopleNoGroupActionsTest, DownloadAndRemovalTakeTheContactsInNoGroupOfTheUsersOwn)
{
    ASSERT_TRUE(seedOneInAGroupAndTwoInNone("Cy Club", "Ann Solo", "Bob Solo"));

    UserDefaults::standard().setBool(false, googlekeys::abUpdateRemoveABGroups);
    confirm([this] { loader->downloadFromGoogleNoGroupContacts(); });
    ASSERT_TRUE(runUntil(
        [] { return UserDefaults::standard().boolForKey(googlekeys::abUpdateRemoveABGroups); }));
    EXPECT_EQ(bookNames(), QStringList({"Ann Solo", "Bob Solo"}));

    confirm([this] { loader->removeABGoogleNoGroupContacts(); });
    EXPECT_TRUE(bookNames().isEmpty()) << bookNames().join(", ").toStdString();
}

} // namespace
