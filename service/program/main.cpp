// tolvane-service: the selected text, handed to Agent Tolvane's quick-entry panel.

#include "service/tolvaneservice.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Windows carry the program's icon, and the desktop matches them with its desktop entry.
    QGuiApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("com.zel-tor.tolvaneService"),
                         QIcon(QStringLiteral(":/icons/com.zel-tor.tolvaneService.svg"))));
    QGuiApplication::setDesktopFileName(QStringLiteral("com.zel-tor.tolvaneService"));
    return tolvaneservice::run(app.arguments());
}
