#pragma once

#include "agent/statusappdelegate.h"
#include "platform/gdata/entries/gdataentrycontact.h"
#include "tests/support/gdatatestserver.h"
#include "tests/support/logcapture.h"
#include "tests/support/scriptedprompter.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

// The agent's delegate started in process as its entry starts it, against the loopback server:
// the main program's preferences as it writes them (server, account, store and folders, push
// mode 1), the password in a keychain service of the test's own, a scripted prompter, a recorded
// termination and no tray. Another program's saves come from abtool.
class AgentTest : public LogCaptureTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes one preference into the main program's domain.
    static void setMainPreference(const QString &key, const QVariant &value);
    void storePassword();
    // The server started again on a state file, with the account, and the main program's
    // preferences pointed at it: the account outlives a later stop of the server. False when it
    // did not come up.
    bool serveFromStateFile();
    // The start-up checks and steps; false when one ended the program.
    bool startAgent();
    // Starts and waits until the login fetch is in.
    bool startAndLogIn();
    static bool runUntil(const std::function<bool()> &done, int timeoutMs = 20000);
    // Until the server has had no request for three seconds: a push that was under way is over.
    bool runUntilServerQuiet(int timeoutMs);
    // How many operations of the kind ("insert", "update", "delete") the batch requests of the
    // server's log carry.
    int batchOperations(const QString &type);
    // abtool's standard output, or a null text when it failed.
    static QString abtool(const QStringList &arguments);
    // The same with the wall clock set back (libfaketime's offset, "-10m"); a null text when it
    // failed or libfaketime is not installed.
    static QString abtoolWithClockSetBack(const QString &offset, const QStringList &arguments);
    // The environment of a program whose clocks libfaketime sets as the text asks ("-10m" sets
    // the wall clock back; "+0 x40" runs every clock and wait forty times as fast unless
    // wallClockOnly); none when libfaketime is not installed.
    static std::optional<QProcessEnvironment> fakeClock(const QString &faketime,
                                                        bool wallClockOnly);
    // Adds a person, with the picture when one is given, through abtool and answers its
    // identifier.
    QString addPersonElsewhere(const QString &first, const QString &last,
                               const QByteArray &photo = {});
    // abtool imports people of that last name (first names P0000, P0001, ...) in one save; their
    // identifiers.
    QStringList importPeople(const QString &last, int count);
    // The vCard file of those people, for abtool to import; its path, or an empty text.
    QString cardsOf(const QString &last, int count);
    // The same, and the running agent pushes them: their identifiers once Google holds them and
    // the push is over; none when it did not.
    QStringList importPushed(const QString &last, int count);
    // The agent's desktop entry in the test's home, as the main program installs it: programs
    // silence, start and ask only an installed agent. False when it could not be written.
    static bool installAgentEntry();
    // Whether the store holds a snapshot with counts: the agent's login fetch has ended.
    bool storeHoldsSnapshot();
    // The contacts the server holds (no tombstones), and their titles.
    std::vector<GDataEntryContactPtr> serverContacts();
    QStringList serverContactTitles();
    int countLines(const QString &text) const;
    QString pendingFolder() const { return folder(QStringLiteral("pending")); }
    QString folder(const QString &name) const;

    static inline const QString kAccount = QStringLiteral("bob@example.com");
    static inline const QString kPassword = QStringLiteral("secret");

    GDataTestServer server;
    ScriptedPrompter prompter;
    std::unique_ptr<StatusAppDelegate> delegate;
    int terminations = 0;
    QString keychainService;
    QTemporaryDir data;

private:
    std::function<void()> m_previousTermination;
};
