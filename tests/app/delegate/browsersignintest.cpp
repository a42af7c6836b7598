// The browser sign-in of the People protocol through the login sheet and the preferences, against
// the loopback server's authorization and token endpoints; a scripted browser fetches the
// authorization page (answered at once) and follows its redirect to the sign-in's listener.

#include "app/prefs/googleclientsection.h"
#include "app/prefs/prefpages.h"
#include "app/prefs/prefsheet.h"
#include "app/signin/googlesignin.h"
#include "app/signin/signintexts.h"
#include "google/engine/googlekeys.h"
#include "google/engine/googleoauthclient.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/oauth/oauthcredential.h"
#include "tests/support/app/mainprogramtest.h"
#include "tests/support/app/scriptedbrowser.h"
#include "tests/support/httptestclient.h"
#include "tests/support/scriptedfilechooser.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrlQuery>

namespace {

// The client ID and secret that SetUp installs with the scripted browser and loopback server;
// refreshStatus sends the same pair to the token endpoint, and the first test checks that the
// secret never reaches the log.
const QString kClientId = QStringLiteral("tolvane-app.apps.loopback");
const QString kClientSecret = QStringLiteral("app-client-secret");

// Unlike fixtures that log in during SetUp, each test here starts the program itself, so it can
// first change the keyring or the imported client; SetUp installs the scripted browser against the
// server, and TearDown uninstalls it before the base teardown runs.
class BrowserSignInTest : public MainProgramTest
{
protected:
    void SetUp() override
    {
        MainProgramTest::SetUp();
        ASSERT_TRUE(browser.install(server, kClientId, kClientSecret));
    }

    void TearDown() override
    {
        browser.uninstall();
        MainProgramTest::TearDown();
    }

    LoginSheet *sheet() const { return delegate->loginPanel(); }
    // Checks for null before visibility, because sheet() can return null when the program has no
    // login panel.
    bool sheetOpen() const { return sheet() && sheet()->isVisible(); }

    // Clicks Login and waits for the browser step to end.
    bool signInFromSheet()
    {
        // Returns false without clicking when Login is disabled, for example before an account
        // name is typed or when no client is imported.
        if (!sheet()->loginButton()->isEnabled())
            return false;
        QTest::mouseClick(sheet()->loginButton(), Qt::LeftButton);
        // The result tells only that the browser step ended, not that it succeeded; callers then
        // look at the stored credential.
        return runUntil([this] { return !sheet()->isWaitingForBrowser(); });
    }

    std::optional<OAuthCredential> storedCredential()
    {
        // The keyring entry for kAccount is parsed as a credential for kClientId; an empty result
        // means nothing usable is stored, which is how a plain password from the Atom protocol is
        // treated.
        return parseOAuthCredential(storedPassword(kAccount), kClientId);
    }

    // Whether the token endpoint still renews with the refresh token.
    int refreshStatus(const QString &refreshToken)
    {
        // Builds a refresh_token grant and posts it URL-encoded to the server's /token; only the
        // HTTP status is returned, for example 200 while the token is live and 400 once its grant
        // is revoked.
        QUrlQuery form;
        form.addQueryItem("grant_type", "refresh_token");
        form.addQueryItem("refresh_token", refreshToken);
        form.addQueryItem("client_id", kClientId);
        form.addQueryItem("client_secret", kClientSecret);
        return httptest::send("POST", QUrl(server.baseUrl().toString() + "/token"),
                              form.query(QUrl::FullyEncoded).toUtf8(),
                              {{"content-type", "application/x-www-form-urlencoded"}})
            .status;
    }

    // Counts every page it opens in opens, and follows the authorization redirect only while
    // follows is true.
    ScriptedBrowser browser;
};

// Every failure leaves the sheet open with its message and nothing in the keyring; then a sign-in
// that succeeds stores the credential of the account the browser signed in and closes the sheet.
TEST_F(BrowserSignInTest, TheSheetSignsInThroughTheBrowserAndStaysOpenOnEveryFailure)
{
    ASSERT_TRUE(startProgram());
    ASSERT_TRUE(runUntil([this] { return sheetOpen(); }));
    EXPECT_TRUE(sheet()->signsInWithBrowser());
    EXPECT_FALSE(sheet()->pwTextField()->isVisibleTo(sheet()));
    EXPECT_TRUE(sheet()->findChild<QLabel *>("browserSignInLine")->isVisibleTo(sheet()));
    EXPECT_EQ(sheet()->findChild<QLabel *>("browserSignInLine")->text(),
              "You sign in with Google in your browser.");
    // Only an account name is typed: with a client already installed, no password is needed to
    // enable login.
    QTest::keyClicks(sheet()->userTextField(), "bob");
    ASSERT_TRUE(delegate->canLogin()) << "the account and a client are enough";

    // consent is merged over neutral defaults; browserFollows false without cancelInBrowserStep is
    // the time-out case; tokenEndpointDrops defaults to false, so only the last case sets it.
    struct Case
    {
        const char *label;
        QJsonObject consent;
        bool browserFollows;
        bool cancelInBrowserStep;
        bool tokenEndpointDrops = false;
    };
    // clang-format off
    const Case failures[] = {
        {"denied",                       {{"consentDenied", true}},                 true,  false},
        {"another account",              {{"consentAccount", "other@example.com"}}, true,  false},
        {"the scope unticked",           {{"consentScopes", "openid email"}},       true,  false},
        {"time-out",                     {},                                        false, false},
        {"its own Cancel",               {},                                        false, true},
        {"the token endpoint unreached", {},                                        true,  false, true},
    };
    // clang-format on
    for (const Case &c : failures) {
        SCOPED_TRACE(c.label);
        // The defaults are rebuilt on each pass so that one case's option cannot leak into the
        // next; after "another account", "the scope unticked" runs with consentAccount empty
        // again.
        QJsonObject options{
            {"consentDenied", false}, {"consentAccount", ""}, {"consentScopes", ""}};
        for (auto it = c.consent.begin(); it != c.consent.end(); ++it)
            options.insert(it.key(), it.value());
        server.setOptions(options);
        browser.follows = c.browserFollows;
        // Qt Network sends a request once more by itself when a kept-alive connection closes
        // unanswered: every try is dropped.
        if (c.tokenEndpointDrops)
            server.injectFault(QStringLiteral("/token"), 0, 3, 0, true);
        // Each case must open the browser exactly once, whatever way it fails.
        const int opensBefore = browser.opens;
        QTest::mouseClick(sheet()->loginButton(), Qt::LeftButton);
        ASSERT_TRUE(sheet()->isWaitingForBrowser());
        // One Cancel, and while the browser is asked it stops that step: the sheet stays.
        int cancels = 0;
        // The bool adds 0 or 1 per visible button, so the total counts the visible Cancel buttons.
        for (const QPushButton *button : sheet()->findChildren<QPushButton *>())
            cancels += button->isVisibleTo(sheet()) && button->text() == "Cancel";
        EXPECT_EQ(cancels, 1);
        EXPECT_EQ(sheet()->findChild<QLabel *>("waitingForBrowser")->text(),
                  "Waiting for your browser…");
        EXPECT_FALSE(sheet()->loginButton()->isEnabled());
        // Only "its own Cancel" clicks here; the time-out case waits in the next line until the
        // sheet gives up by itself.
        if (c.cancelInBrowserStep)
            QTest::mouseClick(sheet()->cancelButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([this] { return !sheet()->isWaitingForBrowser(); }));
        // Cleared after each case so the next case, and the final sign-in, reach /token.
        server.clearFaults();
        EXPECT_EQ(browser.opens, opensBefore + 1);
        EXPECT_TRUE(sheetOpen());
        EXPECT_TRUE(sheet()->messageLabel()->isVisibleTo(sheet()));
        EXPECT_FALSE(sheet()->messageLabel()->text().isEmpty());
        // A null password means no keyring item was written at all.
        EXPECT_TRUE(storedPassword(kAccount).isNull());
        EXPECT_TRUE(sheet()->loginButton()->isEnabled()) << "the person may try again";
        EXPECT_EQ(terminations, 0);
    }

    // Resets every consent option, so the successful sign-in carries no leftover option from the
    // last failure.
    server.setOptions({{"consentDenied", false}, {"consentAccount", ""}, {"consentScopes", ""}});
    browser.follows = true;
    ASSERT_TRUE(signInFromSheet());
    const std::optional<OAuthCredential> credential = storedCredential();
    ASSERT_TRUE(credential) << storedPassword(kAccount).toStdString();
    EXPECT_FALSE(credential->refreshToken.isEmpty());
    EXPECT_FALSE(sheetOpen());
    EXPECT_TRUE(lines().contains("Signed in with Google as " + kAccount));
    EXPECT_EQ(UserDefaults::standard().stringForKey(googlekeys::gsAccount), "bob");
    // The first fetch runs on the People face with the new credential.
    ASSERT_TRUE(runUntil([this] { return delegate->appGoogleContactTool()->isLoggedIn(); }));
    // The People API path is requested and the Atom feed path is not, so the new credential drives
    // the People protocol.
    EXPECT_FALSE(requestsTo("/v1/people").isEmpty());
    EXPECT_TRUE(requestsTo("/m8/feeds").isEmpty());
    EXPECT_EQ(terminations, 0);
    // Nothing a thief could use is in the log.
    EXPECT_FALSE(lines().join(u'\n').contains(credential->refreshToken));
    EXPECT_FALSE(lines().join(u'\n').contains(kClientSecret));
}

// A password kept from the Atom protocol is no credential: Google refuses the account, and the
// alert's "Submit" opens the sheet for a browser sign-in.
TEST_F(BrowserSignInTest, AnOldPasswordInTheKeychainCountsAsRefused)
{
    // A plain password stored before start, as the Atom protocol kept it; the program must treat
    // it as refused, not as a credential.
    storePassword(kPassword);
    ASSERT_TRUE(startProgram());
    ASSERT_TRUE(runUntil([this] { return sheetOpen(); }));
    ASSERT_FALSE(prompter.shown().isEmpty());
    EXPECT_EQ(prompter.shown().at(0).prompt.message, "A Google Authetication Error has Occurred.");
    EXPECT_TRUE(sheet()->signsInWithBrowser());
    // The refusal alone must not open the browser; only a click on Login may.
    EXPECT_EQ(browser.opens, 0) << "no browser opens before the person asks";
    EXPECT_EQ(terminations, 0);
}

TEST_F(BrowserSignInTest, WithoutAClientTheSheetSaysHowAndTheClientSectionMakesItSignIn)
{
    // Without a client, the account name alone must not enable login.
    googleoauthclient::clearClient();
    ASSERT_TRUE(startProgram());
    ASSERT_TRUE(runUntil([this] { return sheetOpen(); }));
    QTest::keyClicks(sheet()->userTextField(), "bob");
    EXPECT_FALSE(delegate->canLogin());
    EXPECT_FALSE(sheet()->loginButton()->isEnabled());
    QLabel *const note = sheet()->findChild<QLabel *>("clientNote");
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisibleTo(sheet()));
    EXPECT_TRUE(note->text().contains("Desktop app"));

    // The client button opens the preference sheet on its client section.
    QTest::mouseClick(sheet()->clientButton(), Qt::LeftButton);
    ASSERT_TRUE(delegate->prefSheet());
    EXPECT_TRUE(delegate->prefSheet()->isVisible());
    GoogleClientSection *const section = delegate->prefPages()->clientSection();
    EXPECT_TRUE(section->isVisibleTo(delegate->prefSheet()));
    EXPECT_EQ(section->clientIdLabel()->text(), "No client imported");

    QTemporaryDir folder;
    const QString path = folder.filePath("client_secret.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // An "installed" client with an ID and a secret is the shape that is accepted; the cases in
    // the next test show a "web" client and a missing secret being refused.
    file.write(R"({"installed": {"client_id": ")" + kClientId.toUtf8() +
               R"(", "client_secret": ")" + kClientSecret.toUtf8() +
               R"(", "redirect_uris": ["http://localhost"]}})");
    file.close();
    ScriptedFileChooser chooser;
    chooser.answer(path);
    QTest::mouseClick(section->importButton(), Qt::LeftButton);
    // Waits for the label, since the section shows the new ID only after the import is done.
    ASSERT_TRUE(runUntil([section] { return section->clientIdLabel()->text() == kClientId; }));
    EXPECT_TRUE(section->clearButton()->isEnabled());
    // The sheet that was already open enables login without being reopened, and its client note
    // hides.
    EXPECT_TRUE(delegate->canLogin()) << "the open sheet learnt of the client";
    EXPECT_FALSE(note->isVisibleTo(sheet()));
}

TEST_F(BrowserSignInTest, AMalformedClientFileIsRefusedWithAMessageAndChangesNothing)
{
    ASSERT_TRUE(startProgram());
    delegate->showPreferencePanel();
    delegate->accountPrefs();
    GoogleClientSection *const section = delegate->prefPages()->clientSection();
    // The client from SetUp is the one every refused file must leave in place.
    ASSERT_EQ(section->clientIdLabel()->text(), kClientId);
    struct Case
    {
        const char *label;
        QByteArray contents;
    };
    const Case cases[] = {
        {"not JSON", "<html>client</html>"},
        {"a web client", R"({"web": {"client_id": "web.apps", "client_secret": "w"}})"},
        {"no secret", R"({"installed": {"client_id": "other.apps"}})"},
    };
    QTemporaryDir folder;
    ScriptedFileChooser chooser;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = folder.filePath(QString::fromLatin1(c.label) + ".json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.contents);
        file.close();
        chooser.answer(path);
        QTest::mouseClick(section->importButton(), Qt::LeftButton);
        ASSERT_TRUE(runUntil([section] { return section->messageLabel()->isVisibleTo(section); }));
        EXPECT_TRUE(section->messageLabel()->text().startsWith("The client file was not imported."))
            << section->messageLabel()->text().toStdString();
        // After each refused file, the stored ID and the current client's secret are still those
        // of SetUp.
        EXPECT_EQ(UserDefaults::standard().stringForKey(googlekeys::googleOAuthClientID),
                  kClientId);
        const std::optional<GoogleOAuthClient> client = googleoauthclient::currentClient();
        ASSERT_TRUE(client);
        EXPECT_EQ(client->clientSecret, kClientSecret);
        EXPECT_EQ(section->clientIdLabel()->text(), kClientId);
    }
    // Clear forgets the client: the sheet can no longer sign in.
    QTest::mouseClick(section->clearButton(), Qt::LeftButton);
    EXPECT_FALSE(googleoauthclient::currentClient());
    EXPECT_EQ(section->clientIdLabel()->text(), "No client imported");
}

// "Sign in again…" replaces the account's credential, revokes the grant it replaced and logs in.
TEST_F(BrowserSignInTest, SigningInAgainReplacesTheItemAndRevokesTheOldGrant)
{
    ASSERT_TRUE(startProgram());
    ASSERT_TRUE(runUntil([this] { return sheetOpen(); }));
    QTest::keyClicks(sheet()->userTextField(), "bob");
    ASSERT_TRUE(signInFromSheet());
    const std::optional<OAuthCredential> first = storedCredential();
    ASSERT_TRUE(first);

    delegate->showPreferencePanel();
    delegate->accountPrefs();
    GoogleClientSection *const section = delegate->prefPages()->clientSection();
    ASSERT_TRUE(section->signInAgainButton()->isVisibleTo(section));
    EXPECT_EQ(section->signInAgainButton()->text(), "Sign in again…");
    // The password-change field stays hidden for an account that signs in through the browser.
    EXPECT_FALSE(delegate->prefSheet()
                     ->findChild<QLineEdit *>("changePWField")
                     ->isVisibleTo(delegate->prefSheet()));
    const int opensBefore = browser.opens;
    QTest::mouseClick(section->signInAgainButton(), Qt::LeftButton);
    // Polls the keyring until the refresh token differs from the first one, which shows the new
    // item has replaced the old.
    ASSERT_TRUE(runUntil([this, &first] {
        const std::optional<OAuthCredential> now = storedCredential();
        return now && now->refreshToken != first->refreshToken;
    }));
    EXPECT_EQ(browser.opens, opensBefore + 1);
    const std::optional<OAuthCredential> second = storedCredential();
    ASSERT_TRUE(second);
    // Polled because revoking the replaced grant can finish after the new credential is stored;
    // 400 means the old token is refused, and the next line checks the new one still renews.
    EXPECT_TRUE(runUntil([&] { return refreshStatus(first->refreshToken) == 400; }));
    EXPECT_EQ(refreshStatus(second->refreshToken), 200);
    EXPECT_TRUE(lines().contains("User credentials established")) << "it logged in again";
}

} // namespace
