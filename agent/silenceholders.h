#pragma once

#include <QDBusServiceWatcher>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Who holds the agent's silence: the bus names of the programs that switched its listening off
// while they write themselves. A silence set and forgotten (its program quit or crashed mid-way)
// would leave the agent deaf for good, so it ends once its last holder has left the bus, or once
// no holder has repeated it within the bound (agentcommands.h).
class SilenceHolders : public QObject
{
    Q_OBJECT

public:
    explicit SilenceHolders(QObject *parent = nullptr);

    // The program of that bus name holds the silence (again); the bound starts anew. An empty
    // name (not called over the bus) holds it for the bound only.
    void hold(const QString &busName);
    // Listening is on again: nobody holds the silence any more.
    void release();

signals:
    // The silence ended on its own: its holders left the bus, or the bound passed.
    void ended();

private:
    void left(const QString &busName);
    void end();

    QDBusServiceWatcher m_watcher;
    QTimer m_bound;
    QStringList m_holders;
};
