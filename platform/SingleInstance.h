#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One running instance per user. The first launch listens on a local socket;
// a later launch hands its documents to that instance and ends, so that the
// desktop, which starts a new process for every file it opens, reaches the
// program that runs. A lock file beside the socket settles two launches at
// the same moment; a socket left behind by an instance that crashed is taken
// over.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket at `socketPath`, its lock file at `socketPath` + ".lock".
    explicit SingleInstance(QString socketPath);
    ~SingleInstance() override;

    // The user's socket: in the user's runtime folder ($XDG_RUNTIME_DIR).
    static QString socketPathForUser();

    // When an instance runs already: hands it `documents` (paths, made
    // absolute here; none for a plain launch) and answers true, this process
    // then having nothing more to do. Otherwise answers false: this process is
    // the running instance from now on and listens for later launches (it
    // runs on all the same, alone, when it cannot listen).
    bool handOver(const QStringList& documents);

    // Whether this process listens as the running instance.
    bool isListening() const;

signals:
    // On the running instance: a later launch handed these documents over
    // (absolute paths; none when it was started without one).
    void handedOver(const QStringList& documents);

private:
    bool sendToRunningInstance(const QStringList& documents);
    void listen();
    void accept();
    void receive(QLocalSocket* socket);

    QString socketPath_;
    QLocalServer* server_ = nullptr;
};
