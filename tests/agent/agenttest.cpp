/*
 * Implements the AgentTest fixture, which sets up a test in which the agent's delegate runs in
 * this process against the loopback server. SetUp writes the main program's preferences, creates
 * the server account, the folders and a Me record, and swaps in a termination handler that counts;
 * TearDown undoes the delegate, the handler, the keychain item and the tray override. Other
 * programs' saves are simulated by running abtool as a child process, optionally under
 * libfaketime. Other helpers inspect the server's request log, its stored contacts and the agent's
 * store. Every wait goes through runUntil, which pumps the Qt event loop so the delegate and the
 * server keep working while the test waits.
 */
#include "tests/agent/agenttest.h"

#include "agent/agentkeys.h"
#include "foundation/keychain/emkeychainproxy.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/push/pushkeys.h"
#include "model/push/abpushstatus.h"
#include "model/tolvanestoremodel.h"
#include "platform/addressbook/addressbook.h"
#include "platform/defaults/userdefaults.h"
#include "platform/keychain/keychain.h"
#include "platform/scripting/agentcommands.h"
#include "platform/store/managedobjectcontext.h"
#include "platform/store/persistentstore.h"
#include "platform/ui/statusitem.h"
#include "platform/ui/termination.h"
#include "tests/support/addressbook/freshhomepertest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <QUuid>

// Every test of the programs that use this fixture starts from a home of its own and a closed
// address book, so that each program passes whole in one process as it does test by test.
namespace {

// The install runs once during static initialisation, before any test starts; the constant exists
// only so that the call is made.
const bool kFreshHomePerTest = freshhomepertest::install();

} // namespace

void AgentTest::SetUp()
{
    // Unqualified preferences resolve to the agent's domain, while setMainPreference names the
    // main program's domain explicitly.
    UserDefaults::setStandardDomain(agentkeys::kAgentDomain);
    QCoreApplication::setApplicationName(agentkeys::kApplicationName);
    StatusItem::setTrayAvailableForTesting(false);
    ASSERT_TRUE(data.isValid());
    ASSERT_TRUE(server.start());
    server.addAccount(kAccount, kPassword);
    // A new UUID per test gives each test its own keychain service, so a password stored by one
    // test is never found by the next; TearDown deletes it.
    keychainService = QStringLiteral("tolvane-agent-test-") + QUuid::createUuid().toString();
    setMainPreference(googlekeys::googleServiceBaseURL, server.baseUrl().toString());
    setMainPreference(googlekeys::gMailSuffix, QStringLiteral("@example.com"));
    setMainPreference(googlekeys::keychainItemName, keychainService);
    setMainPreference(googlekeys::gsAccount, QStringLiteral("bob"));
    setMainPreference(googlekeys::datafilePath, QDir(data.path()).filePath("Tolvane.store"));
    // The folders must exist before the preferences point at them; a failed mkpath stops SetUp.
    for (const QString &name : {QStringLiteral("pending"), QStringLiteral("archive"),
                                QStringLiteral("tmp"), QStringLiteral("restart")})
        ASSERT_TRUE(QDir().mkpath(folder(name)));
    setMainPreference(googlekeys::pendingFolderPath, folder("pending"));
    setMainPreference(pushkeys::pendingArchiveFolderPath, folder("archive"));
    setMainPreference(googlekeys::tmpFolderPath, folder("tmp"));
    setMainPreference(googlekeys::restartFolderPath, folder("restart"));
    setMainPreference(pushkeys::autoABPushMode, 1);
    setMainPreference(pushkeys::autoPushABChanges, 1);
    setMainPreference(agentkeys::tolvaneAgentDoesPoll, true);
    // A Me record, which the agent's start-up checks.
    ASSERT_FALSE(addPersonElsewhere(QStringLiteral("Me"), QStringLiteral("Myself")).isEmpty());
    // abtool list prints one line per person with the identifier before the first tab; set-me gets
    // the identifier from the first listed line, and a null answer means abtool failed.
    const QStringList listed = abtool({QStringLiteral("list")}).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(listed.isEmpty());
    ASSERT_FALSE(abtool({QStringLiteral("set-me"), listed.first().section(u'\t', 0, 0)}).isNull());
    // abtool saved from another process, so the in-process address book rereads before any agent
    // starts.
    AddressBook::shared()->checkForExternalChanges();
    // Quitting is replaced by a counter the tests check, and the previous handler is kept for
    // TearDown to restore.
    m_previousTermination = termination::setHandler([this] { ++terminations; });
}

void AgentTest::TearDown()
{
    // The delegate is destroyed first, while the counting handler is still installed.
    delegate.reset();
    termination::setHandler(m_previousTermination);
    keychain::deletePassword(KeychainItemRef{keychainService, kAccount});
    StatusItem::setTrayAvailableForTesting(std::nullopt);
}

QString AgentTest::folder(const QString &name) const
{
    return QDir(data.path()).filePath(name);
}

void AgentTest::setMainPreference(const QString &key, const QVariant &value)
{
    UserDefaults main(agentkeys::kMainDomain);
    main.setObject(value, key);
    main.synchronize();
}

void AgentTest::storePassword()
{
    // Calling this twice keeps the existing item instead of adding a second one for the same
    // service and account.
    if (EMKeychainProxy::sharedProxy().genericKeychainItemForService(keychainService, kAccount))
        return;
    ASSERT_TRUE(EMKeychainProxy::sharedProxy().addGenericKeychainItemForService(
        keychainService, kAccount, kPassword));
}

bool AgentTest::startAgent()
{
    // When the checks fail, no new delegate is made and any earlier one is kept.
    if (!StatusAppDelegate::initialize())
        return false;
    delegate = std::make_unique<StatusAppDelegate>();
    // Any earlier delegate is replaced here; tests that start the agent again reset it themselves
    // first.
    return delegate->awakeFromNib();
}

bool AgentTest::startAndLogIn()
{
    storePassword();
    if (!startAgent())
        return false;
    return runUntil([this] { return delegate->appGoogleContactTool()->isLoggedIn(); });
}

bool AgentTest::runUntil(const std::function<bool()> &done, int timeoutMs)
{
    // processEvents returns after at most 5 ms, so done is checked often. The last call to done
    // counts a condition met during the final pump. With done always false, as in
    // runUntil([]{return false;}, 6000), this is a plain six-second wait that answers false.
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

bool AgentTest::serveFromStateFile()
{
    server.stop();
    if (!server.start({QStringLiteral("--state"), QDir(data.path()).filePath("server.json")}))
        return false;
    server.addAccount(kAccount, kPassword);
    setMainPreference(googlekeys::googleServiceBaseURL, server.baseUrl().toString());
    return true;
}

bool AgentTest::runUntilServerQuiet(int timeoutMs)
{
    // Starting at -1 ensures the first check never matches a log size, so the quiet timer always
    // starts. If the log size goes 5, 5, 7, 7, the timer restarts at 7, and the wait ends 3000 ms
    // after the last growth.
    qsizetype requests = -1;
    QElapsedTimer quiet;
    return runUntil(
        [&, this] {
            QThread::msleep(100);
            const qsizetype now = server.requestLog().size();
            if (now != requests) {
                requests = now;
                quiet.start();
            }
            return quiet.elapsed() > 3000;
        },
        timeoutMs);
}

int AgentTest::batchOperations(const QString &type)
{
    // Counts every occurrence of type="insert" (or another kind) in POST bodies sent to a /batch
    // URL; one request carrying three inserts adds 3.
    const QString marker = QStringLiteral("type=\"%1\"").arg(type);
    int count = 0;
    for (const QJsonValue &request : server.requestLog()) {
        const QJsonObject entry = request.toObject();
        if (entry.value("method").toString() == "POST" &&
            entry.value("url").toString().contains("/batch"))
            count += int(entry.value("body").toString().count(marker));
    }
    return count;
}

namespace {

QString abtoolIn(const QProcessEnvironment &environment, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ABTOOL_PATH), arguments);
    // A timeout, a crash or a nonzero exit all give a null text, which callers test with isNull.
    if (!process.waitForFinished(20000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return QString();
    // Empty output is still a success: never a null text.
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    return output.isNull() ? QStringLiteral("") : output;
}

} // namespace

QString AgentTest::abtool(const QStringList &arguments)
{
    return abtoolIn(QProcessEnvironment::systemEnvironment(), arguments);
}

std::optional<QProcessEnvironment> AgentTest::fakeClock(const QString &faketime, bool wallClockOnly)
{
    QString library;
    // Scans each directory under /usr/lib for the multiarch library path; when several match, the
    // last one listed wins.
    for (const QString &path : QDir(QStringLiteral("/usr/lib")).entryList(QDir::Dirs)) {
        const QString candidate = QStringLiteral("/usr/lib/%1/faketime/libfaketime.so.1").arg(path);
        if (QFileInfo::exists(candidate))
            library = candidate;
    }
    if (library.isEmpty())
        return std::nullopt;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_PRELOAD"), library);
    environment.insert(QStringLiteral("FAKETIME"), faketime);
    // Only the wall clock moves; monotonic clocks and timers keep their real pace.
    if (wallClockOnly)
        environment.insert(QStringLiteral("FAKETIME_DONT_FAKE_MONOTONIC"), QStringLiteral("1"));
    // The sanitizers' runtime is loaded after the preloaded library.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":verify_asan_link_order=0"));
    return environment;
}

QString AgentTest::abtoolWithClockSetBack(const QString &offset, const QStringList &arguments)
{
    const std::optional<QProcessEnvironment> environment = fakeClock(offset, true);
    // A missing libfaketime gives the same null text as a failed abtool run.
    return environment ? abtoolIn(*environment, arguments) : QString();
}

bool AgentTest::installAgentEntry()
{
    // The entry goes under XDG_DATA_HOME, which is the test's own home, and is named after the
    // bundle identifier with .desktop appended.
    const QString applications =
        qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    QFile entry(QDir(applications).filePath(agentcommands::kBundleIdentifier + ".desktop"));
    if (!QDir().mkpath(applications) || !entry.open(QIODevice::WriteOnly))
        return false;
    entry.write(QStringLiteral("[Desktop Entry]\nType=Application\nName=Agent Tolvane\nExec=%1\n")
                    .arg(QStringLiteral(AGENT_PATH))
                    .toUtf8());
    // Success is the result of the flush; the file closes when entry goes out of scope.
    return entry.flush();
}

QStringList AgentTest::importPushed(const QString &last, int count)
{
    // The count is taken before the import. Starting with 2 server contacts and importing 3, the
    // helper waits up to 60 s for 5 contacts, then up to 90 s for the server to go quiet; failing
    // either step gives an empty list.
    const qsizetype before = serverContactTitles().size();
    const QStringList people = importPeople(last, count);
    if (people.size() != count ||
        !runUntil([&] { return serverContactTitles().size() == before + count; }, 60000) ||
        !runUntilServerQuiet(90000))
        return {};
    return people;
}

QString AgentTest::addPersonElsewhere(const QString &first, const QString &last,
                                      const QByteArray &photo)
{
    // A UUID file name keeps repeated calls from overwriting each other's cards.
    const QString card = QDir(data.path()).filePath(QUuid::createUuid().toString() + ".vcf");
    QFile file(card);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // N is last;first and FN is "first last", so the server title becomes, for example, "Before
    // Refusal", as the tests compare.
    file.write(QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%2;%1;;;\r\nFN:%1 %2\r\n")
                   .arg(first, last)
                   .toUtf8());
    // The picture is written inline as base64.
    if (!photo.isEmpty())
        file.write("PHOTO;ENCODING=b:" + photo.toBase64() + "\r\n");
    file.write("END:VCARD\r\n");
    file.close();
    // The new identifier is found by comparing the list before and after the import: the first
    // line absent before is answered, and a null text is returned when no new line appears.
    const QStringList before = abtool({QStringLiteral("list")}).split(u'\n', Qt::SkipEmptyParts);
    if (abtool({QStringLiteral("import"), card}).isNull())
        return QString();
    for (const QString &line : abtool({QStringLiteral("list")}).split(u'\n', Qt::SkipEmptyParts))
        if (!before.contains(line))
            return line.section(u'\t', 0, 0);
    return QString();
}

QStringList AgentTest::importPeople(const QString &last, int count)
{
    const QString path = cardsOf(last, count);
    if (path.isEmpty())
        return {};
    // Each nonempty output line of the import is taken as one identifier.
    return abtool({QStringLiteral("import"), path}).split(u'\n', Qt::SkipEmptyParts);
}

QString AgentTest::cardsOf(const QString &last, int count)
{
    QByteArray cards;
    // First names are zero-padded to four digits: i = 7 gives P0007, so the full name is "P0007
    // Last".
    for (int i = 0; i < count; ++i)
        cards += QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;P%2;;;\r\nFN:P%2 %1\r\n"
                                "END:VCARD\r\n")
                     .arg(last)
                     .arg(i, 4, 10, QChar(u'0'))
                     .toUtf8();
    // The file is named after the last name, so a second call with the same name overwrites it.
    const QString path = QDir(data.path()).filePath(last + QStringLiteral(".vcf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(cards);
    file.close();
    return path;
}

bool AgentTest::storeHoldsSnapshot()
{
    StoreError error;
    // Opens the store file independently of the agent, with the same model.
    auto store = PersistentStore::open(QDir(data.path()).filePath("Tolvane.store"),
                                       tolvaneStoreModel(), &error);
    if (!store)
        return false;
    ManagedObjectContext context(store);
    ABPushStatus *status = ABPushStatus::sharedABPushStatusInContext(context);
    // A snapshot counts only once abContactCount has a value; a missing status or a null count
    // answers false.
    return status && !status->abContactCount().isNull();
}

std::vector<GDataEntryContactPtr> AgentTest::serverContacts()
{
    std::vector<GDataEntryContactPtr> contacts;
    const GDataFeedPtr feed = server.entries(kAccount, GDataEntryBase::Kind::Contact);
    if (!feed)
        return contacts;
    for (const GDataEntryPtr &entry : feed->entries()) {
        const auto contact = std::dynamic_pointer_cast<GDataEntryContact>(entry);
        // Deleted entries (tombstones) and entries of another kind are skipped.
        if (contact && !contact->isDeleted())
            contacts.push_back(contact);
    }
    return contacts;
}

QStringList AgentTest::serverContactTitles()
{
    QStringList titles;
    for (const GDataEntryContactPtr &contact : serverContacts())
        titles << contact->title().value_or(QString());
    return titles;
}

int AgentTest::countLines(const QString &text) const
{
    int count = 0;
    // Counts captured lines containing the text, not occurrences: a line holding it twice adds
    // one.
    for (const QString &line : lines())
        if (line.contains(text))
            ++count;
    return count;
}
