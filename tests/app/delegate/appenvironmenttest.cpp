/*
 * Starts the program through MainProgramTest and drives its AppDelegate to check how it reacts to
 * its environment. The tests cover writing the front application to the defaults and turning
 * interface scripting on before menu actions. They also cover opening preference-stored web pages
 * through a URL recorder, and following other programs' launches and quits on the D-Bus session
 * bus. The last two check logging of preference changes and of script failures at given levels.
 * Each test starts the program before using delegate or the captured log lines.
 */
#include "app/appkeys.h"
#include "app/delegate/appdelegate.h"
#include "foundation/log.h"
#include "foundation/scripting/applescripttool.h"
#include "platform/defaults/userdefaults.h"
#include "tests/support/app/mainprogramtest.h"
#include "tests/support/app/urlrecorder.h"

#include <QAction>
#include <QDBusConnection>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcutEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class AppEnvironmentTest : public MainProgramTest
{
};

TEST_F(AppEnvironmentTest, TheFrontApplicationIsWrittenOncePerChange)
{
    ASSERT_TRUE(startProgram());
    UserDefaults &defaults = UserDefaults::standard();
    struct Step
    {
        const char *name;
        bool written;
    };
    // Before each step the entry is reset to "untouched", so a changed value can only come from a
    // write made by that step. An unchanged name or an empty one writes nothing, while
    // "Safari.app" after "Mail.app" and an empty name is written again.
    const Step steps[] = {{"", false},        {"Safari.app", true}, {"Safari.app", false},
                          {"Mail.app", true}, {"", false},          {"Safari.app", true}};
    for (const Step &step : steps) {
        defaults.setString("untouched", appkeys::frontAppBundle);
        delegate->setFrontAppBundle(QString::fromUtf8(step.name));
        EXPECT_EQ(defaults.stringForKey(appkeys::frontAppBundle),
                  step.written ? QString::fromUtf8(step.name) : QString("untouched"))
            << step.name;
    }
    EXPECT_EQ(delegate->frontAppBundle(), "Safari.app");
}

// Every way a menu sends its action: the action's handler sees interface scripting on, although
// it was off when the menu opened.
TEST_F(AppEnvironmentTest, InterfaceScriptingIsOnBeforeEveryMenuAction)
{
    ASSERT_TRUE(startProgram());
    QMenu menu;
    QAction *action = menu.addAction("Backup Address Book");
    action->setShortcut(QKeySequence("Ctrl+B"));
    QList<bool> seen;
    QObject::connect(action, &QAction::triggered, [&seen] {
        seen << UserDefaults::standard().boolForKey(appkeys::guiScriptingEnabled);
    });
    // Three routes to the same action: a shortcut event, a mouse click on the item, and Return on
    // the active item.
    const std::function<void()> triggers[] = {
        [&] {
            QShortcutEvent shortcut(action->shortcut(), 0);
            QCoreApplication::sendEvent(action, &shortcut);
        },
        [&] {
            menu.popup({10, 10});
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
        },
        [&] {
            menu.popup({10, 10});
            menu.setActiveAction(action);
            QTest::keyClick(&menu, Qt::Key_Return);
        },
    };
    for (const auto &trigger : triggers) {
        // Scripting is turned off before every trigger, so each of the three must turn it on by
        // itself.
        UserDefaults::standard().setBool(false, appkeys::guiScriptingEnabled);
        trigger();
    }
    EXPECT_EQ(seen, (QList<bool>{true, true, true}));
}

TEST_F(AppEnvironmentTest, EachWebPageActionOpensItsPreferencesAddress)
{
    ASSERT_TRUE(startProgram());
    // browser.opened collects the addresses the delegate opens with the https scheme.
    UrlRecorder browser("https");
    struct Page
    {
        QString key;
        void (AppDelegate::*action)();
    };
    const Page pages[] = {{appkeys::googleContactsPage, &AppDelegate::openGoogleContactPage},
                          {appkeys::faqPage, &AppDelegate::openFAQPage},
                          {appkeys::userManualPage, &AppDelegate::openManuaPage},
                          {appkeys::supportForumPage, &AppDelegate::openSupportForum},
                          {appkeys::homePage, &AppDelegate::openHomePage}};
    QList<QUrl> expected;
    for (const Page &page : pages) {
        // Each page key gets its own address, so a call that read the wrong key would open a
        // different URL and break the comparison.
        const QUrl address("https://example.com/" + page.key);
        UserDefaults::standard().setString(address.toString(), page.key);
        (delegate.get()->*page.action)();
        expected << address;
    }
    EXPECT_EQ(browser.opened, expected);

    // A page without an address opens nothing.
    UserDefaults::standard().removeObjectForKey(appkeys::homePage);
    delegate->openHomePage();
    EXPECT_EQ(browser.opened.size(), expected.size());
}

// The end of a Google job's alert opens the Google Contacts page, where the preferences ask for
// it, at the address the factory values make: a web address on their host, with the path "/mail/"
// and their tag.
TEST_F(AppEnvironmentTest, AfterAJobsAlertTheGoogleContactsPageOpensAtItsFactoryAddress)
{
    ASSERT_TRUE(startProgram());
    UrlRecorder browser("http");
    UserDefaults &defaults = UserDefaults::standard();
    // Both Safari settings are turned on before manageSafari runs. The recorder listens for http
    // because the expected factory address uses that scheme.
    defaults.setBool(true, QStringLiteral("useSafari"));
    defaults.setBool(true, QStringLiteral("launchSafari"));
    AppleScriptTool::manageSafari();
    EXPECT_EQ(browser.opened, QList<QUrl>({QUrl("http://mail.google.com/mail/#contacts")}));
}

TEST_F(AppEnvironmentTest, LaunchesAndQuitsOfTheTrackedProgramsAreFollowedOnTheBus)
{
    ASSERT_TRUE(startProgram());
    setLevel(2);
    UserDefaults &defaults = UserDefaults::standard();
    QDBusConnection bus = QDBusConnection::sessionBus();
    struct Step
    {
        const char *busName;
        bool launch;
        const char *key;
        const char *line; // the line logged, or none
    };
    // Registering a bus name stands for a launch and unregistering it for a quit. The Safari
    // launch sets its flag but logs nothing, while each of the other steps logs exactly one line.
    const Step steps[] = {
        {"com.apple.Safari", true, "isSafariRunning", nullptr},
        {"com.apple.AddressBook", true, "isAddressBookRunning",
         "(v) [AppDelegate workspaceDidLaunchApplication:] - AddressBook was launched"},
        {"com.apple.Safari", false, "isSafariRunning",
         "(v) [AppDelegate workspaceDidTerminateApplication:] - Safari was quit"},
        {"com.apple.AddressBook", false, "isAddressBookRunning",
         "(v) [AppDelegate workspaceDidTerminateApplication:] - AddressBook was quit"},
    };
    for (const Step &step : steps) {
        const QString name = QString::fromLatin1(step.busName);
        const QString key = QString::fromLatin1(step.key);
        // Counts the log lines before the step so that only lines added by this step are compared.
        const qsizetype logged = lines().size();
        ASSERT_TRUE(step.launch ? bus.registerService(name) : bus.unregisterService(name));
        // runUntil keeps the event loop turning until the flag follows, because the bus reports
        // the name change asynchronously.
        EXPECT_TRUE(runUntil([&] { return defaults.boolForKey(key) == step.launch; }))
            << step.busName << " " << step.launch;
        const QStringList added =
            lines().mid(logged).filter(QStringLiteral("[AppDelegate workspaceDid"));
        EXPECT_EQ(added, step.line ? QStringList{QString::fromLatin1(step.line)} : QStringList())
            << step.busName << " " << step.launch;
    }
}

TEST_F(AppEnvironmentTest, APreferencesChangeIsLoggedOnlyAtDiagnosticLevels)
{
    ASSERT_TRUE(startProgram());
    const QVariantMap change{{"autoPushABChanges", true}};
    const QString line =
        "[AppDelegate defaultsDidChangeNotification:] [note userInfo] = " + tlog::describe(change);
    // At level 0 the change is not logged; at level 1 the same call logs the map as tlog::describe
    // renders it.
    setLevel(0);
    delegate->defaultsDidChangeNotification(change);
    EXPECT_FALSE(lines().join(u'\n').contains(line));
    setLevel(1);
    delegate->defaultsDidChangeNotification(change);
    EXPECT_TRUE(lines().join(u'\n').contains(line));
}

TEST_F(AppEnvironmentTest, AScriptFailsWithItsMessageAndLogsItsSource)
{
    ASSERT_TRUE(startProgram());
    setLevel(1);
    // The script is expected to fail. At level 1 the failure logs its source after "ERROR::" and,
    // on a second line, the same message the call returns.
    const QString message = delegate->doAppleScript("tell application \"Finder\" to activate");
    EXPECT_FALSE(message.isEmpty());
    EXPECT_NE(message, "Success");
    EXPECT_TRUE(lines().contains(
        "[AppDelegate doAppleScript:] ERROR:: tell application \"Finder\" to activate"));
    EXPECT_TRUE(lines().contains(
        "[AppDelegate doAppleScript:] [errorDict objectForKey:@\"NSAppleScriptErrorMessage\"] = " +
        message));
}

} // namespace
