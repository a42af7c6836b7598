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
    QByteArray installedAgent() const
    {
        QFile agent(payloadinstaller::installedAgentPath(layout));
        return agent.open(QIODevice::ReadOnly) ? agent.readAll() : QByteArray();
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

TEST_F(PayloadInstallerTest, AMissingAgentPayloadIsSaidAndLeavesTheInstalledCopy)
{
    payloadinstaller::installAgent(layout);
    EXPECT_TRUE(lines().contains(
        "[AppDelegate(PrivateUtilities) setupFileAndFolderEnvironment] - Agent Tolvane.app - "
        "Payload Not Located."));
    EXPECT_FALSE(QFileInfo::exists(payloadinstaller::installedAgentPath(layout)));
}

TEST_F(PayloadInstallerTest, TheAgentIsInstalledWithADesktopEntryThatStartsIt)
{
    writeAgentPayload("first");
    payloadinstaller::installAgent(layout);
    EXPECT_TRUE(installedAgent().contains("# first"));
    EXPECT_TRUE(QFileInfo(payloadinstaller::installedAgentPath(layout)).isExecutable());
    EXPECT_EQ(busprograms::executablePath(bundleinfo::kAgentBundleIdentifier),
              payloadinstaller::installedAgentPath(layout));
    // Its windows show the agent's icon, which the package installs under the same name.
    EXPECT_EQ(DesktopEntry::forBundleIdentifier(bundleinfo::kAgentBundleIdentifier).icon,
              bundleinfo::kAgentBundleIdentifier);
    startInstalledAgent();
}

// The launch entry quotes the agent's path as desktop entries are read: a data folder holding a
// space, a quote, "$", "%" or a backquote still names the installed agent, which then starts.
TEST_F(PayloadInstallerTest, AnAgentPathWithReservedCharacters_IsNamedAndStartedByItsEntry)
{
    const QString data = QDir::homePath() + QStringLiteral("/a \"quoted\" $HOME at 100% `x`");
    ASSERT_TRUE(QDir().mkpath(data));
    qputenv("XDG_DATA_HOME", data.toUtf8());
    layout = FolderLayout::current();
    payloadinstaller::createLibraryFolder(layout);
    ASSERT_TRUE(payloadinstaller::installedAgentPath(layout).startsWith(data));
    writeAgentPayload("odd");
    payloadinstaller::installAgent(layout);
    EXPECT_EQ(busprograms::executablePath(bundleinfo::kAgentBundleIdentifier),
              payloadinstaller::installedAgentPath(layout));
    startInstalledAgent();
}

TEST_F(PayloadInstallerTest, ARunningAgentIsQuitReplacedAndStartedAgain)
{
    writeAgentPayload("first");
    payloadinstaller::installAgent(layout);
    startInstalledAgent();
    const QString before = busprograms::runningBusName(bundleinfo::kAgentBundleIdentifier);

    writeAgentPayload("second");
    payloadinstaller::installAgent(layout);
    EXPECT_TRUE(installedAgent().contains("# second"));
    EXPECT_TRUE(agentRunning(true));
    const QStringList log = lines();
    EXPECT_TRUE(log.contains("[AppDelegate(PrivateUtilities) setupFileAndFolderEnvironment] - "
                             "Agent Tolvane.app - Running application was halted."));
    EXPECT_TRUE(log.contains("[AppDelegate(PrivateUtilities) setupFileAndFolderEnvironment] - "
                             "Agent Tolvane.app - Updated."));
}

TEST_F(PayloadInstallerTest, ACopyThatCannotBeWrittenLeavesTheOldAgentRunning)
{
    writeAgentPayload("first");
    payloadinstaller::installAgent(layout);
    startInstalledAgent();
    // The copy in progress cannot be made where a folder stands in its way.
    ASSERT_TRUE(QDir().mkpath(payloadinstaller::installedAgentPath(layout) + ".new/blocked"));

    writeAgentPayload("second");
    payloadinstaller::installAgent(layout);
    EXPECT_TRUE(installedAgent().contains("# first"));
    EXPECT_TRUE(agentRunning(true));
    EXPECT_TRUE(lines().contains(
        "[AppDelegate(PrivateUtilities) setupFileAndFolderEnvironment] - ERROR -- Agent "
        "Tolvane.app - Update Failure - unable to copy newer file."));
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
// provider's copy lies beside the agent's, and only its entry is among the user's applications.
TEST_F(PayloadInstallerTest, TheServiceCopyLiesBesideTheAgentAndOnlyItsEntryIsAnApplication)
{
    writePayload(payloadinstaller::servicePayloadPath());

    payloadinstaller::installService(layout);
    const QString copy = QDir(layout.libraryFolderPath).filePath(bundleinfo::kServiceFileName);
    EXPECT_TRUE(QFileInfo(copy).isExecutable());
    const QDir user(qEnvironmentVariable("XDG_DATA_HOME") + "/applications");
    EXPECT_EQ(user.entryList(QDir::Files), QStringList{"com.zel-tor.tolvaneService.desktop"});
    const DesktopEntry entry =
        DesktopEntry::read(user.filePath("com.zel-tor.tolvaneService.desktop"));
    EXPECT_EQ(entry.exec, QStringList{copy});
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
    EXPECT_EQ(payloadinstaller::installedAgentPath(layout), payloadinstaller::agentPayloadPath());
    EXPECT_TRUE(sameProgram(busprograms::executablePath(bundleinfo::kAgentBundleIdentifier),
                            payloadinstaller::agentPayloadPath()));
    startInstalledAgent();
}

// An earlier start copied the agent and the provider; once the package has put them in place the
// copies and their entries, which would start the copies instead and outlive the package, go, and
// the login item starts the package's agent. Entries that are not ours stay.
TEST_F(PayloadInstallerTest, CopiesOfEarlierVersionsGiveWayToThePackagedPrograms)
{
    writeAgentPayload("old copy");
    payloadinstaller::installAgent(layout);
    const QString agentCopy = payloadinstaller::installedAgentPath(layout);
    QString error;
    ASSERT_TRUE(loginitems::addLoginItem("com.zel-tor.agentTolvane.desktop", "Agent Tolvane",
                                         agentCopy, &error));
    const QDir local(localDomain.filePath("applications"));
    ASSERT_TRUE(local.mkpath("."));
    writePayload(local.filePath(bundleinfo::kServiceFileName));
    writeEntry(local.filePath("com.zel-tor.tolvaneService.desktop"),
               local.filePath(bundleinfo::kServiceFileName));
    writeEntry(local.filePath("other.desktop"), local.filePath(bundleinfo::kServiceFileName));
    installAsPackage();

    payloadinstaller::installAgent(layout);
    payloadinstaller::installService(layout);
    EXPECT_FALSE(QFileInfo::exists(agentCopy));
    EXPECT_FALSE(QFileInfo::exists(payloadinstaller::agentDesktopEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(local.filePath(bundleinfo::kServiceFileName)));
    EXPECT_FALSE(QFileInfo::exists(local.filePath("com.zel-tor.tolvaneService.desktop")));
    EXPECT_TRUE(QFileInfo::exists(local.filePath("other.desktop")));
    EXPECT_FALSE(loginitems::loginItemExistsForPath(agentCopy));
    EXPECT_TRUE(loginitems::loginItemExistsForPath(payloadinstaller::agentPayloadPath()));
    EXPECT_TRUE(sameProgram(busprograms::executablePath(bundleinfo::kAgentBundleIdentifier),
                            payloadinstaller::agentPayloadPath()));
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
