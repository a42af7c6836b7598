#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QStringList>

// A stand-in for KDE Plasma's KRunner on the tests' private session bus: it owns the search's bus
// name on a connection of its own, as the search's own program would, and keeps each query.
class DesktopSearchStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.krunner.App")

public:
    DesktopSearchStandIn();
    ~DesktopSearchStandIn() override;

    // Whether the bus name is ours; a test without it tests nothing.
    bool isRegistered() const { return m_registered; }
    const QStringList &queries() const { return m_queries; }

public slots:
    Q_SCRIPTABLE void query(const QString &term);

private:
    QDBusConnection m_connection;
    bool m_registered = false;
    QStringList m_queries;
};
