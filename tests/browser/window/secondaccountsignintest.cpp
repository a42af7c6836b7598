// The second account's sheet on the People protocol: the browser sign-in of the login sheet, its
// credential handed to the window's own engine and never stored.

#include "app/signin/googlesignin.h"
#include "app/windows/windowfactory.h"
#include "browser/models/contactarraycontroller.h"
#include "browser/window/browserwindowcontroller.h"
#include "foundation/keychain/emkeychainproxy.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/engine/googleoauthclient.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/oauth/oauthcredential.h"
#include "tests/support/app/mainprogramtest.h"
#include "tests/support/app/scriptedbrowser.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The account the second window signs into; it gets three contacts against the main account's
// five, so the row count at the end shows which account's contacts were loaded.
const QString kSecondAccount = QStringLiteral("ann@example.com");
// The client the scripted browser is installed with; the main account's token is minted for this
// same id, and the stored credential is parsed against it at the end.
const QString kClientId = QStringLiteral("tolvane-browser.apps.loopback");
const QString kClientSecret = QStringLiteral("browser-client-secret");

class SecondAccountSignInTest : public MainProgramTest
{
protected:
    // The window maker is registered before the program starts, so the window that
    // openBrowser2View opens is a BrowserWindowController and the cast in openSecondBrowser can
    // succeed.
    void SetUp() override
    {
        MainProgramTest::SetUp();
        windowfactory::setMaker(WindowController::Kind::Browser,
                                [] { return std::make_unique<BrowserWindowController>(); });
        ASSERT_TRUE(browser.install(server, kClientId, kClientSecret));
        // The main account signed in before, without a browser.
        const GDataTestServer::MintedToken minted = server.mintToken(kAccount, kClientId);
        // Stored as the main account's keychain password; the last check reads it back to show the
        // second sign-in left it in place.
        storePassword(serializeOAuthCredential(
            {kClientId, minted.refreshToken,
             QStringLiteral("https://www.googleapis.com/auth/contacts openid email")}));
        server.generateContacts(kAccount, 5);
        // The password is never used: this account signs in only through the browser.
        server.addAccount(kSecondAccount, QStringLiteral("unused"));
        server.generateContacts(kSecondAccount, 3);
        addReadersToBook(QStringLiteral("Person"));
        // Every contact in the All row, whether or not Google put it in My Contacts.
        UserDefaults::standard().setInteger(1, QStringLiteral("systemGroupUseAll"));
    }

    void TearDown() override
    {
        browser.uninstall();
        MainProgramTest::TearDown();
    }

    // Answers null if the program does not start, if the Google window and a logged-in tool never
    // appear, if the cache does not hold exactly one controller, or if that controller is of
    // another kind; callers assert on the result.
    BrowserWindowController *openSecondBrowser()
    {
        if (!startProgram() || !runUntil([this] {
                return delegate->googleBrowserWindowController() &&
                       delegate->appGoogleContactTool()->isLoggedIn();
            }))
            return nullptr;
        delegate->openBrowser2View();
        // With exactly one entry, begin() is the window just opened.
        if (delegate->browserControllerCache().size() != 1)
            return nullptr;
        return qobject_cast<BrowserWindowController *>(
            delegate->browserControllerCache().begin()->second.data());
    }

    ScriptedBrowser browser;
};

TEST_F(SecondAccountSignInTest, TheSheetSignsInThroughTheBrowserAndHandsTheCredentialOn)
{
    // A QPointer reads as null if the controller is destroyed, so the later checks cannot touch a
    // deleted window.
    QPointer<BrowserWindowController> second = openSecondBrowser();
    ASSERT_TRUE(second);
    ASSERT_TRUE(second->loginPanel() && second->loginPanel()->isVisible());
    EXPECT_FALSE(second->pwTextField()->isVisibleTo(second->loginPanel()));
    auto *const line = second->loginPanel()->findChild<QLabel *>("browserSignInLine");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->isVisibleTo(second->loginPanel()));
    // With the user field empty no sign-in is possible; typing the account alone is enough, since
    // the password field is hidden.
    EXPECT_FALSE(second->canLogin());
    second->userTextField()->setText(kSecondAccount);
    EXPECT_TRUE(second->canLogin()) << "no password on this protocol";

    // A refusal leaves the sheet open with its message.
    server.setOptions({{"consentDenied", true}});
    second->login();
    auto *const message = second->loginPanel()->findChild<QLabel *>("signInMessage");
    ASSERT_TRUE(message);
    EXPECT_TRUE(second->loginPanel()->isWaitingForBrowser());
    // While the panel waits for the browser, a second login cannot start.
    EXPECT_FALSE(second->canLogin()) << "one sign-in at a time";
    // The refused consent comes back asynchronously; canLogin turning true again marks the end of
    // that attempt.
    ASSERT_TRUE(runUntil([&second] { return second->canLogin(); }));
    EXPECT_TRUE(second->loginPanel()->isVisible());
    EXPECT_FALSE(second->loginPanel()->isWaitingForBrowser());
    EXPECT_FALSE(message->text().isEmpty());

    server.setOptions({{"consentDenied", false}});
    second->login();
    // Three rows are the second account's contacts, not the main account's five.
    ASSERT_TRUE(runUntil([&second] { return second->contactArrayController()->rowCount() == 3; }));
    // Each login, the refused one and this one, opened the browser once.
    EXPECT_EQ(browser.opens, 2);
    EXPECT_FALSE(second->loginPanel()->isVisible());
    EXPECT_EQ(second->window()->windowTitle(), kSecondAccount);
    // The second account's credential is the engine's alone: no keychain item holds it.
    EXPECT_TRUE(storedPassword(kSecondAccount).isNull());
    // The main account's credential is still stored and parses with a refresh token.
    EXPECT_FALSE(parseOAuthCredential(storedPassword(kAccount), kClientId)->refreshToken.isEmpty());
}

} // namespace
