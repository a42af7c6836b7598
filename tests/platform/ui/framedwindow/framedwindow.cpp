// The program the window placement test runs on a display with a window manager: the first window
// of a program, 900 by 600 and without a place of its own (the browser's), placed by the keeper.
// Once it has been on screen a while it prints its frame, decorations included, and the screen's
// available area, then ends.
#include "platform/ui/onscreenwindows.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    onscreenwindows::install(app);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Framed"));
    window.setMinimumSize(200, 120);
    window.resize(900, 600);
    window.show();
    QTimer::singleShot(2000, &app, [&] {
        const QRect frame = window.frameGeometry();
        const QRect available = window.screen()->availableGeometry();
        std::printf("frame %d %d %d %d available %d %d %d %d\n", frame.x(), frame.y(),
                    frame.width(), frame.height(), available.x(), available.y(), available.width(),
                    available.height());
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}
