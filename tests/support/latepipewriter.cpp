#include "tests/support/latepipewriter.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <unistd.h>

LatePipeWriter::LatePipeWriter(const QString &path)
    : m_path(QFile::encodeName(path))
    , m_thread([this] { run(); })
{}

LatePipeWriter::~LatePipeWriter()
{
    m_done = true;
    m_thread.join();
}

void LatePipeWriter::run()
{
    const auto start = std::chrono::steady_clock::now();
    while (!m_done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
            continue;
        // Succeeds only once a reader has the pipe open, and lets that reader read to its end.
        const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            ::close(fd);
    }
}
