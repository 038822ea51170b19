#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP, the ways a desktop or a terminal asks a
// program on Linux to end, into the signal `requested` on the user-interface
// thread. The signal handler only writes a byte to a socket; the event loop
// reads it. The previous handlers come back when this object goes.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    QuitSignals();
    ~QuitSignals() override;

signals:
    void requested();

private:
    void drain();

    int sockets_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[3];
};
