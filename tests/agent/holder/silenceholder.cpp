// The program the agent tests launch to silence the agent as the main program's data loader does,
// and then die without waking it (killed, or crashed): it switches the agent's listening off,
// writes "held" on its standard output, and waits a minute on the bus.

#include "platform/scripting/agentcommands.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QDBusMessage call =
        QDBusMessage::createMethodCall(agentcommands::kBundleIdentifier, agentcommands::kPath,
                                       agentcommands::kInterface, agentcommands::kSetListener);
    call << QVariant::fromValue(QDBusVariant(QStringLiteral("false")));
    if (QDBusConnection::sessionBus().call(call).type() != QDBusMessage::ReplyMessage)
        return EXIT_FAILURE;
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
