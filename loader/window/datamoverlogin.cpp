// The data loader's login sheet and keychain use, and its scripts to other programs.
#include "loader/window/datamoverwindowcontroller.h"

#include "app/delegate/appdelegate.h"
#include "app/signin/googlesignin.h"
#include "app/signin/signintexts.h"
#include "foundation/keychain/emkeychainproxy.h"
#include "foundation/log.h"
#include "foundation/scripting/applescripttool.h"
#include "foundation/vozuveva/vozuvevaappcontrol.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "loader/loaderkeys.h"
#include "loader/loadertexts.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/scriptreply.h"

#include <QDialog>
#include <QLineEdit>

namespace {

const QString &kClass = loadertexts::windowClass;
// The address book program of the old platform; the mapping of program identifiers names ours.
const QString kAddressBookIdentifier = QStringLiteral("com.apple.AddressBook");
// quitAB sends this only while the program under kAddressBookIdentifier runs, so the script never
// launches it just to quit it.
const QString kQuitAddressBook = QStringLiteral("tell application \"Address Book\" to quit ");
// What a cancelled login sheet ends with.
constexpr int kLoginCancelled = -1001;

} // namespace

void DataMoverWindowController::buildLoginPanel()
{
    // The sheet is parented to the window and kept in m_loginPanel. The other login methods use it
    // unchecked, except signsInWithBrowser, so this must run before any of them.
    m_loginPanel = new LoginSheet({loadertexts::loginTitle, QString(), loadertexts::loginUser},
                                  WindowController::window());
    tagged(m_loginPanel->pwTextField(), 11);
    // Wide enough for a whole account address: a field that scrolls hides its start.
    const int fieldWidth = userTextField()->fontMetrics().horizontalAdvance(
        QStringLiteral("firstname.lastname@example.com"));
    userTextField()->setMinimumWidth(fieldWidth);
    pwTextField()->setMinimumWidth(fieldWidth);
    // Every edit in either field recomputes m_canLogin, which is the only thing that enables the
    // login button.
    connect(userTextField(), &QLineEdit::textChanged, this,
            &DataMoverWindowController::updateCanLogin);
    connect(pwTextField(), &QLineEdit::textChanged, this,
            &DataMoverWindowController::updateCanLogin);
    connect(m_loginPanel, &LoginSheet::loginRequested, this, &DataMoverWindowController::login);
    connect(m_loginPanel, &LoginSheet::cancelRequested, this,
            &DataMoverWindowController::cancelLogin);
    // A cancel from the browser side stops a sign-in in progress but leaves the sheet open, unlike
    // cancelLogin.
    connect(m_loginPanel, &LoginSheet::browserCancelRequested, this, [this] {
        if (m_signIn)
            m_signIn->cancel();
    });
    // finished comes for an accept, for kLoginCancelled and for any other close alike;
    // loginPanelDidEnd only logs the code and hides.
    connect(m_loginPanel, &QDialog::finished, this, &DataMoverWindowController::loginPanelDidEnd);
}

void DataMoverWindowController::updateCanLogin()
{
    // With the browser the password field is ignored. Login needs a user, a client and no sign-in
    // already running, so a second press while the browser answers does nothing.
    if (signsInWithBrowser())
        m_canLogin = !userTextField()->text().isEmpty() && m_hasClient &&
                     !(m_signIn && m_signIn->isRunning());
    else
        m_canLogin = !userTextField()->text().isEmpty() && !pwTextField()->text().isEmpty();
    m_loginPanel->loginButton()->setEnabled(m_canLogin);
}

bool DataMoverWindowController::signsInWithBrowser() const
{
    // False while no panel exists, so the password route is assumed then.
    return m_loginPanel && m_loginPanel->signsInWithBrowser();
}

QString DataMoverWindowController::googleUser() const
{
    UserDefaults &ud = UserDefaults::standard();
    QString user = ud.stringForKey(googlekeys::gsAccount);
    if (!user.contains(u'@'))
        user += ud.stringForKey(googlekeys::gMailSuffix);
    return user.trimmed();
}

void DataMoverWindowController::reLogin()
{
    UserDefaults &ud = UserDefaults::standard();
    // The keychain is tried only with an engine, no recorded authentication failure and keychain
    // use on. A found item goes to the engine and no sheet opens; every other case opens the
    // sheet.
    if (m_tool && !ud.boolForKey(googlekeys::googleAuthenticationFailure) &&
        ud.boolForKey(loaderkeys::useKeychain)) {
        std::unique_ptr<EMGenericKeychainItem> item =
            EMKeychainProxy::sharedProxy().genericKeychainItemForService(
                ud.stringForKey(googlekeys::keychainItemName), googleUser());
        if (item) {
            m_tool->setKeychainItemForUser(std::move(item), googleUser());
            return;
        }
    }
    openLoginPanel();
}

void DataMoverWindowController::openLoginPanel()
{
    // Each opening starts from the saved account and an empty password. The browser mode and the
    // client's presence are read anew, so a changed preference shows on the next opening.
    userTextField()->setText(UserDefaults::standard().stringForKey(googlekeys::gsAccount));
    pwTextField()->clear();
    const bool browser = AppDelegate::signsInWithBrowser();
    m_hasClient = browser && GoogleSignIn::hasClient();
    m_loginPanel->setSignsInWithBrowser(browser, m_hasClient);
    m_loginPanel->setWaitingForBrowser(false);
    m_loginPanel->showMessage(QString());
    updateCanLogin();
    m_loginPanel->open();
}

// The engine's request to show the sheet; which engine asked is not used.
void DataMoverWindowController::openLoginPanel(GoogleContactTool *)
{
    openLoginPanel();
}

void DataMoverWindowController::login()
{
    if (signsInWithBrowser()) {
        browserLogin();
        return;
    }
    UserDefaults &ud = UserDefaults::standard();
    // Saved before the sheet closes, so googleUser below already reads the typed account.
    ud.setString(userTextField()->text().trimmed(), googlekeys::gsAccount);
    const QString password = pwTextField()->text();
    // The sheet closes and the field clears before the engine is checked; without an engine the
    // typed password is simply dropped.
    m_loginPanel->accept();
    pwTextField()->clear();
    if (!m_tool)
        return;
    const QString user = googleUser();
    // An existing keychain item is reused, and its password is rewritten only when it differs; a
    // missing one is added. If adding yields nothing, the engine is not called at all.
    if (ud.boolForKey(loaderkeys::useKeychain)) {
        const QString service = ud.stringForKey(googlekeys::keychainItemName);
        EMKeychainProxy &proxy = EMKeychainProxy::sharedProxy();
        std::unique_ptr<EMGenericKeychainItem> item =
            proxy.genericKeychainItemForService(service, user);
        if (!item)
            item = proxy.addGenericKeychainItemForService(service, user, password);
        else if (item->password() != password)
            item->setPassword(password);
        if (item)
            m_tool->setKeychainItemForUser(std::move(item), user);
        return;
    }
    // The typed password is the only one there is: the engine is handed it, never a fetch
    // without credentials.
    m_tool->establishUser2CredentialsForUser(user, password);
}

// A typed password would replace the account's credential: on People the sheet signs in through
// the browser, stays open while the browser answers and with its message when the sign-in failed.
void DataMoverWindowController::browserLogin()
{
    // Repeats the button's rule, so a request arriving while a sign-in runs, or without a client,
    // starts nothing.
    if (!m_canLogin)
        return;
    UserDefaults &ud = UserDefaults::standard();
    ud.setString(userTextField()->text().trimmed(), googlekeys::gsAccount);
    const QString user = googleUser();
    const bool keep = ud.boolForKey(loaderkeys::useKeychain);
    if (!m_signIn)
        m_signIn = new GoogleSignIn(this);
    m_loginPanel->showMessage(QString());
    m_loginPanel->setWaitingForBrowser(true);
    // Only when credentials are kept is the stored one offered to the sign-in; otherwise the
    // browser is asked with an empty one.
    m_signIn->start(user, keep ? GoogleSignIn::storedCredential(user) : QString(),
                    [this, user, keep](const GoogleSignIn::Outcome &outcome) {
                        // The answer can arrive after the panel is gone, and then nothing is
                        // touched.
                        if (!m_loginPanel)
                            return;
                        m_loginPanel->setWaitingForBrowser(false);
                        updateCanLogin();
                        if (!outcome.signedIn) {
                            tlog::labelled(kClass, QStringLiteral("login:"),
                                           QStringLiteral("ERROR:"),
                                           signintexts::signInFailed.arg(outcome.message));
                            m_loginPanel->showMessage(outcome.message);
                            return;
                        }
                        // A credential the keychain refuses keeps the sheet open with that
                        // message, rather than signing in without the keeping the user chose.
                        if (keep && !GoogleSignIn::storeCredential(user, outcome.credentialText)) {
                            m_loginPanel->showMessage(signintexts::keyringRefused);
                            return;
                        }
                        m_loginPanel->accept();
                        if (!m_tool)
                            return;
                        std::unique_ptr<EMGenericKeychainItem> item;
                        // The item just stored is read back from the keychain. If keeping is off
                        // or the read finds nothing, the engine gets the credential text directly.
                        if (keep)
                            item = EMKeychainProxy::sharedProxy().genericKeychainItemForService(
                                UserDefaults::standard().stringForKey(googlekeys::keychainItemName),
                                user);
                        if (item)
                            m_tool->setKeychainItemForUser(std::move(item), user);
                        else
                            m_tool->establishUser2CredentialsForUser(user, outcome.credentialText);
                    });
    // Run after start, so the button turns off while this sign-in is running.
    updateCanLogin();
}

void DataMoverWindowController::cancelLogin()
{
    if (m_signIn)
        m_signIn->cancel();
    // The browser sign-in is cancelled first, so no late answer accepts a sheet the user
    // dismissed.
    m_loginPanel->done(kLoginCancelled);
}

void DataMoverWindowController::loginPanelDidEnd(int result)
{
    tlog::value(kClass, QStringLiteral("loginPanelDidEnd"), QStringLiteral("returnCode"), result);
    m_loginPanel->hide();
}

QString DataMoverWindowController::doAppleScript(const QString &source)
{
    const ScriptReply reply = runAppleScript(source);
    // Success returns the fixed word and any failure returns the script's error message, so
    // callers tell the two apart only by comparing with that word.
    if (reply.succeeded())
        return QStringLiteral("Success");
    // The value under that key becomes text; if the key is absent, the message is empty.
    const QString message = reply.errorInfo.value(QStringLiteral("NSAppleScriptErrorMessage")).toString();
    tlog::labelled(kClass, QStringLiteral("doAppleScript:"), QStringLiteral("ERROR:"), source);
    tlog::labelled(kClass, QStringLiteral("doAppleScript:"),
                   QStringLiteral("[errorDict objectForKey:@\"NSAppleScriptErrorMessage\"]"), message);
    tlog::labelled(kClass, QStringLiteral("doAppleScript:"), QStringLiteral("errorDict"),
                   tlog::describe(reply.errorInfo));
    return message;
}

void DataMoverWindowController::manageSafari()
{
    AppleScriptTool::manageSafari();
}

void DataMoverWindowController::quitAB()
{
    if (VozuVeva::isApplicationRunning(kAddressBookIdentifier))
        AppleScriptTool::executeScript(kQuitAddressBook);
}
