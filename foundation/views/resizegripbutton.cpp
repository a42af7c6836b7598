/*
 * Turns the bottom-right corner of a push button into a drag handle for the left pane of the split
 * view three parents up. A press inside gripArea starts a drag that records the screen x and the
 * pane's width. Each move sets the width from the distance travelled, and the release ends the
 * drag without a click. Outside the grip, events go to QPushButton, and moves only switch the
 * cursor.
 */
#include "foundation/views/resizegripbutton.h"

#include "foundation/views/groupnavsplitviewinterface.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kGripWidth = 17;
constexpr int kGripHeight = 25;
// No drag can make the left pane narrower than this.
constexpr int kMinimumPaneWidth = 92;

} // namespace

ResizeGripButton::ResizeGripButton(QWidget *parent)
    : QPushButton(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
}

QRect ResizeGripButton::gripArea() const
{
    return {width() - kGripWidth, height() - kGripHeight, kGripWidth, kGripHeight};
}

GroupNavSplitViewInterface *ResizeGripButton::managingSplitView()
{
    // The ancestor is looked up once and kept in a QPointer, so the lookup is redone only after
    // that widget is destroyed. The dynamic_cast answers null when the ancestor is not a split
    // view.
    if (!m_splitWidget) {
        QWidget *up = parentWidget();
        for (int level = 1; up && level < 3; ++level)
            up = up->parentWidget();
        m_splitWidget = up;
    }
    return dynamic_cast<GroupNavSplitViewInterface *>(m_splitWidget.data());
}

void ResizeGripButton::mousePressEvent(QMouseEvent *event)
{
    GroupNavSplitViewInterface *split = managingSplitView();
    if (event->button() != Qt::LeftButton || !split || !split->leftSubView() ||
        !gripArea().contains(event->position().toPoint())) {
        QPushButton::mousePressEvent(event);
        return;
    }
    // The button may move with the pane, so the drag is measured on the screen.
    m_dragging = true;
    m_startX = event->globalPosition().x();
    // Each move sets the width to start plus distance: a pane 150 wide dragged 40 to the right
    // becomes 190, whatever moves came between.
    m_startWidth = split->leftSubView()->width();
    event->accept();
}

void ResizeGripButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        // Mouse tracking, set in the constructor, delivers these moves with no button held, so the
        // cursor changes as soon as it enters the grip.
        setCursor(gripArea().contains(event->position().toPoint()) ? Qt::SizeHorCursor
                                                                   : Qt::ArrowCursor);
        QPushButton::mouseMoveEvent(event);
        return;
    }
    if (GroupNavSplitViewInterface *split = managingSplitView()) {
        const double width = m_startWidth + (event->globalPosition().x() - m_startX);
        split->setLeftWidth(float(std::max<double>(width, kMinimumPaneWidth)));
    }
    event->accept();
}

void ResizeGripButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_dragging) {
        QPushButton::mouseReleaseEvent(event);
        return;
    }
    // The end of a drag is no click.
    m_dragging = false;
    event->accept();
}

void ResizeGripButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect grip = gripArea();
    // Three upright ridges, as a window's size grip shows, so the grip can be found.
    constexpr int kRidges = 3;
    constexpr int kRidgeGap = 4;
    const int left = grip.center().x() - kRidgeGap;
    const int top = grip.top() + grip.height() / 4;
    const int bottom = grip.bottom() - grip.height() / 4;
    for (int ridge = 0; ridge < kRidges; ++ridge) {
        const int x = left + ridge * kRidgeGap;
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawLine(x, top, x, bottom);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(x + 1, top, x + 1, bottom);
    }
}
