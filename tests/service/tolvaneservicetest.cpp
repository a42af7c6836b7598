#include "service/tolvaneservice.h"
#include "agent/documentdata.h"
#include "agent/handoverfile.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"
#include "service/servicetexts.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace {

// The service as a child process, with its own data folder and no agent installed.
struct ServiceRun
{
    int status = -1;
    QString errors;
};

ServiceRun runService(const QTemporaryDir &home, const QStringList &arguments,
                      const QByteArray &input, const QString &searchPath = QString())
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!searchPath.isEmpty())
        environment.insert("PATH", searchPath + ":" + environment.value("PATH"));
    environment.insert("XDG_DATA_HOME", QDir(home.path()).filePath("data"));
    environment.insert("XDG_DATA_DIRS", QDir(home.path()).filePath("none"));
    environment.insert("XDG_STATE_HOME", QDir(home.path()).filePath("state"));
    process.setProcessEnvironment(environment);
    // Whatever a smuggled command would write lands in the test's own folder.
    process.setWorkingDirectory(home.path());
    process.start(QStringLiteral(TOLVANE_SERVICE), arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(30000);
    // Qt's own warnings may come first: the error text is the last line.
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    return {process.exitCode(), lines.isEmpty() ? QString() : lines.last()};
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files);
}

// The one hand-over file the service left in the folder (no agent takes it), read as the agent
// reads it; the file is removed.
std::optional<handoverfile::Fields> takeHandOver(const QString &folder)
{
    const QStringList files = filesIn(folder);
    if (files.size() != 1)
        return std::nullopt;
    QFile file(QDir(folder).filePath(files.first()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const handoverfile::Fields fields = handoverfile::parse(QString::fromUtf8(file.readAll()));
    file.remove();
    return fields;
}

} // namespace

TEST(TolvaneService, HandOverFiles_AreNewFilesUnderUniqueNames)
{
    QTemporaryDir dir;
    const QString first = tolvaneservice::writeHandOverFile(dir.path(), "one");
    const QString second = tolvaneservice::writeHandOverFile(dir.path(), "two");
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(first, second);
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("one"));
    EXPECT_TRUE(
        tolvaneservice::writeHandOverFile(QDir(dir.path()).filePath("missing"), "x").isEmpty());
}

TEST(TolvaneService, ErrorTextsAndStatuses)
{
    QTemporaryDir home;
    const ServiceRun noText = runService(home, {}, QByteArray());
    EXPECT_EQ(noText.status, servicetexts::NoText);
    EXPECT_EQ(noText.errors, servicetexts::noText);

    const ServiceRun noTmp = runService(home, {}, "Ada Lovelace");
    EXPECT_EQ(noTmp.status, servicetexts::NoTmp);
    EXPECT_EQ(noTmp.errors, servicetexts::noTmp);

    const QString tmp = QDir(home.path()).filePath("data/Tolvane/tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    const ServiceRun noAgent =
        runService(home, {"--source-app", "x;touch hacked"}, "Ada##$$##Lovelace");
    EXPECT_EQ(noAgent.status, servicetexts::NoLaunch);
    EXPECT_EQ(noAgent.errors, servicetexts::noLaunch);
    // The file stays in tmp, holding the text whole and no identifier.
    const QStringList files = filesIn(tmp);
    ASSERT_EQ(files.size(), 1);
    QFile file(QDir(tmp).filePath(files.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("Ada##$$##Lovelace##$$####$$##"));
}

TEST(TolvaneService, DocumentData_RunsOnlyForAPlainIdentifierAndAtMostFiveSeconds)
{
    QTemporaryDir scripts;
    const auto writeScript = [&](const QByteArray &text) {
        QFile file(QDir(scripts.path()).filePath(documentdata::kScriptName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    writeScript("echo \"data of ##$$##\"");
    EXPECT_EQ(documentdata::getCurrentDocDataFromApp(scripts.path(), "org.example.editor"),
              "data of org.example.editor");
    const QString marker = QDir(scripts.path()).filePath("ran");
    EXPECT_TRUE(
        documentdata::getCurrentDocDataFromApp(scripts.path(), "x;touch " + marker).isNull());
    EXPECT_FALSE(QFileInfo::exists(marker));

    writeScript("sleep 30");
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(
        documentdata::getCurrentDocDataFromApp(scripts.path(), "org.example.editor").isNull());
    EXPECT_LT(timer.elapsed(), 8000);
}

TEST(TolvaneService, HostileInput_TheTextArrivesWholeAndOnlyAPlainIdentifierReachesTheScript)
{
    QTemporaryDir home;
    const QDir library(QDir(home.path()).filePath("data/Tolvane"));
    ASSERT_TRUE(library.mkpath("tmp"));
    ASSERT_TRUE(library.mkpath("scripts"));
    const QString tmp = library.filePath("tmp");
    const QString runs = QDir(home.path()).filePath("runs");
    const auto writeScript = [&](const QByteArray &text) {
        QFile file(library.filePath("scripts/" + documentdata::kScriptName));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
    };
    // Each run of the script leaves the identifier it was given.
    writeScript("echo '##$$##' >> '" + runs.toUtf8() + "'; printf 'data of ##$$##'");
    const QString text = QStringLiteral("Ada Lovelace##$$##ada@engines.example");
    const struct
    {
        const char *source;
        const char *documentData;
        const char *identifier;
    } cases[] = {
        {"org.example.editor", "data of org.example.editor", "org.example.editor"},
        {"x;touch pwned", "", ""},
        {"$(touch pwned)", "", ""},
        {"`touch pwned`", "", ""},
        {"a'b", "", ""},
        {"../pwned", "", ""},
        {"/bin/sh", "", ""},
        {".hidden", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.source);
        const ServiceRun run = runService(home, {"--source-app", c.source}, text.toUtf8());
        EXPECT_EQ(run.status, servicetexts::NoLaunch);
        const std::optional<handoverfile::Fields> fields = takeHandOver(tmp);
        ASSERT_TRUE(fields);
        EXPECT_EQ(fields->text, text);
        EXPECT_EQ(fields->documentData, QString::fromUtf8(c.documentData));
        EXPECT_EQ(fields->sourceBID, QString::fromUtf8(c.identifier));
    }
    EXPECT_FALSE(QFileInfo::exists(QDir(home.path()).filePath("pwned")));
    QFile ran(runs);
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll(), QByteArray("org.example.editor\n"));

    // A script that hangs is killed, and the text goes over without data.
    writeScript("sleep 30");
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(runService(home, {"--source-app", "org.example.editor"}, text.toUtf8()).status,
              servicetexts::NoLaunch);
    EXPECT_LT(timer.elapsed(), 8000);
    const std::optional<handoverfile::Fields> fields = takeHandOver(tmp);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->text, text);
    EXPECT_EQ(fields->documentData, QString());
    EXPECT_EQ(fields->sourceBID, QStringLiteral("org.example.editor"));
}

TEST(TolvaneService, TheSelectionIsTakenBeforeTheClipboard)
{
    const auto mime = [](const char *text, const char *html) {
        auto data = std::make_unique<QMimeData>();
        if (text)
            data->setText(QString::fromUtf8(text));
        if (html)
            data->setHtml(QString::fromUtf8(html));
        return data;
    };
    const struct
    {
        const char *selectionText;
        const char *selectionHtml;
        const char *clipboardText;
        const char *expected;
    } cases[] = {
        {"Ada Lovelace", nullptr, "copied earlier", "Ada Lovelace"},
        {nullptr, "<b>Ada</b>", "copied earlier", "<b>Ada</b>"},
        {"", nullptr, "copied earlier", "copied earlier"},
        {nullptr, nullptr, "copied earlier", "copied earlier"},
        {nullptr, nullptr, nullptr, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        const auto selection = mime(c.selectionText, c.selectionHtml);
        const auto clipboard = mime(c.clipboardText, nullptr);
        EXPECT_EQ(tolvaneservice::textOfSelectionElseClipboard(selection.get(), clipboard.get()),
                  QString::fromUtf8(c.expected));
    }
    // A desktop without a primary selection gives none.
    const auto clipboard = mime("copied earlier", nullptr);
    EXPECT_EQ(tolvaneservice::textOfSelectionElseClipboard(nullptr, clipboard.get()),
              QStringLiteral("copied earlier"));
}

// An agent that runs but does not take the command: the service says so, and the text stays in tmp
// for nobody to lose.
TEST(TolvaneService, AnAgentThatRefusesTheCommand_IsACommunicationFailure)
{
    QProcess agent;
    agent.start(QStringLiteral(TOLVANE_SCRIPTING_PEER), {agentcommands::kBundleIdentifier});
    QDeadlineTimer deadline(10000);
    while (!busprograms::isRunning(agentcommands::kBundleIdentifier) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(busprograms::isRunning(agentcommands::kBundleIdentifier));

    QTemporaryDir home;
    const QString tmp = QDir(home.path()).filePath("data/Tolvane/tmp");
    ASSERT_TRUE(QDir().mkpath(tmp));
    const ServiceRun run = runService(home, {}, "Ada Lovelace");
    busprograms::quit(agentcommands::kBundleIdentifier);
    agent.waitForFinished(10000);

    EXPECT_EQ(run.status, servicetexts::NoCommunication);
    EXPECT_EQ(run.errors, servicetexts::noCommunication);
    const std::optional<handoverfile::Fields> fields = takeHandOver(tmp);
    ASSERT_TRUE(fields);
    EXPECT_EQ(fields->text, QStringLiteral("Ada Lovelace"));
    QFile log(QDir(home.path()).filePath("state/Tolvane/com.zel-tor.tolvaneService.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray lines = log.readAll();
    EXPECT_TRUE(lines.contains("TolvaneService Error on script: "));
    EXPECT_TRUE(lines.contains("TolvaneService Error: "));
}

// The package's desktop entry names the agent by its command, which the service finds on the
// search path and starts: here a stand-in that owns the agent's name but takes no command.
TEST(TolvaneService, AnAgentNamedByItsCommand_IsFoundOnTheSearchPathAndStarted)
{
    QTemporaryDir home;
    const QDir data(QDir(home.path()).filePath("data"));
    ASSERT_TRUE(data.mkpath("Tolvane/tmp"));
    ASSERT_TRUE(data.mkpath("applications"));
    QFile entry(data.filePath("applications/com.zel-tor.agentTolvane.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Agent Tolvane\nExec=stand-in-agent\n");
    entry.close();
    const QString bin = QDir(home.path()).filePath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile agent(QDir(bin).filePath("stand-in-agent"));
    ASSERT_TRUE(agent.open(QIODevice::WriteOnly));
    agent.write("#!/bin/sh\nexec '" TOLVANE_SCRIPTING_PEER "' " +
                agentcommands::kBundleIdentifier.toUtf8() + "\n");
    agent.close();
    ASSERT_TRUE(agent.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const ServiceRun run = runService(home, {}, "Ada Lovelace", bin);
    const bool started = busprograms::isRunning(agentcommands::kBundleIdentifier);
    busprograms::quit(agentcommands::kBundleIdentifier);
    EXPECT_TRUE(started);
    EXPECT_EQ(run.status, servicetexts::NoCommunication);
}
