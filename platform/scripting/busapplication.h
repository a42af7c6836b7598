#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWindow;

// The program's own presence on the session bus: it owns the bus name of its bundle identifier,
// so others find it running, and answers "Quit", "OpenFiles" and "Activate" of the interface
// "com.zel_tor.Application".
class BusApplication : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.zel_tor.Application")

public:
    // The most paths one OpenFiles hands over: what a person opens at once is a few files, and
    // each path costs the program a look at the disk and a line of what it tells.
    static constexpr qsizetype kMaxOpenFiles = 1000;

    explicit BusApplication(const QString &bundleIdentifier, QObject *parent = nullptr);
    ~BusApplication() override;

    // Whether the bus name is ours (another running copy may own it).
    bool isRegistered() const { return m_registered; }

    // What OpenFiles hands the paths to; it answers whether the program took them.
    void setOpenFilesHandler(std::function<bool(const QStringList &)> handler)
    {
        m_openFiles = std::move(handler);
    }
    // What Activate runs: bringing the program's window to the front.
    void setActivateHandler(std::function<void()> handler) { m_activate = std::move(handler); }

    // A modal window that asks nothing (a notice with its one button) holds no Quit: the quit
    // closes it with the other windows.
    static void markAsNotice(QWindow *window);

public slots:
    // Ends the program's event loop once the reply has gone out and no alert or sheet waits for
    // an answer. During start-up, before that loop runs, the quit is kept: start-up ends, and the
    // loop never starts.
    Q_SCRIPTABLE void Quit();
    // Files another copy of the program was started with, as absolute paths; false when the
    // program took none of them (or offers no handler). More than kMaxOpenFiles are refused
    // whole, with one line in the log.
    Q_SCRIPTABLE bool OpenFiles(const QStringList &paths);
    // Another start of the program asks this one to come to the front.
    Q_SCRIPTABLE void Activate();

private:
    void quitWhenNoAlert();

    QString m_bundleIdentifier;
    std::function<bool(const QStringList &)> m_openFiles;
    std::function<void()> m_activate;
    bool m_registered = false;
    bool m_quitRequested = false;
};
