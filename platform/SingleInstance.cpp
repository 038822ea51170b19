#include "SingleInstance.h"

#include "ApplicationExtras.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>

#include <optional>

namespace {

// A launch waits this long for a launch at the same moment to settle, trying
// for the lock this often meanwhile.
constexpr int lockWaitMs = 10000;
constexpr int lockTryMs = 5;
// How long a launch waits for the socket of the running instance to accept it.
constexpr int connectWaitMs = 2000;
// How long a launch waits for the running instance to confirm. The documents
// are in its socket once written, so a busy instance still gets them later.
constexpr int answerWaitMs = 5000;
// No hand-over is larger: a peer that sends more is cut off.
constexpr qint64 maxMessageBytes = 1 << 20;

// The message: each path in the file system's encoding followed by a NUL, then
// one more NUL (a path never holds a NUL, nor is one empty).
QByteArray messageOf(const QStringList& documents)
{
    QByteArray message;
    for (const QString& document : documents) {
        if (document.isEmpty())
            continue;
        message += QFile::encodeName(QFileInfo(document).absoluteFilePath());
        message += '\0';
    }
    message += '\0';
    return message;
}

// The paths of a whole message; none when the message is not whole yet.
std::optional<QStringList> documentsOf(const QByteArray& message)
{
    QStringList documents;
    qsizetype start = 0;
    while (start < message.size()) {
        const qsizetype end = message.indexOf('\0', start);
        if (end < 0)
            return std::nullopt;
        if (end == start)
            return documents;
        documents << QFile::decodeName(message.mid(start, end - start));
        start = end + 1;
    }
    return std::nullopt;
}

// Tries for the lock for up to `waitMs`; its error() then tells whether
// another launch holds it still. (QLockFile's own wait doubles its pause after
// each try, up to seconds: of eight launches at the same moment, the last
// would get the lock ten seconds after the first.)
void waitForLock(QLockFile& lock, int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    while (!lock.tryLock(0) && lock.error() == QLockFile::LockFailedError && !deadline.hasExpired())
        QThread::msleep(lockTryMs);
}

}  // namespace

SingleInstance::SingleInstance(QString socketPath) : socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::socketPathForUser()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return QDir(folder.isEmpty() ? QDir::tempPath() : folder).filePath(ApplicationNameMBS().toLower() + ".socket");
}

SingleInstance::Launch SingleInstance::handOver(const QStringList& documents)
{
    // Held while this launch looks for a running instance and, finding none,
    // starts to listen; a later holder then finds the socket listening. A lock
    // whose holder died is taken over; without a lock file at all (a folder
    // that takes none) a launch goes on alone.
    QLockFile lock(socketPath_ + QStringLiteral(".lock"));
    waitForLock(lock, lockWaitMs);
    if (const std::optional<Launch> sent = sendToRunningInstance(documents))
        return *sent;
    // A launch that lives holds the lock still and may be about to listen.
    if (lock.error() == QLockFile::LockFailedError)
        return Launch::Unanswered;
    listen();
    return Launch::Running;
}

bool SingleInstance::isListening() const { return server_ && server_->isListening(); }

std::optional<SingleInstance::Launch> SingleInstance::sendToRunningInstance(const QStringList& documents)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(connectWaitMs)) {
        // Still connecting: an instance listens but has more launches waiting
        // than it takes. Anything else (no socket, or one that nobody listens
        // on) is no instance.
        if (socket.state() == QLocalSocket::ConnectingState)
            return Launch::Unanswered;
        return std::nullopt;
    }
    socket.write(messageOf(documents));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(connectWaitMs))
            return Launch::Unanswered;
    socket.waitForReadyRead(answerWaitMs);
    return Launch::HandedOver;
}

void SingleInstance::listen()
{
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody listens on the socket: it is what a crashed instance left.
    QLocalServer::removeServer(socketPath_);
    if (!server_->listen(socketPath_))
        return;
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::accept);
    // Once the event loop ends, a new launch starts an instance of its own.
    connect(qApp, &QCoreApplication::aboutToQuit, server_, &QLocalServer::close);
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { receive(socket); });
        receive(socket);
    }
}

void SingleInstance::receive(QLocalSocket* socket)
{
    const QByteArray message = socket->peek(maxMessageBytes + 1);
    const std::optional<QStringList> documents = documentsOf(message);
    if (!documents) {
        if (message.size() > maxMessageBytes)
            socket->abort();
        return;
    }
    socket->readAll();
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write("1");
    socket->disconnectFromServer();
    // Opening documents may run a modal dialog: not inside the socket's own signal.
    QMetaObject::invokeMethod(this, [this, documents] { emit handedOver(*documents); }, Qt::QueuedConnection);
}
