/*
 * Keeps the windows still awaited in the current step and every name captured so far. A
 * single-shot timer restarts whenever an awaited window arrives; when it fires, it calls the
 * give-up function with the first window still waiting.
 */
#include "tools/window-captures/capturedeadline.h"

CaptureDeadline::CaptureDeadline(GiveUp giveUp, QObject *parent)
    : QObject(parent)
    , m_giveUp(std::move(giveUp))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (!m_waiting.isEmpty())
            m_giveUp(m_waiting.first());
    });
}

void CaptureDeadline::expect(const QStringList &windows, int limitMs)
{
    m_waiting.clear();
    for (const QString &window : windows) {
        if (!m_captured.contains(window))
            m_waiting.append(window);
    }
    m_timer.setInterval(limitMs);
    if (m_waiting.isEmpty())
        m_timer.stop();
    else
        m_timer.start();
}

void CaptureDeadline::captured(const QString &window)
{
    m_captured.append(window);
    // A window that was not awaited leaves the running timer alone.
    if (!m_waiting.removeAll(window))
        return;
    // Each window gets the whole limit from the one before it.
    if (m_waiting.isEmpty())
        m_timer.stop();
    else
        m_timer.start();
}
