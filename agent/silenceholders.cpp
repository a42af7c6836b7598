/*
 * A list of bus names holding the silence is kept, each watched for leaving the bus, while a
 * single-shot timer bounds the silence. The timer firing, or the last holder leaving, runs end,
 * which clears all holders and emits ended.
 */
#include "agent/silenceholders.h"

#include "platform/scripting/agentcommands.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

SilenceHolders::SilenceHolders(QObject *parent)
    : QObject(parent)
{
    m_watcher.setConnection(QDBusConnection::sessionBus());
    m_watcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &SilenceHolders::left);
    m_bound.setSingleShot(true);
    m_bound.setInterval(agentcommands::kSilenceBound);
    connect(&m_bound, &QTimer::timeout, this, &SilenceHolders::end);
}

void SilenceHolders::hold(const QString &busName)
{
    // Each call restarts the bound, even for an empty or duplicate name.
    m_bound.start();
    if (busName.isEmpty() || m_holders.contains(busName))
        return;
    m_holders << busName;
    m_watcher.addWatchedService(busName);
    // A caller that did not wait for the answer may have left before the watch began.
    QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
    if (bus && !bus->isServiceRegistered(busName).value())
        left(busName);
}

void SilenceHolders::release()
{
    m_bound.stop();
    for (const QString &name : std::as_const(m_holders))
        m_watcher.removeWatchedService(name);
    m_holders.clear();
}

void SilenceHolders::left(const QString &busName)
{
    // A name not held is ignored, so leaving the bus after release does nothing.
    if (!m_holders.removeOne(busName))
        return;
    m_watcher.removeWatchedService(busName);
    if (m_holders.isEmpty())
        end();
}

void SilenceHolders::end()
{
    release();
    emit ended();
}
