/*
 * Turns a window's normal geometry into an "x y width height" preference string under a per-name
 * key, and turns that string back into a frame. keep first restores the stored frame once, then
 * leaves a FrameKeeper, owned by the window, that writes the frame again on each hide or close.
 * restore reads the string, fits the size to the window's own limits and keeps the frame on the
 * screen nearest to it.
 */
#include "platform/ui/windowframe.h"

#include "platform/defaults/userdefaults.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QScreen>
#include <QStringList>
#include <QWidget>

namespace {

// "x y width height" of the window's contents, the form the preferences file shows.
QString written(const QRect &frame)
{
    return QStringLiteral("%1 %2 %3 %4")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height());
}

// Anything but four integers, such as an empty string or "10 20 wide 40", gives an empty
// rectangle, which restore takes as nothing kept.
QRect read(const QString &text)
{
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return {};
    int values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = parts[i].toInt(&ok);
        if (!ok)
            return {};
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

// The screen under the frame's centre, else the primary one; with no screen at all the empty
// rectangle makes keptInside return the frame unchanged.
QRect availableNear(const QRect &frame)
{
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void save(const QWidget &window, const QString &name)
{
    // A window that was never shown has no place of its own to keep.
    if (!window.testAttribute(Qt::WA_WState_Created))
        return;
    UserDefaults::standard().setString(written(window.normalGeometry()), windowframe::key(name));
}

class FrameKeeper : public QObject
{
public:
    FrameKeeper(QWidget &window, QString name)
        : QObject(&window)
        , m_name(std::move(name))
    {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            save(*static_cast<QWidget *>(watched), m_name);
        return false;
    }

private:
    const QString m_name;
};

} // namespace

namespace windowframe {

QString key(const QString &name)
{
    return QStringLiteral("Window Frame ") + name;
}

QRect keptInside(const QRect &frame, const QRect &available)
{
    if (available.isEmpty())
        return frame;
    // Size first, then position: frame (1800, 50, 400×300) inside (0, 0, 1920×1080) keeps its
    // size, but its right edge 2199 passes 1919, so it moves left to x 1520.
    QRect kept(frame.topLeft(), frame.size().boundedTo(available.size()));
    if (kept.right() > available.right())
        kept.moveRight(available.right());
    if (kept.bottom() > available.bottom())
        kept.moveBottom(available.bottom());
    if (kept.left() < available.left())
        kept.moveLeft(available.left());
    if (kept.top() < available.top())
        kept.moveTop(available.top());
    return kept;
}

bool restore(QWidget &window, const QString &name)
{
    const QRect stored = read(UserDefaults::standard().stringForKey(key(name)));
    if (stored.width() <= 0 || stored.height() <= 0)
        return false;
    // A stored 100×50 on a window with a minimum of 300×200 opens at 300×200.
    QRect frame(stored.topLeft(), stored.size().expandedTo(window.minimumSize())
                                      .boundedTo(window.maximumSize()));
    window.setGeometry(keptInside(frame, availableNear(frame)));
    return true;
}

void keep(QWidget &window, const QString &name)
{
    restore(window, name);
    new FrameKeeper(window, name);
}

} // namespace windowframe
