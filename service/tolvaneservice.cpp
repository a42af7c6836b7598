/*
 * Gathers text from the arguments, standard input, the primary selection or the clipboard, and
 * writes it with the source program's document data into a uniquely named hand-over file in the
 * library's tmp folder. It then makes sure the agent is on the session bus and sends it the file's
 * path. run drives these steps in order and stops at the first failure with its own exit status;
 * messages for the caller go to a duplicate of the original standard error, details go to the log.
 */
#include "service/tolvaneservice.h"

#include "agent/documentdata.h"
#include "agent/handoverfile.h"
#include "foundation/log.h"
#include "platform/defaults/durablefile.h"
#include "platform/scripting/activewindow.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"
#include "platform/scripting/desktopentry.h"
#include "platform/ui/beep.h"
#include "service/servicetexts.h"

#include <QClipboard>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDBusVariant>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QUuid>

#include <cstdio>
#include <unistd.h>

namespace tolvaneservice {
namespace {

constexpr int kAgentWaitMs = 10000;
// The standard error stream as the caller gave it: the log takes the process's own over.
int g_callersErrors = STDERR_FILENO;

// Writes straight to the caller's descriptor rather than the log, and passes the status through so
// that run can return fail(...) directly.
int fail(const QString &text, int status)
{
    const QByteArray line = (text + u'\n').toUtf8();
    [[maybe_unused]] const ssize_t written =
        ::write(g_callersErrors, line.constData(), line.size());
    return status;
}

QString textOfMime(const QMimeData *mime)
{
    if (!mime)
        return QString();
    if (mime->hasText() && !mime->text().isEmpty())
        return mime->text();
    return mime->hasHtml() ? mime->html() : QString();
}

QString standardInput()
{
    // A terminal on standard input means nothing was piped; reading it would wait for the user to
    // type.
    if (::isatty(STDIN_FILENO))
        return QString();
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(input.readAll());
}

QString selectedText(const QCommandLineParser &parser)
{
    if (!parser.positionalArguments().isEmpty())
        return parser.positionalArguments().join(u' ');
    const QString piped = standardInput();
    if (!piped.isEmpty())
        return piped;
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return QString();
    // The selection is asked for only where the clipboard supports one; elsewhere only the
    // clipboard is read.
    return textOfSelectionElseClipboard(
        clipboard->supportsSelection() ? clipboard->mimeData(QClipboard::Selection) : nullptr,
        clipboard->mimeData(QClipboard::Clipboard));
}

// The program named on the command line, else the one whose window is active: the service has no
// window of its own, so that is the one the text was selected in.
QString sourceProgram(const QCommandLineParser &parser)
{
    const QString named = parser.value(QStringLiteral("source-app"));
    return named.isEmpty() ? activewindow::className() : named;
}

} // namespace

QString textOfSelectionElseClipboard(const QMimeData *selection, const QMimeData *clipboard)
{
    const QString selected = textOfMime(selection);
    return selected.isEmpty() ? textOfMime(clipboard) : selected;
}

QString libraryFolder()
{
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    // An unset or relative XDG_DATA_HOME, such as "data", falls back to $HOME/.local/share, as the
    // XDG base directory rules ask.
    if (!QDir::isAbsolutePath(data))
        data = QDir(qEnvironmentVariable("HOME")).filePath(QStringLiteral(".local/share"));
    return QDir(data).filePath(QStringLiteral("Tolvane"));
}

QString writeHandOverFile(const QString &folder, const QString &content)
{
    // The folder is not created here; when the tmp folder is missing, run fails with NoTmp.
    if (!QFileInfo(folder).isDir())
        return QString();
    // A fresh UUID, in upper case and without braces, gives each run its own file name.
    const QString path =
        QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    QString reason;
    if (!DurableFile::replace(path, content.toUtf8(), DurableFile::Mode::KeptOrShared, &reason)) {
        tlog::write(reason);
        return QString();
    }
    return path;
}

bool launchTolvaneAgent()
{
    if (busprograms::isRunning(agentcommands::kBundleIdentifier))
        return true;
    const DesktopEntry entry = DesktopEntry::forBundleIdentifier(agentcommands::kBundleIdentifier);
    if (!entry.isValid() || entry.exec.isEmpty()) {
        tlog::write(servicetexts::noAgentPath);
        beep::beep();
        return false;
    }
    // The package's entry names the agent by its command, found on the search path.
    QString program = entry.exec.constFirst();
    // A bare command is looked up on PATH; when it is not found the path becomes empty and the
    // executable check below fails.
    if (!program.contains(u'/'))
        program = QStandardPaths::findExecutable(program);
    if (!QFileInfo(program).isExecutable()) {
        tlog::write(servicetexts::notExecutable);
        beep::beep();
        return false;
    }
    // The entry's remaining words become the arguments; the detached agent goes on running after
    // this process ends.
    if (!QProcess::startDetached(program, entry.exec.mid(1))) {
        tlog::write(servicetexts::cannotLaunch);
        beep::beep();
        return false;
    }
    const QDeadlineTimer deadline(kAgentWaitMs);
    while (!busprograms::isRunning(agentcommands::kBundleIdentifier)) {
        if (deadline.hasExpired()) {
            tlog::write(servicetexts::cannotLaunch);
            beep::beep();
            return false;
        }
        // Polls for the bus name, handling pending events for up to 50 ms between checks, until
        // the agent appears or the 10 s deadline passes.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return true;
}

int run(const QStringList &arguments)
{
    // Duplicated before the log opens, because the log takes over the process's standard error;
    // after that only g_callersErrors still reaches the caller.
    g_callersErrors = ::dup(STDERR_FILENO);
    tlog::openLogFile(tlog::logFilePath(servicetexts::kBundleIdentifier),
                      QStringLiteral("tolvane-service"));
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("source-app"),
                      QStringLiteral("The program the text came from (else the active window's)."),
                      QStringLiteral("ID")});
    parser.addPositionalArgument(QStringLiteral("text"), QStringLiteral("The text to hand over."));
    // QCommandLineParser::process ends the program itself on an unknown option or an option that
    // lacks its value.
    parser.process(arguments);

    const QString text = selectedText(parser);
    if (text.isEmpty())
        return fail(servicetexts::noText, servicetexts::NoText);
    QString source = sourceProgram(parser);
    // A source that is not a plain identifier is logged and dropped rather than failing the run,
    // so the text still goes over, without document data.
    if (!source.isEmpty() && !handoverfile::isPlainIdentifier(source)) {
        tlog::write(servicetexts::sourceIgnored.arg(source));
        source.clear();
    }
    const QString library = libraryFolder();
    // Document data is asked of the source program, through the library's scripts folder, only
    // when a source is known; otherwise it stays empty.
    const QString documentData =
        source.isEmpty() ? QString()
                         : documentdata::getCurrentDocDataFromApp(
                               QDir(library).filePath(QStringLiteral("scripts")), source);
    tlog::write(servicetexts::handOverLine.arg(text, documentData));
    // The file is written before the agent is started, so a missing tmp folder fails the run
    // without launching anything.
    const QString path = writeHandOverFile(QDir(library).filePath(QStringLiteral("tmp")),
                                           handoverfile::format({text, documentData, source}));
    if (path.isEmpty())
        return fail(servicetexts::noTmp, servicetexts::NoTmp);
    if (!launchTolvaneAgent())
        return fail(servicetexts::noLaunch, servicetexts::NoLaunch);
    const ScriptReply reply = busprograms::sendCommand(
        agentcommands::kBundleIdentifier, agentcommands::kInterface, agentcommands::kPath,
        agentcommands::kCardzap, {QVariant::fromValue(QDBusVariant(path))});
    // Any error entry in the reply fails the run: the command with its path and the error message
    // are logged, and the caller gets noCommunication.
    if (!reply.errorInfo.isEmpty()) {
        tlog::write(servicetexts::scriptError.arg(
            QStringLiteral("%1 %2(%3)")
                .arg(agentcommands::kInterface, agentcommands::kCardzap, path)));
        tlog::write(servicetexts::serviceError.arg(
            reply.errorInfo.value(QStringLiteral("NSAppleScriptErrorMessage")).toString()));
        return fail(servicetexts::noCommunication, servicetexts::NoCommunication);
    }
    return servicetexts::Handed;
}

} // namespace tolvaneservice
