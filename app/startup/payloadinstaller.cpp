#include "app/startup/payloadinstaller.h"

#include "app/bundleinfo.h"
#include "app/startup/installertexts.h"
#include "foundation/log.h"
#include "foundation/programfolder.h"
#include "platform/defaults/durablefile.h"
#include "platform/defaults/privatepaths.h"
#include "platform/scripting/desktopentry.h"
#include "platform/scripting/desktopentryvalues.h"
#include "platform/ui/loginitems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

// The scripts' payloads are resources of this static library, which Qt registers only when asked.
static void registerPayloadResources()
{
    Q_INIT_RESOURCE(payloads);
}

namespace payloadinstaller {
namespace {

const QString kClass = QStringLiteral("AppDelegate(PrivateUtilities)");
const QString kOp = QStringLiteral("setupFileAndFolderEnvironment");

constexpr QFile::Permissions kProgramPermissions = QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ReadUser |
                                                   QFile::WriteUser | QFile::ExeUser;

void trace(const QString &text)
{
    if (tlog::tracing())
        tlog::message(kClass, kOp, text);
}

bool makeFolder(const QString &path)
{
    return QDir().mkpath(path);
}

// Creates the folder of the program's own when missing and says which it was. Those folders hold
// the store, the backups and the pending changes, so they are the user's alone.
void ensureFolder(const QString &path, const QString &created, const QString &found)
{
    if (QFileInfo(path).isDir()) {
        trace(found);
        return;
    }
    if (privatepaths::makePath(path))
        trace(created);
}

// A copy of the payload beside the destination, renamed over it once whole: a copy that fails
// leaves the installed file in place.
enum class Replacement { Replaced, CopyFailed, RenameFailed };

Replacement replaceFile(const QString &source, const QString &destination)
{
    // One name for the copy in progress, so that a copy left by a run that was killed is taken
    // away by the next.
    const QString temporary = destination + QStringLiteral(".new");
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary)) {
        QFile::remove(temporary);
        return Replacement::CopyFailed;
    }
    QFile::setPermissions(temporary, kProgramPermissions);
    if (std::rename(QFile::encodeName(temporary).constData(),
                    QFile::encodeName(destination).constData()) != 0) {
        QFile::remove(temporary);
        return Replacement::RenameFailed;
    }
    return Replacement::Replaced;
}

// The icon is named by the program's bundle identifier, as the package installs it: the desktop
// shows the program's windows with the icon of the entry.
bool writeDesktopEntry(const QString &entryPath, const QString &name, const QString &program,
                       const QString &icon, QString *error)
{
    if (!makeFolder(QFileInfo(entryPath).path())) {
        *error = QStringLiteral("cannot make %1").arg(QFileInfo(entryPath).path());
        return false;
    }
    const QString text =
        QStringLiteral("[Desktop Entry]\nType=Application\nName=%1\nExec=%2\nIcon=%3\n"
                       "NoDisplay=true\n")
            .arg(desktopentryvalues::escapeString(name), desktopentryvalues::execValue({program}),
                 desktopentryvalues::escapeString(icon));
    return DurableFile::replace(entryPath, text.toUtf8(), DurableFile::Mode::KeptOrShared, error);
}

QString userApplicationsFolder()
{
    const QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    const QString data = QDir::isAbsolutePath(xdg)
                             ? xdg
                             : QDir(qEnvironmentVariable("HOME")).filePath(".local/share");
    return QDir(data).filePath(QStringLiteral("applications"));
}

QString localApplicationsFolder()
{
    QString first = qEnvironmentVariable("XDG_DATA_DIRS").section(u':', 0, 0);
    if (!QDir::isAbsolutePath(first))
        first = QStringLiteral("/usr/local/share");
    return QDir(first).filePath(QStringLiteral("applications"));
}

QString programOfEntry(const DesktopEntry &entry)
{
    if (entry.exec.isEmpty())
        return {};
    const QString &program = entry.exec.constFirst();
    return QDir::isAbsolutePath(program) ? program : QStandardPaths::findExecutable(program);
}

bool sameFile(const QString &a, const QString &b)
{
    const QString real = QFileInfo(a).canonicalFilePath();
    return !real.isEmpty() && real == QFileInfo(b).canonicalFilePath();
}

// A package puts the programs side by side and names each in a desktop entry among the system's
// applications. A program it put there is used where it is: a copy of it, or an entry of ours in
// front of the package's, would outlive the package's removal.
bool packagedProgram(const QString &bundleIdentifier, const QString &payload)
{
    const QString user = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString entryName = bundleIdentifier + QStringLiteral(".desktop");
    for (const QString &folder :
         QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QString path = QDir(folder).filePath(entryName);
        if (folder == user || !QFileInfo::exists(path))
            continue;
        if (sameFile(programOfEntry(DesktopEntry::read(path)), payload))
            return true;
    }
    return false;
}

// An entry of ours that starts the copy we made: the entry and the copy go, so neither stands in
// front of the package's program. Anything else is left alone.
void removeOwnCopy(const QString &entry, const QString &copy)
{
    if (!QFileInfo::exists(entry) || !sameFile(programOfEntry(DesktopEntry::read(entry)), copy))
        return;
    if (QFile::remove(copy) && QFile::remove(entry))
        trace(installertexts::copyRemoved.arg(copy));
    else
        tlog::write(installertexts::copyNotRemoved.arg(copy));
}

QString serviceEntryIn(const QString &folder)
{
    return QDir(folder).filePath(bundleinfo::kServiceBundleIdentifier + QStringLiteral(".desktop"));
}

// Earlier versions put a copy of the provider beside its entry in an applications folder, the
// local domain's first: those go, whoever put the program where it runs now.
void removeServiceCopiesInApplications()
{
    for (const QString &folder : {localApplicationsFolder(), userApplicationsFolder()})
        removeOwnCopy(serviceEntryIn(folder), QDir(folder).filePath(bundleinfo::kServiceFileName));
}

QString agentCopyPath(const FolderLayout &layout)
{
    return QDir(layout.libraryFolderPath).filePath(bundleinfo::kAgentFileName);
}

// Whether the entry starts a program by its full path that is no longer there: a start from a
// build folder names the programs built there, and the folder may go long before the entry.
bool namesMissingProgram(const QString &entryPath)
{
    if (!QFileInfo::exists(entryPath))
        return false;
    const DesktopEntry entry = DesktopEntry::read(entryPath);
    if (entry.exec.isEmpty())
        return false;
    const QString &program = entry.exec.constFirst();
    return QDir::isAbsolutePath(program) && !QFileInfo::exists(program);
}

// An entry of ours that names a program gone starts nothing, and one in the user's applications
// stands in front of the package's: it goes, and an entry the start needs is written anew.
void removeEntryOfMissingProgram(const QString &entryPath)
{
    if (!namesMissingProgram(entryPath))
        return;
    if (QFile::remove(entryPath))
        trace(installertexts::staleEntryRemoved.arg(entryPath));
    else
        tlog::write(installertexts::staleEntryNotRemoved.arg(entryPath));
}

// The login item that starts the agent at `from` starts the agent where it lies instead: the user
// asked for the agent at login, whichever program it was then.
void moveLoginItem(const QString &from)
{
    if (!loginitems::loginItemExistsForPath(from))
        return;
    QString error;
    if (!loginitems::removeLoginItemsForPath(from, &error) ||
        !loginitems::addLoginItem(bundleinfo::kAgentBundleIdentifier + QStringLiteral(".desktop"),
                                  QStringLiteral("Agent Tolvane"), agentPayloadPath(), &error))
        tlog::write(installertexts::loginItemNotMoved.arg(from, error));
}

// Our login item, when it names an agent that is no longer there.
void moveLoginItemOfMissingAgent()
{
    const QString item =
        QDir(loginitems::autostartFolder())
            .filePath(bundleinfo::kAgentBundleIdentifier + QStringLiteral(".desktop"));
    if (namesMissingProgram(item))
        moveLoginItem(DesktopEntry::read(item).exec.constFirst());
}

// The agent runs where it lies, beside this program, whether a package put it there or a build
// made it: a copy of it in every home would be the size of the program and stale after the next
// build. A copy an earlier start made, and its entry, give way to it, and the login item that
// started that copy starts it instead.
void useTheAgentWhereItLies(const FolderLayout &layout, bool packaged)
{
    const QString copy = agentCopyPath(layout);
    removeOwnCopy(agentDesktopEntryPath(), copy);
    // The package's own entry names it; otherwise an entry of ours does, by which it is started.
    if (!packaged) {
        QString error;
        if (!writeDesktopEntry(agentDesktopEntryPath(), QStringLiteral("Agent Tolvane"),
                               agentPayloadPath(), bundleinfo::kAgentBundleIdentifier, &error))
            tlog::write(installertexts::agentEntryNotWritten.arg(error));
    }
    moveLoginItem(copy);
    moveLoginItemOfMissingAgent();
}

void installDocumentScript(const QString &destination)
{
    const QString source = kDocumentScriptPayload;
    if (!QFileInfo::exists(source)) {
        trace(installertexts::documentPayloadMissing);
        return;
    }
    if (!QFileInfo::exists(destination)) {
        if (replaceFile(source, destination) == Replacement::Replaced)
            trace(installertexts::documentInstalled);
        return;
    }
    trace(installertexts::documentFound);
    switch (replaceFile(source, destination)) {
    case Replacement::Replaced:
        trace(installertexts::documentUpdated);
        break;
    case Replacement::CopyFailed:
        trace(installertexts::documentNotCopied);
        break;
    case Replacement::RenameFailed:
        trace(installertexts::documentNotDeleted);
        break;
    }
}

void installSampleScript(const QString &destination)
{
    if (!QFileInfo::exists(kSampleScriptPayload)) {
        trace(installertexts::samplePayloadMissing);
        return;
    }
    if (QFileInfo::exists(destination)) {
        // The user's copy is never replaced.
        trace(installertexts::sampleFound);
        return;
    }
    if (replaceFile(kSampleScriptPayload, destination) == Replacement::Replaced)
        trace(installertexts::sampleInstalled);
}

QString userServicesFolder()
{
    const QString user = userApplicationsFolder();
    if (QFileInfo(user).isDir()) {
        trace(installertexts::servicesFolderFound);
        return user;
    }
    if (makeFolder(user)) {
        trace(installertexts::servicesFolderCreated);
        return user;
    }
    tlog::write(installertexts::servicesFolderFailure);
    return QString();
}

// The provider's entry among the user's applications, naming it where it lies; no program goes
// into an applications folder.
void writeServiceEntry(const QString &source)
{
    const QString folder = userServicesFolder();
    if (folder.isEmpty())
        return;
    QString error;
    if (!writeDesktopEntry(serviceEntryIn(folder), QStringLiteral("TolvaneService"), source,
                           bundleinfo::kServiceBundleIdentifier, &error))
        tlog::write(installertexts::serviceEntryNotWritten.arg(error));
}

} // namespace

QString agentPayloadPath()
{
    return programfolder::programPath(bundleinfo::kAgentFileName);
}

QString servicePayloadPath()
{
    return programfolder::programPath(bundleinfo::kServiceFileName);
}

QString agentDesktopEntryPath()
{
    return QDir(userApplicationsFolder())
        .filePath(bundleinfo::kAgentBundleIdentifier + QStringLiteral(".desktop"));
}

void createLibraryFolder(const FolderLayout &layout)
{
    ensureFolder(layout.libraryFolderPath, installertexts::libraryCreated,
                 installertexts::libraryFound);
}

void installAgent(const FolderLayout &layout)
{
    removeEntryOfMissingProgram(agentDesktopEntryPath());
    const QString source = agentPayloadPath();
    if (!QFileInfo(source).isFile()) {
        // A copy an earlier version made stays as it is.
        trace(installertexts::agentPayloadMissing);
        return;
    }
    const bool packaged = packagedProgram(bundleinfo::kAgentBundleIdentifier, source);
    trace((packaged ? installertexts::packagedProgramUsed : installertexts::builtProgramUsed)
              .arg(source));
    useTheAgentWhereItLies(layout, packaged);
}

QString createDataFolder(const FolderLayout &layout, const QString &dataFileName)
{
    ensureFolder(layout.dataFolderPath, installertexts::dataCreated, installertexts::dataFound);
    const QString realFolder = QFileInfo(layout.dataFolderPath).canonicalFilePath();
    const QString datafilePath =
        QDir(realFolder.isEmpty() ? layout.dataFolderPath : realFolder).filePath(dataFileName);
    if (!QFileInfo::exists(datafilePath)) {
        trace(installertexts::dataFileMissing);
        return datafilePath;
    }
    trace(installertexts::dataFileFound);
    trace(installertexts::dataFilePath.arg(datafilePath));
    return datafilePath;
}

void installScripts(const FolderLayout &layout)
{
    registerPayloadResources();
    ensureFolder(layout.scriptsFolderPath, installertexts::scriptsCreated,
                 installertexts::scriptsFound);
    const QDir scripts(layout.scriptsFolderPath);
    installSampleScript(scripts.filePath(kSampleScriptName));
    installDocumentScript(scripts.filePath(kDocumentScriptName));
}

void installService(const FolderLayout &layout)
{
    removeServiceCopiesInApplications();
    removeEntryOfMissingProgram(serviceEntryIn(userApplicationsFolder()));
    const QString source = servicePayloadPath();
    if (!QFileInfo(source).isFile()) {
        trace(installertexts::servicePayloadMissing);
        return;
    }
    // As the agent, the provider runs where it lies, and a copy an earlier start made beside the
    // agent's gives way to it.
    removeOwnCopy(serviceEntryIn(userApplicationsFolder()),
                  QDir(layout.libraryFolderPath).filePath(bundleinfo::kServiceFileName));
    if (packagedProgram(bundleinfo::kServiceBundleIdentifier, source)) {
        trace(installertexts::packagedProgramUsed.arg(source));
        return;
    }
    trace(installertexts::builtProgramUsed.arg(source));
    writeServiceEntry(source);
}

void createWorkFolders(const FolderLayout &layout)
{
    for (const QString &folder :
         {layout.tmpFolderPath, layout.googleBackupFolderPath, layout.restartFolderPath,
          layout.pendingFolderPath, layout.pendingArchiveFolderPath})
        privatepaths::makePath(folder);
}

} // namespace payloadinstaller
