/*
 * Checks the tlog logging layer in two ways: against the LogCaptureTest capture, and against real
 * log files. It covers which calls reach output at each level, the exact text of each formatted
 * line, and how HeldLines scopes delay and release lines. It also covers the millisecond local
 * stamps, the text given for null and container values, and how openLogFile names, empties,
 * rotates and protects its file. Opening a log takes over the process's standard error, so each
 * file test first duplicates that descriptor and hands it to giveBackStream afterwards. The file
 * tests build their paths from XDG_STATE_HOME.
 */
#include "foundation/log.h"
#include "tests/support/logcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

// Adds nothing to LogCaptureTest; it gives these tests the suite name Log, while lines() and
// setLevel() come from the base.
class Log : public LogCaptureTest
{
};

// The test's own standard error stream given back after a log was opened on it.
void giveBackStream(int saved)
{
    // Flushing before dup2 sends text still buffered in stderr to the log file rather than to the
    // restored stream. The saved duplicate then replaces stderr and is closed, so no descriptor
    // leaks per test.
    std::fflush(stderr);
    ::dup2(saved, STDERR_FILENO);
    ::close(saved);
    // Restores Qt's default message handler, so qWarning in later tests no longer goes through the
    // log.
    qInstallMessageHandler(nullptr);
}

QString fileText(const QString &path)
{
    QFile file(path);
    // An unreadable or missing file reads as an empty string, so the callers' comparisons fail
    // instead of the test stopping.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Levels 0 and -1 let only write through; 1 and 3 add message and bare; only exactly 2 also lets
// trace and verbose through, each with its own prefix.
TEST_F(Log, LevelRule_DiagnosticsAboveZeroTraceAtExactlyTwo)
{
    struct Case
    {
        int level;
        QStringList expected;
    };
    const Case cases[] = {
        {0, {"always"}},
        {-1, {"always"}},
        {1, {"[Cls op:] - diag", "bare", "always"}},
        {2, {"*[Cls op:]", "(v) [Cls op:] - verbose", "[Cls op:] - diag", "bare", "always"}},
        {3, {"[Cls op:] - diag", "bare", "always"}},
    };
    for (const Case &c : cases) {
        setLevel(c.level);
        // Captured lines accumulate across cases, so each case compares only what it added after
        // this count.
        const qsizetype before = lines().size();
        tlog::trace("Cls", "op:");
        tlog::verbose("Cls", "op:", "verbose");
        tlog::message("Cls", "op:", "diag");
        tlog::bare("bare");
        tlog::write("always");
        EXPECT_EQ(lines().mid(before), c.expected) << "level " << c.level;
    }
}

// Shows the formatting rules. number prints six decimals (1.5 gives 1.500000); size and rect print
// two, rounding 12.345 to 12.35 and widening the integer 3 to 3.00. labelled puts ": " after its
// label, so "ERROR:" shows as "ERROR::".
TEST_F(Log, LineFormats)
{
    setLevel(1);
    tlog::value("C", "o", "errorDict", QStringLiteral("{x}"));
    tlog::value("C", "o", "count", 7);
    tlog::number("C", "o", "increment", 1.5);
    tlog::labelled("C", "o", "ERROR:", QStringLiteral("bad"));
    tlog::size("C", "o", "frame", "width", 12.345, "height", 3);
    tlog::rect("C", "o", "screen", 0, 1, 2, 3);
    tlog::caughtInTemplate("C", "o", "ownerFetch", "NSException", "reason");
    EXPECT_EQ(lines(), (QStringList{
                           "[C o] errorDict = {x}",
                           "[C o] count = 7",
                           "[C o] increment = 1.500000",
                           "[C o] ERROR:: bad",
                           "[C o] frame - width = 12.35; height = 3.00",
                           "[C o] screen - ox = 0.00; oy = 1.00; width = 2.00; height = 3.00",
                           "[C o] (Template:ownerFetch) Caught NSException: reason",
                       }));
}

// While any HeldLines is alive, lines stay held, including those Qt sends through qWarning. The
// inner scope's end releases nothing; the outer one's sends all of them out in the order written.
TEST_F(Log, HeldLinesGoOutTogetherWhenTheLastScopeEnds)
{
    tlog::write("before");
    {
        const tlog::HeldLines outer;
        tlog::write("one");
        {
            const tlog::HeldLines inner;
            qWarning("two");
        }
        EXPECT_EQ(lines(), QStringList{"before"});
        tlog::write("three");
    }
    EXPECT_EQ(lines(), (QStringList{"before", "one", "two", "three"}));
    tlog::write("after");
    // Once the last scope has ended, a write goes out at once.
    EXPECT_EQ(lines().last(), "after");
}

TEST_F(Log, HeldLinesThatFillTheBoundGoOutBeforeTheScopeEnds)
{
    const QString text(200, u'x');
    const tlog::HeldLines holding;
    int written = 0;
    // Writes 200-character lines until the first release shows up. The cap at twice kHeldBytes
    // ends the loop even if the bound never triggers a release.
    while (lines().isEmpty() && written * text.size() < 2 * tlog::HeldLines::kHeldBytes) {
        tlog::write(text);
        ++written;
    }
    EXPECT_GT(written, 1);
    // The release must come no later than one line past the bound, with 200 bytes of slack.
    EXPECT_LT(written * text.size(), tlog::HeldLines::kHeldBytes + text.size() + 200);
    // Every line written goes out in that release, so none is left held while the scope is still
    // open.
    EXPECT_EQ(lines().size(), written);
}

// The stamp of every line is the local time it was written at, to the millisecond, also across
// the change of a second, and whether the line was held or not.
TEST(LogStamp, EachLineCarriesTheLocalTimeItWasWrittenAt)
{
    const QString path = qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/stamps.log");
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_TRUE(tlog::openLogFile(path, "Tolvane"));
    // bounds starts with the time before the first write and gains a time after each write, so
    // line i must be stamped between bounds[i] and bounds[i+1].
    QList<QDateTime> bounds{QDateTime::currentDateTime()};
    // Running for 1100 ms makes the writes cross at least one change of second.
    const QDateTime end = bounds.first().addMSecs(1100);
    while (QDateTime::currentDateTime() < end) {
        std::optional<tlog::HeldLines> holding;
        // Every other write is held. The holding object ends after the next bound is taken, so a
        // held line that carried its release time would fall outside its bounds.
        if (bounds.size() % 2)
            holding.emplace();
        tlog::write("stamped");
        bounds << QDateTime::currentDateTime();
        ::usleep(7000);
    }
    giveBackStream(saved);

    const QStringList lines = fileText(path).split(u'\n', Qt::SkipEmptyParts);
    // One line per write; bounds holds one more entry than there are writes.
    ASSERT_EQ(lines.size(), bounds.size() - 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QDateTime stamp =
            QDateTime::fromString(lines[i].left(23), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        ASSERT_TRUE(stamp.isValid()) << lines[i].toStdString();
        EXPECT_LE(bounds[i].toMSecsSinceEpoch(), stamp.toMSecsSinceEpoch()) << i;
        EXPECT_LE(stamp.toMSecsSinceEpoch(), bounds[i + 1].toMSecsSinceEpoch()) << i;
    }
}

TEST(LogText, MissingObjectsAndCollectionsReadAsTheOldPlatformWroteThem)
{
    EXPECT_EQ(tlog::orNull(QString()), "(null)");
    EXPECT_EQ(tlog::orNull(""), "");
    EXPECT_EQ(tlog::describe(QVariant()), "(null)");
    // Maps show as braces with "key = value;" entries and lists as parentheses with
    // comma-separated items. Each level is indented four spaces, true prints as 1, and bytes print
    // as hex between angle brackets.
    EXPECT_EQ(tlog::describe(QVariantMap{{"code", 401}, {"flags", QVariantList{true, "x"}}}),
              "{\n    code = 401;\n    flags = (\n        1,\n        x\n    );\n}");
    EXPECT_EQ(tlog::describe(QVariantList{}), "(\n)");
    EXPECT_EQ(tlog::describe(QByteArray("\x01\xff", 2)), "<01ff>");
}

TEST(LogFile, OpensUnderTheStateFolderAndStartsEmptyAtEveryLaunch)
{
    const QString path = tlog::logFilePath("com.zel-tor.tolvane");
    // The path is the given identifier plus ".log", in a "Tolvane" folder under XDG_STATE_HOME.
    EXPECT_EQ(path, qEnvironmentVariable("XDG_STATE_HOME") + "/Tolvane/com.zel-tor.tolvane.log");
    {
        QFile old(path);
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Writes a line standing for an earlier launch; only two lines expected afterwards shows
        // that opening leaves none of it in the new log.
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("last run\n");
    }
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_TRUE(tlog::openLogFile(path, "Tolvane"));
    tlog::write("first line");
    qWarning("from Qt");
    giveBackStream(saved);

    const QStringList lines = fileText(path).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // Lines from tlog and from Qt alike end with the program name, the process id in brackets,
    // then the text.
    const QString prefix = QStringLiteral(" Tolvane[%1] ").arg(::getpid());
    EXPECT_TRUE(lines[0].endsWith(prefix + "first line")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(prefix + "from Qt")) << lines[1].toStdString();
}

// Lines name the program the log was last opened for, even within the second of the one before.
TEST(LogFile, EachLineNamesTheProgramItsLogWasLastOpenedFor)
{
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_TRUE(tlog::openLogFile(state + "/first.log", "Tolvane"));
    tlog::write("one");
    // Reopening the log under another name changes the name in the very next line.
    ASSERT_TRUE(tlog::openLogFile(state + "/second.log", "agent-tolvane"));
    tlog::write("two");
    giveBackStream(saved);

    const QString pid = QString::number(::getpid());
    EXPECT_TRUE(fileText(state + "/first.log").endsWith(" Tolvane[" + pid + "] one\n"));
    EXPECT_TRUE(fileText(state + "/second.log").endsWith(" agent-tolvane[" + pid + "] two\n"));
}

// One launch of a program: its log opened, one line written, the test's own stream given back.
bool launchWritingLine(const QString &path, const char *line)
{
    const int saved = ::dup(STDERR_FILENO);
    const bool opened = tlog::openLogFile(path, "Tolvane");
    if (opened)
        tlog::write(line);
    giveBackStream(saved);
    return opened;
}

TEST(LogFile, ALaunchKeepsTheLastRunsLogAndDropsTheOneBefore)
{
    const QString path =
        qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/rotation/Tolvane/agent.log");
    // previousLogFilePath must differ from path, or the rotation checks below would read the same
    // file twice.
    const QString previous = tlog::previousLogFilePath(path);
    ASSERT_NE(previous, path);

    ASSERT_TRUE(launchWritingLine(path, "run one"));
    // The first launch has no earlier log to keep, so no previous file appears.
    EXPECT_FALSE(QFileInfo::exists(previous));
    ASSERT_TRUE(launchWritingLine(path, "run two"));
    ASSERT_TRUE(launchWritingLine(path, "run three"));

    EXPECT_TRUE(fileText(path).endsWith("run three\n"));
    // After three launches the current file holds only the last run and the previous file only the
    // one before; the first run is gone. The kept file is readable and writable by its owner
    // alone.
    EXPECT_FALSE(fileText(path).contains("run two"));
    EXPECT_TRUE(fileText(previous).endsWith("run two\n")) << fileText(previous).toStdString();
    EXPECT_FALSE(fileText(previous).contains("run one"));
    EXPECT_EQ(QFileInfo(previous).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadUser |
                                                     QFileDevice::WriteUser);
}

TEST(LogFile, ANewLogAndItsFolderAreTheUsersAlone)
{
    const QString path =
        qEnvironmentVariable("XDG_STATE_HOME") + QStringLiteral("/private-logs/Tolvane/new.log");
    const int saved = ::dup(STDERR_FILENO);
    ASSERT_TRUE(tlog::openLogFile(path, "Tolvane"));
    tlog::write("a line about a person");
    giveBackStream(saved);

    // The new log is readable and writable by its owner only. Its folder and that folder's parent,
    // both created by openLogFile, are open to their owner only.
    EXPECT_EQ(QFileInfo(path).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                 QFileDevice::ReadUser | QFileDevice::WriteUser);
    for (const QString &folder :
         {QFileInfo(path).absolutePath(), QFileInfo(QFileInfo(path).absolutePath()).absolutePath()})
        EXPECT_EQ(QFileInfo(folder).permissions(),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                      QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser)
            << folder.toStdString();
}

} // namespace
