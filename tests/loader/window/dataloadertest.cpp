/*
 * Implements the data loader fixture. SetUp installs the real data mover window in the window
 * factory and fixes every update option and guard. openLoader starts the program and brings the
 * window to idle, and the other helpers drive passes and read the loopback server and the agent. A
 * pass counts as finished when processEnded has fired, as counted in processesEnded, and the
 * window is idle again. The agent is started, waited for and quit only when startAgentStandIn was
 * called before openLoader.
 */
#include "tests/loader/window/dataloadertest.h"

#include "addressbook/addressbookkeys.h"
#include "addressbook/google/linkproperties.h"
#include "app/windows/windowfactory.h"
#include "google/download/downloadkeys.h"
#include "google/engine/googlecontacttool.h"
#include "google/engine/googlekeys.h"
#include "google/upload/uploadkeys.h"
#include "loader/loaderkeys.h"
#include "platform/defaults/userdefaults.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"
#include "tests/support/google/downloadroad.h"
#include "tests/support/google/linkpreferences.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>

void DataLoaderTest::SetUp()
{
    MainProgramTest::SetUp();
    // Every data mover window the program asks the factory for is the real controller.
    windowfactory::setMaker(WindowController::Kind::DataMover,
                            [] { return std::make_unique<DataMoverWindowController>(); });
    // ASSERT_TRUE returns from SetUp on failure, so then none of the options below are set.
    ASSERT_TRUE(linkpreferences::useTestLinkProperties());
    UserDefaults &ud = UserDefaults::standard();
    for (const QString &key :
         {loaderkeys::gmUpdateGroups, abkeys::gmUpdatePeople, abkeys::gmUpdateCompanies,
          googlekeys::gmUpdateName, googlekeys::gmUpdateEmail, googlekeys::gmUpdatePhone,
          googlekeys::gmUpdatePostal, googlekeys::gmUpdateMemberships, googlekeys::gmUpdateCompany,
          googlekeys::gmUpdateTitle, googlekeys::gmUpdateNotes, loaderkeys::abUpdateGroups,
          loaderkeys::abUpdateContacts})
        ud.setBool(true, key);
    // The guards against moving and removing records are the cases' own choice, whatever the
    // factory values.
    for (const QString &key :
         {googlekeys::gmUpdateNeverMoveMeCard, googlekeys::gmUpdateNeverRemoveGroups,
          googlekeys::gmUpdateNeverRemoveContacts, abkeys::abUpdateNeverRemoveSmartGroups,
          abkeys::abUpdateNeverRemoveManualGroups, abkeys::abUpdateNeverRemoveCompanies,
          abkeys::abUpdateNeverRemovePeople, abkeys::abUpdateNeverRemoveContacts})
        ud.setBool(false, key);
    // No backup unless a case asks for one.
    ud.setInteger(0, loaderkeys::gmUpdateBackupMode);
    // Both sides' backups are off; a case that wants one sets its own mode after SetUp.
    ud.setInteger(0, loaderkeys::abUpdateBackupMode);
    downloadroad::useDownloadOptions();
    storePassword(kPassword);
}

void DataLoaderTest::TearDown()
{
    // The window is closed only when openLoader got as far as finding the controller.
    if (loader && loader->window())
        loader->window()->close();
    // The next test's agent must find the name free.
    if (m_withAgent && busprograms::quit(agentcommands::kBundleIdentifier))
        runUntil([] { return !busprograms::isRunning(agentcommands::kBundleIdentifier); }, 5000);
    MainProgramTest::TearDown();
}

bool DataLoaderTest::openLoader()
{
    if (!startProgram())
        return false;
    // Waits for the tool to exist and to be logged in, with runUntil's default limit.
    if (!runUntil([this] {
            return delegate->appGoogleContactTool() &&
                   delegate->appGoogleContactTool()->isLoggedIn();
        }))
        return false;
    if (m_withAgent) {
        // Installed by the start-up; started here unless the start-up started it.
        if (!busprograms::isRunning(agentcommands::kBundleIdentifier) &&
            !busprograms::launch(agentcommands::kBundleIdentifier))
            return false;
        if (!runUntil([] { return busprograms::isRunning(agentcommands::kBundleIdentifier); }))
            return false;
    }
    // The controller is taken back from the delegate and cast, so a factory making a different
    // kind yields false.
    delegate->openDataMover();
    loader = qobject_cast<DataMoverWindowController *>(delegate->dataMoverWindowController());
    if (!loader)
        return false;
    QObject::connect(loader, &DataMoverWindowController::processEnded, loader,
                     [this] { ++processesEnded; });
    // The book and the Google group counts are loaded before waiting for idle, so cases start with
    // both in place.
    loader->setABBackingData();
    loader->determineGoogleGroupCounts();
    return settle();
}

GoogleContactTool *DataLoaderTest::tool() const
{
    return delegate->appGoogleContactTool();
}

bool DataLoaderTest::settle()
{
    // The limit is 60000 ms; false when the window is still busy then.
    return runUntil([this] { return loader->isIdle(); }, 60000);
}

bool DataLoaderTest::runPass(QAbstractButton *button, int answer)
{
    // Only process ends after this point count, so ends from earlier passes are ignored.
    const int before = processesEnded;
    // Queued before the click and after any answers the case queued itself. In the deletion tests,
    // two queued second-button answers followed by runPass with the first button mean the pass's
    // third sheet is answered "Stop".
    prompter.answer(answer);
    button->click();
    // Up to 120000 ms for the process to end, then settle for the fetch that follows it.
    if (!runUntil([this, before] { return processesEnded > before; }, 120000))
        return false;
    return settle();
}

QStringList DataLoaderTest::seedGoogle(const QStringList &titles)
{
    std::vector<GDataEntryPtr> contacts;
    for (const QString &title : titles) {
        auto contact = std::make_shared<GDataEntryContact>();
        contact->setTitle(title);
        contacts.push_back(contact);
    }
    return server.seedContacts(kAccount, contacts);
}

std::vector<GDataEntryPtr> DataLoaderTest::liveEntries(GDataEntryBase::Kind kind)
{
    std::vector<GDataEntryPtr> live;
    const GDataFeedPtr feed = server.entries(kAccount, kind);
    for (const GDataEntryPtr &entry : feed->entries()) {
        // Tombstones stay in the server's feed and are skipped here.
        if (!entry->isDeleted())
            live.push_back(entry);
    }
    return live;
}

int DataLoaderTest::batchRequests()
{
    // Counts the logged requests to the batch path; clearing the server's request log starts the
    // count again.
    return int(requestsTo(QStringLiteral("/batch")).size());
}

QStringList DataLoaderTest::sheetTitles() const
{
    return promptMessages();
}

void DataLoaderTest::startAgentStandIn()
{
    // The program installs the stand-in as its agent and starts it.
    provideAgentPayload();
    // Makes openLoader launch and wait for the agent and TearDown quit it.
    m_withAgent = true;
}

QStringList DataLoaderTest::agentCalls()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        busprograms::runningBusName(agentcommands::kBundleIdentifier), agentcommands::kPath,
        agentcommands::kInterface, QStringLiteral("Calls"));
    const QDBusReply<QStringList> reply = QDBusConnection::sessionBus().call(call);
    // An invalid reply becomes the single entry "no answer", so a comparison with an expected list
    // shows the failure instead of an empty list.
    return reply.isValid() ? reply.value() : QStringList{QStringLiteral("no answer")};
}

bool DataLoaderTest::agentListening()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        busprograms::runningBusName(agentcommands::kBundleIdentifier), agentcommands::kPath,
        agentcommands::kInterface, agentcommands::kIsListening);
    const QDBusReply<bool> reply = QDBusConnection::sessionBus().call(call);
    // A missing or failed reply reads as not listening.
    return reply.isValid() && reply.value();
}
