#pragma once

#include <QElapsedTimer>
#include <QEventLoop>

#include <functional>

// Spins the event loop until the condition holds or five seconds pass.
inline bool waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > 5000)
            return false;
        QEventLoop().processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
