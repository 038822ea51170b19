// The HTTP client against a real server on 127.0.0.1, each request made from a
// thread of the program's own, as the update check makes it.
#include "Application.h"
#include "HTTPSocket.h"
#include "LocalHttpServer.h"
#include "Thread.h"

#include <QElapsedTimer>
#include <QSslSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace {

// Shared by the test and the fetching thread. reply is written before the atomic done is set, and
// the test reads reply only after it sees done.
struct Fetch {
    QString reply;
    std::atomic<bool> done = false;
};

// Fetches one address with a "User-Agent" header, as the update check does.
class FetchThread : public Thread {
public:
    // The shared pointer keeps the result alive for whichever side finishes last.
    FetchThread(QString url, std::shared_ptr<Fetch> fetch) : url_(std::move(url)), fetch_(std::move(fetch)) {}

protected:
    void Event_Run() override
    {
        HTTPSocket socket;
        socket.SetRequestHeader(QStringLiteral("User-Agent"), QStringLiteral("My App"));
        // Blocks on this thread and gives the body, or the empty text when the request fails.
        fetch_->reply = socket.Get(url_);
        fetch_->done = true;
    }

private:
    QString url_;
    std::shared_ptr<Fetch> fetch_;
};

class HTTPSocketTest : public testing::Test {
protected:
    // Starts fetching `url` on a thread of its own.
    std::shared_ptr<Fetch> start(const QString& url)
    {
        // Run starts Event_Run on a thread of its own and returns at once.
        auto fetch = std::make_shared<Fetch>();
        (new FetchThread(url, fetch))->Run();
        return fetch;
    }
    // Fetches `url` and gives the reply.
    QString get(const QString& url)
    {
        const std::shared_ptr<Fetch> fetch = start(url);
        // qWaitFor keeps the test thread's event loop running for up to 20 seconds while it waits.
        EXPECT_TRUE(QTest::qWaitFor([&] { return fetch->done.load(); }, 20000)) << "the request never ended";
        return fetch->reply;
    }

    // Built in place and kept in an optional, so a test can destroy it partway through with
    // reset().
    std::optional<Application> application_{std::in_place};
    LocalHttpServer server_;
};

TEST_F(HTTPSocketTest, SendsTheHeaderAndGivesTheBody)
{
    server_.body = "Orvantis 1.1\nnews";
    EXPECT_EQ(get(server_.site() + "/my app/version.txt"), "Orvantis 1.1\nnews");
    ASSERT_EQ(server_.requests.size(), 1);
    // The space in the path is sent as %20.
    EXPECT_EQ(server_.requestLine(0), "GET /my%20app/version.txt HTTP/1.1");
    EXPECT_EQ(server_.header(0, "User-Agent"), "My App");
}

// A failed request gives the empty text, never the body of an error page.
struct FailureCase {
    const char* name;
    int status;
    const char* body;
    friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class HTTPSocketFailure : public HTTPSocketTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(HTTPSocketFailure, GivesTheEmptyText)
{
    server_.status = GetParam().status;
    server_.body = GetParam().body;
    EXPECT_EQ(get(server_.site() + "/version.txt"), "");
    // Exactly one request: a failure is not retried.
    EXPECT_EQ(server_.requests.size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Statuses, HTTPSocketFailure,
                         testing::Values(FailureCase{"NotFound", 404, "Orvantis 2.0 is not here"},
                                         FailureCase{"ServerError", 500, "Orvantis 2.0 broke"},
                                         FailureCase{"Forbidden", 403, "Orvantis 2.0"}),
                         [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST_F(HTTPSocketTest, RefusedConnectionGivesTheEmptyText)
{
    EXPECT_EQ(get(refusingSite() + "/version.txt"), "");
}

TEST_F(HTTPSocketTest, FollowsRedirectsOnTheSameHostOnly)
{
    LocalHttpServer target;
    target.body = "Orvantis 2.0";
    server_.status = 302;

    server_.headers = {"Location: " + target.site().toUtf8() + "/moved.txt"};
    EXPECT_EQ(get(server_.site() + "/version.txt"), "Orvantis 2.0") << "same host, another port";
    EXPECT_EQ(target.requests.size(), 1);

    // "localhost" counts as a different host even though it names the same machine, so the host is
    // compared by name and the target gets no second request.
    server_.headers = {"Location: " + target.site().replace("127.0.0.1", "localhost").toUtf8() + "/moved.txt"};
    EXPECT_EQ(get(server_.site() + "/version.txt"), "");
    EXPECT_EQ(target.requests.size(), 1) << "another host is not asked";
}

TEST_F(HTTPSocketTest, EndlessReplyIsCutAfterItsFirst64KiB)
{
    server_.answer = LocalHttpServer::Answer::Endless;
    server_.body = "0123456789abcdef";
    const QString reply = get(server_.site() + "/version.txt");
    // The reply stops at maximumReplySize, and its start shows the repeated body.
    EXPECT_EQ(reply.size(), HTTPSocket::maximumReplySize);
    EXPECT_TRUE(reply.startsWith("0123456789abcdef0123"));
    // closedByClient counts the connections the client closed itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server_.closedByClient == 1; }, 10000))
        << "the client hangs up instead of reading on";
}

TEST_F(HTTPSocketTest, ARequestThatIsNeverAnsweredEndsWithTheApplication)
{
    server_.answer = LocalHttpServer::Answer::Silence;
    const std::shared_ptr<Fetch> fetch = start(server_.site() + "/version.txt");
    // Waiting until the server has the request ensures the thread is inside Get before the
    // Application is destroyed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server_.requests.size() == 1; }, 10000));
    QElapsedTimer clock;
    clock.start();
    application_.reset();
    EXPECT_LT(clock.elapsed(), 5000) << "the application waited for the server";
    // Destroying the Application ends the pending request within 5 seconds with done set and an
    // empty reply.
    EXPECT_TRUE(fetch->done);
    EXPECT_EQ(fetch->reply, "");
}

TEST(TLS, TheBackEndIsInstalled)
{
    // On failure, the message lists the TLS backends that Qt found.
    EXPECT_TRUE(QSslSocket::supportsSsl()) << QSslSocket::availableBackends().join(", ").toStdString();
}

}  // namespace
