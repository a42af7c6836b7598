// The data loader on the People protocol: its login sheet, where the browser signs in in place of a
// typed password, which would otherwise replace the account's credential in the keyring, and what
// its Google counter counts there.

#include "tests/loader/window/browserloginloadertest.h"

#include "app/signin/googlesignin.h"
#include "foundation/keychain/emkeychainproxy.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/engine/googleoauthclient.h"
#include "loader/loaderkeys.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/oauth/oauthcredential.h"

#include <QFormLayout>
#include <QLabel>
#include <QTimer>

namespace {

class LoaderBrowserLoginTest : public BrowserLoginLoaderTest
{
protected:
    QLabel *label(const char *name) const
    {
        return loader->loginPanel()->findChild<QLabel *>(QLatin1String(name));
    }
};

TEST_F(LoaderBrowserLoginTest, TheSheetSignsInThroughTheBrowserAndKeepsTheCredential)
{
    ASSERT_TRUE(openLoader());
    ASSERT_TRUE(runUntil([this] { return tool()->isLoggedIn(); }));
    UserDefaults &ud = UserDefaults::standard();
    for (const bool keychain : {false, true}) {
        SCOPED_TRACE(keychain ? "keychain" : "no keychain");
        ud.setBool(keychain, loaderkeys::useKeychain);
        const QString before = storedPassword(kAccount);
        tool()->logout();
        server.setOptions({{"consentDenied", true}});
        loader->openLoginPanel();
        ASSERT_TRUE(loader->loginPanel()->isVisible());
        EXPECT_FALSE(loader->pwTextField()->isVisibleTo(loader->loginPanel()));
        ASSERT_TRUE(label("browserSignInLine"));
        EXPECT_TRUE(label("browserSignInLine")->isVisibleTo(loader->loginPanel()));
        loader->userTextField()->setText(kAccount);
        EXPECT_TRUE(loader->canLogin()) << "no password on this protocol";

        // A refusal leaves the sheet open with its message, and the keyring as it was.
        loader->login();
        EXPECT_TRUE(loader->loginPanel()->isWaitingForBrowser());
        EXPECT_EQ(label("waitingForBrowser")->text(), "Waiting for your browser…");
        EXPECT_FALSE(loader->canLogin()) << "one sign-in at a time";
        ASSERT_TRUE(runUntil([this] { return loader->canLogin(); }));
        EXPECT_TRUE(loader->loginPanel()->isVisible());
        EXPECT_FALSE(label("waitingForBrowser")->isVisibleTo(loader->loginPanel()));
        EXPECT_FALSE(label("signInMessage")->text().isEmpty());
        EXPECT_EQ(storedPassword(kAccount), before);

        server.setOptions({{"consentDenied", false}, {"autoConsent", true}});
        loader->login();
        ASSERT_TRUE(runUntil([this] { return tool()->isLoggedIn(); }));
        EXPECT_FALSE(loader->loginPanel()->isVisible());
        const QString after = storedPassword(kAccount);
        if (keychain) {
            // The item holds the new grant, never a password.
            const std::optional<OAuthCredential> credential =
                parseOAuthCredential(after, kClientId);
            ASSERT_TRUE(credential);
            EXPECT_NE(after, before);
        } else {
            EXPECT_EQ(after, before);
        }
    }
    EXPECT_EQ(browser.opens, 4);
}

// On People every contact is one of My Contacts: the Google counter's "in no group" counts the
// contacts in no group of the user's own, as the option beside it takes them.
TEST_F(LoaderBrowserLoginTest, TheGoogleCounterCountsTheContactsInNoGroupOfTheUsersOwn)
{
    ASSERT_TRUE(seedOneInAGroupAndTwoInNone("In Club", "Ann", "Bob"));

    EXPECT_EQ(loader->totalGoogleNoGroups(), 2);
}

} // namespace
