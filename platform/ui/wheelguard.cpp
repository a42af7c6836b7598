#include "platform/ui/wheelguard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWidget>

namespace {

class WheelGuard : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Wheel)
            return false;
        auto *const control = qobject_cast<QWidget *>(watched);
        if (!control || control->hasFocus())
            return false;
        // The pane the control sits in scrolls as if the control were not there. Without one the
        // turn goes on to the control's parents unanswered.
        event->ignore();
        if (QAbstractScrollArea *const pane = scrollAreaAround(control))
            QCoreApplication::sendEvent(pane->viewport(), event);
        return true;
    }

private:
    static QAbstractScrollArea *scrollAreaAround(QWidget *control)
    {
        for (QWidget *parent = control->parentWidget(); parent; parent = parent->parentWidget()) {
            if (auto *const area = qobject_cast<QAbstractScrollArea *>(parent))
                return area;
        }
        return nullptr;
    }
};

WheelGuard &theGuard()
{
    static WheelGuard guard;
    return guard;
}

void guardControl(QWidget *control)
{
    control->setFocusPolicy(Qt::StrongFocus);
    // Installing twice would only move the filter to the front.
    control->removeEventFilter(&theGuard());
    control->installEventFilter(&theGuard());
}

} // namespace

namespace wheelguard {

void guard(QWidget *root)
{
    if (!root)
        return;
    for (QComboBox *box : root->findChildren<QComboBox *>())
        guardControl(box);
    for (QAbstractSpinBox *box : root->findChildren<QAbstractSpinBox *>())
        guardControl(box);
    for (QAbstractSlider *slider : root->findChildren<QAbstractSlider *>()) {
        // The scroll bars of the panes are what the wheel is for.
        if (!qobject_cast<QScrollBar *>(slider))
            guardControl(slider);
    }
}

} // namespace wheelguard
