#include "platform/defaults/userdefaults.h"
#include "platform/defaults/durablefile.h"
#include "platform/defaults/preferenceconversion.h"
#include "platform/defaults/preferencereadscope.h"
#include "platform/defaults/preferencevalue.h"
#include "tests/support/logcapture.h"
#include "tests/support/smallpreferencedisk.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimeZone>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kMain = QStringLiteral("com.zel-tor.tolvane");
const QString kAgent = QStringLiteral("com.zel-tor.agentTolvane");

TEST(UserDefaults, LookupOrder_OwnDomainThenHostThenSuiteThenRegistration)
{
    UserDefaults agent(kAgent);
    UserDefaults main(kMain);
    agent.addSuiteNamed(kMain);
    agent.registerDefaults({{"key", "registered"}});
    EXPECT_EQ(agent.stringForKey("key"), "registered");

    main.setObject("from suite", "key");
    EXPECT_EQ(agent.stringForKey("key"), "from suite");

    agent.setObject("own", "key");
    EXPECT_EQ(agent.stringForKey("key"), "own");

    ASSERT_TRUE(UserDefaults::setValueForCurrentHost(kAgent, "key", "this host"));
    EXPECT_EQ(agent.stringForKey("key"), "this host");

    agent.removeObjectForKey("key");
    UserDefaults::setValueForCurrentHost(kAgent, "key", QVariant());
    EXPECT_EQ(agent.stringForKey("key"), "from suite");
    // The tests after this one share the preference folder.
    main.removeObjectForKey("key");
}

TEST(UserDefaults, DictionaryRepresentation_EveryKeyWithTheValueALookupGives)
{
    UserDefaults agent(kAgent);
    UserDefaults main(kMain);
    agent.addSuiteNamed(kMain);
    agent.registerDefaults({{"registered", 1}, {"suite", 1}, {"own", 1}, {"host", 1}});
    main.setObject(2, "suite");
    main.setObject(2, "own");
    agent.setObject(3, "own");
    agent.setObject(3, "host");
    ASSERT_TRUE(UserDefaults::setValueForCurrentHost(kAgent, "host", 4));
    const QVariantMap expected{{"registered", 1}, {"suite", 2}, {"own", 3}, {"host", 4}};
    EXPECT_EQ(agent.dictionaryRepresentation(), expected);
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(agent.objectForKey(it.key()), it.value()) << it.key().toStdString();

    UserDefaults writer(kMain);
    writer.setObject("written elsewhere", "suite");
    EXPECT_EQ(agent.dictionaryRepresentation().value("suite"), "written elsewhere");
}

TEST(UserDefaults, WriteFromAnotherInstance_IsSeenAtNextRead)
{
    UserDefaults reader(kMain);
    UserDefaults writer(kMain);
    EXPECT_EQ(reader.integerForKey("appLogLevel"), 0);
    writer.setInteger(2, "appLogLevel");
    EXPECT_EQ(reader.integerForKey("appLogLevel"), 2);
    writer.setInteger(3, "appLogLevel");
    EXPECT_EQ(reader.integerForKey("appLogLevel"), 3);
    writer.removeObjectForKey("appLogLevel");
    EXPECT_FALSE(reader.objectForKey("appLogLevel").isValid());
}

// The preference folder follows XDG_CONFIG_HOME, and HOME when that is unset, at every read.
TEST(UserDefaults, PreferenceFolderMoved_ReadsFollowIt)
{
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    const QByteArray savedHome = qgetenv("HOME");
    const QByteArray root = savedHome + "/moved";
    UserDefaults reader(kMain);
    reader.setString("first folder", "gsUserName");
    const struct
    {
        const char *name;
        std::optional<QByteArray> configHome;
        QByteArray home;
    } cases[] = {
        {"another XDG_CONFIG_HOME", root + "/config", savedHome},
        {"XDG_CONFIG_HOME unset", std::nullopt, root + "/home"},
        {"HOME changed while unset", std::nullopt, root + "/other home"},
    };
    for (const auto &c : cases) {
        if (c.configHome)
            qputenv("XDG_CONFIG_HOME", *c.configHome);
        else
            qunsetenv("XDG_CONFIG_HOME");
        qputenv("HOME", c.home);
        EXPECT_FALSE(reader.objectForKey("gsUserName").isValid()) << c.name;
        UserDefaults(kMain).setString(c.name, "gsUserName");
        EXPECT_EQ(reader.stringForKey("gsUserName"), c.name);
    }
    qputenv("XDG_CONFIG_HOME", savedConfigHome);
    qputenv("HOME", savedHome);
    EXPECT_EQ(reader.stringForKey("gsUserName"), "first folder");
}

TEST(UserDefaults, ANewPreferenceFileAndItsFolderAreTheUsersAlone)
{
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    const QString configHome = qEnvironmentVariable("HOME") + QStringLiteral("/private-config");
    qputenv("XDG_CONFIG_HOME", configHome.toUtf8());
    UserDefaults(kMain).setString("bob@example.com", "gsUserName");
    UserDefaults::setValueForCurrentHost(kMain, "key", "this host");
    qputenv("XDG_CONFIG_HOME", savedConfigHome);

    const auto folderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                            QFileDevice::ExeOwner | QFileDevice::ReadUser | QFileDevice::WriteUser |
                            QFileDevice::ExeUser;
    const auto fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                          QFileDevice::WriteUser;
    for (const QString &folder : {configHome, configHome + QStringLiteral("/Tolvane"),
                                  configHome + QStringLiteral("/Tolvane/ByHost")})
        EXPECT_EQ(QFileInfo(folder).permissions(), folderMode) << folder.toStdString();
    const QDir byHost(configHome + QStringLiteral("/Tolvane/ByHost"));
    const QStringList hostFiles = byHost.entryList({QStringLiteral("*.ini")}, QDir::Files);
    ASSERT_EQ(hostFiles.size(), 1);
    for (const QString &file :
         {configHome + QStringLiteral("/Tolvane/") + kMain + QStringLiteral(".ini"),
          byHost.filePath(hostFiles.first())})
        EXPECT_EQ(QFileInfo(file).permissions(), fileMode) << file.toStdString();
}

TEST(UserDefaults, WriteFromAnotherProcess_IsSeenAtNextRead)
{
    UserDefaults reader(kMain);
    reader.setString("before", "gsUserName");
    EXPECT_EQ(reader.stringForKey("gsUserName"), "before");

    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        UserDefaults writer(kMain);
        writer.setString("written by the agent", "gsUserName");
        writer.setInteger(1, "autoABMode");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(reader.stringForKey("gsUserName"), "written by the agent");
    EXPECT_EQ(reader.integerForKey("autoABMode"), 1);
}

void writeInAnotherProcess(const QString &value, const QString &key)
{
    const pid_t child = ::fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        UserDefaults writer(kMain);
        writer.setString(value, key);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST(UserDefaults, ReadScope_AnswersAgainUntilItEndsButSeesEveryWriteOfThisProcess)
{
    UserDefaults reader(kMain);
    reader.setString("before", "gsUserName");
    {
        const PreferenceReadScope pass;
        EXPECT_EQ(reader.stringForKey("gsUserName"), "before");
        writeInAnotherProcess("by the agent", "gsUserName");
        {
            const PreferenceReadScope inner;
        }
        EXPECT_EQ(reader.stringForKey("gsUserName"), "before");

        reader.registerDefaults({{"gmRecurseGroups", 1}});
        EXPECT_EQ(reader.integerForKey("gmRecurseGroups"), 1);
        UserDefaults(kMain).setInteger(2, "gmRecurseGroups");
        EXPECT_EQ(reader.integerForKey("gmRecurseGroups"), 2);
    }
    writeInAnotherProcess("after the pass", "gsUserName");
    EXPECT_EQ(reader.stringForKey("gsUserName"), "after the pass");
    reader.removeObjectForKey("gmRecurseGroups");
}

// What is worked out from the preferences once for a whole pass is as fresh as a read would be at
// each point: outside a scope every time, inside one after each write of this process.
TEST(UserDefaults, KeptWhileScopesAnswer_IsWhatAReadWouldGiveAtEachPoint)
{
    UserDefaults reader(kMain);
    const auto name = [&reader] {
        return keptWhileScopesAnswer([&reader] { return reader.stringForKey("gsUserName"); });
    };
    reader.setString("before", "gsUserName");
    EXPECT_EQ(name(), "before");
    writeInAnotherProcess("outside a pass", "gsUserName");
    EXPECT_EQ(name(), "outside a pass");
    {
        const PreferenceReadScope pass;
        EXPECT_EQ(name(), "outside a pass");
        writeInAnotherProcess("by the agent", "gsUserName");
        EXPECT_EQ(name(), "outside a pass");
        reader.setString("by this process", "gsUserName");
        EXPECT_EQ(name(), "by this process");
        writeInAnotherProcess("by the agent again", "gsUserName");
        reader.registerDefaults({{"gmRecurseGroups", 1}});
        EXPECT_EQ(name(), "by the agent again");
    }
    {
        writeInAnotherProcess("between passes", "gsUserName");
        const PreferenceReadScope next;
        EXPECT_EQ(name(), "between passes");
    }
}

// An export asks for the dictionary once per card: each change since the last call, of this
// process, of another or of the domains searched, is in the next one.
TEST(UserDefaults, DictionaryRepresentation_AskedAgain_HasEveryChangeSinceTheLastCall)
{
    UserDefaults reader(kAgent);
    const QString key = QStringLiteral("vCardNotNotes");
    const QByteArray savedConfigHome = qgetenv("XDG_CONFIG_HOME");
    const struct
    {
        const char *name;
        std::function<void()> change;
        QVariant expected;
    } steps[] = {
        {"registered",
         [&] {
             reader.registerDefaults({{key, "registered"}});
         },
         "registered"},
        {"suite added", [&] { reader.addSuiteNamed(kMain); }, "registered"},
        {"written to the suite", [&] { UserDefaults(kMain).setString("suite", key); }, "suite"},
        {"written by another process", [&] { writeInAnotherProcess("agent", key); }, "agent"},
        {"suite removed", [&] { reader.removeSuiteNamed(kMain); }, "registered"},
        {"written by this instance", [&] { reader.setString("own", key); }, "own"},
        {"folder moved",
         [&] { qputenv("XDG_CONFIG_HOME", qgetenv("HOME") + "/dictionary-folder"); }, "registered"},
        {"folder back", [&] { qputenv("XDG_CONFIG_HOME", savedConfigHome); }, "own"},
        {"removed", [&] { reader.removeObjectForKey(key); }, "registered"},
        {"registration forgotten", [&] { reader.forgetRegistrationAndSuites(); }, QVariant()},
    };
    for (const auto &step : steps) {
        step.change();
        EXPECT_EQ(reader.dictionaryRepresentation().value(key), step.expected) << step.name;
        EXPECT_EQ(reader.dictionaryRepresentation().value(key), step.expected) << step.name;
    }
    UserDefaults(kMain).removeObjectForKey(key);
}

// A file rewritten within one tick of the file clock, at the same size and on a reused inode,
// carries the same stamp as before; it must still be read again.
TEST(UserDefaults, RewriteWithAnUnchangedStamp_IsSeenAtNextRead)
{
    UserDefaults writer(kMain);
    writer.setInteger(1, "autoABMode");
    UserDefaults reader(kMain);
    EXPECT_EQ(reader.integerForKey("autoABMode"), 1);

    const QByteArray path = QFile::encodeName(UserDefaults::domainPath(kMain));
    struct stat before
    {
    };
    ASSERT_EQ(::stat(path.constData(), &before), 0);
    QFile file(QString::fromLocal8Bit(path));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray content = file.readAll();
    content.replace("[1]", "[2]");
    file.seek(0);
    file.write(content);
    file.close();
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);

    EXPECT_EQ(reader.integerForKey("autoABMode"), 2);
}

TEST(UserDefaults, Registration_LaterValuesWinAndEarlierKeysStay)
{
    UserDefaults defaults(kMain);
    defaults.registerDefaults({{"imageTime", 2}, {"defaultCountry", "us"}});
    defaults.registerDefaults({{"imageTime", 5}});
    EXPECT_EQ(defaults.integerForKey("imageTime"), 5);
    EXPECT_EQ(defaults.stringForKey("defaultCountry"), "us");
    defaults.setInteger(9, "imageTime");
    EXPECT_EQ(defaults.integerForKey("imageTime"), 9);
    defaults.removeObjectForKey("imageTime");
    EXPECT_EQ(defaults.integerForKey("imageTime"), 5);
}

TEST(UserDefaults, ChangeSignal_OncePerWriteAndNotForAMissingKey)
{
    UserDefaults defaults(kMain);
    QSignalSpy spy(&defaults, &UserDefaults::valueChanged);
    defaults.removeObjectForKey("neverWritten");
    EXPECT_EQ(spy.count(), 0);
    defaults.setString("same", "statusMessage");
    defaults.setString("same", "statusMessage");
    defaults.removeObjectForKey("statusMessage");
    ASSERT_EQ(spy.count(), 3);
    for (const QList<QVariant> &change : spy)
        EXPECT_EQ(change.at(0).toString(), "statusMessage");
}

TEST(UserDefaults, TwoWritersOfDifferentKeys_LoseNothing)
{
    UserDefaults first(kMain);
    UserDefaults second(kMain);
    first.objectForKey("warm the cache");
    second.setBool(true, "isLoggedIn");
    first.setString("hello", "statusMessage");
    UserDefaults fresh(kMain);
    EXPECT_TRUE(fresh.boolForKey("isLoggedIn"));
    EXPECT_EQ(fresh.stringForKey("statusMessage"), "hello");
}

// Several keys in one write: each is on disk with what another writer put there meanwhile, a
// value that is not valid removes its key, and each key announces its change.
TEST(UserDefaults, SeveralKeysAtOnce_AllWrittenNothingOfOthersLost)
{
    UserDefaults first(kMain);
    UserDefaults second(kMain);
    first.setString("gone soon", "statusMessage");
    first.objectForKey("warm the cache");
    second.setBool(true, "isLoggedIn");
    QSignalSpy spy(&first, &UserDefaults::valueChanged);
    first.setObjects({{"addressBookTotalPeople", 25000},
                      {"addressBookHasData", true},
                      {"statusMessage", QVariant()}});

    UserDefaults fresh(kMain);
    EXPECT_EQ(fresh.integerForKey("addressBookTotalPeople"), 25000);
    EXPECT_TRUE(fresh.boolForKey("addressBookHasData"));
    EXPECT_TRUE(fresh.boolForKey("isLoggedIn"));
    EXPECT_FALSE(fresh.objectForKey("statusMessage").isValid());
    QStringList announced;
    for (const QList<QVariant> &change : spy)
        announced << change.at(0).toString();
    announced.sort();
    EXPECT_EQ(announced,
              QStringList({"addressBookHasData", "addressBookTotalPeople", "statusMessage"}));
}

// A value the file holds already, in the same type, leaves the file as it is: no replacement for
// other programs to read again. The same number as text, or one changed value among several,
// replaces it.
TEST(UserDefaults, UnchangedValues_LeaveTheFileAlone)
{
    UserDefaults defaults(kMain);
    const QVariantMap counts{{"addressBookTotalGroups", 20}, {"addressBookTotalPeople", 25000}};
    defaults.setObjects(counts);
    defaults.setBool(false, "isSynchProcess");
    const QByteArray path = QFile::encodeName(UserDefaults::domainPath(kMain));
    const auto inode = [&] {
        struct stat info
        {
        };
        return ::stat(path.constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t written = inode();
    ASSERT_NE(written, ino_t(0));

    defaults.setObjects(counts);
    defaults.setBool(false, "isSynchProcess");
    EXPECT_EQ(inode(), written);

    defaults.setString("20", "addressBookTotalGroups");
    const ino_t asText = inode();
    EXPECT_NE(asText, written);
    EXPECT_EQ(UserDefaults(kMain).objectForKey("addressBookTotalGroups").typeId(),
              QMetaType::QString);

    defaults.setObjects({{"addressBookTotalGroups", "20"}, {"addressBookTotalPeople", 24999}});
    EXPECT_NE(inode(), asText);
    EXPECT_EQ(UserDefaults(kMain).integerForKey("addressBookTotalPeople"), 24999);
}

TEST(UserDefaults, ValuesKeepTheirTypesOnDisk)
{
    const QDateTime date(QDate(2009, 3, 14), QTime(15, 9, 26, 123), QTimeZone(-7 * 3600));
    const QVariantMap dictionary{{"a", 1}, {"b", QVariantList{"x", 2.5}}};
    {
        UserDefaults writer(kMain);
        writer.setObject(true, "flag");
        writer.setObject(42, "count");
        writer.setObject(1.25, "ratio");
        writer.setObject("text", "name");
        writer.setObject(date, "when");
        writer.setObject(QByteArray("\x00\x01\xff", 3), "blob");
        writer.setObject(QStringList{"one", "two"}, "list");
        writer.setObject(dictionary, "dict");
    }
    UserDefaults reader(kMain);
    EXPECT_EQ(reader.objectForKey("flag").typeId(), QMetaType::Bool);
    EXPECT_EQ(reader.objectForKey("count").typeId(), QMetaType::Int);
    EXPECT_EQ(reader.objectForKey("count").toInt(), 42);
    EXPECT_DOUBLE_EQ(reader.doubleForKey("ratio"), 1.25);
    EXPECT_EQ(reader.stringForKey("name"), "text");
    const QDateTime read = reader.dateForKey("when");
    EXPECT_EQ(read, date);
    EXPECT_EQ(read.offsetFromUtc(), -7 * 3600);
    EXPECT_EQ(read.time().msec(), 123);
    EXPECT_EQ(reader.dataForKey("blob"), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(reader.stringArrayForKey("list"), (QStringList{"one", "two"}));
    EXPECT_EQ(reader.dictionaryForKey("dict"), dictionary);
    EXPECT_TRUE(reader.arrayForKey("name").isEmpty());
    EXPECT_TRUE(reader.dictionaryForKey("list").isEmpty());
}

TEST(UserDefaults, KeysWithOddCharacters_RoundTrip)
{
    UserDefaults writer(kMain);
    writer.setString("v", "is Agent Tolvane=Installed;[x]");
    UserDefaults reader(kMain);
    EXPECT_EQ(reader.stringForKey("is Agent Tolvane=Installed;[x]"), "v");
}

TEST(UserDefaults, Synchronize_AnnouncesKeysAnotherWriterChanged)
{
    UserDefaults observer(kMain);
    observer.objectForKey("statusMessage");
    QSignalSpy spy(&observer, &UserDefaults::valueChanged);
    UserDefaults(kMain).setString("changed elsewhere", "statusMessage");
    observer.synchronize();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), "statusMessage");
}

struct ConversionCase
{
    QVariant value;
    int asInt;
    bool asBool;
    double asDouble;
};

TEST(PreferenceConversion, TextsAndNumbersReadLikeTheOldPlatform)
{
    const ConversionCase cases[] = {
        {QVariant(), 0, false, 0.0},        {QString(), 0, false, 0.0},
        {QString("12abc"), 12, true, 12.0}, {QString("  -3.5x"), -3, true, -3.5},
        {QString("YES"), 0, true, 0.0},     {QString("yes"), 0, true, 0.0},
        {QString("true"), 0, true, 0.0},    {QString("NO"), 0, false, 0.0},
        {QString("false"), 0, false, 0.0},  {QString("0"), 0, false, 0.0},
        {QString("007"), 7, true, 7.0},     {QString("99999999999999999999"), INT_MAX, true, 1e20},
        {QVariant(true), 1, true, 1.0},     {QVariant(2.9), 2, true, 2.9},
        {QVariant(0), 0, false, 0.0},       {QVariant(QStringList{"1"}), 0, false, 0.0},
    };
    for (const ConversionCase &c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        EXPECT_EQ(preferenceconversion::toInt(c.value), c.asInt);
        EXPECT_EQ(preferenceconversion::toBool(c.value), c.asBool);
        EXPECT_DOUBLE_EQ(preferenceconversion::toDouble(c.value), c.asDouble);
    }
}

// A program learns of a write that did not reach the disk, once for a full disk however many
// writes it goes on making, with the keys of the write and why; the file stays whole. A write
// that reaches the disk (a small file still fits) makes the next failure known again.
TEST(UserDefaults, AFailedWrite_IsReportedOnceUntilAWriteReachesTheDisk)
{
    // A file of several pages against three pages free: a small file and its lock still fit.
    SmallPreferenceDisk preferences(kMain, 300);
    if (!preferences.isMounted())
        GTEST_SKIP() << qPrintable(preferences.skipReason());
    UserDefaults writer(kMain);
    QFile file(UserDefaults::domainPath(kMain));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_TRUE(preferences.disk().fillUntilFree(3 * 4096));

    std::vector<UserDefaults::WriteFailure> reported;
    UserDefaults::setWriteFailureHandler(
        [&](const UserDefaults::WriteFailure &failure) { reported.push_back(failure); });
    writer.setObjects({{"googleContactCount", 0}, {"googleGroupCount", 0}});
    writer.setInteger(3, "googleContactCount");
    writer.removeObjectForKey("preference 7");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported.front().domain, kMain);
    EXPECT_EQ(reported.front().path, UserDefaults::domainPath(kMain));
    EXPECT_EQ(reported.front().keys, (QStringList{"googleContactCount", "googleGroupCount"}));
    EXPECT_TRUE(reported.front().error.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
        << qPrintable(reported.front().error);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();

    UserDefaults small(kAgent);
    small.setBool(true, "agentRunning");
    EXPECT_TRUE(UserDefaults(kAgent).boolForKey("agentRunning"));
    writer.setInteger(4, "googleContactCount");
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported.back().keys, QStringList{"googleContactCount"});

    // A value of this host alone (the ticked groups of the push) is reported alike.
    small.setBool(false, "agentRunning");
    EXPECT_FALSE(UserDefaults::setValueForCurrentHost(kMain, "autoABGroupKeys",
                                                      QStringList(200, QString(100, u'g'))));
    ASSERT_EQ(reported.size(), 3u);
    EXPECT_EQ(reported.back().path, UserDefaults::currentHostDomainPath(kMain));
    EXPECT_EQ(reported.back().keys, QStringList{"autoABGroupKeys"});

    // The value too large for the disk is set again to one it takes: the kept one goes with it.
    EXPECT_TRUE(UserDefaults::setValueForCurrentHost(kMain, "autoABGroupKeys", QVariant()));
    EXPECT_TRUE(preferences.writeKeptChanges());
    UserDefaults::setWriteFailureHandler({});
}

// A domain's preferences on a small disk of their own, a large file of them written while there was
// room: the disk then fills up.
class FullDiskTest : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!preferences.isMounted())
            GTEST_SKIP() << qPrintable(preferences.skipReason());
        ASSERT_TRUE(disk.fillUntilFree(0));
    }

    // What the domain's file holds, as another program reads it: this process's changes that did
    // not reach the disk are not in it.
    static QVariantMap onDisk(const QString &domain)
    {
        QVariantMap values;
        QFile file(UserDefaults::domainPath(domain));
        if (!file.open(QIODevice::ReadOnly))
            return values;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const qsizetype equals = line.indexOf('=');
            if (equals > 0 && !line.startsWith('['))
                values.insert(QUrl::fromPercentEncoding(line.left(equals)),
                              preferencevalue::decode(QString::fromUtf8(line.mid(equals + 1))));
        }
        return values;
    }

    // Another program replaces the domain's file with its own write of the key.
    static void writeAsAnotherProgram(const QString &domain, const QString &key,
                                      const QVariant &value)
    {
        QVariantMap values = onDisk(domain);
        values.insert(key, value);
        QByteArray text = "[Preferences]\n";
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            text += QUrl::toPercentEncoding(it.key(), " @") + '=' +
                    preferencevalue::encode(it.value()).toUtf8() + '\n';
        QString reason;
        ASSERT_TRUE(DurableFile::replace(UserDefaults::domainPath(domain), text,
                                         DurableFile::Mode::KeptOrPrivate, &reason))
            << qPrintable(reason);
    }

    static int changesOnDisk(int count)
    {
        const QVariantMap values = onDisk(kMain);
        int written = 0;
        for (int i = 0; i < count; ++i)
            written += values.value(QStringLiteral("change %1").arg(i)) == QVariant(i) ? 1 : 0;
        return written;
    }

    SmallPreferenceDisk preferences{kMain, 120};
    NearlyFullFolder &disk = preferences.disk();
    const QVariantMap &before = preferences.written();
};

// The program that wrote a few counts on a full disk emptied its own preference file and went on
// as if it held no data: a write that fails leaves the file as it was and says why in the
// system's words, whether the disk had no room for the domain's lock or only none for the file.
TEST_F(FullDiskTest, AFailedWriteLeavesTheFileWholeAndLogsTheSystemsReason)
{
    for (const qint64 free : {qint64(0), qint64(4096)}) {
        SCOPED_TRACE(free);
        ASSERT_TRUE(disk.fillUntilFree(free));
        LogCapture log;
        UserDefaults(kMain).setObjects({{"googleContactCount", 0}, {"googleGroupCount", 0}});
        EXPECT_EQ(onDisk(kMain), before);
        const QString logged = log.lines().join(u'\n');
        EXPECT_TRUE(logged.contains(QStringLiteral("could not write")) &&
                    logged.contains(QString::fromLocal8Bit(std::strerror(ENOSPC))))
            << qPrintable(logged);
        EXPECT_FALSE(logged.contains(QStringLiteral("locked"))) << qPrintable(logged);
        EXPECT_TRUE(preferences.writeKeptChanges());
        UserDefaults(kMain).setObjects(
            {{"googleContactCount", QVariant()}, {"googleGroupCount", QVariant()}});
    }
}

// Settings changed while the disk is full stay as they were set for the program, and every one of
// them reaches the disk once space returns: with the program's next write, by the retry that runs
// while writes fail, or at the latest when the program quits.
TEST_F(FullDiskTest, ChangesMadeWhileTheDiskIsFull_ReachTheDiskOnceSpaceReturns)
{
    const struct
    {
        const char *label;
        std::function<void(UserDefaults &)> afterSpaceReturns;
    } cases[] = {
        {"the next write",
         [](UserDefaults &defaults) {
             defaults.setBool(true, "agentRunning");
         }},
        {"the retry",
         [](UserDefaults &) {
             const QDeadlineTimer deadline(15000);
             while (!deadline.hasExpired() && changesOnDisk(21) < 21)
                 QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
         }},
        {"the quit",
         [](UserDefaults &) {
             QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
             QCoreApplication::exec();
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(disk.fillUntilFree(0));
        UserDefaults defaults(kMain);
        for (int i = 0; i < 21; ++i)
            defaults.setInteger(i, QStringLiteral("change %1").arg(i));
        defaults.removeObjectForKey("preference 7");
        EXPECT_EQ(changesOnDisk(21), 0);
        EXPECT_EQ(UserDefaults(kMain).integerForKey("change 20"), 20);
        EXPECT_FALSE(UserDefaults(kMain).objectForKey("preference 7").isValid());
        EXPECT_EQ(UserDefaults(kMain).dictionaryRepresentation().value("change 3"), 3);

        ASSERT_TRUE(disk.makeRoom());
        c.afterSpaceReturns(defaults);
        EXPECT_EQ(changesOnDisk(21), 21);
        EXPECT_FALSE(onDisk(kMain).contains("preference 7"));

        // The next case starts from the file as it was.
        QVariantMap reset{{"preference 7", QString(40, u'v')}, {"agentRunning", QVariant()}};
        for (int i = 0; i < 21; ++i)
            reset.insert(QStringLiteral("change %1").arg(i), QVariant());
        defaults.setObjects(reset);
    }
}

// A key another program wrote after this one failed to is that program's to keep: the next write
// takes the other kept changes and leaves it as the other program wrote it, and this program
// reads it so as soon as it sees the other program's write.
TEST_F(FullDiskTest, AKeyAnotherProgramWroteSince_IsNotWrittenOver)
{
    for (const bool readFirst : {false, true}) {
        SCOPED_TRACE(readFirst ? "read before the next write" : "the next write first");
        ASSERT_TRUE(disk.fillUntilFree(0));
        UserDefaults defaults(kMain);
        defaults.setString("set here", "gsUserName");
        defaults.setInteger(readFirst ? 4 : 3, "autoABMode");
        ASSERT_TRUE(disk.makeRoom());
        writeAsAnotherProgram(kMain, "gsUserName", readFirst ? "read first" : "written first");
        if (readFirst) {
            EXPECT_EQ(defaults.stringForKey("gsUserName"), "read first");
            EXPECT_EQ(defaults.integerForKey("autoABMode"), 4);
        }

        defaults.setBool(readFirst, "agentRunning");

        EXPECT_EQ(onDisk(kMain).value("gsUserName"), readFirst ? "read first" : "written first");
        EXPECT_EQ(onDisk(kMain).value("autoABMode"), readFirst ? 4 : 3);
        EXPECT_EQ(defaults.stringForKey("gsUserName"), readFirst ? "read first" : "written first");
    }
}
} // namespace
