#include "app/startup/payloadinstaller.h"
#include "app/bundleinfo.h"
#include "app/startup/folderlayout.h"
#include "foundation/programfolder.h"
#include "platform/scripting/busprograms.h"
#include "platform/scripting/desktopentry.h"
#include "platform/ui/loginitems.h"
#include "tests/support/logcapture.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The program's payloads in a folder of the test's own, and an empty local domain.
class PayloadInstallerTest : public LogCaptureTest
{
protected:
    void SetUp() override
    {
        setLevel(2);
        ASSERT_TRUE(programFolder.isValid());
        ASSERT_TRUE(localDomain.isValid());
        programfolder::setPathForTesting(programFolder.path());
        qputenv("XDG_DATA_DIRS", localDomain.path().toUtf8());
        layout = FolderLayout::current();
        payloadinstaller::createLibraryFolder(layout);
    }
    void TearDown() override
    {
        if (busprograms::isRunning(bundleinfo::kAgentBundleIdentifier))
            busprograms::quit(bundleinfo::kAgentBundleIdentifier);
        programfolder::setPathForTesting(QString());
        qputenv("PATH", path);
    }

    // An agent payload that, started through its desktop entry, owns the agent's bus name; the
    // text tells the copies apart.
    void writeAgentPayload(const QByteArray &mark)
    {
        QFile payload(payloadinstaller::agentPayloadPath());
        ASSERT_TRUE(payload.open(QIODevice::WriteOnly));
        payload.write("#!/bin/sh\n# " + mark + "\nexec \"" TOLVANE_SCRIPTING_PEER "\" " +
                      bundleinfo::kAgentBundleIdentifier.toUtf8() + "\n");
        payload.close();
        ASSERT_TRUE(payload.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    static bool agentRunning(bool running)
    {
        QDeadlineTimer deadline(10000);
        while (busprograms::isRunning(bundleinfo::kAgentBundleIdentifier) != running &&
               !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return busprograms::isRunning(bundleinfo::kAgentBundleIdentifier) == running;
    }
    void startInstalledAgent()
    {
        ASSERT_TRUE(busprograms::launch(bundleinfo::kAgentBundleIdentifier));
        ASSERT_TRUE(agentRunning(true));
    }

    static void writePayload(const QString &path)
    {
        QFile payload(path);
        ASSERT_TRUE(payload.open(QIODevice::WriteOnly));
        payload.write("#!/bin/sh\n");
        payload.close();
        ASSERT_TRUE(payload.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    static void writeEntry(const QString &path, const QString &exec)
    {
        QFile entry(path);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=x\nExec=" + exec.toUtf8() + "\n");
    }
    static bool sameProgram(const QString &a, const QString &b)
    {
        return !a.isEmpty() && QFileInfo(a).canonicalFilePath() == QFileInfo(b).canonicalFilePath();
    }
    // The agent's and the provider's payloads beside the program, links to them in a bin folder on
    // the PATH and the package's entries, which name them by their plain names, in the system's
    // applications.
    void installAsPackage()
    {
        writeAgentPayload("packaged");
        writePayload(payloadinstaller::servicePayloadPath());
        const QDir bin(packageRoot.filePath("bin"));
        const QDir applications(packageRoot.filePath("share/applications"));
        ASSERT_TRUE(bin.mkpath(".") && applications.mkpath("."));
        for (const QString &program : {bundleinfo::kAgentFileName, bundleinfo::kServiceFileName})
            ASSERT_TRUE(QFile::link(programfolder::programPath(program), bin.filePath(program)));
        writeEntry(applications.filePath("com.zel-tor.agentTolvane.desktop"),
                   bundleinfo::kAgentFileName);
        writeEntry(applications.filePath("com.zel-tor.tolvaneService.desktop"),
                   bundleinfo::kServiceFileName);
        qputenv("PATH", bin.path().toUtf8() + ":" + qgetenv("PATH"));
        qputenv("XDG_DATA_DIRS",
                localDomain.path().toUtf8() + ":" + packageRoot.filePath("share").toUtf8());
        packaged = packageFiles();
    }
    // The programs as packaged or as built beside the program, then what a start installs of them.
    void installBothPrograms(bool packagedNow)
    {
        if (packagedNow) {
            installAsPackage();
        } else {
            writeAgentPayload("built");
            writePayload(payloadinstaller::servicePayloadPath());
        }
        payloadinstaller::installAgent(layout);
        payloadinstaller::installService(layout);
    }
    QStringList packageFiles() const
    {
        QStringList files;
        QDirIterator it(packageRoot.path(), QDir::Files | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        return files;
    }

    QTemporaryDir programFolder;
    QTemporaryDir localDomain;
    QTemporaryDir packageRoot;
    QStringList packaged;
    const QByteArray path = qgetenv("PATH");
    FolderLayout layout;
};

TEST_F(PayloadInstallerTest, AMissingAgentPayloadIsSaidAndNamesNoAgent)
{
    payloadinstaller::installAgent(layout);
    EXPECT_TRUE(lines().contains(
        "[AppDelegate(PrivateUtilities) setupFileAndFolderEnvironment] - Agent Tolvane.app - "
        "Payload Not Located."));
    EXPECT_FALSE(QFileInfo::exists(payloadinstaller::agentDesktopEntryPath()));
}

// A program started from a build folder starts the agent built beside it, where it lies: nothing
// is copied into the user's home, and the next build's agent is the one that runs.
TEST_F(PayloadInstallerTest, TheBuiltAgentIsStartedWhereItLiesThroughAnEntryOfOurs)
{
    writeAgentPayload("first");
    payloadinstaller::installAgent(layout);
    EXPECT_TRUE(QDir(layout.libraryFolderPath).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(busprograms::executablePath(bundleinfo::kAgentBundleIdentifier),
              payloadinstaller::agentPayloadPath());
    // Its windows show the agent's icon, which the package installs under the same name.
    EXPECT_EQ(DesktopEntry::forBundleIdentifier(bundleinfo::kAgentBundleIdentifier).icon,
              bundleinfo::kAgentBundleIdentifier);
    EXPECT_TRUE(lines().contains(
        "[AppDelegate(PrivateUtilities) setupFileAndFolderEnvironment] - " +
        payloadinstaller::agentPayloadPath() + " - Beside the program, used where it is."));
    startInstalledAgent();

    // A later start leaves the running agent alone: there is no copy to replace.
    const QString running = busprograms::runningBusName(bundleinfo::kAgentBundleIdentifier);
    writeAgentPayload("rebuilt");
    payloadinstaller::installAgent(layout);
    EXPECT_EQ(busprograms::runningBusName(bundleinfo::kAgentBundleIdentifier), running);
    EXPECT_TRUE(QDir(layout.libraryFolderPath).entryList(QDir::Files).isEmpty());
}

// The entry quotes the agent's path as desktop entries are read: a program folder holding a space,
// a quote, "$", "%" or a backquote still names the agent, which then starts.
TEST_F(PayloadInstallerTest, AnAgentPathWithReservedCharacters_IsNamedAndStartedByItsEntry)
{
    const QString odd = programFolder.filePath(QStringLiteral("a \"quoted\" $HOME at 100% `x`"));
    ASSERT_TRUE(QDir().mkpath(odd));
    programfolder::setPathForTesting(odd);
    writeAgentPayload("odd");
    payloadinstaller::installAgent(layout);
    EXPECT_EQ(busprograms::executablePath(bundleinfo::kAgentBundleIdentifier),
              payloadinstaller::agentPayloadPath());
    startInstalledAgent();
}

TEST_F(PayloadInstallerTest, TheSampleScriptIsKeptAndTheDocumentScriptReplaced)
{
    payloadinstaller::installScripts(layout);
    const QDir scripts(layout.scriptsFolderPath);
    const QString sample = scripts.filePath(payloadinstaller::kSampleScriptName);
    const QString document = scripts.filePath(payloadinstaller::kDocumentScriptName);
    ASSERT_TRUE(QFileInfo(sample).isExecutable());
    ASSERT_TRUE(QFileInfo(document).isExecutable());
    for (const QString &path : {sample, document}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\necho edited\n");
    }

    payloadinstaller::installScripts(layout);
    QFile kept(sample);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "#!/bin/sh\necho edited\n");
    QFile replaced(document);
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_TRUE(replaced.readAll().contains("##$$##"));
}

// No program goes into an applications folder and nothing outside the user's home is written: the
// provider is named where it lies, and only its entry is among the user's applications.
TEST_F(PayloadInstallerTest, TheServiceIsNamedWhereItLiesAndOnlyItsEntryIsAnApplication)
{
    writePayload(payloadinstaller::servicePayloadPath());

    payloadinstaller::installService(layout);
    EXPECT_TRUE(QDir(layout.libraryFolderPath).entryList(QDir::Files).isEmpty());
    const QDir user(qEnvironmentVariable("XDG_DATA_HOME") + "/applications");
    EXPECT_EQ(user.entryList(QDir::Files), QStringList{"com.zel-tor.tolvaneService.desktop"});
    const DesktopEntry entry =
        DesktopEntry::read(user.filePath("com.zel-tor.tolvaneService.desktop"));
    EXPECT_EQ(entry.exec, QStringList{payloadinstaller::servicePayloadPath()});
    EXPECT_EQ(entry.icon, bundleinfo::kServiceBundleIdentifier);
    EXPECT_TRUE(QDir(localDomain.path()).isEmpty());
}

// As the package installs them: the programs side by side, linked into a folder of the PATH under
// their names, each named by its entry among the system's applications.
TEST_F(PayloadInstallerTest, ProgramsThePackagePutInPlaceAreUsedWhereTheyAre)
{
    installAsPackage();

    payloadinstaller::installAgent(layout);
    payloadinstaller::installService(layout);
    EXPECT_FALSE(
        QFileInfo::exists(QDir(layout.libraryFolderPath).filePath(bundleinfo::kAgentFileName)));
    EXPECT_FALSE(
        QFileInfo::exists(QDir(layout.libraryFolderPath).filePath(bundleinfo::kServiceFileName)));
    EXPECT_FALSE(QFileInfo::exists(qEnvironmentVariable("XDG_DATA_HOME") + "/applications"));
    EXPECT_EQ(packageFiles(), packaged);
    EXPECT_TRUE(sameProgram(busprograms::executablePath(bundleinfo::kAgentBundleIdentifier),
                            payloadinstaller::agentPayloadPath()));
    startInstalledAgent();
}

// An earlier start copied the agent and the provider into the program's folder (and an older one
// the provider into an applications folder). Whether the package put the programs in place or a
// build made them, the copies and their entries, which would start the copies instead and outlive
// the programs they came from, go, and the login item starts the agent where it lies. Entries that
// are not ours stay.
TEST_F(PayloadInstallerTest, CopiesOfEarlierVersionsGiveWayToTheProgramsWhereTheyLie)
{
    for (const bool packagedNow : {false, true}) {
        SCOPED_TRACE(packagedNow ? "packaged" : "built");
        const QDir library(layout.libraryFolderPath);
        const QString agentCopy = library.filePath(bundleinfo::kAgentFileName);
        const QString serviceCopy = library.filePath(bundleinfo::kServiceFileName);
        const QDir user(qEnvironmentVariable("XDG_DATA_HOME") + "/applications");
        ASSERT_TRUE(user.mkpath("."));
        writePayload(agentCopy);
        writePayload(serviceCopy);
        writeEntry(payloadinstaller::agentDesktopEntryPath(), agentCopy);
        writeEntry(user.filePath("com.zel-tor.tolvaneService.desktop"), serviceCopy);
        QString error;
        ASSERT_TRUE(loginitems::addLoginItem("com.zel-tor.agentTolvane.desktop", "Agent Tolvane",
                                             agentCopy, &error));
        const QDir local(localDomain.filePath("applications"));
        ASSERT_TRUE(local.mkpath("."));
        writePayload(local.filePath(bundleinfo::kServiceFileName));
        writeEntry(local.filePath("com.zel-tor.tolvaneService.desktop"),
                   local.filePath(bundleinfo::kServiceFileName));
        writeEntry(local.filePath("other.desktop"), local.filePath(bundleinfo::kServiceFileName));
        installBothPrograms(packagedNow);
        EXPECT_FALSE(QFileInfo::exists(agentCopy));
        EXPECT_FALSE(QFileInfo::exists(serviceCopy));
        EXPECT_FALSE(QFileInfo::exists(local.filePath(bundleinfo::kServiceFileName)));
        EXPECT_FALSE(QFileInfo::exists(local.filePath("com.zel-tor.tolvaneService.desktop")));
        EXPECT_TRUE(QFileInfo::exists(local.filePath("other.desktop")));
        EXPECT_FALSE(loginitems::loginItemExistsForPath(agentCopy));
        EXPECT_TRUE(loginitems::loginItemExistsForPath(payloadinstaller::agentPayloadPath()));
        EXPECT_TRUE(sameProgram(busprograms::executablePath(bundleinfo::kAgentBundleIdentifier),
                                payloadinstaller::agentPayloadPath()));
        EXPECT_TRUE(sameProgram(busprograms::executablePath(bundleinfo::kServiceBundleIdentifier),
                                payloadinstaller::servicePayloadPath()));
        // The package's entries name its programs; ours would stand in front of them.
        EXPECT_EQ(QFileInfo::exists(payloadinstaller::agentDesktopEntryPath()), !packagedNow);
        ASSERT_TRUE(
            loginitems::removeLoginItemsForPath(payloadinstaller::agentPayloadPath(), &error));
    }
}

// An earlier start from a build folder named the programs built there, and the folder has gone
// since. Its entries, which start nothing and would stand in front of the package's, go; the
// login item starts the agent where it lies now.
TEST_F(PayloadInstallerTest, EntriesOfAGoneBuildFolder_GoAndTheLoginItemStartsTheAgentWhereItLies)
{
    for (const bool packagedNow : {false, true}) {
        SCOPED_TRACE(packagedNow ? "packaged" : "built");
        const QString gone = QDir(programFolder.path()).filePath("gone-build/bin");
        const QString goneAgent = QDir(gone).filePath(bundleinfo::kAgentFileName);
        const QDir user(qEnvironmentVariable("XDG_DATA_HOME") + "/applications");
        const QString serviceEntry = user.filePath("com.zel-tor.tolvaneService.desktop");
        ASSERT_TRUE(user.mkpath("."));
        writeEntry(payloadinstaller::agentDesktopEntryPath(), goneAgent);
        writeEntry(serviceEntry, QDir(gone).filePath(bundleinfo::kServiceFileName));
        QString error;
        ASSERT_TRUE(loginitems::addLoginItem("com.zel-tor.agentTolvane.desktop", "Agent Tolvane",
                                             goneAgent, &error));
        installBothPrograms(packagedNow);
        EXPECT_EQ(QFileInfo::exists(payloadinstaller::agentDesktopEntryPath()), !packagedNow);
        EXPECT_EQ(QFileInfo::exists(serviceEntry), !packagedNow);
        EXPECT_TRUE(sameProgram(busprograms::executablePath(bundleinfo::kAgentBundleIdentifier),
                                payloadinstaller::agentPayloadPath()));
        EXPECT_TRUE(sameProgram(busprograms::executablePath(bundleinfo::kServiceBundleIdentifier),
                                payloadinstaller::servicePayloadPath()));
        EXPECT_FALSE(loginitems::loginItemExistsForPath(goneAgent));
        EXPECT_TRUE(loginitems::loginItemExistsForPath(payloadinstaller::agentPayloadPath()));
        ASSERT_TRUE(
            loginitems::removeLoginItemsForPath(payloadinstaller::agentPayloadPath(), &error));
    }
}

// With no agent beside the program, an entry naming one that has gone goes all the same.
TEST_F(PayloadInstallerTest, WithoutAnAgentPayload_AnEntryOfAGoneAgentGoes)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(payloadinstaller::agentDesktopEntryPath()).path()));
    writeEntry(payloadinstaller::agentDesktopEntryPath(),
               QDir(programFolder.path()).filePath("gone-build/bin/" + bundleinfo::kAgentFileName));
    payloadinstaller::installAgent(layout);
    EXPECT_FALSE(QFileInfo::exists(payloadinstaller::agentDesktopEntryPath()));
}

TEST_F(PayloadInstallerTest, TheProgramsFoldersAreTheUsersAloneWhateverTheUmask)
{
    ASSERT_TRUE(QDir(layout.libraryFolderPath).removeRecursively());
    const mode_t previous = ::umask(022);
    payloadinstaller::createLibraryFolder(layout);
    payloadinstaller::createDataFolder(layout, "x.store");
    payloadinstaller::installScripts(layout);
    payloadinstaller::createWorkFolders(layout);
    ::umask(previous);

    for (const QString &folder :
         {layout.libraryFolderPath, layout.dataFolderPath, layout.scriptsFolderPath,
          layout.tmpFolderPath, layout.googleBackupFolderPath, layout.restartFolderPath,
          layout.pendingFolderPath, layout.pendingArchiveFolderPath})
        EXPECT_EQ(QFileInfo(folder).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser)
            << folder.toStdString();
}

} // namespace
