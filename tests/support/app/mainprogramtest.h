#pragma once

#include "app/delegate/appdelegate.h"
#include "tests/support/app/recordingwindow.h"
#include "tests/support/gdatatestserver.h"
#include "tests/support/logcapture.h"
#include "tests/support/scriptedprompter.h"

#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class WindowController;

// The main program started as its entry starts it, against the loopback server: the account
// "bob" (completed with the mail suffix) on the server, its password in a keychain service of the
// test's own, a Me record with an address and a phone, a program folder holding the address book
// tool, an empty local domain ($XDG_DATA_DIRS), a scripted prompter, a recorded termination and
// recording windows in the window factory.
class MainProgramTest : public LogCaptureTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The class initialisation, the initialiser and the start-up steps; false when a step ended
    // the program. The delegate stays for the test either way (null when the checks failed).
    bool startProgram();
    // Starts and waits until the first window of the launch was asked for.
    bool startAndLogIn();
    static bool runUntil(const std::function<bool()> &done, int timeoutMs = 20000);
    // Brings the controller's window to the front and waits until it is the active window, as
    // the user's click makes it; false when it never became active.
    static bool makeKey(WindowController *controller);
    // Runs the application's own event loop as the program runs it, with the step queued on it:
    // the delegate, not the toolkit, decides what a last window ends, and the loop's end runs the
    // quit steps. True when the program quit before the time was up.
    bool quitsWithin(const std::function<void()> &step, int timeoutMs);
    void storePassword(const QString &password);
    // Three people (Reader0, Reader1, Reader2, with the last name given) saved in the book: a
    // launch with more than two people on both sides opens the browser, not the data loader.
    void addReadersToBook(const QString &lastName = QString());
    // The stored password of the account, or a null text.
    QString storedPassword(const QString &account);
    // The request paths of the log that hold the text, in order.
    QStringList requestsTo(const QString &pathPart);
    QStringList promptMessages() const;
    // Opens the New Contact sheet on the window, gives the contact its first name and its targets
    // (the book, Google) and saves it, as the user would.
    void saveNewContact(WindowController *window, const QString &first, bool toBook, bool toGoogle);
    // A copy of the scripting tests' peer program as the agent payload: once started it owns the
    // agent's bus name and answers Quit.
    void provideAgentPayload();
    static QString agentPayload();
    QString library(const QString &relative = QString()) const;

    static inline const QString kAccount = QStringLiteral("bob@example.com");
    static inline const QString kPassword = QStringLiteral("secret");

    GDataTestServer server;
    ScriptedPrompter prompter;
    QStringList journal;
    std::unique_ptr<RecordingWindowFactory> windows;
    std::unique_ptr<AppDelegate> delegate;
    int terminations = 0;
    QString keychainService;
    QTemporaryDir programFolder;
    QTemporaryDir localDomain;

private:
    std::function<void()> m_previousTermination;
};
