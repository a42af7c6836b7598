// Tolvane, the main program.

#include "app/delegate/appdelegate.h"
#include "app/signin/googlesignin.h"
#include "app/startup/programentry.h"
#include "app/windows/windowfactory.h"
#include "browser/window/browserwindowcontroller.h"
#include "loader/review/googlepreviewwindowcontroller.h"
#include "loader/webview/safariwindowcontroller.h"
#include "loader/window/agentclient.h"
#include "loader/window/datamoverwindowcontroller.h"

#include <QApplication>
#include <QDesktopServices>
#include <QIcon>

#include <memory>

// All the registrations below happen before runTolvane is called: the window makers, the agent
// listener and the browser opener. runTolvane gets the application and the files picked out of the
// command line.
int main(int argc, char **argv)
{
    // The application object comes first, because building the icons below needs a running
    // QGuiApplication.
    QApplication app(argc, argv);
    // Windows carry the program's icon, and the desktop matches them with its desktop entry.
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("com.zel-tor.tolvane"),
                         QIcon(QStringLiteral(":/icons/com.zel-tor.tolvane.svg"))));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.zel-tor.tolvane"));
    // Each kind gets a maker that builds a new controller on every call and hands it over as a
    // unique_ptr, so the caller owns it.
    windowfactory::setMaker(WindowController::Kind::DataMover,
                            [] { return std::make_unique<DataMoverWindowController>(); });
    windowfactory::setMaker(WindowController::Kind::Browser,
                            [] { return std::make_unique<BrowserWindowController>(); });
    windowfactory::setMaker(WindowController::Kind::WebView,
                            [] { return std::make_unique<SafariWindowController>(); });
    windowfactory::setMaker(WindowController::Kind::Preview,
                            [] { return std::make_unique<GooglePreviewWindowController>(); });
    // The listener is three agentclient functions in a fixed order: ask whether the agent is
    // listening, silence its notifications, then turn them back on.
    AppDelegate::setAgentListener({agentclient::isAgentListening,
                                   agentclient::silenceAgentNotifications,
                                   agentclient::turnOnAgentNotifications});
    // Google sign-in: only the main program opens the person's browser, and only when asked.
    GoogleSignIn::setBrowserOpener([](const QUrl &url) { return QDesktopServices::openUrl(url); });
    // main returns whatever runTolvane returns, and the process exits with that code.
    return programentry::runTolvane(app, programentry::openedFiles(QCoreApplication::arguments()));
}
