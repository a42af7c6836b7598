#include "google/engine/runloopwait.h"

#include "platform/scripting/quitsignals.h"

#include <QEventLoop>
#include <QTimer>

RunLoopWait::RunLoopWait(QString description)
    : m_description(std::move(description))
{}

void RunLoopWait::arm(double seconds)
{
    m_flag = true;
    const qint64 interval = qint64(seconds * 1000.0);
    m_deadline = QDeadlineTimer(interval, Qt::PreciseTimer);
    m_giveUpDate = QDateTime::currentDateTimeUtc().addMSecs(interval);
}

RunLoopWait::Outcome RunLoopWait::wait()
{
    while (m_flag) {
        // The signal's handler runs inside a slice and ends every loop, this one's slices among
        // them: spinning on would only burn the rest of the interval.
        if (quitsignals::quitRequested())
            return Outcome::Quitting;
        if (m_deadline.hasExpired())
            return Outcome::GaveUp;
        // One slice: the loop sleeps until an event arrives or the slice ends, so waiting does
        // not keep a core busy.
        QEventLoop slice;
        QTimer::singleShot(kSliceMs, &slice, &QEventLoop::quit);
        slice.exec();
    }
    return Outcome::Answered;
}
