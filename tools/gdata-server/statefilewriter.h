// Writes the state file on a thread of its own. A full account's state is tens of megabytes, and
// writing it and syncing it to disk held the server for most of a second, so a request arriving
// then waited that long; the server now only hands over the text, in parts that do not change
// (implicitly shared), and keeps answering while it goes to disk.
#pragma once

#include <QByteArrayList>
#include <QString>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

class StateFileWriter
{
public:
    explicit StateFileWriter(const QString &path);
    // Waits for what was handed over.
    ~StateFileWriter();
    StateFileWriter(const StateFileWriter &) = delete;
    StateFileWriter &operator=(const StateFileWriter &) = delete;

    // The file's next content, its parts written one after the other. Writes go out in the order
    // they were handed over; a content still waiting when a newer one comes is dropped, as the
    // newer one holds all it held.
    void write(QByteArrayList parts);
    // Waits until what was handed over is on disk, a write in progress included; false (and a
    // warning) when the newest content could not be written.
    bool waitForWrites();

private:
    void run();
    bool writeFile(const QByteArrayList &parts) const;

    const QString m_path;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<QByteArrayList> m_next;
    bool m_writing = false;
    bool m_stopping = false;
    bool m_lastWritten = true;
    std::thread m_thread;
};
