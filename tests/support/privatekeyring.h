#pragma once

#include <QString>

// A test of a locked keyring runs its inner tests again in the same test program, under a session
// bus and a keyring of their own (tests/support/privatesession, password "test"), so that locking
// that keyring touches nothing the outer test stands on.
namespace privatekeyring {

// Whether this process is such a private run.
bool isPrivateRun();
// Runs the test program's tests that match the filter on a private keyring; false when they did
// not all pass, with what they printed.
bool runInnerTests(const QString &filter, QString *output);
// Unlocks the keyring with its password, as no prompt can be answered in a test.
bool unlockWithPassword();

// While one lives, the keyring daemon of the test's session is stopped: every call to it waits
// without an answer, as a keyring that waits on its unlock prompt at login does. Nothing of the
// test may read the keyring meanwhile.
class StoppedKeyring
{
public:
    StoppedKeyring();
    ~StoppedKeyring();
    StoppedKeyring(const StoppedKeyring &) = delete;
    StoppedKeyring &operator=(const StoppedKeyring &) = delete;

    bool isStopped() const { return m_pid > 0; }

private:
    qint64 m_pid = 0;
};

} // namespace privatekeyring
