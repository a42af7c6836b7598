// The top-level windows the capture driver was shown, and its attempts to recognise each one.
// A window is recognised some time after its Show, once it is laid out; what makes it known (its
// controller, the delegate's record of it) may come later still, so an attempt that does not
// recognise it is made again, up to a number of tries. A window recognised once is not handled
// again when it is shown again; one destroyed is forgotten, so that a new window made at its
// address is not taken for it.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class ShownWindows : public QObject
{
public:
    // True once the window is recognised (and handled); false to be asked again.
    using Handler = std::function<bool(QWidget *window)>;

    ShownWindows(int settleMs, int tries, Handler handler, QObject *parent = nullptr);

    // A window was shown: handled settleMs later and every settleMs after until it is recognised,
    // while it stays visible and tries remain.
    void shown(QWidget *window);
    bool isHandled(const QWidget *window) const;

private:
    void attempt(const QPointer<QWidget> &window, int triesLeft);
    static bool holds(const QHash<const QWidget *, QPointer<QWidget>> &windows,
                      const QWidget *window);

    int m_settleMs;
    int m_tries;
    Handler m_handler;
    // By address, each with a guard that is cleared when its window is destroyed.
    QHash<const QWidget *, QPointer<QWidget>> m_handled;
    QHash<const QWidget *, QPointer<QWidget>> m_pending;
};
