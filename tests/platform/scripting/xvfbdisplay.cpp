/*
 * Runs a private Xvfb server as a child process and holds one XCB connection to it for a test.
 * start must succeed before any other method, because atom, windowOfClass and setActive all use
 * the connection and root window it sets up. The destructor disconnects first and then stops the
 * server.
 */
#include "tests/platform/scripting/xvfbdisplay.h"

#include <QStandardPaths>

#include <cstdlib>
#include <cstring>

XvfbDisplay::~XvfbDisplay()
{
    if (m_connection)
        xcb_disconnect(m_connection);
    m_server.terminate();
    m_server.waitForFinished(5000);
}

bool XvfbDisplay::available()
{
    return !QStandardPaths::findExecutable("Xvfb").isEmpty();
}

bool XvfbDisplay::start(const QByteArray &screen)
{
    // With -displayfd 1, the server picks a free display number and writes it to its standard
    // output, so tests running side by side never clash over a number.
    m_server.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0",
                            QString::fromLatin1(screen)});
    if (!m_server.waitForReadyRead(10000))
        return false;
    // The number arrives as a line, so "99\n" becomes ":99", the DISPLAY form that xcb_connect and
    // name() use.
    m_name = ":" + m_server.readLine().trimmed();
    m_connection = xcb_connect(m_name.constData(), nullptr);
    // xcb_connect returns a connection object even when it fails, so this error check is what
    // detects the failure.
    if (xcb_connection_has_error(m_connection))
        return false;
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    return true;
}

xcb_atom_t XvfbDisplay::atom(const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t value = reply->atom;
    std::free(reply);
    return value;
}

xcb_window_t XvfbDisplay::windowOfClass(const QByteArray &wmClass)
{
    const xcb_window_t window = xcb_generate_id(m_connection);
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, 10, 10, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_CLASS,
                        XCB_ATOM_STRING, 8, uint32_t(wmClass.size()), wmClass.constData());
    return window;
}

void XvfbDisplay::setActive(xcb_window_t window)
{
    // Format 32 with one item makes the window id the root's whole property value. The flush sends
    // it at once, so other connections see the change without waiting.
    xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_ACTIVE_WINDOW"),
                        XCB_ATOM_WINDOW, 32, 1, &window);
    xcb_flush(m_connection);
}
