#include "platform/ui/onscreenwindows.h"

#include "platform/ui/windowframe.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QSet>
#include <QWidget>
#include <QWindow>

namespace {

bool hasFrame(const QWidget &window)
{
    return window.isVisible() && window.frameGeometry() != window.geometry();
}

QMargins marginsOf(const QWidget &window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// The window's decorations: its own once the window system has drawn them, else those of another
// window of the program, which the window system decorates alike; none while no window has any.
QMargins decorationsOf(const QWidget &window)
{
    if (hasFrame(window))
        return marginsOf(window);
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != &window && other->windowType() == Qt::Window && hasFrame(*other))
            return marginsOf(*other);
    }
    return {};
}

// A window the program placed (a kept frame, a sheet over its parent) opens on the screen that
// holds it; one the window system would place opens where the user works, beside the window in
// front.
QScreen *screenFor(const QWidget &window, const QRect &outer, bool hasPlace)
{
    QScreen *screen = nullptr;
    if (hasPlace)
        screen = QGuiApplication::screenAt(outer.center());
    else if (const QWidget *front = QApplication::activeWindow())
        screen = front->screen();
    if (!screen)
        screen = window.screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

bool leftToTheWindowSystem(const QWidget &window)
{
    switch (window.windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
    case Qt::ForeignWindow:
        return true;
    default:
        break;
    }
    return window.testAttribute(Qt::WA_DontShowOnScreen) ||
           (window.windowState() &
            (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

void placeOnScreen(QWidget &window)
{
    const QMargins decorations = decorationsOf(window);
    const QRect outer = window.geometry().marginsAdded(decorations);
    // A dialog is placed over its parent by Qt, which then says it was not moved.
    const bool hasPlace = window.testAttribute(Qt::WA_Moved) || window.parentWidget();
    const QScreen *screen = screenFor(window, outer, hasPlace);
    if (!screen)
        return;
    const QRect frame = onscreenwindows::openingFrame(outer, hasPlace, screen->availableGeometry());
    if (frame != outer)
        window.setGeometry(frame.marginsRemoved(decorations));
}

QWidget *widgetOf(const QWindow *window)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

// Watches the native windows' show, which comes after the widget's own (where a dialog centres
// itself over its parent) and before the window system maps the window. A window shown before any
// window of the program had its decorations (the first one) was placed without them, and its
// title bar went above the screen: once the window manager has framed it, it is placed again with
// its frame.
class OnScreenKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWindowType()) {
            QWidget *const window = widgetOf(static_cast<QWindow *>(watched));
            if (window && !leftToTheWindowSystem(*window)) {
                placeOnScreen(*window);
                if (decorationsOf(*window).isNull())
                    awaitFrame(window);
            }
        } else if (event->type() == QEvent::Expose && watched->isWindowType() &&
                   !m_unframed.isEmpty()) {
            // Shown on screen: the window manager has framed it by now.
            QWidget *const window = widgetOf(static_cast<QWindow *>(watched));
            if (window && m_unframed.contains(window) && hasFrame(*window)) {
                m_unframed.remove(window);
                placeOnScreen(*window);
            }
        }
        return false;
    }

private:
    void awaitFrame(QWidget *window)
    {
        if (m_unframed.contains(window))
            return;
        m_unframed.insert(window);
        connect(window, &QObject::destroyed, this, [this, window] { m_unframed.remove(window); });
    }

    QSet<QObject *> m_unframed;
};

} // namespace

namespace onscreenwindows {

QRect openingFrame(const QRect &outer, bool hasPlace, const QRect &available)
{
    if (available.isEmpty())
        return outer;
    QRect frame = outer;
    if (!hasPlace)
        frame.moveCenter(available.center());
    return windowframe::keptInside(frame, available);
}

QObject *install(QApplication &application)
{
    auto *const keeper = new OnScreenKeeper(&application);
    application.installEventFilter(keeper);
    return keeper;
}

} // namespace onscreenwindows
