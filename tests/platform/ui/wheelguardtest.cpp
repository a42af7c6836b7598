#include "platform/ui/wheelguard.h"

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A turn of the wheel, one notch down, over the middle of the widget.
void turnWheelOver(QWidget *widget)
{
    const QPointF middle(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent turn(middle, widget->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &turn);
}

// A pane taller than its window, as the preference pages are, with a control of each kind.
struct Pane
{
    Pane()
    {
        auto *const page = new QWidget;
        auto *const layout = new QVBoxLayout(page);
        combo = new QComboBox;
        combo->addItems({QStringLiteral("Ignore"), QStringLiteral("Instead of the first name"),
                         QStringLiteral("After the first name")});
        spin = new QSpinBox;
        spin->setRange(0, 100);
        spin->setValue(50);
        slider = new QSlider(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setValue(50);
        for (QWidget *control : {static_cast<QWidget *>(combo), static_cast<QWidget *>(spin),
                                 static_cast<QWidget *>(slider)}) {
            layout->addWidget(control);
            layout->addSpacing(400);
        }
        scroll.setWidget(page);
        scroll.setWidgetResizable(true);
        scroll.resize(300, 200);
    }

    QScrollArea scroll;
    QComboBox *combo;
    QSpinBox *spin;
    QSlider *slider;
};

struct ControlCase
{
    const char *name;
    std::function<QWidget *(Pane &)> control;
    std::function<int(Pane &)> value;
};

const ControlCase kControls[] = {
    {"combo box", [](Pane &p) { return p.combo; },
     [](Pane &p) {
         return p.combo->currentIndex();
     }},
    {"spin box", [](Pane &p) { return p.spin; },
     [](Pane &p) {
         return p.spin->value();
     }},
    {"slider", [](Pane &p) { return p.slider; },
     [](Pane &p) {
         return p.slider->value();
     }},
};

TEST(WheelGuard, AControlWithoutTheFocusLeavesItsValueAndThePaneScrolls)
{
    for (const ControlCase &c : kControls) {
        SCOPED_TRACE(c.name);
        Pane pane;
        wheelguard::guard(&pane.scroll);
        pane.scroll.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane.scroll));
        QWidget *const control = c.control(pane);
        // The first control of a window takes the focus as it opens.
        control->clearFocus();
        ASSERT_FALSE(control->hasFocus());
        const int before = c.value(pane);
        const int scrolled = pane.scroll.verticalScrollBar()->value();
        turnWheelOver(control);
        EXPECT_EQ(c.value(pane), before);
        EXPECT_GT(pane.scroll.verticalScrollBar()->value(), scrolled);
        // The wheel gives no focus either.
        EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus);
        EXPECT_FALSE(control->hasFocus());
    }
}

TEST(WheelGuard, AControlWithTheFocusTakesTheWheel)
{
    for (const ControlCase &c : kControls) {
        SCOPED_TRACE(c.name);
        Pane pane;
        wheelguard::guard(&pane.scroll);
        pane.scroll.show();
        QApplication::setActiveWindow(&pane.scroll);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&pane.scroll));
        QWidget *const control = c.control(pane);
        control->setFocus();
        ASSERT_TRUE(control->hasFocus());
        const int before = c.value(pane);
        turnWheelOver(control);
        EXPECT_NE(c.value(pane), before);
    }
}

} // namespace
