#include "app/delegate/appdelegate.h"

#include "app/appkeys.h"
#include "app/delegate/modetexts.h"
#include "foundation/log.h"
#include "foundation/programfolder.h"
#include "foundation/transientkeys.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/activewindowwatch.h"
#include "platform/scripting/scriptreply.h"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace {

const QString kClass = QStringLiteral("AppDelegate");
const QString kSafariBundleIdentifier = QStringLiteral("com.apple.Safari");

// A page the preferences name; a page without an address opens nothing.
void openPage(const QString &key)
{
    const QString address = UserDefaults::standard().stringForKey(key);
    if (!address.isEmpty())
        QDesktopServices::openUrl(QUrl(address));
}

} // namespace

void AppDelegate::setFrontAppBundle(const QString &name)
{
    // The preference is written once per change of the front application.
    if (name.isEmpty() || name == m_frontAppBundle)
        return;
    m_frontAppBundle = name;
    UserDefaults::standard().setString(name, appkeys::frontAppBundle);
}

void AppDelegate::installAppChangedEventHandler()
{
    // Only an X11 display names the window in front; the class of that window stands for the
    // program's bundle name.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_activeWindowWatch = new ActiveWindowWatch(qgetenv("DISPLAY"), this);
    connect(m_activeWindowWatch, &ActiveWindowWatch::activeWindowChanged, this,
            &AppDelegate::setFrontAppBundle);
}

void AppDelegate::watchLaunchesAndQuits()
{
    m_workspaceWatcher = new QDBusServiceWatcher(
        programfolder::kAddressBookBundleIdentifier, QDBusConnection::sessionBus(),
        QDBusServiceWatcher::WatchForRegistration | QDBusServiceWatcher::WatchForUnregistration,
        this);
    m_workspaceWatcher->addWatchedService(kSafariBundleIdentifier);
    connect(m_workspaceWatcher, &QDBusServiceWatcher::serviceRegistered, this,
            &AppDelegate::workspaceDidLaunchApplication);
    connect(m_workspaceWatcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &AppDelegate::workspaceDidTerminateApplication);
}

void AppDelegate::workspaceDidLaunchApplication(const QString &bundleIdentifier)
{
    UserDefaults &defaults = UserDefaults::standard();
    if (bundleIdentifier == kSafariBundleIdentifier) {
        defaults.setBool(true, transientkeys::kIsSafariRunning);
    } else if (bundleIdentifier == programfolder::kAddressBookBundleIdentifier) {
        defaults.setBool(true, transientkeys::kIsAddressBookRunning);
        tlog::verbose(kClass, QStringLiteral("workspaceDidLaunchApplication:"),
                      modetexts::addressBookLaunched);
    }
}

void AppDelegate::workspaceDidTerminateApplication(const QString &bundleIdentifier)
{
    const QString op = QStringLiteral("workspaceDidTerminateApplication:");
    UserDefaults &defaults = UserDefaults::standard();
    if (bundleIdentifier == kSafariBundleIdentifier) {
        defaults.setBool(false, transientkeys::kIsSafariRunning);
        tlog::verbose(kClass, op, modetexts::safariQuit);
    } else if (bundleIdentifier == programfolder::kAddressBookBundleIdentifier) {
        defaults.setBool(false, transientkeys::kIsAddressBookRunning);
        tlog::verbose(kClass, op, modetexts::addressBookQuit);
    }
}

void AppDelegate::menuNotification()
{
    // Nothing here drives another program's interface, so interface scripting is always on; the
    // menus' validation and the commands read a fresh value all the same.
    UserDefaults::standard().setBool(true, appkeys::guiScriptingEnabled);
}

void AppDelegate::defaultsDidChangeNotification(const QVariantMap &userInfo)
{
    tlog::value(kClass, QStringLiteral("defaultsDidChangeNotification:"), modetexts::userInfo,
                tlog::describe(userInfo));
}

void AppDelegate::openGoogleContactPage()
{
    openPage(appkeys::googleContactsPage);
}

void AppDelegate::openFAQPage()
{
    openPage(appkeys::faqPage);
}

void AppDelegate::openManuaPage()
{
    openPage(appkeys::userManualPage);
}

void AppDelegate::openSupportForum()
{
    openPage(appkeys::supportForumPage);
}

void AppDelegate::openHomePage()
{
    openPage(appkeys::homePage);
}

// No action launches the address book or brings it to the front: the tool that stands in for it
// has no window and ends after its one command. Nor is there an accessibility setting to open for
// the backup and restore commands, since nothing here drives another program's interface.

QString AppDelegate::doAppleScript(const QString &source)
{
    const QString op = QStringLiteral("doAppleScript:");
    const ScriptReply reply = runAppleScript(source);
    if (reply.succeeded())
        return QStringLiteral("Success");
    const QString message =
        reply.errorInfo.value(QStringLiteral("NSAppleScriptErrorMessage")).toString();
    tlog::labelled(kClass, op, QStringLiteral("ERROR:"), source);
    tlog::value(kClass, op,
                QStringLiteral("[errorDict objectForKey:@\"NSAppleScriptErrorMessage\"]"), message);
    tlog::value(kClass, op, QStringLiteral("errorDict"), tlog::describe(reply.errorInfo));
    return message;
}
