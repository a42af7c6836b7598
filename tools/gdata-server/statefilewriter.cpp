/*
 * Writes the state file on a thread of its own, started by the first write. write replaces the
 * waiting content under the mutex and wakes the thread. The thread takes the content, writes it
 * with the lock released, then records the result and wakes any waiter. waitForWrites sleeps on
 * the same condition until nothing is waiting and no write is under way.
 */
#include "tools/gdata-server/statefilewriter.h"

#include <QFile>
#include <QSaveFile>

StateFileWriter::StateFileWriter(const QString &path)
    : m_path(path)
{}

StateFileWriter::~StateFileWriter()
{
    // No write was ever handed over, so there is no thread to stop.
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        // run returns only once nothing is waiting, so content already handed over is still
        // written before the join.
        m_stopping = true;
    }
    m_changed.notify_all();
    m_thread.join();
}

void StateFileWriter::write(QByteArrayList parts)
{
    {
        std::lock_guard lock(m_mutex);
        m_next = std::move(parts);
    }
    m_changed.notify_all();
    if (!m_thread.joinable())
        m_thread = std::thread([this] { run(); });
}

bool StateFileWriter::waitForWrites()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_next && !m_writing; });
    return m_lastWritten;
}

void StateFileWriter::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_next || m_stopping; });
        if (!m_next)
            return;
        const QByteArrayList parts = std::move(*m_next);
        m_next.reset();
        m_writing = true;
        // The lock is released during the disk write, so write() and waitForWrites callers never
        // block on the disk itself.
        lock.unlock();
        const bool written = writeFile(parts);
        lock.lock();
        m_writing = false;
        m_lastWritten = written;
        // Wakes waitForWrites, and also the thread itself should newer content have arrived
        // meanwhile.
        m_changed.notify_all();
    }
}

bool StateFileWriter::writeFile(const QByteArrayList &parts) const
{
    // The state holds the accounts' passwords: a new file is the user's alone, and the save keeps
    // that mode.
    QFile(m_path).open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QSaveFile file(m_path);
    bool written = file.open(QIODevice::WriteOnly);
    for (const QByteArray &part : parts)
        written = written && file.write(part) == part.size();
    if (!written || !file.commit()) {
        qWarning("gdata-server: cannot write the state file %s: %s", qPrintable(m_path),
                 qPrintable(file.errorString()));
        return false;
    }
    return true;
}
