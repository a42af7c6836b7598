// How long the capture driver waits for the windows of one step: each of them must be captured
// within the limit of the one before it (or of the step's start). When the limit passes, the
// window waited for is named and the driver gives up: a program that waits for a window that
// never comes ends, instead of waiting for ever.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

class CaptureDeadline : public QObject
{
public:
    // Called with the first window of the step not captured when the limit passes.
    using GiveUp = std::function<void(const QString &window)>;

    explicit CaptureDeadline(GiveUp giveUp, QObject *parent = nullptr);

    // The windows the next step captures, each within limitMs; those captured already are not
    // waited for. Replaces the step before.
    void expect(const QStringList &windows, int limitMs);
    // A window was captured.
    void captured(const QString &window);
    // The windows still waited for, in order.
    QStringList waitingFor() const { return m_waiting; }

private:
    QStringList m_waiting;
    QStringList m_captured;
    QTimer m_timer;
    GiveUp m_giveUp;
};
