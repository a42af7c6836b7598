// Agent Tolvane, the automatic push beside the main program.

#include "agent/agententry.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(TOLVANE_VERSION));
    // Windows carry the program's icon, and the desktop matches them with its desktop entry.
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("com.zel-tor.agentTolvane"),
                         QIcon(QStringLiteral(":/icons/com.zel-tor.agentTolvane.svg"))));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.zel-tor.agentTolvane"));
    return agententry::runAgent(app);
}
