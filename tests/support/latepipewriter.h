#pragma once

#include <QByteArray>
#include <QString>

#include <atomic>
#include <thread>

// A writer that comes to a named pipe three seconds late, from a thread of its own: a reader that
// blocked on opening the pipe then goes on to its end, so that a test of a program that must never
// block there fails on its time instead of hanging.
class LatePipeWriter
{
public:
    explicit LatePipeWriter(const QString &path);
    ~LatePipeWriter();
    LatePipeWriter(const LatePipeWriter &) = delete;
    LatePipeWriter &operator=(const LatePipeWriter &) = delete;

private:
    void run();

    QByteArray m_path;
    std::atomic<bool> m_done = false;
    std::thread m_thread;
};
