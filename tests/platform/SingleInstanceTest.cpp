// One running instance: later launches hand their documents to it, whatever
// a crashed instance left behind, and launches at the same moment end with one.
#include "SingleInstance.h"
#include "QtPrinting.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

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
            *handedOver = launch.handOver(documents) ? 1 : 0;
        });
        QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
        thread->start();
        return handedOver;
    }

    // Runs the event loop until `done` or ten seconds have passed.
    static void runUntil(const std::function<bool()>& done)
    {
        QEventLoop loop;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (done())
                loop.quit();
        });
        poll.start(5);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
    }

    QTemporaryDir folder_;
};

TEST_F(OneInstance, ALaterLaunchHandsItsDocumentsAsAbsolutePathsToTheRunningOne)
{
    SingleInstance running(socketPath());
    ASSERT_FALSE(running.handOver({}));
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
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath());
    ASSERT_LT(size_t(path.size()), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
    ASSERT_TRUE(QFile::exists(socketPath()));

    SingleInstance launch(socketPath());
    EXPECT_FALSE(launch.handOver({QStringLiteral("/tmp/Box.3dmf")}));
    EXPECT_TRUE(launch.isListening());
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
    EXPECT_FALSE(launch.handOver({}));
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
            if (launch.handOver({})) {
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

TEST_F(OneInstance, WhatIsNoHandOverIsCutOffAndTheNextLaunchIsServed)
{
    SingleInstance running(socketPath());
    ASSERT_FALSE(running.handOver({}));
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
