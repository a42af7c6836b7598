#include "platform/scripting/busapplication.h"

#include "platform/scripting/busprograms.h"
#include "platform/scripting/quitsignals.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace {

// How often a quit that waits for an alert looks again.
constexpr int kAlertPollMs = 50;

constexpr char kNoticeProperty[] = "tolvaneNotice";

// Whether an alert or a sheet waits for an answer; a notice does not.
bool alertWaits()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.cbegin(), windows.cend(), [](const QWindow *window) {
        return window->isVisible() && window->isModal() &&
               !window->property(kNoticeProperty).toBool();
    });
}

} // namespace

BusApplication::BusApplication(const QString &bundleIdentifier, QObject *parent)
    : QObject(parent)
    , m_bundleIdentifier(bundleIdentifier)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(busprograms::kApplicationPath, this,
                            QDBusConnection::ExportScriptableSlots)) {
        qWarning("Cannot offer the application object on the session bus");
        return;
    }
    m_registered = bus.registerService(bundleIdentifier);
    if (!m_registered)
        qWarning("Cannot own the bus name %s", qPrintable(bundleIdentifier));
}

BusApplication::~BusApplication()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(busprograms::kApplicationPath);
    if (m_registered)
        bus.unregisterService(m_bundleIdentifier);
}

void BusApplication::Quit()
{
    if (m_quitRequested)
        return;
    m_quitRequested = true;
    QTimer::singleShot(0, this, &BusApplication::quitWhenNoAlert);
}

void BusApplication::markAsNotice(QWindow *window)
{
    if (window)
        window->setProperty(kNoticeProperty, true);
}

void BusApplication::quitWhenNoAlert()
{
    // An alert runs an event loop of its own and its caller waits for the answer: ending the
    // loops under it would hand the caller an answer nobody gave, and the quit's request that
    // every window close is refused by an alert that cannot be closed, and the quit lost. A
    // notice has one answer only, which closing it gives.
    if (alertWaits()) {
        QTimer::singleShot(kAlertPollMs, this, &BusApplication::quitWhenNoAlert);
        return;
    }
    m_quitRequested = false;
    if (quitsignals::eventLoopRuns())
        QCoreApplication::quit();
    else
        quitsignals::keepQuit();
}

bool BusApplication::OpenFiles(const QStringList &paths)
{
    if (paths.size() > kMaxOpenFiles) {
        qWarning("OpenFiles: %lld paths handed over are refused; a program opens at most %lld at"
                 " once",
                 qlonglong(paths.size()), qlonglong(kMaxOpenFiles));
        return false;
    }
    return m_openFiles && m_openFiles(paths);
}

void BusApplication::Activate()
{
    if (m_activate)
        m_activate();
}
