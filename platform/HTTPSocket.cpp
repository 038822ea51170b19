/*
 * Get builds a request with the stored headers and runs a local event loop until the reply
 * finishes. Meanwhile readyRead appends at most maximumReplySize bytes, and mayRedirect vets each
 * redirect. Reaching the cap or refusing a redirect aborts the reply, and the result is chosen
 * after the loop.
 */
#include "HTTPSocket.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Where a reply from `origin` may send the request on to.
bool mayRedirect(const QUrl& origin, const QUrl& target)
{
    // A plain HTTP origin may move up to HTTPS on the same host, but an HTTPS origin may only stay
    // on HTTPS.
    return target.host() == origin.host() &&
           (target.scheme() == origin.scheme() || target.scheme() == QLatin1String("https"));
}

}  // namespace

HTTPSocket::HTTPSocket() : manager_(std::make_unique<QNetworkAccessManager>()) {}

HTTPSocket::~HTTPSocket() = default;

void HTTPSocket::SetRequestHeader(const QString& name, const QString& value)
{
    headers_.append({name.toUtf8(), value.toUtf8()});
}

QString HTTPSocket::Get(const QString& url)
{
    QNetworkRequest request{QUrl(url)};
    for (const auto& [name, value] : std::as_const(headers_))
        request.setRawHeader(name, value);
    // With user-verified redirects, Qt follows a redirect only after redirectAllowed is emitted.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    const std::unique_ptr<QNetworkReply> reply(manager_->get(request));
    // Qt buffers no more than is read.
    reply->setReadBufferSize(maximumReplySize);

    QByteArray body;
    bool full = false;
    auto readOn = [&] {
        // Reading only what is still missing keeps the body at the cap: after 61440 bytes, at most
        // 4096 more are read.
        body += reply->read(maximumReplySize - body.size());
        if (body.size() >= maximumReplySize && !full) {
            full = true;
            reply->abort();
        }
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, readOn);
    QObject::connect(reply.get(), &QNetworkReply::redirected, [&reply, origin = request.url()](const QUrl& target) {
        if (mayRedirect(origin, target))
            emit reply->redirectAllowed();
        else
            reply->abort();
    });
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that has already finished will not emit finished again, so exec would then wait
    // forever.
    if (!reply->isFinished())
        loop.exec();
    // This is checked before the error, because the abort that capped the body also marks the
    // reply as cancelled.
    if (full)
        return QString::fromUtf8(body);
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError) {
        // Told to stop, or failed.
        reply->abort();
        return QString();
    }
    // Picks up any bytes that arrived after the last readyRead.
    readOn();
    return QString::fromUtf8(body);
}
