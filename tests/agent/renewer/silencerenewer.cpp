// The program the agent tests launch to silence the agent through the data loader's own calls, as
// a long pass of the main program does: it switches the agent's listening off, writes "held" on
// its standard output, and keeps the silence, repeating it as the data loader does, until it is
// killed.

#include "loader/window/agentclient.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    agentclient::silenceAgentNotifications();
    std::fputs("held\n", stdout);
    std::fflush(stdout);
    return app.exec();
}
