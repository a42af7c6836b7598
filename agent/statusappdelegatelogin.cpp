#include "agent/configurationpanel.h"
#include "agent/statusappdelegate.h"

#include "addressbook/records/mynames.h"
#include "agent/agentkeys.h"
#include "agent/agenttexts.h"
#include "agent/quietsheets.h"
#include "foundation/keychain/emkeychainproxy.h"
#include "foundation/log.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/push/googleabautoupdate.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/gdataservicegooglecontact.h"
#include "platform/ui/prompter.h"
#include "platform/ui/statusitem.h"

#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace {

const QString kClass = QStringLiteral("StatusAppDelegate");
// How long the internet test waits for the connection.
constexpr int kConnectTimeoutMs = 3000;
// The code of a fetch that Google refused to sign in for.
constexpr int kSignInRefused = 403;
// The longest wait before a failed push is tried again.
constexpr int kLastPushRetryMs = 5 * 60 * 1000;
const QString kFullProjection = QStringLiteral("full");

} // namespace

bool StatusAppDelegate::hasInternetConnection()
{
    QUrl base =
        m_appGoogleContactTool ? m_appGoogleContactTool->contactService()->baseUrl() : QUrl();
    if (!base.isValid() || base.host().isEmpty())
        base = QUrl(QStringLiteral("https://www.google.com"));
    const int port = base.port(base.scheme() == QStringLiteral("http") ? 80 : 443);
    // Waited for on the event loop rather than blocked on: a logout's SIGTERM ends the wait at
    // once, where a host that drops the handshake would hold the agent for the whole timeout.
    QTcpSocket socket;
    QEventLoop wait;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &wait, &QEventLoop::quit);
    connect(&socket, &QTcpSocket::connected, &wait, &QEventLoop::quit);
    connect(&socket, &QTcpSocket::errorOccurred, &wait, &QEventLoop::quit);
    m_testingConnection = true;
    socket.connectToHost(base.host(), quint16(port));
    deadline.start(kConnectTimeoutMs);
    if (socket.state() != QAbstractSocket::UnconnectedState)
        wait.exec(QEventLoop::ExcludeUserInputEvents);
    m_testingConnection = false;
    const bool found = socket.state() == QAbstractSocket::ConnectedState;
    socket.abort();
    tlog::message(kClass, QStringLiteral("hasInternetConnection"),
                  found ? agenttexts::internetFound : agenttexts::noInternet);
    return found;
}

void StatusAppDelegate::attemptLogin()
{
    // A timer that fires while the internet test waits finds the attempt under way.
    if (m_testingConnection)
        return;
    m_poller.stop();
    m_hadConnection = hasInternetConnection();
    if (m_hadConnection) {
        // The toggle leaves the agent listening.
        m_isPaused = true;
        setPauseMenu();
        loginToGoogle();
        return;
    }
    m_isPaused = false;
    setPauseMenu();
    m_pauseMenu = agenttexts::listenItem;
    setLastAction(agenttexts::checkedForConnection);
    setStatusMessage(agenttexts::waitingForInternet);
    if (UserDefaults::standard().boolForKey(agentkeys::tolvaneAgentDoesPoll))
        pollForInternet();
}

void StatusAppDelegate::pollForInternet()
{
    m_poller.start(int(m_pollInterval * 1000));
    tlog::message(kClass, QStringLiteral("pollForInternet"), agenttexts::pollingTimerFired);
}

void StatusAppDelegate::togglePolling()
{
    if (UserDefaults::standard().boolForKey(agentkeys::tolvaneAgentDoesPoll))
        pollForInternet();
}

void StatusAppDelegate::loginToGoogle()
{
    tlog::trace(kClass, QStringLiteral("loginToGoogle"));
    // Asked for again (the user's listen): the account may have been signed in anew.
    m_signInRefused = false;
    UserDefaults &defaults = UserDefaults::standard();
    GoogleContactTool *const tool = m_appGoogleContactTool.get();
    QString account = defaults.stringForKey(googlekeys::gsAccount);
    if (account.isEmpty())
        account = AddressBookTool::myGoogleEmail();
    tool->setUser(account);
    // A keyring that cannot be read yet (locked, or its service not started at login) is no
    // missing password: the agent waits for it instead of quitting.
    KeychainStatus status = KeychainStatus::Success;
    EMKeychainProxy::sharedProxy().genericKeychainItemForService(
        defaults.stringForKey(googlekeys::keychainItemName), tool->user(), &status);
    if (status == KeychainStatus::Unavailable) {
        tlog::write(agenttexts::keyringUnavailable.arg(tool->user()));
        m_isPaused = false;
        setPauseMenu();
        m_pauseMenu = agenttexts::listenItem;
        setStatusMessage(agenttexts::waitingForKeyring);
        pollForInternet();
        return;
    }
    if (!tool->establishUserCredentials()) {
        openLoginPanel(tool);
        return;
    }
    tool->setGroupProjection(kFullProjection);
    tool->setContactProjection(kFullProjection);
    tool->setIncludeGroupDeletions(false);
    tool->setIncludeContactDeletions(false);
    tool->setGroupFetchError(std::nullopt);
    tool->setContactFetchError(std::nullopt);
    if (m_loginErrorShown && !m_quietSheets)
        m_quietSheets = std::make_unique<QuietSheets>();
    m_loginRunning = true;
    m_loginWatch.start();
    tool->fetchAllGroupsWithUIRefresh(true, true);
}

void StatusAppDelegate::watchLogin()
{
    GoogleContactTool *const tool = m_appGoogleContactTool.get();
    if (!m_loginRunning || !tool) {
        m_loginWatch.stop();
        return;
    }
    const auto error =
        tool->groupFetchError() ? tool->groupFetchError() : tool->contactFetchError();
    if (error)
        loginFailed(*error);
}

void StatusAppDelegate::loginFailed(const GDataError &error)
{
    m_loginWatch.stop();
    m_loginRunning = false;
    m_loginErrorShown = true;
    tlog::write(agenttexts::loginFetchFailed.arg(error.description));
    if (error.code == kSignInRefused) {
        // A refused sign-in (a revoked grant) is no outage: no attempt can mend it, and each one
        // would ask Google and raise the engine's alert again. That alert leads to the agent's
        // own, which ends the agent; its next start, after the user has signed in again in the
        // main program, pushes what waited.
        stopAskingGoogle();
        return;
    }
    waitForGoogle();
}

void StatusAppDelegate::stopAskingGoogle()
{
    m_signInRefused = true;
    m_poller.stop();
    m_pushRetry.stop();
}

void StatusAppDelegate::waitForGoogle()
{
    // Logged out: waiting, as without a connection, and trying again at the poll interval.
    m_isPaused = false;
    setPauseMenu();
    m_pauseMenu = agenttexts::listenItem;
    setStatusMessage(agenttexts::waitingForInternet);
    if (UserDefaults::standard().boolForKey(agentkeys::tolvaneAgentDoesPoll))
        pollForInternet();
}

void StatusAppDelegate::pushFailed(const QString &reason)
{
    // The changes wait in the pending files; only a login flushes them, so the agent logs in
    // again once Google answers, as after a failed login.
    tlog::write(agenttexts::pushFailed.arg(reason));
    setLastAction(agenttexts::pushFailed.arg(reason));
    if (m_signInRefused)
        return;
    // A wait under way is left to run: restarting it at each change could put the login off for
    // as long as changes keep coming.
    if (!m_loginRunning && !m_isPaused && !m_poller.isActive())
        waitForGoogle();
    retryPushLater();
}

void StatusAppDelegate::pendingWorkNotSaved(qsizetype count, const QString &folder)
{
    const QString text = agenttexts::pendingWorkNotSaved.arg(count).arg(folder);
    tlog::write(text);
    setLastAction(text);
}

void StatusAppDelegate::retryPushLater()
{
    // Whether or not the agent polls for the internet: a Google that failed one batch (a 500, an
    // answer that never came) usually takes the next, and the work must not wait for a restart.
    if (m_pushRetry.isActive())
        return;
    m_pushRetryDelayMs = m_pushRetryDelayMs == 0
                             ? int(m_pollInterval * 1000)
                             : std::min(2 * m_pushRetryDelayMs, kLastPushRetryMs);
    m_pushRetry.start(m_pushRetryDelayMs);
}

void StatusAppDelegate::retryPush()
{
    // A login under way pushes the pending work as it ends; one the user paused waits for the
    // user.
    if (m_loginRunning || m_statusMessage == agenttexts::statusFormat.arg(agenttexts::paused))
        return;
    attemptLogin();
}

void StatusAppDelegate::pushSettled()
{
    if (!m_pushRetry.isActive())
        m_pushRetryDelayMs = 0;
    notePushedThrough();
}

void StatusAppDelegate::loginEnded()
{
    m_loginWatch.stop();
    m_loginRunning = false;
    m_loginErrorShown = false;
    m_quietSheets.reset();
}

void StatusAppDelegate::openLoginPanel(GoogleContactTool *)
{
    loginEnded();
    // The alert may wait long for its answer, while the timers still run.
    stopAskingGoogle();
    postAlert(agenttexts::noCredentials, agenttexts::noCredentialsSmall, true);
}
