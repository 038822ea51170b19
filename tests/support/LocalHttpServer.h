#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

// A small HTTP server on 127.0.0.1, on a port of its own, for the tests of the
// HTTP client and of the update check. It answers every request as `answer`
// says and keeps the head of each request it got. It lives on the test's
// thread, so it answers while that thread runs its event loop.
class LocalHttpServer : public QObject {
public:
    enum class Answer {
        Reply,    // `status`, `headers` and `body`, then the connection closes
        Silence,  // nothing at all, the connection left open
        Endless,  // a 200 whose body is `body` repeated without end
    };

    LocalHttpServer();

    // "http://127.0.0.1:PORT".
    QString site() const;

    Answer answer = Answer::Reply;
    int status = 200;
    QList<QByteArray> headers;  // such as "Location: http://..."
    QByteArray body;

    // The head of each request (request line and header lines), in order.
    QList<QByteArray> requests;
    // How many connections the client closed before the server did.
    int closedByClient = 0;

    // The request line of request `i` ("GET /path HTTP/1.1").
    QByteArray requestLine(int i) const;
    // The value of header `name` in request `i`; empty when it has none.
    QByteArray header(int i, const QByteArray& name) const;

private:
    void serve(QTcpSocket* socket);
    void keepSending(QTcpSocket* socket);

    QTcpServer server_;
};

// A site on 127.0.0.1 where nothing listens: connections are refused.
QString refusingSite();
