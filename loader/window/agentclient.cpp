/*
 * Talks to the agent over the bus through a listening query, a silence and a turn-on. Each call
 * first checks that the agent's program runs, and sends nothing if it does not. The silence is
 * sent once and then repeated by one timer made for the application's lifetime. The turn-on stops
 * that timer before sending, so a pending timeout cannot silence the agent again.
 */
#include "loader/window/agentclient.h"

#include "foundation/log.h"
#include "foundation/vozuveva/vozuvevaappcontrol.h"
#include "loader/loadertexts.h"
#include "platform/scripting/agentcommands.h"
#include "platform/scripting/busprograms.h"

#include <QCoreApplication>
#include <QDBusVariant>
#include <QTimer>

namespace agentclient {

namespace {

bool agentRuns()
{
    return VozuVeva::isApplicationRunning(agentcommands::kBundleIdentifier);
}

void setListener(const QString &flag)
{
    if (!agentRuns())
        return;
    const ScriptReply reply = busprograms::sendCommand(
        agentcommands::kBundleIdentifier, agentcommands::kInterface, agentcommands::kPath,
        agentcommands::kSetListener, {QVariant::fromValue(QDBusVariant(flag))});
    // A refused set is only logged, so callers cannot tell it from one that was sent.
    if (!reply.errorInfo.isEmpty())
        tlog::labelled(
            loadertexts::windowClass, QStringLiteral("setListener"), QStringLiteral("ERROR:"),
            reply.errorInfo.value(QStringLiteral("NSAppleScriptErrorMessage")).toString());
}

// The agent ends a silence its holder has not repeated within the bound: one held through a long
// pass is repeated while the pass runs.
QTimer &renewal()
{
    // Made on first call as a child of the application object, so an application instance must
    // exist by then; each timeout resends the off flag.
    static QTimer *timer = [] {
        auto *made = new QTimer(QCoreApplication::instance());
        made->setInterval(agentcommands::kSilenceRenewal);
        QObject::connect(made, &QTimer::timeout, [] { setListener(loadertexts::listenerOff); });
        return made;
    }();
    return *timer;
}

} // namespace

bool isAgentListening()
{
    if (!agentRuns())
        return false;
    const ScriptReply reply =
        busprograms::sendCommand(agentcommands::kBundleIdentifier, agentcommands::kInterface,
                                 agentcommands::kPath, agentcommands::kIsListening, {});
    // A failed reply counts as not listening, so startProcess neither silences the agent nor later
    // turns it back on.
    return reply.succeeded() && reply.result.booleanValue();
}

void silenceAgentNotifications()
{
    setListener(loadertexts::listenerOff);
    renewal().start();
}

void turnOnAgentNotifications()
{
    renewal().stop();
    setListener(loadertexts::listenerOn);
}

} // namespace agentclient
