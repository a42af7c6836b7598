// The real agent program, abtool and the loopback server: every change of the book reaches Google
// once, whatever comes between the change and the push (Google away and the agent paused, a
// logout's SIGTERM, a week and more away, a clock set back while the agent did not run, a restore,
// a rebuild, another machine's copy of the book), and nothing of a replaced book is pushed as
// edits without the person's word.
#include "tests/agent/agentpeopletest.h"

#include "agent/agenttexts.h"
#include "foundation/log.h"
#include "google/push/pushkeys.h"
#include "google/push/pushmode.h"
#include "platform/addressbook/addressbook.h"
#include "platform/defaults/userdefaults.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"
#include "tests/platform/addressbook/indexdamage.h"

#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

#include <sqlite3.h>

namespace {

const QString kEdited = QStringLiteral("Edited while away");

// The agent on the Atom protocol unless a test asks for the People protocol.
class AgentJournalTest : public AgentPeopleTest
{
protected:
    virtual bool onPeople() const { return false; }

    void SetUp() override
    {
        AgentTest::SetUp();
        // The account outlives the server's stop in its state file.
        ASSERT_TRUE(serveFromStateFile());
        if (onPeople()) {
            usePeopleProtocol();
            storeSignedInCredential();
        } else {
            storePassword();
        }
        setMainPreference(pushkeys::autoABStrict, false);
    }

    void TearDown() override
    {
        if (agent.state() != QProcess::NotRunning) {
            agent.kill();
            agent.waitForFinished(5000);
        }
        if (onPeople())
            AgentPeopleTest::TearDown();
        else
            AgentTest::TearDown();
    }

    // libfaketime's library, or an empty text when it is not installed (scripts/setup installs
    // it).
    static QString faketimeLibrary()
    {
        for (const QString &path : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs)) {
            const QString library =
                QStringLiteral("/usr/lib/%1/faketime/libfaketime.so.1").arg(path);
            if (QFileInfo::exists(library))
                return library;
        }
        return {};
    }

    // A program's environment with its clock moved by the offset ("+8d", "-20d"); the system's
    // own for an empty one.
    static QProcessEnvironment clockAt(const QString &offset)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (offset.isEmpty())
            return environment;
        environment.insert(QStringLiteral("LD_PRELOAD"), faketimeLibrary());
        environment.insert(QStringLiteral("FAKETIME"), offset);
        environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
        // The sanitizers' runtime is loaded after the preloaded library.
        environment.insert(QStringLiteral("ASAN_OPTIONS"),
                           environment.value(QStringLiteral("ASAN_OPTIONS")) +
                               QStringLiteral(":verify_asan_link_order=0"));
        return environment;
    }

    // abtool with its clock moved by the offset: its standard output, or a null text when it
    // failed.
    QString abtoolAt(const QString &offset, const QStringList &arguments)
    {
        QProcess process;
        process.setProcessEnvironment(clockAt(offset));
        process.start(QStringLiteral(ABTOOL_PATH), arguments);
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            ADD_FAILURE() << process.readAllStandardError().toStdString();
            return QString();
        }
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        return output.isNull() ? QStringLiteral("") : output;
    }

    QStringList importPeopleAt(const QString &offset, const QString &last, int count)
    {
        return abtoolAt(offset, {QStringLiteral("import"), cardsOf(last, count)})
            .split(u'\n', Qt::SkipEmptyParts);
    }

    bool launchAgent(const QString &clock = {})
    {
        agent.setProcessEnvironment(clockAt(clock));
        agent.start(QStringLiteral(AGENT_PATH), {});
        return agent.waitForStarted(10000);
    }

    bool quitAgent()
    {
        return busprograms::quit(agentcommands::kBundleIdentifier) && agent.waitForFinished(20000);
    }

    bool endAgent(int signal)
    {
        ::kill(pid_t(agent.processId()), signal);
        return agent.waitForFinished(20000);
    }

    // The job title of each live contact of the server, by its title.
    QMultiHash<QString, QString> jobTitles()
    {
        QMultiHash<QString, QString> titles;
        for (const GDataEntryContactPtr &contact : serverContacts()) {
            QString job;
            for (const GDataOrganization &organization : contact->organizations())
                job = organization.orgTitle.value_or(job);
            titles.insert(contact->title().value_or(QString()), job);
        }
        return titles;
    }

    // How many lines of the running agent's log hold the text.
    static int agentLogLines(const QString &text)
    {
        QFile log(tlog::logFilePath(agentcommands::kBundleIdentifier));
        if (!log.open(QIODevice::ReadOnly))
            return 0;
        return int(QString::fromUtf8(log.readAll()).count(text));
    }

    // How many external changes the agent's log tells it read.
    static int changesHeard()
    {
        return agentLogLines(QStringLiteral("AB CHANGED Externally ABSenderProcessName"));
    }

    // Every save the book's journal holds so far moved that many days into the past, as if they
    // had been made then: a book in use for weeks.
    static bool ageJournal(int days)
    {
        sqlite3 *db = nullptr;
        const QByteArray sql =
            "UPDATE changelog SET time = time - " + QByteArray::number(days * 86400000LL);
        const bool done = sqlite3_open(QFile::encodeName(AddressBook::databasePath()).constData(),
                                       &db) == SQLITE_OK &&
                          sqlite3_busy_timeout(db, 5000) == SQLITE_OK &&
                          sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
        sqlite3_close(db);
        return done;
    }

    // The agent started, its position in the book taken, and the people pushed through it; their
    // identifiers, none when that failed.
    QStringList startAndPush(const QString &last, int count)
    {
        if (!launchAgent() || !runUntil([this] { return storeHoldsSnapshot(); }, 30000))
            return {};
        return pushedPeople(last, count);
    }

    // abtool, its clock moved by the offset, gives the person that job title.
    bool setJob(const QString &person, const QString &job, const QString &clock = {})
    {
        return !abtoolAt(clock, {QStringLiteral("set"), person, QStringLiteral("JobTitle"), job})
                    .isNull();
    }

    // Pushes the people to Google through the agent and waits until it is done with them.
    QStringList pushedPeople(const QString &last, int count)
    {
        const QStringList people = importPeople(last, count);
        if (people.size() != count ||
            !runUntil(
                [&, this] {
                    const QMultiHash<QString, QString> titles = jobTitles();
                    for (int i = 0; i < count; ++i)
                        if (!titles.contains(title(last, i)))
                            return false;
                    return true;
                },
                60000) ||
            !runUntilServerQuiet(90000))
            return {};
        return people;
    }

    // Until each title stands on Google with the job title given (an empty one for a new person),
    // or is gone from it (a null job title); then until the server is quiet. False when that did
    // not come.
    bool untilGoogleHolds(const QHash<QString, QString> &expected)
    {
        const auto holds = [&, this] {
            const QMultiHash<QString, QString> titles = jobTitles();
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                const bool gone = it.value().isNull();
                if (titles.contains(it.key()) == gone)
                    return false;
                if (!gone && titles.value(it.key()) != it.value())
                    return false;
            }
            return true;
        };
        return runUntil(holds, 90000) && runUntilServerQuiet(90000) && holds();
    }

    // Each title of the server at most once.
    ::testing::AssertionResult noTitleTwice()
    {
        const QStringList titles = serverContactTitles();
        for (const QString &title : titles)
            if (titles.count(title) > 1)
                return ::testing::AssertionFailure() << title.toStdString() << " is on Google "
                                                     << titles.count(title) << " times";
        return ::testing::AssertionSuccess();
    }

    static QString title(const QString &last, int index)
    {
        return QStringLiteral("P%1 %2").arg(index, 4, 10, QChar(u'0')).arg(last);
    }

    QProcess agent;
};

// How the agent comes to hear changes it cannot push, and how it ends before it can.
struct AwayCase
{
    const char *name;
    // Google away: the agent's first push fails and pauses it; otherwise a command silences it,
    // as a pass of the data loader does.
    bool googleAway;
    int signal;
};

void PrintTo(const AwayCase &c, std::ostream *out)
{
    *out << c.name;
}

class AgentAwayTest : public AgentJournalTest, public ::testing::WithParamInterface<AwayCase>
{
};

// While the agent cannot push, the book deletes five people added and pushed since the agent
// started, adds three and edits two; the agent ends (a logout's SIGTERM, a kill) before it can.
// The next start sends each change once.
TEST_P(AgentAwayTest, ChangesWhileTheAgentCannotPush_TheNextStartSendsEachOnce)
{
    ASSERT_TRUE(launchAgent());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    const QStringList people = pushedPeople(QStringLiteral("Offline"), 10);
    ASSERT_EQ(people.size(), 10);

    if (GetParam().googleAway) {
        server.stop();
    } else {
        const QVariantList off{QVariant::fromValue(QDBusVariant(false))};
        ASSERT_TRUE(busprograms::sendCommand(agentcommands::kBundleIdentifier,
                                             agentcommands::kInterface, agentcommands::kPath,
                                             agentcommands::kSetListener, off)
                        .errorInfo.isEmpty());
    }
    const int heardBefore = changesHeard();
    for (int i = 0; i < 5; ++i)
        ASSERT_FALSE(abtool({QStringLiteral("delete"), people[i]}).isNull());
    ASSERT_EQ(importPeople(QStringLiteral("Fresh"), 3).size(), 3);
    ASSERT_FALSE(
        abtool({QStringLiteral("set"), people[5], people[6], QStringLiteral("JobTitle"), kEdited})
            .isNull());
    if (GetParam().googleAway) {
        ASSERT_TRUE(runUntil([&] { return changesHeard() == heardBefore + 7; }, 30000))
            << changesHeard() - heardBefore;
    } else {
        // Silenced, the agent reads the saves in without a word: a moment lets it.
        runUntil([] { return false; }, 3000);
    }
    ASSERT_TRUE(endAgent(GetParam().signal));

    if (GetParam().googleAway) {
        ASSERT_TRUE(server.restart());
    }
    server.clearRequestLog();
    ASSERT_TRUE(launchAgent());
    const auto arrived = [this] {
        const QMultiHash<QString, QString> titles = jobTitles();
        int count = 0;
        for (int i = 0; i < 5; ++i)
            count += titles.contains(title(QStringLiteral("Offline"), i)) ? 0 : 1;
        for (int i = 0; i < 3; ++i)
            count += titles.contains(title(QStringLiteral("Fresh"), i)) ? 1 : 0;
        for (int i = 5; i < 7; ++i)
            count += titles.value(title(QStringLiteral("Offline"), i)) == kEdited ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(runUntil([&] { return arrived() == 10; }, 60000)) << arrived() << " of 10";
    ASSERT_TRUE(runUntilServerQuiet(90000));
    EXPECT_EQ(arrived(), 10);
    const QMultiHash<QString, QString> titles = jobTitles();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(titles.count(title(QStringLiteral("Fresh"), i)), 1);
    for (int i = 5; i < 10; ++i)
        EXPECT_EQ(titles.count(title(QStringLiteral("Offline"), i)), 1);
    EXPECT_EQ(batchOperations(QStringLiteral("delete")), 5);
    EXPECT_EQ(batchOperations(QStringLiteral("insert")), 3);
    EXPECT_EQ(batchOperations(QStringLiteral("update")), 2);
    EXPECT_TRUE(quitAgent());
}

INSTANTIATE_TEST_SUITE_P(Ends, AgentAwayTest,
                         ::testing::Values(AwayCase{"GoogleAwayThenLogout", true, SIGTERM},
                                           AwayCase{"GoogleAwayThenKill", true, SIGKILL},
                                           AwayCase{"SilencedThenLogout", false, SIGTERM}),
                         [](const auto &info) { return std::string(info.param.name); });

// Edits saved while the clock stood behind (two minutes, ten minutes, an hour), the agent not
// running: their modification dates are older than the snapshot's, and its next start still
// sends each of them.
TEST_F(AgentJournalTest, EditsMadeWithTheClockSetBack_AreSentAtTheNextStart)
{
    ASSERT_FALSE(faketimeLibrary().isEmpty())
        << "libfaketime is not installed (scripts/setup installs it)";
    ASSERT_TRUE(launchAgent());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    const QStringList people = pushedPeople(QStringLiteral("Clock"), 3);
    ASSERT_EQ(people.size(), 3);
    ASSERT_TRUE(quitAgent());

    const QString offsets[] = {QStringLiteral("-2m"), QStringLiteral("-10m"),
                               QStringLiteral("-1h")};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(setJob(people[i], offsets[i], offsets[i]));

    server.clearRequestLog();
    ASSERT_TRUE(launchAgent());
    const auto arrived = [&, this] {
        const QMultiHash<QString, QString> titles = jobTitles();
        int count = 0;
        for (int i = 0; i < 3; ++i)
            count += titles.value(title(QStringLiteral("Clock"), i)) == offsets[i] ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(runUntil([&] { return arrived() == 3; }, 60000)) << arrived() << " of 3";
    ASSERT_TRUE(runUntilServerQuiet(90000));
    EXPECT_EQ(batchOperations(QStringLiteral("update")), 3);
    EXPECT_TRUE(quitAgent());
}

// The same fixture on either protocol.
class AgentBookTest : public AgentJournalTest, public ::testing::WithParamInterface<bool>
{
protected:
    bool onPeople() const override { return GetParam(); }
};

INSTANTIATE_TEST_SUITE_P(Protocols, AgentBookTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "People" : "Atom");
                         });

// A laptop away for more than a week: the agent ends (a logout's SIGTERM, a kill), the book is
// edited an hour later, two, four, six and eight days in (titles, deletions, new people), and the
// agent starts again on the eighth day. Every change reaches Google once, and no restore is seen.
TEST_P(AgentBookTest, AWeekAndMoreAway_EveryChangeReachesGoogleOnceWithoutAnAlert)
{
    ASSERT_FALSE(faketimeLibrary().isEmpty())
        << "libfaketime is not installed (scripts/setup installs it)";
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal == SIGTERM ? "logout" : "kill");
        const QString last = signal == SIGTERM ? QStringLiteral("Term") : QStringLiteral("Kill");
        const QStringList people = startAndPush(last, 6);
        ASSERT_EQ(people.size(), 6);
        ASSERT_TRUE(endAgent(signal));

        ASSERT_TRUE(setJob(people[0], kEdited, QStringLiteral("+1h")));
        ASSERT_FALSE(
            abtoolAt(QStringLiteral("+2d"), {QStringLiteral("delete"), people[1]}).isNull());
        ASSERT_EQ(importPeopleAt(QStringLiteral("+4d"), last + QStringLiteral("Fourth"), 1).size(),
                  1);
        ASSERT_TRUE(setJob(people[2], kEdited, QStringLiteral("+6d")));
        ASSERT_FALSE(
            abtoolAt(QStringLiteral("+8d"), {QStringLiteral("delete"), people[3]}).isNull());
        ASSERT_EQ(importPeopleAt(QStringLiteral("+8d"), last + QStringLiteral("Eighth"), 2).size(),
                  2);

        ASSERT_TRUE(launchAgent(QStringLiteral("+8d")));
        EXPECT_TRUE(
            untilGoogleHolds({{title(last, 0), kEdited},
                              {title(last, 1), QString()},
                              {title(last + QStringLiteral("Fourth"), 0), QStringLiteral("")},
                              {title(last, 2), kEdited},
                              {title(last, 3), QString()},
                              {title(last + QStringLiteral("Eighth"), 0), QStringLiteral("")},
                              {title(last + QStringLiteral("Eighth"), 1), QStringLiteral("")},
                              {title(last, 4), QStringLiteral("")},
                              {title(last, 5), QStringLiteral("")}}))
            << serverContactTitles().join(u", ").toStdString();
        EXPECT_TRUE(noTitleTwice());
        EXPECT_EQ(agentLogLines(agenttexts::restoreSeen), 0);
        EXPECT_EQ(pushmode::current(), pushmode::kEveryChange);
        ASSERT_TRUE(quitAgent());
    }
}

// A book last saved six days ago: while the agent does not run, one save made with the clock twenty
// days behind, between two made with the right time (today and two days later). Its next start
// sends all three.
TEST_P(AgentBookTest, ASaveWithTheClockTwentyDaysBehind_IsSentWithTheTwoAroundIt)
{
    ASSERT_FALSE(faketimeLibrary().isEmpty())
        << "libfaketime is not installed (scripts/setup installs it)";
    const QStringList people = startAndPush(QStringLiteral("Clock"), 3);
    ASSERT_EQ(people.size(), 3);
    ASSERT_TRUE(quitAgent());
    ASSERT_TRUE(ageJournal(6));

    const QString offsets[] = {QString(), QStringLiteral("-20d"), QStringLiteral("+2d")};
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(setJob(people[i], QStringLiteral("Save %1").arg(i), offsets[i]));

    ASSERT_TRUE(launchAgent());
    EXPECT_TRUE(untilGoogleHolds({{title(QStringLiteral("Clock"), 0), QStringLiteral("Save 0")},
                                  {title(QStringLiteral("Clock"), 1), QStringLiteral("Save 1")},
                                  {title(QStringLiteral("Clock"), 2), QStringLiteral("Save 2")}}));
    EXPECT_TRUE(noTitleTwice());
    EXPECT_TRUE(quitAgent());
}

// The agent's settings lose its position in the journal while it does not run: its next start
// finds the changes from the records against what Google last confirmed, dates aside. An edit
// saved with the clock twenty days behind, a new person and a deletion each reach Google once, and
// no restore is seen.
TEST_P(AgentBookTest, APositionLost_TheRecordsTellWhatGoogleHasNotConfirmed)
{
    ASSERT_FALSE(faketimeLibrary().isEmpty())
        << "libfaketime is not installed (scripts/setup installs it)";
    const QStringList people = startAndPush(QStringLiteral("Lost"), 3);
    ASSERT_EQ(people.size(), 3);
    ASSERT_TRUE(quitAgent());
    UserDefaults settings(pushkeys::kAgentDomain);
    for (const QString &key : {pushkeys::autoABPushedThrough, pushkeys::autoABPushedBook})
        settings.removeObjectForKey(key);
    settings.synchronize();

    ASSERT_TRUE(setJob(people[0], kEdited, QStringLiteral("-20d")));
    ASSERT_EQ(importPeople(QStringLiteral("Found"), 1).size(), 1);
    ASSERT_FALSE(abtool({QStringLiteral("delete"), people[1]}).isNull());

    ASSERT_TRUE(launchAgent());
    EXPECT_TRUE(untilGoogleHolds({{title(QStringLiteral("Lost"), 0), kEdited},
                                  {title(QStringLiteral("Lost"), 1), QString()},
                                  {title(QStringLiteral("Lost"), 2), QStringLiteral("")},
                                  {title(QStringLiteral("Found"), 0), QStringLiteral("")}}))
        << serverContactTitles().join(u", ").toStdString();
    EXPECT_TRUE(noTitleTwice());
    EXPECT_EQ(agentLogLines(agenttexts::restoreSeen), 0);
    EXPECT_EQ(pushmode::current(), pushmode::kEveryChange);
    EXPECT_TRUE(quitAgent());
}

// A backup restored with the agent off, then a title, a new person and a deletion: the agent's
// start stops the push once, and pushes nothing; once the person ticks the switch again, the three
// changes reach Google once, and the restored state is not pushed (what the backup lacks stays on
// Google, and its older version of an edited person does not go over the newer one).
TEST_P(AgentBookTest, ARestoreWhileTheAgentIsOff_OnlyTheChangesAfterItGoOnceThePushIsOnAgain)
{
    const QStringList people = startAndPush(QStringLiteral("Kept"), 4);
    ASSERT_EQ(people.size(), 4);
    const QString backup = QDir(data.path()).filePath(QStringLiteral("book.backup"));
    ASSERT_FALSE(abtool({QStringLiteral("backup"), backup}).isNull());
    ASSERT_EQ(importPeople(QStringLiteral("Lacked"), 1).size(), 1);
    ASSERT_TRUE(setJob(people[0], QStringLiteral("After the backup")));
    ASSERT_TRUE(
        untilGoogleHolds({{title(QStringLiteral("Lacked"), 0), QStringLiteral("")},
                          {title(QStringLiteral("Kept"), 0), QStringLiteral("After the backup")}}));
    ASSERT_TRUE(quitAgent());

    ASSERT_FALSE(abtool({QStringLiteral("restore"), backup}).isNull());
    ASSERT_TRUE(setJob(people[1], QStringLiteral("After the restore")));
    ASSERT_EQ(importPeople(QStringLiteral("Restored"), 1).size(), 1);
    ASSERT_FALSE(abtool({QStringLiteral("delete"), people[2]}).isNull());

    const QHash<QString, QString> beforeTheSwitch = {
        {title(QStringLiteral("Lacked"), 0), QStringLiteral("")},
        {title(QStringLiteral("Kept"), 0), QStringLiteral("After the backup")},
        {title(QStringLiteral("Kept"), 1), QStringLiteral("")},
        {title(QStringLiteral("Kept"), 2), QStringLiteral("")},
        {title(QStringLiteral("Restored"), 0), QString()}};
    ASSERT_TRUE(launchAgent());
    ASSERT_TRUE(runUntil([] { return agentLogLines(agenttexts::restoreSeen) == 1; }, 60000));
    EXPECT_TRUE(runUntil([] { return pushmode::current() == pushmode::kNoPush; }));
    EXPECT_TRUE(untilGoogleHolds(beforeTheSwitch)) << "nothing is pushed while the push is off";

    pushmode::setPushOn(true);
    EXPECT_TRUE(
        untilGoogleHolds({{title(QStringLiteral("Lacked"), 0), QStringLiteral("")},
                          {title(QStringLiteral("Kept"), 0), QStringLiteral("After the backup")},
                          {title(QStringLiteral("Kept"), 1), QStringLiteral("After the restore")},
                          {title(QStringLiteral("Kept"), 2), QString()},
                          {title(QStringLiteral("Kept"), 3), QStringLiteral("")},
                          {title(QStringLiteral("Restored"), 0), QStringLiteral("")}}))
        << serverContactTitles().join(u", ").toStdString();
    EXPECT_TRUE(noTitleTwice());
    EXPECT_EQ(agentLogLines(agenttexts::restoreSeen), 1);

    // Once: the next start neither stops the push nor sends anything again.
    ASSERT_TRUE(quitAgent());
    ASSERT_TRUE(launchAgent());
    ASSERT_TRUE(runUntil(
        [] { return agentLogLines(QStringLiteral("Google Contacts returned")) > 0; }, 60000));
    ASSERT_TRUE(runUntilServerQuiet(60000));
    EXPECT_EQ(agentLogLines(agenttexts::restoreSeen), 0);
    EXPECT_EQ(pushmode::current(), pushmode::kEveryChange);
    EXPECT_TRUE(noTitleTwice());
    EXPECT_EQ(serverContactTitles().size(), 5) << serverContactTitles().join(u", ").toStdString();
    EXPECT_TRUE(quitAgent());
}

// abtool rebuilds a damaged book while the agent is off, with four changes the agent had not read:
// the agent's next start sends each once, and takes the rebuild for no restore.
TEST_P(AgentBookTest, ARebuildWithChangesNotPushed_SendsEachOnceWithoutAnAlert)
{
    const QStringList people = startAndPush(QStringLiteral("Rebuilt"), 6);
    ASSERT_EQ(people.size(), 6);
    ASSERT_TRUE(quitAgent());
    ASSERT_TRUE(setJob(people[0], kEdited));
    ASSERT_TRUE(setJob(people[1], kEdited));
    ASSERT_EQ(importPeople(QStringLiteral("Unread"), 1).size(), 1);
    ASSERT_FALSE(abtool({QStringLiteral("delete"), people[2]}).isNull());

    AddressBook::closeShared();
    const QString path = AddressBook::databasePath();
    ASSERT_TRUE(
        indexdamage::changeEntry(path, people[4], [](QByteArray &page, qsizetype at, qsizetype) {
            page[at + 2] = char(page[at + 2] ^ 0x01);
            return true;
        }));
    ASSERT_NE(indexdamage::check(path), QStringLiteral("ok"));
    ASSERT_FALSE(abtool({QStringLiteral("rebuild")}).isNull());
    ASSERT_EQ(indexdamage::check(path), QStringLiteral("ok"));

    ASSERT_TRUE(launchAgent());
    EXPECT_TRUE(untilGoogleHolds({{title(QStringLiteral("Rebuilt"), 0), kEdited},
                                  {title(QStringLiteral("Rebuilt"), 1), kEdited},
                                  {title(QStringLiteral("Unread"), 0), QStringLiteral("")},
                                  {title(QStringLiteral("Rebuilt"), 2), QString()},
                                  {title(QStringLiteral("Rebuilt"), 4), QStringLiteral("")}}))
        << serverContactTitles().join(u", ").toStdString();
    EXPECT_TRUE(noTitleTwice());
    EXPECT_EQ(agentLogLines(agenttexts::restoreSeen), 0);
    EXPECT_EQ(pushmode::current(), pushmode::kEveryChange);
    EXPECT_TRUE(quitAgent());
}

// The book went to another machine and came back: its copy there took two new job titles, a
// deletion and three new people, while this machine went on with its own, and the copy is put in
// the book's place with the agent off; then one more change is saved here. The agent's start
// stops the push and tells the person, pushing nothing; once the push is on again, what the copy
// changed and the change made after it reach Google once, and what the copy lacks stays there.
TEST_P(AgentBookTest, AnotherMachinesCopyPutInPlace_ItsChangesGoOnceThePushIsOnAgain)
{
    const QStringList people = startAndPush(QStringLiteral("Shared"), 4);
    ASSERT_EQ(people.size(), 4);
    ASSERT_TRUE(quitAgent());
    AddressBook::closeShared();
    const QString path = AddressBook::databasePath();
    const QString elsewhere = QDir(data.path()).filePath(QStringLiteral("Elsewhere.sqlite"));
    ASSERT_TRUE(QFile::copy(path, elsewhere));

    // This machine goes on.
    ASSERT_TRUE(launchAgent());
    ASSERT_EQ(pushedPeople(QStringLiteral("Here"), 1).size(), 1);
    ASSERT_TRUE(quitAgent());

    // The other machine: each change a save of its own.
    const auto there = [&](const QStringList &arguments) {
        return abtool(QStringList{QStringLiteral("--db"), elsewhere} + arguments);
    };
    ASSERT_FALSE(
        there({QStringLiteral("set"), people[0], QStringLiteral("JobTitle"), kEdited}).isNull());
    ASSERT_FALSE(
        there({QStringLiteral("set"), people[1], QStringLiteral("JobTitle"), kEdited}).isNull());
    ASSERT_FALSE(there({QStringLiteral("delete"), people[2]}).isNull());
    for (int i = 0; i < 3; ++i)
        ASSERT_FALSE(there({QStringLiteral("import"), cardsOf(QStringLiteral("There%1").arg(i), 1)})
                         .isNull());
    AddressBook::closeShared();
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(path + suffix);
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(elsewhere, path));
    ASSERT_TRUE(setJob(people[3], QStringLiteral("After the copy")));

    ASSERT_TRUE(launchAgent());
    ASSERT_TRUE(runUntil([] { return agentLogLines(agenttexts::restoreSeen) == 1; }, 60000));
    EXPECT_TRUE(runUntil([] { return pushmode::current() == pushmode::kNoPush; }));
    EXPECT_TRUE(untilGoogleHolds({{title(QStringLiteral("Shared"), 0), QStringLiteral("")},
                                  {title(QStringLiteral("Shared"), 3), QStringLiteral("")},
                                  {title(QStringLiteral("There0"), 0), QString()}}))
        << "nothing is pushed while the push is off";

    pushmode::setPushOn(true);
    EXPECT_TRUE(
        untilGoogleHolds({{title(QStringLiteral("Shared"), 0), kEdited},
                          {title(QStringLiteral("Shared"), 1), kEdited},
                          {title(QStringLiteral("Shared"), 2), QStringLiteral("")},
                          {title(QStringLiteral("Shared"), 3), QStringLiteral("After the copy")},
                          {title(QStringLiteral("Here"), 0), QStringLiteral("")},
                          {title(QStringLiteral("There0"), 0), QStringLiteral("")},
                          {title(QStringLiteral("There1"), 0), QStringLiteral("")},
                          {title(QStringLiteral("There2"), 0), QStringLiteral("")}}))
        << serverContactTitles().join(u", ").toStdString();
    EXPECT_TRUE(noTitleTwice());
    EXPECT_EQ(agentLogLines(agenttexts::restoreSeen), 1);
    EXPECT_TRUE(quitAgent());
}

// A record over the bus whose push mode is none of the modes is refused with an error and changes
// nothing: the next change is sent. A mode of none of the modes written into the preferences
// pushes nothing, and keeps what changes meanwhile until the person chooses a mode.
TEST_F(AgentJournalTest, AModeOfNinetyNine_IsRefusedOrKeepsTheChangesUntilAModeIsChosen)
{
    ASSERT_TRUE(launchAgent());
    ASSERT_TRUE(runUntil([this] { return storeHoldsSnapshot(); }, 30000));
    ASSERT_EQ(pushedPeople(QStringLiteral("Before"), 1).size(), 1);
    const auto takeRecord = [](const QVariantMap &record) {
        return busprograms::sendCommand(agentcommands::kBundleIdentifier, agentcommands::kInterface,
                                        agentcommands::kPath, agentcommands::kTakePushRecord,
                                        {record});
    };
    const QVariantMap refused[] = {
        {{pushkeys::autoABPushMode, 99}},
        {{pushkeys::autoABPushMode, -1}},
        {{pushkeys::autoABPushMode, QStringLiteral("every change")}},
        {{pushkeys::autoABPushMode, 1}, {pushkeys::autoABStoppedPushMode, 7}},
        {{pushkeys::autoABPushMode, 1}, {QStringLiteral("autoABSomethingElse"), 1}},
    };
    for (const QVariantMap &record : refused) {
        SCOPED_TRACE(tlog::describe(record).toStdString());
        EXPECT_FALSE(takeRecord(record).errorInfo.isEmpty());
        EXPECT_EQ(UserDefaults(pushkeys::kAgentDomain).integerForKey(pushkeys::autoABPushMode), 1);
    }
    ASSERT_TRUE(takeRecord({{pushkeys::autoABPushMode, 1}}).errorInfo.isEmpty())
        << "a record of a mode it holds is taken";
    ASSERT_EQ(importPeople(QStringLiteral("After"), 1).size(), 1);
    EXPECT_TRUE(untilGoogleHolds({{title(QStringLiteral("After"), 0), QStringLiteral("")}}));

    // Written by hand; the agent follows the preferences within a second.
    UserDefaults(pushkeys::kAgentDomain).setInteger(99, pushkeys::autoABPushMode);
    runUntil([] { return false; }, 2000);
    ASSERT_EQ(importPeople(QStringLiteral("Kept"), 1).size(), 1);
    runUntil([] { return false; }, 4000);
    EXPECT_FALSE(jobTitles().contains(title(QStringLiteral("Kept"), 0)));
    pushmode::choose(pushmode::kEveryChange);
    EXPECT_TRUE(untilGoogleHolds({{title(QStringLiteral("Kept"), 0), QStringLiteral("")}}));
    EXPECT_TRUE(noTitleTwice());
    EXPECT_TRUE(quitAgent());
}

// The data loader's pass silences the agent at its first start, while Google does not answer its
// login yet; a person is saved meanwhile, and the loader's window is closed with Ctrl+Q while the
// main program runs on (its silence held). The person reaches Google once, by the time the agent
// has started again.
TEST_F(AgentJournalTest, ASaveWhileAPassHoldsTheAgentAtItsFirstStart_IsNotLost)
{
    server.injectFault(QStringLiteral("/groups/"), 503, 2);
    ASSERT_TRUE(launchAgent());
    const auto listening = [] {
        const ScriptReply reply =
            busprograms::sendCommand(agentcommands::kBundleIdentifier, agentcommands::kInterface,
                                     agentcommands::kPath, agentcommands::kIsListening, {});
        return reply.errorInfo.isEmpty() && reply.result.booleanValue();
    };
    ASSERT_TRUE(runUntil(listening, 20000));
    QProcess holder;
    holder.start(QStringLiteral(SILENCE_HOLDER_PATH), {});
    ASSERT_TRUE(holder.waitForStarted(10000) && holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readAllStandardOutput(), "held\n");
    ASSERT_FALSE(addPersonElsewhere(QStringLiteral("Meanwhile"), QStringLiteral("Held")).isEmpty());
    // The login goes through once Google answers again.
    ASSERT_TRUE(runUntil(
        [] { return agentLogLines(QStringLiteral("Google Contacts returned")) > 0; }, 60000));
    runUntil([] { return false; }, 3000);
    ASSERT_TRUE(endAgent(SIGTERM));
    ASSERT_TRUE(launchAgent());
    EXPECT_TRUE(untilGoogleHolds({{QStringLiteral("Meanwhile Held"), QStringLiteral("")}}))
        << serverContactTitles().join(u", ").toStdString();
    EXPECT_TRUE(noTitleTwice());
    holder.kill();
    holder.waitForFinished(5000);
    EXPECT_TRUE(quitAgent());
}

} // namespace
