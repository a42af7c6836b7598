#include "platform/scripting/desktopsearch.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>

namespace desktopsearch {
namespace {

const QString kKRunnerService = QStringLiteral("org.kde.krunner");
const QString kKRunnerPath = QStringLiteral("/App");
const QString kKRunnerInterface = QStringLiteral("org.kde.krunner.App");
const QString kQuery = QStringLiteral("query");

} // namespace

bool isOffered()
{
    QDBusConnectionInterface *const bus = QDBusConnection::sessionBus().interface();
    if (!bus)
        return false;
    // KRunner is started by the bus on its first call where it does not run yet.
    return bus->isServiceRegistered(kKRunnerService) ||
           bus->activatableServiceNames().value().contains(kKRunnerService);
}

bool show(const QString &text)
{
    if (text.isEmpty())
        return false;
    if (!isOffered()) {
        qWarning().noquote() << "No desktop search to open on" << text;
        return false;
    }
    QDBusMessage query =
        QDBusMessage::createMethodCall(kKRunnerService, kKRunnerPath, kKRunnerInterface, kQuery);
    query << text;
    // Not waited for: the search window opens in its own time, and a window of ours waiting on it
    // would freeze.
    auto *const watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(query));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [](QDBusPendingCallWatcher *call) {
                         const QDBusPendingReply<> reply = *call;
                         if (reply.isError())
                             qWarning().noquote()
                                 << "The desktop search did not open:" << reply.error().message();
                         call->deleteLater();
                     });
    return true;
}

} // namespace desktopsearch
