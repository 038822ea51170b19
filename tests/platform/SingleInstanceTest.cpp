// One running instance: later launches hand their documents to it, whatever
// a crashed instance left behind, never take the socket of one that lives, and
// launches at the same moment, in threads or in processes, end with one.
#include "SingleInstance.h"
#include "QtPrinting.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

void PrintTo(SingleInstance::Launch launch, std::ostream* out)
{
    switch (launch) {
    case SingleInstance::Launch::HandedOver:
        *out << "HandedOver";
        break;
    case SingleInstance::Launch::Unanswered:
        *out << "Unanswered";
        break;
    case SingleInstance::Launch::Running:
        *out << "Running";
        break;
    }
}

namespace {

class OneInstance : public testing::Test {
protected:
    QString socketPath() const { return folder_.filePath(QStringLiteral("orvantis.socket")); }

    // A later launch, in a thread of its own, as the running instance must
    // answer from its event loop meanwhile. Gives whether it handed over.
    std::shared_ptr<std::atomic<int>> launchInThread(const QStringList& documents)
    {
        auto handedOver = std::make_shared<std::atomic<int>>(-1);
        QThread* thread = QThread::create([path = socketPath(), documents, handedOver] {
            SingleInstance launch(path);
            *handedOver = launch.handOver(documents) == SingleInstance::Launch::HandedOver ? 1 : 0;
        });
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
        return handedOver;
    }

    // The socket's address for sockets of the system's own; none when the
    // path does not fit.
    std::optional<sockaddr_un> address() const
    {
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(socketPath());
        if (size_t(path.size()) >= sizeof address.sun_path)
            return std::nullopt;
        std::copy(path.begin(), path.end(), address.sun_path);
        return address;
    }

    // A socket of the system's own bound to the path, as another program or a
    // crashed instance leaves it; -1 when it cannot be.
    int boundSocket() const
    {
        const std::optional<sockaddr_un> to = address();
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (!to || bind(fd, reinterpret_cast<const sockaddr*>(&*to), sizeof *to) != 0)
            return -1;
        return fd;
    }

    // Whether a socket of the system's own connects to the path at once.
    bool connectsAtOnce() const
    {
        const std::optional<sockaddr_un> to = address();
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        const bool connected = to && ::connect(fd, reinterpret_cast<const sockaddr*>(&*to), sizeof *to) == 0;
        close(fd);
        return connected;
    }

    // Runs the event loop until `done` or `ms` milliseconds have passed.
    static void runUntil(const std::function<bool()>& done, int ms = 10000)
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QTemporaryDir folder_;
};

TEST_F(OneInstance, ALaterLaunchHandsItsDocumentsAsAbsolutePathsToTheRunningOne)
{
    SingleInstance running(socketPath());
    ASSERT_EQ(running.handOver({}), SingleInstance::Launch::Running);
    ASSERT_TRUE(running.isListening());
    QSignalSpy handedOver(&running, &SingleInstance::handedOver);

    const auto first = launchInThread({QStringLiteral("relative name.3dmf"), QStringLiteral("/tmp/Room.scene")});
    runUntil([&] { return handedOver.size() == 1 && *first != -1; });
    const auto plain = launchInThread({});
    runUntil([&] { return handedOver.size() == 2 && *plain != -1; });

    EXPECT_EQ(*first, 1);
    EXPECT_EQ(*plain, 1);
    ASSERT_EQ(handedOver.size(), 2);
    EXPECT_EQ(handedOver[0][0].toStringList(),
              QStringList({QDir::current().absoluteFilePath(QStringLiteral("relative name.3dmf")),
                           QStringLiteral("/tmp/Room.scene")}));
    EXPECT_EQ(handedOver[1][0].toStringList(), QStringList());
}

TEST_F(OneInstance, ASocketLeftByACrashedInstanceIsTakenOver)
{
    // A socket file that nobody listens on, as a killed instance leaves it.
    const int fd = boundSocket();
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(QFile::exists(socketPath()));

    SingleInstance launch(socketPath());
    EXPECT_EQ(launch.handOver({QStringLiteral("/tmp/Box.3dmf")}), SingleInstance::Launch::Running);
    EXPECT_TRUE(launch.isListening());
}

TEST_F(OneInstance, AnInstanceThatTakesNoMoreLaunchesKeepsItsSocketAndNoSecondOneStarts)
{
    // An instance that lives but accepts nobody, with as many launches waiting
    // as it takes (a backlog of one).
    const int listener = boundSocket();
    ASSERT_GE(listener, 0);
    ASSERT_EQ(::listen(listener, 0), 0);
    ASSERT_TRUE(connectsAtOnce());

    SingleInstance launch(socketPath());
    EXPECT_EQ(launch.handOver({QStringLiteral("/tmp/Box.3dmf")}), SingleInstance::Launch::Unanswered);
    EXPECT_FALSE(launch.isListening());
    // Once it takes the launch that waited, the instance is reached again on its socket.
    close(accept(listener, nullptr, nullptr));
    EXPECT_TRUE(connectsAtOnce());
    close(listener);
}

TEST_F(OneInstance, ALockLeftByACrashedLaunchIsTakenOver)
{
    const QString lockPath = socketPath() + QStringLiteral(".lock");
    // A launch that dies holding the lock.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        QLockFile lock(lockPath);
        _exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_TRUE(QFile::exists(lockPath));

    SingleInstance launch(socketPath());
    EXPECT_EQ(launch.handOver({}), SingleInstance::Launch::Running);
    EXPECT_TRUE(launch.isListening());
    // The launch took the lock and gave it back: it did not go on without it.
    EXPECT_FALSE(QFile::exists(lockPath));
}

TEST_F(OneInstance, LaunchesAtTheSameMomentEndWithOneInstance)
{
    constexpr int launches = 8;
    std::atomic<int> listening = 0;
    std::atomic<int> handedOver = 0;
    std::atomic<int> received = 0;
    std::vector<QThread*> threads;
    for (int i = 0; i < launches; ++i) {
        threads.push_back(QThread::create([&, path = socketPath()] {
            SingleInstance launch(path);
            if (launch.handOver({}) == SingleInstance::Launch::HandedOver) {
                ++handedOver;
                return;
            }
            ++listening;
            // The one that listens answers the others until all have handed over.
            QEventLoop loop;
            QObject::connect(&launch, &SingleInstance::handedOver, &loop, [&] {
                if (++received == launches - 1)
                    loop.quit();
            });
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            if (received < launches - 1)
                loop.exec();
        }));
    }
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        thread->wait();
        delete thread;
    }
    EXPECT_EQ(listening, 1);
    EXPECT_EQ(handedOver, launches - 1);
    EXPECT_EQ(received, launches - 1);
}

TEST_F(OneInstance, LaunchesInProcessesOfTheirOwnAtTheSameMomentEndWithOneInstance)
{
    constexpr int launches = 8;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int i = 0; i < launches; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        processes.back()->start(QStringLiteral(SINGLE_INSTANCE_LAUNCH),
                                {socketPath(), QStringLiteral("/tmp/Launch %1.3dmf").arg(i)});
    }
    // The running one prints "running", then a line for each launch that handed over.
    const auto linesOf = [](QProcess& process) { return process.peek(1 << 16).count('\n'); };
    runUntil(
        [&] {
            return std::ranges::count_if(processes, [&](const auto& process) {
                       return process->state() == QProcess::NotRunning ||
                              (process->state() == QProcess::Running && linesOf(*process) == launches);
                   }) == launches;
        },
        30000);

    int running = 0;
    QStringList documents;
    for (const auto& process : processes) {
        if (process->state() == QProcess::NotRunning) {
            EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
            continue;
        }
        ++running;
        QStringList lines = QString::fromUtf8(process->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        EXPECT_EQ(lines.value(0), QStringLiteral("running"));
        documents << lines.mid(1) << process->arguments().value(1);
        process->kill();
        process->waitForFinished();
    }
    EXPECT_EQ(running, 1);
    // Each launch's document reached the running one, once.
    documents.sort();
    QStringList launched;
    for (const auto& process : processes)
        launched << process->arguments().value(1);
    launched.sort();
    EXPECT_EQ(documents, launched);
}

TEST_F(OneInstance, WhatIsNoHandOverIsCutOffAndTheNextLaunchIsServed)
{
    SingleInstance running(socketPath());
    ASSERT_EQ(running.handOver({}), SingleInstance::Launch::Running);
    QSignalSpy handedOver(&running, &SingleInstance::handedOver);

    // Two megabytes with no end of message, then a message cut short.
    QLocalSocket flood;
    flood.connectToServer(socketPath());
    ASSERT_TRUE(flood.waitForConnected(2000));
    flood.write(QByteArray(2 << 20, 'x'));
    runUntil([&] { return flood.state() == QLocalSocket::UnconnectedState; });
    EXPECT_EQ(flood.state(), QLocalSocket::UnconnectedState);
    {
        QLocalSocket cut;
        cut.connectToServer(socketPath());
        ASSERT_TRUE(cut.waitForConnected(2000));
        cut.write("/tmp/half");
        cut.waitForBytesWritten(2000);
    }

    const auto launch = launchInThread({QStringLiteral("/tmp/Box.3dmf")});
    runUntil([&] { return handedOver.size() == 1 && *launch != -1; });
    ASSERT_EQ(handedOver.size(), 1);
    EXPECT_EQ(handedOver[0][0].toStringList(), QStringList({QStringLiteral("/tmp/Box.3dmf")}));
}

}  // namespace
