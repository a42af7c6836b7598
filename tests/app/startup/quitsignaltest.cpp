#include "addressbook/addressbookkeys.h"
#include "app/apptexts.h"
#include "app/bundleinfo.h"
#include "browser/models/browserlistkeys.h"
#include "foundation/log.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/scripting/busprograms.h"
#include "tests/app/startup/programprocess.h"
#include "tests/support/app/mainprogramtest.h"
#include "tests/support/google/testpicture.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <csignal>

namespace {

// A logout or a shutdown ends Tolvane with SIGTERM, a terminal with SIGINT: either ends it at once
// through its quit steps, which write what it holds, whatever it was doing.
class QuitSignalTest : public MainProgramTest, public ::testing::WithParamInterface<int>
{
protected:
    void TearDown() override
    {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        MainProgramTest::TearDown();
    }

    void start() { startProgramProcess(program); }

    // Sends the signal and answers whether the program ended by itself within two seconds. The
    // sanitizers make the program several times slower, and the suite runs eight programs beside
    // it: an ending that takes half a second alone has taken more than two there, so that build
    // allows five.
    bool endsWithinTwoSeconds(int signal)
    {
#if defined(__SANITIZE_ADDRESS__)
        constexpr int kEndMs = 5000;
#else
        constexpr int kEndMs = 2000;
#endif
        ::kill(pid_t(program.processId()), signal);
        const QDeadlineTimer deadline(kEndMs);
        return runUntil([&] { return program.state() == QProcess::NotRunning; },
                        int(deadline.remainingTime()));
    }

    static QString programLog()
    {
        QFile log(tlog::logFilePath(bundleinfo::kBundleIdentifier));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    QProcess program;
};

TEST_P(QuitSignalTest, OnceItRuns_TheSignalEndsItThroughItsQuitSteps)
{
    storePassword(kPassword);
    UserDefaults::standard().removeObjectForKey(abkeys::lastABPersonCount);
    start();
    // Running: it has signed in and asked for the contacts.
    ASSERT_TRUE(runUntil([&] { return !requestsTo(QStringLiteral("contacts")).isEmpty(); }, 60000))
        << program.readAllStandardError().toStdString();
    ASSERT_TRUE(runUntil([] { return busprograms::isRunning(bundleinfo::kBundleIdentifier); }));

    ASSERT_TRUE(endsWithinTwoSeconds(GetParam()));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The quit steps counted the book, the Me record in it.
    EXPECT_EQ(UserDefaults::standard().objectForKey(abkeys::lastABPersonCount).toInt(), 1);
}

TEST_P(QuitSignalTest, UnderTheLoginSheetOfAFirstStart_TheSignalEndsIt)
{
    // No password: the program waits on its login sheet once it has asked for one.
    start();
    const QString logPath = tlog::logFilePath(bundleinfo::kBundleIdentifier);
    const auto logText = [&logPath] {
        QFile log(logPath);
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    };
    ASSERT_TRUE(
        runUntil([&] { return logText().contains(apptexts::promptingForCredentials); }, 60000))
        << program.readAllStandardError().toStdString() << logText().toStdString();
    ASSERT_TRUE(endsWithinTwoSeconds(GetParam()));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
}

// With a few people on both sides the program opens its browser on the first of its contacts and
// waits for that contact's portrait, which Google is slow to send. The signal ends the program at
// once, not when the wait gives up, through its quit steps, with its address book whole.
TEST_P(QuitSignalTest, WhileAPortraitIsAwaited_TheSignalEndsItThroughItsQuitSteps)
{
    storePassword(kPassword);
    std::vector<GDataEntryPtr> contacts;
    for (const QString &name :
         {QStringLiteral("Ann Lee"), QStringLiteral("Bob Ray"), QStringLiteral("Cy Oak")}) {
        auto contact = std::make_shared<GDataEntryContact>();
        contact->setTitle(name);
        contacts.push_back(contact);
        const PersonPtr person = Person::create();
        person->setValueForProperty(name.section(u' ', 0, 0), kABFirstNameProperty);
        person->setValueForProperty(name.section(u' ', 1), kABLastNameProperty);
        AddressBook::shared()->addRecord(person);
    }
    ASSERT_TRUE(AddressBook::shared()->save());
    for (const QString &id : server.seedContacts(kAccount, contacts))
        server.setPhoto(kAccount, id, testpicture::encoded(Qt::red, "JPEG"), "image/jpeg");
    server.injectFault(QStringLiteral("/m8/feeds/photos/"), 0, 3, 20000);
    // Preferences of an earlier run, whose browser listed every contact with its portrait pane.
    UserDefaults &ud = UserDefaults::standard();
    ud.removeObjectForKey(abkeys::lastABPersonCount);
    ud.setInteger(1, browserlistkeys::systemGroupUseAll);
    ud.synchronize();
    start();
    ASSERT_TRUE(
        runUntil([&] { return !requestsTo(QStringLiteral("/m8/feeds/photos/")).isEmpty(); }, 60000))
        << program.readAllStandardError().toStdString() << programLog().toStdString();

    ASSERT_TRUE(endsWithinTwoSeconds(GetParam()));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_EQ(ud.objectForKey(abkeys::lastABPersonCount).toInt(), 4);
    AddressBook book(AddressBook::databasePath(), 1, QStringLiteral("check"));
    ASSERT_TRUE(book.isOpen()) << book.errorString().toStdString();
    EXPECT_EQ(book.people().size(), 4);
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto &info) {
                             return std::string(info.param == SIGTERM ? "Sigterm" : "Sigint");
                         });

} // namespace
