#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

class QNetworkAccessManager;

// An HTTP client for a thread of the program's own: Get waits for the whole
// reply and runs the thread's event loop meanwhile. Made, used and dropped on
// that one thread.
class HTTPSocket {
public:
    // Replies are read up to this many bytes; the rest is dropped unread.
    static constexpr qsizetype maximumReplySize = 64 * 1024;

    HTTPSocket();
    ~HTTPSocket();
    HTTPSocket(const HTTPSocket&) = delete;
    HTTPSocket& operator=(const HTTPSocket&) = delete;

    void SetRequestHeader(const QString& name, const QString& value);

    // Sends a GET request for `url` and gives the body of the reply as text
    // (UTF-8), at most its first maximumReplySize bytes. Redirects are followed
    // on the same host only, and never from HTTPS to HTTP. The empty text when
    // the request failed: no connection, an error status, a redirect elsewhere,
    // or the thread told to stop. There is no time limit.
    QString Get(const QString& url);

private:
    std::unique_ptr<QNetworkAccessManager> manager_;
    QList<std::pair<QByteArray, QByteArray>> headers_;
};
