/*
 * Carries signals to the event loop over a socket pair: the handler writes to sockets_[0], and a
 * QSocketNotifier on sockets_[1] wakes the loop, where drain runs.
 */
#include "QuitSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int quitSignals[3] = {SIGTERM, SIGINT, SIGHUP};
volatile sig_atomic_t writeSocket = -1;

extern "C" void onQuitSignal(int)
{
    // write may change errno under the interrupted code, so it is put back.
    const int savedErrno = errno;
    const char byte = 1;
    const ssize_t written = write(writeSocket, &byte, 1);
    (void)written;
    errno = savedErrno;
}

}  // namespace

QuitSignals::QuitSignals()
{
    // Non-blocking, so a full socket makes the handler's write fail instead of hanging; on failure
    // no handler is installed and the destructor does nothing.
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, sockets_) != 0)
        return;
    writeSocket = sockets_[0];
    notifier_ = new QSocketNotifier(sockets_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &QuitSignals::drain);
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        sigaction(quitSignals[i], &action, &previous_[i]);
}

QuitSignals::~QuitSignals()
{
    if (sockets_[0] < 0)
        return;
    // Handlers go back before the sockets close, so none writes to a closed descriptor.
    for (int i = 0; i < 3; ++i)
        sigaction(quitSignals[i], &previous_[i], nullptr);
    writeSocket = -1;
    delete notifier_;
    close(sockets_[0]);
    close(sockets_[1]);
}

void QuitSignals::drain()
{
    char bytes[64];
    // Empties the socket, so several signals close together give one requested.
    while (read(sockets_[1], bytes, sizeof bytes) > 0) {
    }
    emit requested();
}
