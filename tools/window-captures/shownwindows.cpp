/*
 * Turns each Show of a window into repeated handler calls spaced settleMs apart. Windows are kept
 * by address in a pending hash and a handled hash, whose guards drop windows that have been
 * destroyed.
 */
#include "tools/window-captures/shownwindows.h"

#include <QTimer>

ShownWindows::ShownWindows(int settleMs, int tries, Handler handler, QObject *parent)
    : QObject(parent)
    , m_settleMs(settleMs)
    , m_tries(tries)
    , m_handler(std::move(handler))
{}

bool ShownWindows::holds(const QHash<const QWidget *, QPointer<QWidget>> &windows,
                         const QWidget *window)
{
    const auto found = windows.constFind(window);
    // A destroyed window's guard is null, so its stale entry no longer matches a new widget at
    // that address.
    return found != windows.cend() && found->data() == window;
}

bool ShownWindows::isHandled(const QWidget *window) const
{
    return holds(m_handled, window);
}

void ShownWindows::shown(QWidget *window)
{
    if (holds(m_handled, window) || holds(m_pending, window))
        return;
    const QPointer<QWidget> guarded(window);
    m_pending.insert(window, guarded);
    // With tries at 25, the first attempt leaves 24, so the handler is asked 25 times at most.
    QTimer::singleShot(m_settleMs, this, [this, guarded] { attempt(guarded, m_tries - 1); });
}

void ShownWindows::attempt(const QPointer<QWidget> &window, int triesLeft)
{
    if (!window)
        return;
    if (m_handler(window)) {
        m_pending.remove(window);
        m_handled.insert(window, window);
        return;
    }
    // Hidden meanwhile or out of tries: a later Show starts again.
    if (triesLeft <= 0 || !window->isVisible()) {
        m_pending.remove(window);
        return;
    }
    QTimer::singleShot(m_settleMs, this,
                       [this, window, triesLeft] { attempt(window, triesLeft - 1); });
}
