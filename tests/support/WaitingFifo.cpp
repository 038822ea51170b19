/*
 * Makes the FIFO owner-only and starts a guard that sleeps until patience runs out or the
 * destructor sets done_.
 */
#include "WaitingFifo.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

WaitingFifo::WaitingFifo(const QString& path, std::chrono::seconds patience) : path_(path)
{
    const QByteArray name = QFile::encodeName(path);
    made_ = ::mkfifo(name.constData(), 0600) == 0;
    if (!made_)
        return;
    guard_ = std::thread([this, name, patience] {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, patience, [this] { return done_; }))
            return;
        // Succeeds only when a reader is waiting in open: this lets it go on.
        const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
        // Opening without blocking fails when no reader waits, so waitedOn stays false.
        if (fd >= 0) {
            waitedOn_ = true;
            ::close(fd);
        }
    });
}

bool WaitingFifo::waitedOn()
{
    std::lock_guard lock(mutex_);
    return waitedOn_;
}

WaitingFifo::~WaitingFifo()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the lock so the guard cannot miss it; the join comes before the path is
        // removed.
        done_ = true;
    }
    wake_.notify_all();
    if (guard_.joinable())
        guard_.join();
    if (made_)
        QFile::remove(path_);
}
