/*
 * Owns KRunner's bus name on a named connection of its own rather than the default session
 * connection, exports its scriptable query slot at /App and records each term it is sent. The
 * destructor undoes the registrations in reverse order and drops the named connection.
 */
#include "tests/support/desktopsearchstandin.h"

namespace {

const QString kService = QStringLiteral("org.kde.krunner");
const QString kConnectionName = QStringLiteral("desktop-search-stand-in");

} // namespace

DesktopSearchStandIn::DesktopSearchStandIn()
    : m_connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName))
{
    // The chain stops at the first failure, so m_registered is true only when all three steps
    // succeeded.
    m_registered = m_connection.isConnected() &&
                   m_connection.registerObject(QStringLiteral("/App"), this,
                                               QDBusConnection::ExportScriptableSlots) &&
                   m_connection.registerService(kService);
}

DesktopSearchStandIn::~DesktopSearchStandIn()
{
    m_connection.unregisterService(kService);
    m_connection.unregisterObject(QStringLiteral("/App"));
    QDBusConnection::disconnectFromBus(kConnectionName);
}

void DesktopSearchStandIn::query(const QString &term)
{
    m_queries.append(term);
}
