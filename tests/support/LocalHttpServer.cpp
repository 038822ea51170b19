/*
 * Accepts each connection, gathers its bytes until a blank line ends a request head, records the
 * head in requests and answers through serve as answer says. Reply writes a whole response and
 * closes from the server side, marking the socket so its disconnect is not counted; Endless
 * refills the socket whenever bytes are written; Silence leaves it open. site and refusingSite
 * both build their text with siteOn.
 */
#include "LocalHttpServer.h"

#include <QTcpSocket>

namespace {

QString siteOn(quint16 port) { return QStringLiteral("http://127.0.0.1:%1").arg(port); }

}  // namespace

LocalHttpServer::LocalHttpServer()
{
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* socket = server_.nextPendingConnection()) {
            auto* received = new QByteArray;
            connect(socket, &QObject::destroyed, [received] { delete received; });
            connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                // Only Reply sets closedByServer, so any other disconnect counts as the client's.
                if (!socket->property("closedByServer").toBool())
                    ++closedByClient;
                socket->deleteLater();
            });
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
                *received += socket->readAll();
                // A head may arrive over several reads, so nothing is served until the blank line
                // is in the buffer.
                const qsizetype end = received->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                requests << received->left(end);
                // Drops the head and its four-byte separator; bytes after it stay in the buffer
                // for a later head.
                received->remove(0, end + 4);
                serve(socket);
            });
        }
    });
}

QString LocalHttpServer::site() const { return siteOn(server_.serverPort()); }

QByteArray LocalHttpServer::requestLine(int i) const { return requests.value(i).split('\n').value(0).trimmed(); }

QByteArray LocalHttpServer::header(int i, const QByteArray& name) const
{
    for (const QByteArray& line : requests.value(i).split('\n').mid(1)) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

void LocalHttpServer::serve(QTcpSocket* socket)
{
    switch (answer) {
    case Answer::Silence:
        return;
    case Answer::Endless:
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n");
        connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { keepSending(socket); });
        keepSending(socket);
        return;
    case Answer::Reply:
        QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: text/plain\r\n" +
                          "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n";
        for (const QByteArray& line : std::as_const(headers))
            head += line + "\r\n";
        socket->write(head + "\r\n" + body);
        socket->setProperty("closedByServer", true);
        socket->disconnectFromHost();
        return;
    }
}

void LocalHttpServer::keepSending(QTcpSocket* socket)
{
    while (!body.isEmpty() && socket->state() == QAbstractSocket::ConnectedState &&
           socket->bytesToWrite() < 256 * 1024)
        socket->write(body);
}

QString refusingSite()
{
    // Borrows a free port from the system and closes it at once, so connections to it are refused
    // while nothing else takes it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return siteOn(port);
}
