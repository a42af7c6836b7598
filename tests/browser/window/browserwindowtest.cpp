// The main program's browser window against the loopback server: the first window of a launch,
// the second account's browser, the clean-up of a Google job, the pane toggles and the preferences
// the window writes.

#include "app/appkeys.h"
#include "app/windows/windowfactory.h"
#include "browser/inspector/contactinspector.h"
#include "browser/models/contactarraycontroller.h"
#include "browser/models/grouparraycontroller.h"
#include "browser/models/grouprows.h"
#include "browser/selection/groupsetcontroller.h"
#include "browser/splitview/browserimagesplitview.h"
#include "browser/splitview/groupnavsplitview.h"
#include "browser/splitview/notesplitview.h"
#include "browser/window/browserwindowcontroller.h"
#include "browser/window/windowkeys.h"
#include "foundation/views/tolvanesearchfield.h"
#include "google/batch/batchkeys.h"
#include "google/engine/googlecontacttool.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "tests/support/app/mainprogramtest.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Five contacts on the server for the main account at the start. openBrowser waits for this count,
// and later tests add contacts on top, for example kContacts + 2 after two more.
constexpr int kContacts = 5;
// Used only by the tests that open a second browser, which add this account to the server and log
// in with kSecondPassword.
const QString kSecondAccount = QStringLiteral("ann@example.com");
const QString kSecondPassword = QStringLiteral("other");

} // namespace

// Starts the main program against the loopback server with one account of five contacts. The
// server's request log is then counted to tell how often each feed is fetched and how often a
// contact is changed.
class BrowserWindowTest : public MainProgramTest
{
protected:
    void SetUp() override
    {
        MainProgramTest::SetUp();
        // Registered before any start, so the browser the factory makes is a
        // BrowserWindowController, which mainBrowser's qobject_cast requires.
        windowfactory::setMaker(WindowController::Kind::Browser,
                                [] { return std::make_unique<BrowserWindowController>(); });
        storePassword(kPassword);
        server.generateContacts(kAccount, kContacts);
        // Adds the address book's people with the last name Person; the TooFewPeople test removes
        // them so the program chooses the data loader.
        addReadersToBook(QStringLiteral("Person"));
        // Every contact in the All row, whether or not Google put it in My Contacts.
        UserDefaults::standard().setInteger(1, QStringLiteral("systemGroupUseAll"));
    }

    void TearDown() override
    {
        // The testers go before the base TearDown's own work.
        testers.clear();
        MainProgramTest::TearDown();
    }

    BrowserWindowController *mainBrowser() const
    {
        // Null until the program has made its browser, and null again once that window has closed,
        // as the Closing test checks.
        return qobject_cast<BrowserWindowController *>(delegate->googleBrowserWindowController());
    }

    // Starts the program and waits until its first window, the browser, shows the account.
    // The step runs once the start-up's own steps have, before its first fetch comes back.
    bool openBrowser(const std::function<void()> &beforeFirstWindow = {})
    {
        if (!startProgram())
            return false;
        if (beforeFirstWindow)
            beforeFirstWindow();
        // Waits for all kContacts rows, and returns false when the program does not start or
        // runUntil gives up.
        if (!runUntil([this] {
                return mainBrowser() && mainBrowser()->contactArrayController() &&
                       mainBrowser()->contactArrayController()->rowCount() == kContacts;
            }))
            return false;
        watch(mainBrowser());
        return true;
    }

    // Two testers per browser, one on the contact list and one on the group list. Fatal mode stops
    // the test at the first breach of the item-model rules.
    void watch(BrowserWindowController *browser)
    {
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            browser->contactArrayController(),
            QAbstractItemModelTester::FailureReportingMode::Fatal));
        testers.push_back(std::make_unique<QAbstractItemModelTester>(
            browser->groupArrayController(),
            QAbstractItemModelTester::FailureReportingMode::Fatal));
    }

    // GET requests of the feed, batches left out.
    int feedRequests(const QString &kind)
    {
        // Scans the server's whole request log. Kind "contacts" matches URLs holding
        // /m8/feeds/contacts/, so a GET of that feed counts once, while a batch request or a POST
        // does not. Tests clear the log first so only what follows is counted.
        int count = 0;
        for (const QJsonValue &request : server.requestLog()) {
            const QJsonObject entry = request.toObject();
            const QString url = entry.value("url").toString();
            if (entry.value("method").toString() == QStringLiteral("GET") &&
                url.contains(QStringLiteral("/m8/feeds/%1/").arg(kind)) &&
                !url.contains(QStringLiteral("/batch")))
                ++count;
        }
        return count;
    }

    // Requests that change a single contact.
    int contactEdits()
    {
        // Counts every non-GET request on the contacts feed, batch URLs left out, so each stored
        // note edit adds one.
        int count = 0;
        for (const QJsonValue &request : server.requestLog()) {
            const QJsonObject entry = request.toObject();
            const QString url = entry.value("url").toString();
            if (entry.value("method").toString() != QStringLiteral("GET") &&
                url.contains(QStringLiteral("/m8/feeds/contacts/")) &&
                !url.contains(QStringLiteral("/batch")))
                ++count;
        }
        return count;
    }

    // One tester per watched model, cleared in TearDown.
    std::vector<std::unique_ptr<QAbstractItemModelTester>> testers;
};

TEST_F(BrowserWindowTest, FirstWindow_ThreeContactsAndPeople_OpensTheBrowserWithTheEngineLists)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    // The browser takes both the UI delegate and the data delegate of the application's engine,
    // and no data loader window is made.
    GoogleContactTool *const tool = delegate->appGoogleContactTool();
    EXPECT_EQ(delegate->dataMoverWindowController(), nullptr);
    EXPECT_EQ(browser->googleTool(), tool);
    EXPECT_EQ(tool->uiDelegate(), static_cast<GoogleContactToolUIDelegate *>(browser));
    EXPECT_EQ(tool->dataDelegate(), static_cast<GoogleContactToolDataDelegate *>(browser));
    // The engine's own sheets end by this step's name.
    EXPECT_TRUE(static_cast<GoogleContactToolUIDelegate *>(browser)->respondsToSelector(
        QStringLiteral("manageSafari")));
    // The window is shown at once. Its title, checked next, is the part of the account before the
    // @, while the second account's window shows the whole address.
    EXPECT_TRUE(browser->window()->isVisible());
    // The account as the user typed it.
    EXPECT_EQ(browser->window()->windowTitle(), kAccount.section(QLatin1Char('@'), 0, 0));
    // The groups the engine holds, the All row first and selected alone.
    ASSERT_GT(browser->groupArrayController()->rowCount(), 0);
    // Exactly one group identifier is selected at the start.
    EXPECT_EQ(browser->groupSetController()->selectedGroupIdentifiers().size(), 1);
    EXPECT_EQ(browser->groupsTableView()->property("tag").toInt(), 100);
    EXPECT_EQ(browser->contactsTableView()->property("tag").toInt(), 200);
    // The first contact is in the inspector.
    const QStringList selected = browser->groupSetController()->selectedContactIDs();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(browser->inspector()->currentContact().value("gID").toString(), selected.front());
}

TEST_F(BrowserWindowTest, FirstWindow_TooFewPeople_OpensTheDataLoaderInstead)
{
    // The Person entries from SetUp are removed and saved before the program starts, so the
    // start-up finds too few people.
    for (const PersonPtr &person : AddressBook::shared()->people()) {
        if (person->valueForProperty(kABLastNameProperty).toString() == QStringLiteral("Person"))
            AddressBook::shared()->removeRecord(person);
    }
    ASSERT_TRUE(AddressBook::shared()->save());
    // startAndLogIn is used instead of openBrowser, since no browser ever fills. The journal
    // records that the data loader was made, and mainBrowser stays null.
    ASSERT_TRUE(startAndLogIn());
    EXPECT_TRUE(journal.contains(QStringLiteral("made:dataMover")));
    EXPECT_EQ(mainBrowser(), nullptr);
}

TEST_F(BrowserWindowTest,
       Cleanup_FailedJobWithoutSubtitle_ShowsErrorAndFetchesGroupsThenContactsOnce)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    // Waits for the launch's contacts fetch to reach the server, so clearing the log then leaves
    // only the fetches the cleanup causes.
    ASSERT_TRUE(runUntil([this] { return feedRequests("contacts") > 0; }));
    server.clearRequestLog();
    // Two more contacts on the server make the cleanup's refetch visible as kContacts + 2 rows.
    server.generateContacts(kAccount, 2);
    // Set so the check below shows that the cleanup clears it.
    UserDefaults::standard().setBool(true, QStringLiteral("waitingOnGoogle"));

    GDataError error;
    error.description = QStringLiteral("Conflict");
    // The informative text gives the description, then a \r, then the userInfo pair as key =
    // value.
    error.userInfo = {{QStringLiteral("status"), 409}};
    // The user reads German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // The status line is written during this call with the default locale, so resetting to the C
    // locale right after keeps later tests out of German.
    browser->cleanupGUIforProcess(QString(), QString(), error);
    QLocale::setDefault(QLocale::c());

    ASSERT_EQ(prompter.shown().size(), 1);
    EXPECT_EQ(prompter.shown().front().prompt.message, QStringLiteral("A Google process failed"));
    EXPECT_EQ(prompter.shown().front().prompt.style, Prompt::Style::Warning);
    EXPECT_EQ(prompter.shown().front().prompt.informativeText,
              QStringLiteral("Google reported error: Conflict\rstatus = 409"));
    EXPECT_TRUE(prompter.shown().front().asSheet);
    EXPECT_FALSE(UserDefaults::standard().boolForKey(QStringLiteral("waitingOnGoogle")));
    // The day and the time as a German reader writes them, on a 24-hour clock, two spaces
    // between.
    EXPECT_TRUE(QRegularExpression(
                    QStringLiteral("^As of (Mo|Di|Mi|Do|Fr|Sa|So)\\., \\d{2}\\.\\d{2}\\.\\d{2}  "
                                   "([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d$"))
                    .match(browser->statusMessage())
                    .hasMatch())
        << browser->statusMessage().toStdString();
    // The refetch ends with seven rows. processEvents then lets any further request go out before
    // the counts show one groups fetch and one contacts fetch.
    ASSERT_TRUE(runUntil(
        [browser] { return browser->contactArrayController()->rowCount() == kContacts + 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(feedRequests("groups"), 1);
    EXPECT_EQ(feedRequests("contacts"), 1);
}

TEST_F(BrowserWindowTest, Cleanup_SuccessfulJob_ShowsASheetOnlyWithShowGoogleAlerts)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    // Each case gives the showGoogleAlerts preference, the process name and the prompt messages it
    // expects.
    struct Case
    {
        bool showAlerts;
        QString process;
        QStringList expected;
    };
    // Without alerts nothing is shown. With them, a named process gets a message naming it, and an
    // empty name gets the generic one.
    const Case cases[] = {
        {false, QStringLiteral("Merge"), {}},
        {true,
         QStringLiteral("Merge"),
         {QStringLiteral("The Merge  process completed succeessfully")}},
        {true, QString(), {QStringLiteral("A Google process completed succeessfully")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.process.toStdString());
        // Each case first waits for a contacts fetch: the launch's for the first case, the
        // previous case's refetch for the others. The log cleared below then holds only this
        // case's requests.
        ASSERT_TRUE(runUntil([this] { return feedRequests("contacts") > 0; }));
        // Prompts pile up across cases, so only those past this index belong to this case.
        const qsizetype before = prompter.shown().size();
        UserDefaults::standard().setBool(c.showAlerts, batchkeys::showGoogleAlerts);
        server.clearRequestLog();
        // std::nullopt as the error marks a job that did not fail, and each prompt shown is
        // informational.
        browser->cleanupGUIforProcess(c.process, QString(), std::nullopt);
        QStringList shown;
        for (qsizetype i = before; i < prompter.shown().size(); ++i) {
            shown << prompter.shown()[i].prompt.message;
            EXPECT_EQ(prompter.shown()[i].prompt.style, Prompt::Style::Informational);
        }
        EXPECT_EQ(shown, c.expected);
        // Even a silent end brings the lists anew.
        EXPECT_TRUE(runUntil([this] { return feedRequests("contacts") == 1; }));
        EXPECT_EQ(feedRequests("groups"), 1);
    }
}

TEST_F(BrowserWindowTest, Cleanup_JobThatRefetchesItself_FetchesTheContactsOnceAndDropsTheDeleted)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    GoogleContactTool *const tool = delegate->appGoogleContactTool();
    ASSERT_TRUE(runUntil([this] { return feedRequests("contacts") > 0; }));
    server.clearRequestLog();
    // The delete-all job asks first, and the second button is the reply it gets here, after which
    // the list empties.
    prompter.answer(kAlertSecondButtonReturn);
    tool->deleteAllGoogleContacts();
    ASSERT_TRUE(runUntil([browser] { return browser->contactArrayController()->rowCount() == 0; }));
    // Let any second fetch show itself.
    runUntil([] { return false; }, 500);
    // The wait above always runs its full 500 ms, since its condition is never true, giving a
    // second fetch time to be logged. Only one contacts fetch appears, and the list stays empty.
    EXPECT_EQ(feedRequests("contacts"), 1);
    EXPECT_EQ(browser->contactArrayController()->rowCount(), 0);
}

TEST_F(BrowserWindowTest, SecondAccount_LogsInWithItsOwnEngineAndClosingItKeepsTheMainBrowser)
{
    // The second account exists only on the server, with three contacts of its own.
    server.addAccount(kSecondAccount, kSecondPassword);
    server.generateContacts(kSecondAccount, 3);
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const main = mainBrowser();
    GoogleContactTool *const appTool = delegate->appGoogleContactTool();

    delegate->openBrowser2View();
    // openBrowser2View puts the new browser in the delegate's cache instead of making it the main
    // browser. The QPointer notices its deletion later.
    ASSERT_EQ(delegate->browserControllerCache().size(), 1u);
    QPointer<BrowserWindowController> second = qobject_cast<BrowserWindowController *>(
        delegate->browserControllerCache().begin()->second.data());
    ASSERT_TRUE(second);
    // It runs its own engine, not the application's, and starts by showing the window-modal login
    // sheet.
    ASSERT_NE(second->googleTool(), appTool);
    ASSERT_TRUE(second->loginPanel() && second->loginPanel()->isVisible());
    EXPECT_EQ(second->loginPanel()->windowModality(), Qt::WindowModal);
    // The shared login sheet with this sheet's own account label and no line above the fields.
    EXPECT_EQ(second->loginPanel()->userTextField(), second->userTextField());
    EXPECT_FALSE(second->loginPanel()->findChild<QLabel *>("loginMessage")->isVisible());
    // Looks among the sheet's labels for one that is the buddy of the account field and reads
    // "Google account:".
    bool labelled = false;
    for (const QLabel *label : second->loginPanel()->findChildren<QLabel *>())
        labelled |= label->buddy() == second->userTextField() && label->text() == "Google account:";
    EXPECT_TRUE(labelled);
    // canLogin needs both the account and the password; the account alone is not enough.
    EXPECT_FALSE(second->canLogin());
    second->userTextField()->setText(kSecondAccount);
    EXPECT_FALSE(second->canLogin());
    second->pwTextField()->setText(kSecondPassword);
    EXPECT_TRUE(second->canLogin());
    second->login();
    // Three rows means the login reached the second account's contacts.
    ASSERT_TRUE(runUntil([&second] { return second->contactArrayController()->rowCount() == 3; }));
    // The account's All row, not one of the program's own rows.
    EXPECT_EQ(second->groupSetController()->selectedGroupIdentifiers(),
              QStringList{second->groupArrayController()->groupArray().front().identifier});
    EXPECT_EQ(second->groupArrayController()->groupArray().front().groupType, QStringLiteral("a"));
    EXPECT_EQ(second->window()->windowTitle(), kSecondAccount);
    // After login the password field is empty, and the main browser still shows its own five
    // contacts.
    EXPECT_TRUE(second->pwTextField()->text().isEmpty());
    EXPECT_EQ(main->contactArrayController()->rowCount(), kContacts);

    second->window()->close();
    // Once the second controller is deleted, the cache is empty, and the main browser stays the
    // delegate's browser and stays visible.
    ASSERT_TRUE(runUntil([&second] { return second.isNull(); }));
    EXPECT_TRUE(delegate->browserControllerCache().empty());
    EXPECT_EQ(delegate->googleBrowserWindowController(), main);
    EXPECT_TRUE(main->window()->isVisible());
    // The main browser goes on working on the application's engine.
    main->takeEngineDelegates();
    // After the main browser takes the engine's delegates back, a Merge cleanup brings one
    // contacts fetch. Opening the browser view then reuses the same main window.
    server.clearRequestLog();
    main->cleanupGUIforProcess(QStringLiteral("Merge"), QString(), std::nullopt);
    EXPECT_TRUE(runUntil([this] { return feedRequests("contacts") == 1; }));
    delegate->openBrowserView();
    EXPECT_EQ(delegate->googleBrowserWindowController(), main);
}

TEST_F(BrowserWindowTest, SecondAccount_ClosedWhileItsFetchIsOnItsWay_EndsCleanly)
{
    server.addAccount(kSecondAccount, kSecondPassword);
    server.generateContacts(kSecondAccount, 3);
    ASSERT_TRUE(openBrowser());
    delegate->openBrowser2View();
    ASSERT_EQ(delegate->browserControllerCache().size(), 1u);
    QPointer<BrowserWindowController> second = qobject_cast<BrowserWindowController *>(
        delegate->browserControllerCache().begin()->second.data());
    ASSERT_TRUE(second);
    // The answers come late: the window and its engine are gone by then.
    server.injectFault(QStringLiteral("/m8/feeds/"), 0, 2, 300);
    second->userTextField()->setText(kSecondAccount);
    second->pwTextField()->setText(kSecondPassword);
    // Cleared just before the login, so the groups count below starts at zero for this window.
    server.clearRequestLog();
    second->login();
    // Closed once its group fetch is at the server, before the answer.
    ASSERT_TRUE(runUntil([this] { return feedRequests("groups") == 1; }, 5000));
    second->window()->close();
    ASSERT_TRUE(runUntil([&second] { return second.isNull(); }));
    // A full second for the late answers to arrive with no window to take them; the main browser
    // must be left as it was.
    runUntil([] { return false; }, 1000);
    EXPECT_EQ(delegate->googleBrowserWindowController(), mainBrowser());
    EXPECT_EQ(mainBrowser()->contactArrayController()->rowCount(), kContacts);
}

TEST_F(BrowserWindowTest, SecondAccount_CancellingTheLoginClosesOnlyThatWindow)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const main = mainBrowser();
    delegate->openBrowser2View();
    ASSERT_EQ(delegate->browserControllerCache().size(), 1u);
    QPointer<BrowserWindowController> second = qobject_cast<BrowserWindowController *>(
        delegate->browserControllerCache().begin()->second.data());
    ASSERT_TRUE(second);
    // Only the second controller is deleted: the main browser stays visible, and the engine's UI
    // delegate is still the main browser.
    second->cancelLogin();
    ASSERT_TRUE(runUntil([&second] { return second.isNull(); }));
    EXPECT_EQ(delegate->googleBrowserWindowController(), main);
    EXPECT_TRUE(main->window()->isVisible());
    EXPECT_EQ(delegate->appGoogleContactTool()->uiDelegate(),
              static_cast<GoogleContactToolUIDelegate *>(main));
}

TEST_F(BrowserWindowTest, Notes_EachEditTypedInTheWindowReachesGoogleOnceAndUpdatesItsRow)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    // The contact chosen at launch, whose notes are edited below.
    const QString gID = browser->groupSetController()->selectedContactIDs().value(0);
    ASSERT_FALSE(gID.isEmpty());
    // Finds the row by gID instead of by position, and gives an empty string when no row has that
    // gID.
    const auto shownNotes = [browser, gID] {
        ContactArrayController *const contacts = browser->contactArrayController();
        for (int row = 0; row < contacts->rowCount(); ++row) {
            if (contacts->gIDAt(row) == gID)
                return contacts->arrangedObject(row).value("notes").toString();
        }
        return QString();
    };
    // Cleared so contactEdits counts only this test's edits, two by the end.
    server.clearRequestLog();
    for (const QString &note : {QStringLiteral("First note"), QStringLiteral("Second note")}) {
        SCOPED_TRACE(note.toStdString());
        const int before = contactEdits();
        // setPlainText alone sends nothing. The FocusOut, delivered at once by sendEvent, makes
        // the window store the notes, one request per edit.
        browser->notesView()->setPlainText(note);
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(browser->notesView(), &leave);
        ASSERT_TRUE(runUntil([&] { return shownNotes() == note; }));
        EXPECT_EQ(contactEdits(), before + 1);
        // The same contact stays selected and shown.
        EXPECT_EQ(browser->groupSetController()->selectedContactIDs(), QStringList{gID});
        EXPECT_EQ(browser->notesView()->toPlainText(), note);
    }
    // Leaving the notes without an edit sends nothing.
    QFocusEvent leave(QEvent::FocusOut);
    QCoreApplication::sendEvent(browser->notesView(), &leave);
    // Waits the full 300 ms so any request could be logged, yet the count stays at the two edits.
    runUntil([] { return false; }, 300);
    EXPECT_EQ(contactEdits(), 2);
}

TEST_F(BrowserWindowTest, StatusLineOperationsAndLoadGoogleTool_DoWhatTheySay)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    // openUserInfoWithMessage shows the progress bar with its text. closeProgress hides the bar,
    // its text and the status field together.
    browser->openUserInfoWithMessage(QStringLiteral("Working"), 4);
    EXPECT_TRUE(browser->progressBar()->isVisible());
    EXPECT_EQ(browser->progressTextField()->text(), QStringLiteral("Working"));
    browser->closeProgress();
    EXPECT_FALSE(browser->progressBar()->isVisible());
    EXPECT_FALSE(browser->progressTextField()->isVisible());
    EXPECT_FALSE(browser->statusTextField()->isVisible());
    browser->openStatusBarMessage(QStringLiteral("Hello"));
    EXPECT_TRUE(browser->statusTextField()->isVisible());
    EXPECT_EQ(browser->statusTextField()->text(), QStringLiteral("Hello"));
    browser->closeStatusBarMessage();
    EXPECT_FALSE(browser->statusTextField()->isVisible());

    // After the launch's fetch the log is cleared, and loadGoogleTool must then fetch groups once
    // and contacts once.
    ASSERT_TRUE(runUntil([this] { return feedRequests("contacts") > 0; }));
    server.clearRequestLog();
    browser->loadGoogleTool();
    EXPECT_TRUE(runUntil([this] { return feedRequests("contacts") == 1; }));
    EXPECT_EQ(feedRequests("groups"), 1);
}

TEST_F(BrowserWindowTest, Refresh_ClosesTheProgressOfTheJobThatLedThere)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    const QList<GroupRow> &rows = browser->groupArrayController()->groupArray();
    // Needs at least three group rows, since the second case chooses rows[2].
    ASSERT_GT(rows.size(), 2);
    const struct
    {
        const char *how;
        std::function<void()> refresh;
    } cases[] = {
        {"the engine's refresh",
         [browser] {
             browser->refreshView();
         }},
        {"a group row chosen",
         [browser, &rows] {
             browser->groupSetController()->selectGroupIdentifiers({rows[2].identifier});
         }},
    };
    // Each way of refreshing closes the progress just opened and puts an "As of " status in its
    // place.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        browser->openUserInfoWithMessage(QStringLiteral("Working"), 4);
        ASSERT_TRUE(browser->progressBar()->isVisible());
        c.refresh();
        EXPECT_FALSE(browser->progressBar()->isVisible());
        EXPECT_FALSE(browser->progressTextField()->isVisible());
        EXPECT_TRUE(browser->statusTextField()->isVisible());
        EXPECT_TRUE(browser->statusTextField()->text().startsWith(QStringLiteral("As of ")));
    }
}

TEST_F(BrowserWindowTest, Notes_ShowTheirWebAndMailAddressesAsLinks)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    QPlainTextEdit *const notes = browser->notesView();
    // The cursor goes one place after the word's first character, and charFormat gives the format
    // of the character before the cursor. For "ann@" at index 9, position 10 reads the format of
    // that 'a'.
    const auto hrefOf = [notes](const QString &word) {
        QTextCursor cursor(notes->document());
        cursor.setPosition(int(notes->toPlainText().indexOf(word)) + 1);
        return cursor.charFormat().anchorHref();
    };
    const QString text = QStringLiteral("Write to ann@example.com or see www.example.com");

    // As typed: text typed after a link is no part of it.
    notes->setPlainText(text);
    EXPECT_EQ(hrefOf("ann@"), QStringLiteral("mailto:ann@example.com"));
    EXPECT_EQ(hrefOf("www."), QStringLiteral("http://www.example.com"));
    notes->moveCursor(QTextCursor::End);
    // Text typed at the end, after the web name, carries no link, and the link before it keeps its
    // target.
    QTest::keyClicks(notes, QStringLiteral(" soon"));
    EXPECT_EQ(hrefOf("soon"), QString());
    EXPECT_EQ(hrefOf("www."), QStringLiteral("http://www.example.com"));

    // As shown for a contact chosen again once its notes are stored.
    QFocusEvent leave(QEvent::FocusOut);
    // FocusOut stores the notes; the wait checks row 0's stored notes for the typed text.
    QCoreApplication::sendEvent(notes, &leave);
    ContactArrayController *const contacts = browser->contactArrayController();
    ASSERT_TRUE(runUntil(
        [&] { return contacts->arrangedObject(0).value("notes").toString() == text + " soon"; }));
    QItemSelectionModel *const selection = browser->groupSetController()->contactSelection();
    // Choosing row 1 and then row 0 makes the notes view load row 0's stored text again. The links
    // checked next therefore come from the stored notes, not from typing.
    for (int row : {1, 0})
        selection->setCurrentIndex(contacts->index(row, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ASSERT_EQ(notes->toPlainText(), text + " soon");
    EXPECT_EQ(hrefOf("ann@"), QStringLiteral("mailto:ann@example.com"));
    EXPECT_EQ(hrefOf("www."), QStringLiteral("http://www.example.com"));
    EXPECT_EQ(hrefOf("Write"), QString());
}

TEST_F(BrowserWindowTest, SearchField_NarrowsTheListAndTheInspectorFollows)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    ContactArrayController *const contacts = browser->contactArrayController();
    // The last row's name, typed in upper case, still narrows the list, so the search ignores
    // case, and each remaining name contains the original.
    const QString last = contacts->arrangedObject(kContacts - 1).value("name").toString();
    ASSERT_FALSE(last.isEmpty());
    browser->searchField()->setText(last.toUpper());
    ASSERT_GE(contacts->rowCount(), 1);
    ASSERT_LT(contacts->rowCount(), kContacts);
    for (int row = 0; row < contacts->rowCount(); ++row)
        EXPECT_TRUE(contacts->arrangedObject(row).value("name").toString().contains(last));
    // A click on the first row found shows that contact.
    browser->groupSetController()->contactSelection()->setCurrentIndex(
        contacts->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The inspector follows a click on the first row found, and clearing the field restores all
    // five rows.
    EXPECT_EQ(browser->inspector()->currentContact().value("gID"), contacts->gIDAt(0));
    browser->searchField()->clear();
    EXPECT_EQ(contacts->rowCount(), kContacts);
}

TEST_F(BrowserWindowTest, PaneToggles_WriteTheirPreferences)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    UserDefaults &ud = UserDefaults::standard();

    // Each toggle is checked against the state before it, so the test holds whichever way the
    // panes start.
    const bool notesShown = browser->noteSplitView()->noteIsVisible();
    browser->toggleNotes();
    EXPECT_NE(browser->noteSplitView()->noteIsVisible(), notesShown);
    // Named "hidden", it holds whether the pane shows.
    EXPECT_EQ(ud.boolForKey(windowkeys::noteHidden), !notesShown);

    const bool imageShown = browser->browserImageSplitView()->imageIsVisible();
    browser->toggleBrowserImage();
    EXPECT_EQ(browser->browserImageSplitView()->imageIsVisible(), !imageShown);
    EXPECT_EQ(ud.boolForKey(windowkeys::browserImageHidden), !imageShown);
    // The button shows ImageUp when the image pane was shown before the toggle and is now hidden,
    // and ImageDown otherwise.
    EXPECT_EQ(browser->toggleImageButtonImage(),
              imageShown ? QStringLiteral("ImageUp") : QStringLiteral("ImageDown"));

    browser->toggleGroupNav();
    EXPECT_TRUE(browser->groupNavSplitView()->isLeftSubViewCollapsed());
    EXPECT_TRUE(ud.boolForKey(windowkeys::groupNavHidden));
    // The image toggle opens the closed group pane first.
    browser->toggleBrowserImage();
    EXPECT_FALSE(browser->groupNavSplitView()->isLeftSubViewCollapsed());
    // The group pane's preference is written back to false when the image toggle opens it.
    EXPECT_FALSE(ud.boolForKey(windowkeys::groupNavHidden));
}

TEST_F(BrowserWindowTest, Launch_OpensEveryPaneButTheFirstLaunchsPortrait)
{
    ASSERT_TRUE(openBrowser());
    // The group pane opens at its widest, kLeftWidthMax, and the notes and image panes both show,
    // with the ImageDown button.
    EXPECT_EQ(mainBrowser()->groupNavSplitView()->leftWidth(), GroupNavSplitView::kLeftWidthMax);
    EXPECT_TRUE(mainBrowser()->noteSplitView()->noteIsVisible());
    EXPECT_TRUE(mainBrowser()->browserImageSplitView()->imageIsVisible());
    EXPECT_EQ(mainBrowser()->toggleImageButtonImage(), QStringLiteral("ImageDown"));
}

TEST_F(BrowserWindowTest, FirstLaunch_CollapsesTheImagePane)
{
    // The start-up writes whether this launch made the preferences file.
    ASSERT_TRUE(
        openBrowser([] { UserDefaults::standard().setBool(true, appkeys::newPrefFileCreated); }));
    // With the new-file flag set, the image pane starts collapsed and its button shows ImageUp.
    EXPECT_FALSE(mainBrowser()->browserImageSplitView()->imageIsVisible());
    EXPECT_EQ(mainBrowser()->toggleImageButtonImage(), QStringLiteral("ImageUp"));
}

TEST_F(BrowserWindowTest, Closing_StoresTheRowMetricsAndTheSetOperator)
{
    UserDefaults &ud = UserDefaults::standard();
    // Stored before the program starts and read by the window, whose table rows then have a height
    // of 22.
    ud.setDouble(22, windowkeys::browserRowHeight);
    ud.setDouble(13, windowkeys::browserRowFontSize);
    ud.setBool(false, windowkeys::multipleGroupsUseIntersection);
    ASSERT_TRUE(openBrowser());
    QPointer<BrowserWindowController> browser = mainBrowser();
    EXPECT_EQ(browser->contactsTableView()->verticalHeader()->defaultSectionSize(), 22);
    browser->setUseIntersection(true);
    // Overwritten with 0 while the window is open, so a 22 read after closing can only come from
    // the window writing its own value.
    ud.setDouble(0, windowkeys::browserRowHeight);
    browser->window()->close();
    ASSERT_TRUE(runUntil([&browser] { return browser.isNull(); }));
    EXPECT_EQ(ud.doubleForKey(windowkeys::browserRowHeight), 22);
    EXPECT_EQ(ud.doubleForKey(windowkeys::browserRowFontSize), 13);
    EXPECT_TRUE(ud.boolForKey(windowkeys::multipleGroupsUseIntersection));
    // Closing also stores the name column's width, above zero, and afterwards the delegate holds
    // no browser.
    EXPECT_GT(ud.doubleForKey(windowkeys::browserNameColumnWidth), 0);
    EXPECT_EQ(delegate->googleBrowserWindowController(), nullptr);
    // The engine answers the application delegate again, never the window that is gone.
    EXPECT_NE(delegate->appGoogleContactTool()->uiDelegate(), nullptr);
}

TEST_F(BrowserWindowTest, OpenedAgain_ShowsWhatGoogleHoldsNowNotWhatTheEngineHeld)
{
    ASSERT_TRUE(openBrowser());
    QPointer<BrowserWindowController> browser = mainBrowser();
    // Checks mainBrowser for null first, because between closing and the new window there is no
    // browser.
    const auto showsContacts = [this](int count) {
        return runUntil([this, count] {
            return mainBrowser() && mainBrowser()->contactArrayController()->rowCount() == count;
        });
    };
    // Brought to the front while open...
    server.generateContacts(kAccount, 2);
    // Opening the browser view while it is open brings it forward and shows the two new contacts.
    delegate->openBrowserView();
    EXPECT_TRUE(showsContacts(kContacts + 2));
    // ...and made anew once closed.
    browser->window()->close();
    ASSERT_TRUE(runUntil([&browser] { return browser.isNull(); }));
    server.generateContacts(kAccount, 3);
    // Opened after closing, a new window shows the five original contacts plus the two and three
    // added, ten rows.
    delegate->openBrowserView();
    EXPECT_TRUE(showsContacts(kContacts + 5));
}

TEST_F(BrowserWindowTest, Resize_ScrollsTheLastSelectedContactIntoView)
{
    ASSERT_TRUE(openBrowser());
    BrowserWindowController *const browser = mainBrowser();
    constexpr int kMore = 60;
    // Sixty more contacts overflow the table, and refreshGoogleState brings them in; the wait is
    // for 65 rows.
    server.generateContacts(kAccount, kMore);
    delegate->refreshGoogleState(browser);
    ASSERT_TRUE(runUntil(
        [browser] { return browser->contactArrayController()->rowCount() == kContacts + kMore; }));
    QWidget *const window = browser->window();
    window->resize(800, 500);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QCoreApplication::processEvents();
    QTableView *const table = browser->contactsTableView();
    // A row counts as shown only when its top is inside the viewport and its bottom does not pass
    // the viewport's height.
    const auto shown = [table](int row) {
        const int top = table->rowViewportPosition(row);
        return top >= 0 && top + table->rowHeight(row) <= table->viewport()->height();
    };
    // The third row from the end, row 62 of 65, is selected first, then row 1 is added to the
    // selection.
    const int last = table->model()->rowCount() - 3;
    table->selectionModel()->clearSelection();
    for (const int row : {last, 1})
        table->selectionModel()->select(table->model()->index(row, 0),
                                        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // Scrolled to the top, row 1 is in view and row 62 is not. A resize of 20 pixels in height
    // must then scroll row 62 into view within 2000 ms.
    table->scrollToTop();
    ASSERT_TRUE(runUntil([&] { return shown(1); }, 2000));
    ASSERT_FALSE(shown(last));

    window->resize(800, 520);
    EXPECT_TRUE(runUntil([&] { return shown(last); }, 2000));
}
