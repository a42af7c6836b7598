/*
 * Prepares and drives the main program for end-to-end tests against a GData test server running as
 * a child process. SetUp points the program folder and the XDG data search path at temporary
 * folders and starts the server with the test account. It writes the defaults the program reads to
 * find the server, the account and the keychain service, and gives the Me record an address and a
 * phone. Terminations go into a counter and window requests into the journal. Tests then call
 * startProgram or startAndLogIn and poll the event loop with runUntil; TearDown releases the
 * delegate and the factory and puts back the global hooks SetUp replaced.
 */
#include "tests/support/app/mainprogramtest.h"

#include "addressbook/addressbookkeys.h"
#include "app/bundleinfo.h"
#include "app/sheets/contactsheet.h"
#include "app/windows/windowcontroller.h"
#include "foundation/keychain/emkeychainproxy.h"
#include "foundation/programfolder.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "platform/addressbook/abconstants.h"
#include "platform/addressbook/addressbook.h"
#include "platform/addressbook/person.h"
#include "platform/defaults/userdefaults.h"
#include "platform/keychain/keychain.h"
#include "platform/ui/termination.h"
#include "tests/support/addressbook/freshhomepertest.h"
#include "tests/support/addressbook/testpersons.h"

#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QUuid>

// Every test of the programs that use this fixture starts from a home of its own and a closed
// address book, so that each program passes whole in one process as it does test by test.
namespace {

// This is set during static initialisation, so the per-test home is installed once, before any
// test body of the program runs.
const bool kFreshHomePerTest = freshhomepertest::install();

// Gives Me one home address and one work phone, then saves the book. An ASSERT_TRUE here returns
// only from this helper, so SetUp carries on after a failure in it.
void giveMeAnAddressAndPhone()
{
    const PersonPtr me = AddressBook::shared()->me();
    ASSERT_TRUE(me);
    me->setValueForProperty(QVariant::fromValue(labelledValues(
                                PropertyType::MultiDictionary,
                                {{kABAddressHomeLabel,
                                  QVariantMap{{kABAddressStreetKey, QStringLiteral("1 Elm Street")},
                                              {kABAddressCityKey, QStringLiteral("Springfield")},
                                              {kABAddressStateKey, QStringLiteral("IL")},
                                              {kABAddressZIPKey, QStringLiteral("62704")},
                                              {kABAddressCountryKey, QStringLiteral("US")}}}})),
                            kABAddressProperty);
    me->setValueForProperty(
        QVariant::fromValue(
            labelledValues(PropertyType::MultiString, {{kABPhoneWorkLabel, "(217) 555-0100"}})),
        kABPhoneProperty);
    ASSERT_TRUE(AddressBook::shared()->save());
}

} // namespace

void MainProgramTest::SetUp()
{
    // This is set first, so the defaults written further down go to the domain of the program's
    // bundle identifier.
    UserDefaults::setStandardDomain(bundleinfo::kBundleIdentifier);
    ASSERT_TRUE(programFolder.isValid());
    ASSERT_TRUE(localDomain.isValid());
    // The address book tool need only be there: the program never runs it as a server.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(ABTOOL_PATH), QDir(programFolder.path()).filePath("abtool")));
    programfolder::setPathForTesting(programFolder.path());
    qputenv("XDG_DATA_DIRS", localDomain.path().toUtf8());

    ASSERT_TRUE(server.start());
    server.addAccount(kAccount, kPassword);
    // A new UUID for each test keeps one test's keychain items apart from the next test's;
    // TearDown deletes the item under this name.
    keychainService = QStringLiteral("tolvane-app-test-") + QUuid::createUuid().toString();
    UserDefaults &defaults = UserDefaults::standard();
    // The server must already run here, since baseUrl() carries the port it reported on start.
    defaults.setString(server.baseUrl().toString(), googlekeys::googleServiceBaseURL);
    defaults.setString(QStringLiteral("@example.com"), googlekeys::gMailSuffix);
    defaults.setString(keychainService, googlekeys::keychainItemName);
    // Only the local part of the account; the suffix set above completes it to kAccount.
    defaults.setString(QStringLiteral("bob"), googlekeys::gsAccount);
    giveMeAnAddressAndPhone();
    // The handler only counts terminations. The one it replaces is kept so TearDown can put it
    // back.
    m_previousTermination = termination::setHandler([this] { ++terminations; });
    // The factory gets the journal, in which startAndLogIn looks for "made:dataMover" or
    // "made:browser".
    windows = std::make_unique<RecordingWindowFactory>(journal);
}

void MainProgramTest::TearDown()
{
    // The delegate is released before the window factory. Then the termination handler, the
    // keychain item and the folder override SetUp made are undone.
    delegate.reset();
    windows.reset();
    termination::setHandler(m_previousTermination);
    keychain::deletePassword(KeychainItemRef{keychainService, kAccount});
    programfolder::setPathForTesting(QString());
}

// Returns false with no delegate when the class-level initialisation fails. Otherwise the delegate
// is kept even when awakeFromNib reports failure, so the test can still inspect it.
bool MainProgramTest::startProgram()
{
    if (!AppDelegate::initialize())
        return false;
    delegate = std::make_unique<AppDelegate>();
    return delegate->awakeFromNib();
}

bool MainProgramTest::startAndLogIn()
{
    if (!startProgram())
        return false;
    // Succeeds once the factory has recorded either first window of a launch; it fails after
    // runUntil's default 20 seconds.
    return runUntil([this] {
        return journal.contains(QStringLiteral("made:dataMover")) ||
               journal.contains(QStringLiteral("made:browser"));
    });
}

bool MainProgramTest::runUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // Pumps events in slices of up to 5 ms until the condition holds or the deadline passes. When
    // done is already true at the start, no events are processed.
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // done is checked once more, so a condition met during the last slice still counts as success.
    return done();
}

bool MainProgramTest::makeKey(WindowController *controller)
{
    controller->showWindow();
    if (!QTest::qWaitForWindowActive(controller->window()))
        return false;
    // One more pass lets the handlers queued by the activation run before the test goes on.
    QCoreApplication::processEvents();
    return true;
}

bool MainProgramTest::quitsWithin(const std::function<void()> &step, int timeoutMs)
{
    const bool quitOnClose = QApplication::quitOnLastWindowClosed();
    // Quitting on the last closed window is turned off so that only the delegate decides; the old
    // setting is restored before returning.
    QApplication::setQuitOnLastWindowClosed(false);
    // The delegate's termination steps run on aboutToQuit, as in the program's own loop. The
    // connection is removed again on both ways out, so it does not outlive this call.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, delegate.get(),
                     &AppDelegate::applicationWillTerminate);
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [this, &timedOut] {
        // The test's end of the loop is no quit of the program.
        QObject::disconnect(qApp, &QCoreApplication::aboutToQuit, delegate.get(), nullptr);
        // timedOut and the deadline timer are locals that live until exec returns, so the lambda
        // never reaches a dead reference.
        timedOut = true;
        QCoreApplication::exit(1);
    });
    deadline.start(timeoutMs);
    // Queued with zero delay, so the step runs only once exec has started the loop, with the
    // delegate as its context object.
    QTimer::singleShot(0, delegate.get(), step);
    QCoreApplication::exec();
    QObject::disconnect(qApp, &QCoreApplication::aboutToQuit, delegate.get(), nullptr);
    QApplication::setQuitOnLastWindowClosed(quitOnClose);
    // True when something other than the deadline ended the loop.
    return !timedOut;
}

void MainProgramTest::storePassword(const QString &password)
{
    ASSERT_TRUE(EMKeychainProxy::sharedProxy().addGenericKeychainItemForService(
        keychainService, kAccount, password));
}

void MainProgramTest::addReadersToBook(const QString &lastName)
{
    // The names are Reader0, Reader1 and Reader2. An empty lastName leaves the last-name property
    // unset rather than setting it to an empty text.
    for (int i = 0; i < 3; ++i) {
        const PersonPtr person = Person::create();
        person->setValueForProperty(QStringLiteral("Reader%1").arg(i), kABFirstNameProperty);
        if (!lastName.isEmpty())
            person->setValueForProperty(lastName, kABLastNameProperty);
        ASSERT_TRUE(AddressBook::shared()->addRecord(person));
    }
    ASSERT_TRUE(AddressBook::shared()->save());
}

QString MainProgramTest::storedPassword(const QString &account)
{
    const auto item =
        EMKeychainProxy::sharedProxy().genericKeychainItemForService(keychainService, account);
    // A null text when this test's service holds no item for the account.
    return item ? item->password() : QString();
}

QStringList MainProgramTest::requestsTo(const QString &pathPart)
{
    return server.requestsTo(pathPart);
}

QStringList MainProgramTest::promptMessages() const
{
    return prompter.messages();
}

void MainProgramTest::saveNewContact(WindowController *window, const QString &first, bool toBook,
                                     bool toGoogle)
{
    delegate->openNewGoogleContact(window);
    ContactSheet *const sheet = delegate->newContactPanel();
    ASSERT_NE(sheet, nullptr);
    // Both targets are set explicitly, so the sheet's defaults never decide where the contact
    // goes.
    sheet->addressBookTarget()->setChecked(toBook);
    sheet->googleTarget()->setChecked(toGoogle);
    QLineEdit *const name = sheet->field(QStringLiteral("nameDict.first"));
    ASSERT_NE(name, nullptr);
    name->setText(first);
    // setText does not emit editingFinished, so it is emitted by hand, as the user leaving the
    // field would.
    emit name->editingFinished();
    delegate->saveNewGoogleContact();
}

QString MainProgramTest::agentPayload()
{
    // Resolved in the program folder that SetUp points programfolder at.
    return programfolder::programPath(bundleinfo::kAgentFileName);
}

void MainProgramTest::provideAgentPayload()
{
    // A script rather than the peer itself: the installed copy is started through its desktop
    // entry without arguments, and the peer takes the bus name as its argument.
    QFile payload(agentPayload());
    ASSERT_TRUE(payload.open(QIODevice::WriteOnly));
    // exec replaces the shell, so the started process is the peer itself, given the agent's bundle
    // identifier as its only argument.
    payload.write(
        QStringLiteral("#!/bin/sh\nexec \"%1\" %2\n")
            .arg(QStringLiteral(TOLVANE_SCRIPTING_PEER), bundleinfo::kAgentBundleIdentifier)
            .toUtf8());
    payload.close();
    // Without the owner execute bit the script could not be started at all.
    ASSERT_TRUE(payload.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

QString MainProgramTest::library(const QString &relative) const
{
    // The path under $XDG_DATA_HOME/Tolvane; with no argument, the folder itself. The variable is
    // read at each call, not once.
    return QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Tolvane"))
        .filePath(relative);
}
