// The check for a newer version, run against a real HTTP server on 127.0.0.1
// that stands for the maker's web site.
#include "Application.h"
#include "ApplicationExtras.h"
#include "CheckForUpdateModule.h"
#include "CheckForUpdateThread.h"
#include "LocalHttpServer.h"
#include "PreferencesModule.h"

#include <QElapsedTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// The notice of CheckForUpdateThread with Orvantis in place of its placeholder; the \r breaks are
// compared as they are.
const QString notice = "Update notification\r\rA new version of Orvantis is available online.\r"
                       "You can download it right now from our website.";

// Keeps the messages it is asked to show, and whether each came on the
// user-interface thread.
class RecordingApplication : public Application {
public:
    void displayMessage(const QString& message) override
    {
        notices << message;
        // The &= keeps the flag false once any notice came from another thread.
        onTheUserInterfaceThread &= QThread::currentThread() == QCoreApplication::instance()->thread();
    }
    QStringList notices;
    bool onTheUserInterfaceThread = true;
};

// Points the maker's web site at its own server and turns the setting on for each test; the
// destructor ends the application first, while the server still lives, then restores both.
class UpdateCheck : public testing::Test {
protected:
    UpdateCheck()
    {
        overrideMakersWebSite(server_.site());
        PreferencesModule::checkForUpdate = true;
    }
    ~UpdateCheck() override
    {
        application_.reset();
        overrideMakersWebSite(std::nullopt);
        PreferencesModule::checkForUpdate = false;
    }

    // Starts the check as the application's Open event does.
    static void startCheck() { CheckForUpdateModule::checkForUpdate(); }
    const QStringList& notices() const { return application_->notices; }
    bool checkRunning() const { return !application_->findChildren<Thread*>().isEmpty(); }
    // Runs the check to its end, and what it handed to the user-interface thread.
    void runCheck()
    {
        startCheck();
        // ASSERT_TRUE in a void helper only returns from runCheck, so the calling test goes on to
        // its own checks after a timeout.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !checkRunning(); }, 20000)) << "the check never ended";
        // Delivers the queued call to displayMessage that the check's thread posted before it
        // ended.
        QCoreApplication::processEvents();
    }

    // Held in std::optional so that a test and the destructor can end the application at a chosen
    // moment with reset.
    std::optional<RecordingApplication> application_{std::in_place};
    LocalHttpServer server_;
};

struct ReplyCase {
    const char* name;
    int status;
    const char* body;  // "%RUNNING%" stands for the running version ("1.0")
    bool notice;
    friend void PrintTo(const ReplyCase& c, std::ostream* out) { *out << c.name; }
};

class UpdateCheckReply : public UpdateCheck, public testing::WithParamInterface<ReplyCase> {};

TEST_P(UpdateCheckReply, NoticeWhenTheReplyNamesTheApplicationButNotTheRunningVersion)
{
    server_.status = GetParam().status;
    server_.body = QString::fromLatin1(GetParam().body)
                       .replace("%RUNNING%", Application::applicationVersionText())
                       .toUtf8();
    runCheck();
    EXPECT_EQ(notices(), GetParam().notice ? QStringList({notice}) : QStringList());
    EXPECT_TRUE(application_->onTheUserInterfaceThread);
    // Exactly one request: the check makes no retry.
    ASSERT_EQ(server_.requests.size(), 1);
    EXPECT_EQ(server_.requestLine(0), "GET /orvantis/version.txt HTTP/1.1");
    EXPECT_EQ(server_.header(0, "User-Agent"), "Orvantis");
}

// AmongOtherText shows that any text with the name gets the notice;
// LongerNumberThatStartsWithTheRunningOne gives "Orvantis 1.05", which holds "1.0" and so gets
// none; NotFound gets none though its body names the application.
INSTANTIATE_TEST_SUITE_P(
    Replies, UpdateCheckReply,
    testing::Values(ReplyCase{"Newer", 200, "Orvantis 99.0", true},
                    ReplyCase{"Older", 200, "Orvantis 0.0", true},
                    ReplyCase{"AmongOtherText", 200, "<p>Latest:\n Orvantis (Linux) 99.0</p>", true},
                    ReplyCase{"Running", 200, "Orvantis %RUNNING%", false},
                    ReplyCase{"LongerNumberThatStartsWithTheRunningOne", 200, "Orvantis %RUNNING%5", false},
                    ReplyCase{"RunningVersionElsewhere", 200, "Orvantis 99.0\nsupported: %RUNNING%", false},
                    ReplyCase{"WithoutTheName", 200, "Version 99.0", false},
                    ReplyCase{"NameInOtherLetterCase", 200, "ORVANTIS 99.0", false},
                    ReplyCase{"Empty", 200, "", false},
                    ReplyCase{"NotFound", 404, "Orvantis 99.0 is not here", false}),
    [](const testing::TestParamInfo<ReplyCase>& info) { return info.param.name; });

TEST_F(UpdateCheck, NothingWhenTheSettingIsOff)
{
    PreferencesModule::checkForUpdate = false;
    server_.body = "Orvantis 99.0";
    startCheck();
    EXPECT_FALSE(checkRunning());
    // Gives a stray request 200 ms to reach the server before checking that none came.
    QTest::qWait(200);
    EXPECT_TRUE(server_.requests.isEmpty());
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(UpdateCheck, NothingWhenTheConnectionIsRefused)
{
    // Replaces the site set by the fixture with a port where nothing listens.
    overrideMakersWebSite(refusingSite());
    runCheck();
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(UpdateCheck, ASiteThatNeverAnswersDoesNotHoldTheApplication)
{
    server_.answer = LocalHttpServer::Answer::Silence;
    startCheck();
    // The request has arrived, so the check is now waiting for an answer that Silence never sends.
    ASSERT_TRUE(QTest::qWaitFor([this] { return server_.requests.size() == 1; }, 10000));
    EXPECT_TRUE(checkRunning());
    EXPECT_TRUE(notices().isEmpty());
    QElapsedTimer clock;
    clock.start();
    // Ending the application must not wait for the blocked check; more than 5 seconds fails the
    // test.
    application_.reset();
    EXPECT_LT(clock.elapsed(), 5000) << "the application waited for the site";
}

TEST_F(UpdateCheck, AnEndlessReplyIsReadOnlyAsFarAsTheBound)
{
    server_.answer = LocalHttpServer::Answer::Endless;
    // Ends in a blank so the repeated body reads "Orvantis 99.0 Orvantis 99.0 ...", naming the
    // application but never the running version.
    server_.body = "Orvantis 99.0 ";
    runCheck();
    EXPECT_EQ(notices(), QStringList({notice}));
    // The check stops reading and closes the connection itself, which the server counts in
    // closedByClient.
    EXPECT_TRUE(QTest::qWaitFor([this] { return server_.closedByClient == 1; }, 10000));
}

struct URLCase {
    const char* site;
    const char* name;
    const char* url;
};

// Blanks are removed anywhere in the name, not only at its ends, and an empty name leaves two
// slashes.
TEST(VersionFileURL, NameWithoutBlanksInLowerCaseUnderTheSite)
{
    const URLCase cases[] = {
        {"https://www.orvantis.example", "Orvantis", "https://www.orvantis.example/orvantis/version.txt"},
        {"http://127.0.0.1:8080", " My 3D  Viewer ", "http://127.0.0.1:8080/my3dviewer/version.txt"},
        {"http://h", "", "http://h//version.txt"},
    };
    for (const URLCase& c : cases)
        EXPECT_EQ(CheckForUpdateThread::versionFileURL(c.site, c.name), c.url) << c.name;
}

}  // namespace
