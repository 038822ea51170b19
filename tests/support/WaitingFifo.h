#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

// A FIFO with no writer, which a read that opens it the blocking way waits on
// for ever. After `patience` a guard opens its writing end, so that such a
// read ends and the test can tell it waited (waitedOn); the guard stops when
// the FIFO goes.
class WaitingFifo {
public:
    explicit WaitingFifo(const QString& path, std::chrono::seconds patience = std::chrono::seconds(20));
    ~WaitingFifo();
    WaitingFifo(const WaitingFifo&) = delete;
    WaitingFifo& operator=(const WaitingFifo&) = delete;

    bool made() const { return made_; }
    bool waitedOn();

private:
    QString path_;
    bool made_ = false;
    bool done_ = false;
    bool waitedOn_ = false;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread guard_;
};
