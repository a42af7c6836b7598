#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;
struct xcb_connection_t;

// Tells each change of the program in front: on X11 the window manager names the active window in
// the root window's _NET_ACTIVE_WINDOW, and the watch, on a connection of its own, hears each change
// of that property and reads the class of the window it names. Wayland tells no program which
// window another program shows in front, so there, and where the display cannot be reached, the
// watch hears nothing.
class ActiveWindowWatch : public QObject
{
    Q_OBJECT

public:
    // The display named as the DISPLAY variable names one.
    explicit ActiveWindowWatch(const QByteArray &display, QObject *parent = nullptr);
    ~ActiveWindowWatch() override;

    bool isWatching() const { return m_notifier != nullptr; }

signals:
    // The class of the window now active; an active window without a class tells nothing.
    void activeWindowChanged(const QString &className);

private:
    void readEvents();

    xcb_connection_t *m_connection = nullptr;
    uint32_t m_activeWindowAtom = 0;
    QSocketNotifier *m_notifier = nullptr;
};
