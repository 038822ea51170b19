#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

class QLocalServer;
class QLocalSocket;

// One running instance per user. The first launch listens on a local socket;
// a later launch hands its documents to that instance and ends, so that the
// desktop, which starts a new process for every file it opens, reaches the
// program that runs. A lock file beside the socket settles two launches at
// the same moment; a socket left behind by an instance that crashed is taken
// over, never the socket of an instance that lives.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // The socket at `socketPath`, its lock file at `socketPath` + ".lock".
    explicit SingleInstance(QString socketPath);
    ~SingleInstance() override;

    // The user's socket: in the user's runtime folder ($XDG_RUNTIME_DIR).
    static QString socketPathForUser();

    // What a launch comes to.
    enum class Launch {
        // An instance runs and has the documents: this process ends.
        HandedOver,
        // An instance runs, or another launch is starting one, but it does not
        // take them: this process ends too, as a second instance beside it
        // would write the preferences as well.
        Unanswered,
        // No instance ran: this process is the running instance from now on
        // and listens for later launches (it runs on all the same, alone, when
        // it cannot listen).
        Running,
    };

    // Hands `documents` (paths, made absolute here; none for a plain launch)
    // to the running instance, or becomes it.
    Launch handOver(const QStringList& documents);

    // Whether this process listens as the running instance.
    bool isListening() const;

signals:
    // On the running instance: a later launch handed these documents over
    // (absolute paths; none when it was started without one).
    void handedOver(const QStringList& documents);

private:
    // HandedOver or Unanswered when an instance listens; none when nobody does.
    std::optional<Launch> sendToRunningInstance(const QStringList& documents);
    void listen();
    void accept();
    void receive(QLocalSocket* socket);

    QString socketPath_;
    QLocalServer* server_ = nullptr;
};
