// The program's one running copy brought to the front by another start, and its end with its
// last window.
#include "app/delegate/appdelegate.h"

#include "app/windows/mainwindow.h"

#include <QTimer>

namespace {

// Shown, raised and activated is not enough for a minimised window: it stays iconic. It comes
// back as it was before (maximised or not).
void unminimise(QWidget *window)
{
    if (window && window->isMinimized())
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
}

} // namespace

bool AppDelegate::hasOpenWindow() const
{
    return m_dataMoverWindowController || m_googleBrowserWindowController ||
           m_googlePreviewWinController || m_safariWindowController ||
           !m_browserControllerCache.empty() || (m_mainWindow && m_mainWindow->isVisible());
}

void AppDelegate::quitAfterLastWindow()
{
    // A program without window, tray item or menu can neither be seen nor be quit; the tray item
    // of the status-item mode is the program's face and stays.
    if (m_terminated || m_statusItem || hasOpenWindow())
        return;
    // After the closing window's own steps, which are still on the stack.
    QTimer::singleShot(0, this, [this] {
        if (!hasOpenWindow())
            quitTolvane();
    });
}

void AppDelegate::comeToFront()
{
    WindowController *controller = keyWindowController();
    for (WindowController *candidate :
         {m_googleBrowserWindowController.data(), m_dataMoverWindowController.data(),
          m_googlePreviewWinController.data(), m_safariWindowController.data()}) {
        if (!controller && candidate && candidate->window() && candidate->window()->isVisible())
            controller = candidate;
    }
    if (controller) {
        unminimise(controller->window());
        controller->showWindow();
        return;
    }
    QWidget *const window = m_mainWindow && m_mainWindow->isVisible()
                                ? static_cast<QWidget *>(m_mainWindow.data())
                                : m_welcomePanel.data();
    if (!window)
        return;
    unminimise(window);
    window->show();
    window->raise();
    window->activateWindow();
}
