#include "tools/gdata-server/coalescedwrite.h"

CoalescedWrite::CoalescedWrite(int delayMs, std::function<void()> write)
    : m_write(std::move(write))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(delayMs);
    m_timer.callOnTimeout(m_write);
}

void CoalescedWrite::request()
{
    // Not restarted by later changes: under a steady stream of changes the file still follows
    // within the delay.
    if (!m_timer.isActive())
        m_timer.start();
}

void CoalescedWrite::flush()
{
    if (!m_timer.isActive())
        return;
    m_timer.stop();
    m_write();
}
