#include "app/startup/programentry.h"

#include "app/appkeys.h"
#include "app/bundleinfo.h"
#include "app/delegate/appdelegate.h"
#include "app/delegate/launchfacts.h"
#include "foundation/log.h"
#include "foundation/tolvaneutilities.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/busapplication.h"
#include "platform/scripting/busprograms.h"
#include "platform/scripting/quitsignals.h"
#include "platform/ui/damagedrecordnotice.h"
#include "platform/ui/onscreenwindows.h"
#include "platform/ui/preferencewritenotice.h"
#include "platform/ui/termination.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cstdlib>

namespace programentry {
namespace {

// Before anything reads a preference.
void prepareProcess()
{
    launchfacts::capture();
    UserDefaults::setStandardDomain(bundleinfo::kBundleIdentifier);
    preferencewritenotice::install(bundleinfo::kMainProgramFileName);
    damagedrecordnotice::install(bundleinfo::kMainProgramFileName);
    QCoreApplication::setApplicationName(bundleinfo::kMainProgramFileName);
    QCoreApplication::setApplicationVersion(bundleinfo::version());
    QDir::setSearchPaths(QStringLiteral("images"), {QStringLiteral(":/images")});
}

// Only once this process is the one that runs: opening the log keeps the last one aside and
// starts it anew, which under a running copy would take its log away while it writes on.
void openLog()
{
    tlog::openLogFile(tlog::logFilePath(bundleinfo::kBundleIdentifier),
                      bundleinfo::kMainProgramFileName);
}

// A fatal alert during start-up ends the program as start-up unwinds; once the event loop turns,
// the program quits in order, through its quit steps.
void installTermination()
{
    termination::setHandler([] {
        if (QThread::currentThread()->loopLevel() > 0)
            QCoreApplication::exit(EXIT_SUCCESS);
    });
}

// Another copy already runs on the same data: it comes to the front and takes the files, and this
// one ends. The exit status says whether the running copy answered and took them.
int handOver(const QStringList &files)
{
    bool taken = true;
    if (!files.isEmpty()) {
        const ScriptReply reply = busprograms::sendCommand(
            bundleinfo::kBundleIdentifier, busprograms::kApplicationInterface,
            busprograms::kApplicationPath, QStringLiteral("OpenFiles"), {files});
        taken = reply.succeeded() && reply.result.booleanValue();
        tlog::value(QStringLiteral("Tolvane"), QStringLiteral("application:openFiles:"),
                    QStringLiteral("handed to the running program"), taken ? 1 : 0);
    }
    const ScriptReply activated =
        busprograms::sendCommand(bundleinfo::kBundleIdentifier, busprograms::kApplicationInterface,
                                 busprograms::kApplicationPath, QStringLiteral("Activate"), {});
    return taken && activated.succeeded() ? EXIT_SUCCESS : EXIT_FAILURE;
}

} // namespace

QStringList openedFiles(const QStringList &arguments)
{
    QStringList files;
    for (const QString &argument : arguments.mid(1)) {
        if (!argument.startsWith(u'-'))
            files << QFileInfo(argument).absoluteFilePath();
    }
    return files;
}

void forgetLastRun()
{
    TolvaneUtilities::applicationWillLaunch();
    UserDefaults &defaults = UserDefaults::standard();
    for (const QString &key : appkeys::quitRemovesKeys)
        defaults.removeObjectForKey(key);
}

int runTolvane(QApplication &app, const QStringList &files)
{
    prepareProcess();
    BusApplication bus(bundleinfo::kBundleIdentifier);
    // A second process on the same address book, store and preferences would write over the first.
    if (!bus.isRegistered() && busprograms::isRunning(bundleinfo::kBundleIdentifier))
        return handOver(files);
    openLog();
    forgetLastRun();
    installTermination();
    // A logout ends a desktop program with SIGTERM: the quit steps run then, as on a quit, also
    // under an alert of start-up, whose loop the signal ends.
    quitsignals::install(&app);
    onscreenwindows::install(app);
    if (!AppDelegate::initialize())
        return EXIT_SUCCESS;
    AppDelegate delegate;
    bus.setOpenFilesHandler(
        [&delegate](const QStringList &paths) { return delegate.openFiles(paths); });
    bus.setActivateHandler([&delegate] { delegate.comeToFront(); });
    if (!files.isEmpty())
        delegate.openFiles(files);
    if (!delegate.awakeFromNib())
        return EXIT_SUCCESS;
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);
    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    const int status = quitsignals::exec();
    delegate.applicationWillTerminate();
    return status;
}

} // namespace programentry
