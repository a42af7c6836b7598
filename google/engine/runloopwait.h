#pragma once

#include <QDateTime>
#include <QDeadlineTimer>
#include <QString>

// One wait for a request's answer on the main thread: armed with an interval before the request
// is sent, cleared by the request's callback, and waited on by spinning the event loop in short
// slices, so other callbacks, timers and user events run meanwhile. Callbacks clear the flag
// whether or not anybody waits.
class RunLoopWait
{
public:
    enum class Outcome {
        Answered,
        GaveUp,
        // SIGTERM or SIGINT came: the program is ending, and no event loop turns any more, so
        // the answer could never arrive.
        Quitting,
    };

    // The slice of one spin.
    static constexpr int kSliceMs = 2;

    // The description names the wait in the line written when it gives up.
    explicit RunLoopWait(QString description);

    const QString &description() const { return m_description; }

    // Raises the flag and sets the give-up date to now plus the interval; arming an armed wait
    // only moves its give-up date.
    void arm(double seconds);
    void clear() { m_flag = false; }
    bool isArmed() const { return m_flag; }
    const QDateTime &giveUpDate() const { return m_giveUpDate; }

    // Spins until the flag is cleared (Answered), the give-up date has passed (GaveUp) or a quit
    // signal came (Quitting), whichever is first; a wait begun after the signal returns at once.
    // A wait that was never armed, or whose flag was cleared already, is answered at once.
    Outcome wait();

private:
    QString m_description;
    bool m_flag = false;
    QDateTime m_giveUpDate;    // for the log
    QDeadlineTimer m_deadline; // for the wait: the wall clock may step, this clock does not
};
