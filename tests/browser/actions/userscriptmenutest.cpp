// The user's scripts as the main program's browser runs them: the menu of the scripts folder that
// the program installs into, the records of the selection, and the alerts of each outcome.
#include "app/windows/windowfactory.h"
#include "browser/actions/browseractions.h"
#include "browser/models/contactarraycontroller.h"
#include "browser/selection/groupsetcontroller.h"
#include "browser/window/browserwindowcontroller.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"

#include "tests/support/app/mainprogramtest.h"

#include <QAction>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The number of contacts the server generates for the account, and the row count openBrowser waits
// for before a test goes on.
constexpr int kContacts = 3;

// Fixture that starts the main program with a browser window over one account of three contacts.
// Its helpers write scripts into the scripts folder, list and trigger the scripts menu, select
// every row, and read the informative texts of the alerts shown.
class UserScriptMenuTest : public MainProgramTest
{
protected:
    void SetUp() override
    {
        MainProgramTest::SetUp();
        // The maker is registered here, before openBrowser calls startProgram, so the program's
        // browser window is a BrowserWindowController and browser() can cast it.
        windowfactory::setMaker(WindowController::Kind::Browser,
                                [] { return std::make_unique<BrowserWindowController>(); });
        storePassword(kPassword);
        server.generateContacts(kAccount, kContacts);
        // The browser is the first window once both sides hold more than two people.
        addReadersToBook();
        UserDefaults::standard().setInteger(1, QStringLiteral("systemGroupUseAll"));
    }
    void TearDown() override
    {
        // The limit is set through a static call, so the 300 ms one test sets would carry into
        // later tests without this reset to 60 seconds.
        BrowserActions::setScriptTimeLimitForTesting(60 * 1000);
        MainProgramTest::TearDown();
    }

    BrowserWindowController *browser() const
    {
        // qobject_cast yields null while there is no window yet or the window is of another class.
        return qobject_cast<BrowserWindowController *>(delegate->googleBrowserWindowController());
    }
    bool openBrowser()
    {
        // The && skips the run loop when startup fails. The lambda checks the window and its model
        // for null before reading the row count.
        return startProgram() && runUntil([this] {
                   return browser() && browser()->contactArrayController() &&
                          browser()->contactArrayController()->rowCount() == kContacts;
               });
    }
    void writeScript(const QString &name, const QByteArray &body)
    {
        // A failed ASSERT here returns from this helper only; the calling test keeps running.
        QFile file(QDir(delegate->scriptsFolderPath()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n" + body + "\n");
        file.close();
        // The permissions are set after close and include owner execute, so the "#!/bin/sh" line
        // lets the file run directly.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList menuTitles()
    {
        QStringList titles;
        // The menu is built anew on each call, so scripts written after the browser opened are
        // listed too.
        for (QAction *action : browser()->actions()->buildScriptsMenu()->actions())
            titles << action->text();
        return titles;
    }
    void run(const QString &title)
    {
        for (QAction *action : browser()->actions()->buildScriptsMenu()->actions()) {
            // The first action whose text matches exactly is triggered. If none matches, FAIL
            // records the failure and returns from this helper.
            if (action->text() == title)
                return action->trigger();
        }
        FAIL() << "no menu item " << title.toStdString();
    }
    void selectAllContacts()
    {
        QItemSelectionModel *const selection = browser()->groupSetController()->contactSelection();
        ContactArrayController *const contacts = browser()->contactArrayController();
        // ClearAndSelect replaces any earlier selection. With three rows the range spans rows 0 to
        // 2 of column 0.
        selection->select(
            QItemSelection(contacts->index(0, 0), contacts->index(contacts->rowCount() - 1, 0)),
            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    QStringList smallTexts() const
    {
        QStringList texts;
        // The informative texts follow the order of the prompts, so they line up with
        // promptMessages().
        for (const ScriptedPrompter::Shown &shown : prompter.shown())
            texts << shown.prompt.informativeText;
        return texts;
    }
};

TEST_F(UserScriptMenuTest, InstalledSampleScriptAnswersSuccessAndShowsNothing)
{
    ASSERT_TRUE(openBrowser());
    // The document-data script is installed beside it and never listed.
    EXPECT_EQ(menuTitles(), QStringList{"TolvaneSimpleSampleScript"});
    // The count is taken after the browser opened, so alerts shown during startup are not
    // compared.
    const int promptsBefore = int(prompter.shown().size());
    selectAllContacts();
    run("TolvaneSimpleSampleScript");
    EXPECT_EQ(prompter.shown().size(), promptsBefore);
}

TEST_F(UserScriptMenuTest, EachOutcomeShowsItsAlertNamingTheScript)
{
    ASSERT_TRUE(openBrowser());
    // Counts the records it read: one per selected contact, each with the contact's name.
    writeScript("count.scpt",
                "read records\necho \"$records\" | grep -o '\"gname\"' | wc -l | tr -d ' '");
    writeScript("my.script.scpt", "echo \"  spaced  \"");
    writeScript("silent", "cat > /dev/null");
    writeScript("broken.txt", "echo 'cannot go on' >&2\nexit 2");
    writeScript("slow.app", "sleep 5");
    // A 300 ms limit stops "sleep 5" and makes the alert say 0.3 seconds.
    BrowserActions::setScriptTimeLimitForTesting(300);
    selectAllContacts();
    const qsizetype before = prompter.shown().size();
    // Menu titles drop only the last extension: "my.script.scpt" is listed as "my.script", and
    // "silent" stays as it is. The alerts name the full file name.
    for (const char *title : {"count", "my.script", "silent", "broken", "slow"})
        run(QString::fromLatin1(title));
    const QStringList messages = promptMessages().mid(before);
    EXPECT_EQ(messages, (QStringList{"Script returned: 3", "Script returned: spaced",
                                     "Script return value is NULL!", "cannot go on",
                                     "The script did not finish within 0.3 seconds."}));
    EXPECT_EQ(smallTexts().mid(before),
              (QStringList{"This error occurred while executing 'count.scpt'",
                           "This error occurred while executing 'my.script.scpt'",
                           "This error occurred while executing 'silent'",
                           "This error occurred while executing 'broken.txt'",
                           "This error occurred while executing 'slow.app'"}));
}

TEST_F(UserScriptMenuTest, TitleWithoutFileIsCompletedBySearchOrderAndReportsTheMissingFile)
{
    ASSERT_TRUE(openBrowser());
    writeScript("both.txt", "echo txt");
    writeScript("both.scpt", "echo scpt");
    const qsizetype before = prompter.shown().size();
    // Both both.txt and both.scpt exist, and the answer "scpt" shows that .scpt is searched before
    // .txt. For "none" no file exists, and the error names none.txt.
    browser()->actions()->executeScript("both");
    browser()->actions()->executeScript("none");
    const QStringList messages = promptMessages().mid(before);
    // One alert for each call, the failed one included.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[0], "Script returned: scpt");
    EXPECT_EQ(smallTexts().last(), "This error occurred while executing 'none.txt'");
}

} // namespace
