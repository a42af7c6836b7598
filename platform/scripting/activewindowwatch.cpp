#include "platform/scripting/activewindowwatch.h"

#include "platform/scripting/activewindow.h"

#include <QSocketNotifier>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr char kActiveWindow[] = "_NET_ACTIVE_WINDOW";

} // namespace

ActiveWindowWatch::ActiveWindowWatch(const QByteArray &display, QObject *parent)
    : QObject(parent)
{
    if (display.isEmpty())
        return;
    m_connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    if (!screens.rem)
        return;
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        m_connection,
        xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(kActiveWindow)), kActiveWindow),
        nullptr);
    if (!atom)
        return;
    m_activeWindowAtom = atom->atom;
    std::free(atom);
    // The mask is this connection's own, so the toolkit's connection keeps the events it chose.
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, screens.data->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_connection);
    m_notifier = new QSocketNotifier(xcb_get_file_descriptor(m_connection),
                                     QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &ActiveWindowWatch::readEvents);
}

ActiveWindowWatch::~ActiveWindowWatch()
{
    delete m_notifier;
    if (m_connection)
        xcb_disconnect(m_connection);
}

void ActiveWindowWatch::readEvents()
{
    // Reading the window's class reads replies, and events that came with them wait in the
    // connection's queue, where the socket no longer tells of them: so read until none is left.
    for (;;) {
        bool switched = false;
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
                reinterpret_cast<xcb_property_notify_event_t *>(event)->atom == m_activeWindowAtom)
                switched = true;
            std::free(event);
        }
        if (xcb_connection_has_error(m_connection)) {
            // The display went away: nothing more will be heard.
            delete m_notifier;
            m_notifier = nullptr;
            return;
        }
        // Several switches read at once tell only where the front ends up.
        if (!switched)
            return;
        const QString className = activewindow::className(m_connection);
        if (!className.isEmpty())
            emit activeWindowChanged(className);
    }
}
