// The About window: its layout, its fade step by step (the timers' handlers
// called in turn, as the timers would), its link and its one instance.
#include "AboutWindow.h"
#include "Application.h"
#include "ApplicationExtras.h"
#include "QtPrinting.h"
#include "ScriptedServices.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The level last applied to a window, read back from its opacity (each level
// has an opacity of its own).
int levelOf(const QWidget& window) { return 255 - qRound(window.windowOpacity() * 255); }

class AboutWindowTest : public testing::Test {
protected:
    // Closes every About window and runs the deferred deletions, so the next test's instance()
    // call finds none and builds a new window.
    ~AboutWindowTest() override
    {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (qobject_cast<AboutWindow*>(window))
                window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Returns a reference, so the window must have a label with that object name.
    static QLabel& label(const AboutWindow& window, const char* name)
    {
        return *window.findChild<QLabel*>(QLatin1String(name));
    }
    // A QPointer, so a timer destroyed with its window reads as null.
    static QPointer<QTimer> timer(const AboutWindow& window, const char* name)
    {
        return window.findChild<QTimer*>(QLatin1String(name));
    }
    static int openAboutWindows()
    {
        int open = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            open += qobject_cast<AboutWindow*>(window) && window->isVisible();
        return open;
    }

    // Lets a test set the screen size the window is centred on, and read back the calls it makes,
    // such as ShowURL.
    ScriptedServices services_;
};

// Built hidden, fixed at 300 by 100 with no frame or title, with three centred labels, each 280
// wide, stacked 30 apart from y 10.
TEST_F(AboutWindowTest, APlainFixedBoxWithTheNameTheCreditAndTheSite)
{
    const AboutWindow& window = *AboutWindow::instance();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.size(), QSize(300, 100));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window.windowTitle(), "");

    const QLabel& name = label(window, "NameStaticText");
    EXPECT_EQ(name.text(), "Orvantis " + Application::applicationVersionText());
    EXPECT_TRUE(name.font().bold());
    EXPECT_EQ(name.geometry(), QRect(10, 10, 280, 20));

    const QLabel& developed = label(window, "DevelopedStaticText");
    EXPECT_EQ(developed.text(), AboutWindow::DevelopedStaticTextText());
    EXPECT_FALSE(developed.font().bold());
    EXPECT_EQ(developed.geometry(), QRect(10, 40, 280, 20));

    // The link is underlined in pure blue, and its text carries no trailing slash.
    const QLabel& url = label(window, "URLStaticText");
    EXPECT_EQ(url.text(), Application::makersWebSite());
    EXPECT_FALSE(url.text().endsWith('/'));
    EXPECT_TRUE(url.font().underline());
    EXPECT_EQ(url.palette().color(QPalette::WindowText), QColor(0, 0, 255));
    EXPECT_EQ(url.geometry(), QRect(10, 70, 280, 20));
    for (const QLabel* text : {&name, &developed, &url})
        EXPECT_EQ(text->alignment(), Qt::AlignCenter) << text->objectName().toStdString();
}

TEST_F(AboutWindowTest, TheBackdropIsReadOnceAndKept)
{
    // Two calls give pixmaps with the same cache key: the picture is read once and its data
    // shared.
    const QPixmap picture = AboutWindowMetalPicture();
    EXPECT_EQ(picture.size(), QSize(300, 100));
    EXPECT_EQ(AboutWindowMetalPicture().cacheKey(), picture.cacheKey());
    // Drawn behind the labels: the window's corner shows the picture's corner.
    AboutWindow& window = *AboutWindow::instance();
    EXPECT_EQ(window.grab().toImage().pixel(0, 0), picture.toImage().pixel(0, 0));
}

TEST(AboutWindowPicture, TheSharpBackdropCoversTheSameWindowAtTwiceThePixels)
{
    const QPixmap sharp(QStringLiteral(":/pictures/AboutWindowMetalPicture@2x.png"));
    EXPECT_EQ(sharp.size(), QSize(600, 200));
    EXPECT_EQ(sharp.devicePixelRatio(), 2.0);
    EXPECT_EQ(sharp.deviceIndependentSize(), QSizeF(300, 100));
}

TEST_F(AboutWindowTest, TheCreditLineIsLocalisedUnderItsKey)
{
    // isEmpty() answers false so the application consults this translator; translate() answers
    // only the credit line's context and key, and its empty string elsewhere leaves the other
    // texts as they are.
    class Translator : public QTranslator {
    public:
        bool isEmpty() const override { return false; }
        QString translate(const char* context, const char* source, const char*, int) const override
        {
            return QLatin1String(context) == "AboutWindow" &&
                           QLatin1String(source) == "AboutWindow.DevelopedStaticTextText"
                       ? QStringLiteral("Mit Sorgfalt gemacht")
                       : QString();
        }
    } translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(label(*AboutWindow::instance(), "DevelopedStaticText").text(), "Mit Sorgfalt gemacht");
    QCoreApplication::removeTranslator(&translator);
}

struct CentringCase {
    QSize screen;
    QPoint topLeft;
    friend void PrintTo(const CentringCase& c, std::ostream* out)
    {
        *out << c.screen.width() << "x" << c.screen.height();
    }
};

class AboutWindowCentring : public AboutWindowTest, public testing::WithParamInterface<CentringCase> {};

TEST_P(AboutWindowCentring, OnTheMainScreenInWholePixelsTruncatedTowardZero)
{
    services_.screenSize = GetParam().screen;
    EXPECT_EQ(AboutWindow::instance()->pos(), GetParam().topLeft);
}

// The top-left is half of screen minus window, truncated toward zero: 1024x768 gives (1024-300)/2
// = 362 and (768-100)/2 = 334; width 299 gives -0.5, so 0; 298 gives -1; 200x97 gives -50, and
// -1.5, so -1.
INSTANTIATE_TEST_SUITE_P(Screens, AboutWindowCentring,
                         testing::Values(CentringCase{{1024, 768}, {362, 334}},
                                         CentringCase{{1280, 1024}, {490, 462}},
                                         CentringCase{{299, 768}, {0, 334}},
                                         CentringCase{{298, 768}, {-1, 334}},
                                         CentringCase{{298, 99}, {-1, 0}},
                                         CentringCase{{200, 97}, {-50, -1}}));

TEST_F(AboutWindowTest, FadesInHoldsFiveSecondsFadesOutAndCloses)
{
    QPointer<AboutWindow> window = AboutWindow::instance();
    window->show();
    const QPointer<QTimer> fadeIn = timer(*window, "FadeInTimer");
    const QPointer<QTimer> hold = timer(*window, "AboutTimer");
    const QPointer<QTimer> fadeOut = timer(*window, "FadeOutTimer");
    // On show, only the repeating 50 ms fade-in runs; the 5 s hold and the 50 ms fade-out wait.
    EXPECT_TRUE(fadeIn->isActive());
    EXPECT_FALSE(fadeIn->isSingleShot());
    EXPECT_EQ(fadeIn->interval(), 50);
    EXPECT_FALSE(hold->isActive());
    EXPECT_EQ(hold->interval(), 5000);
    EXPECT_FALSE(fadeOut->isActive());
    EXPECT_EQ(fadeOut->interval(), 50);

    // Each tick starts from a level the fade never uses, so that a tick that
    // applies no level shows as none.
    constexpr int untouched = 128;
    // The first entry is the level the window shows with, 255, which levelOf reads as fully
    // transparent.
    std::vector<int> applied = {levelOf(*window)};
    // 128 is neither a fade-in level, all of which end in 5, nor a fade-out level, all of which
    // are multiples of 10.
    auto tick = [&](void (AboutWindow::*handler)()) {
        SetTransparencyMBS(window, untouched);
        (window->*handler)();
        if (levelOf(*window) != untouched)
            applied.push_back(levelOf(*window));
    };
    int fadeInTicks = 0;
    // Capped at 100 ticks, so a fade that never stops ends the loop and fails on the count instead
    // of hanging.
    for (; fadeIn->isActive() && fadeInTicks < 100; ++fadeInTicks)
        tick(&AboutWindow::FadeInTimer_Action);
    EXPECT_EQ(fadeInTicks, 27);
    EXPECT_EQ(window->timerCounter_, 0);
    EXPECT_TRUE(hold->isActive());
    EXPECT_TRUE(hold->isSingleShot());
    EXPECT_FALSE(fadeOut->isActive());

    // The hold's handler, run by hand as its timer would after 5 s, starts the repeating fade-out.
    tick(&AboutWindow::AboutTimer_Action);
    EXPECT_TRUE(fadeOut->isActive());
    EXPECT_FALSE(fadeOut->isSingleShot());

    int fadeOutTicks = 0;
    for (; fadeOut->isActive() && fadeOutTicks < 100; ++fadeOutTicks)
        tick(&AboutWindow::FadeOutTimer_Action);
    EXPECT_EQ(fadeOutTicks, 27);
    EXPECT_FALSE(window->isVisible());

    // Expected: 255 at show, then 255 down to 5 in steps of 10 while fading in, then 0 up to 250
    // while fading out, 26 levels each way.
    std::vector<int> expected = {255};
    for (int level = 255; level >= 5; level -= 10)
        expected.push_back(level);
    for (int level = 0; level <= 250; level += 10)
        expected.push_back(level);
    EXPECT_EQ(applied, expected);

    // Runs the pending deferred deletions; the closed window must be among them, so the QPointer
    // reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "a closed About window is gone";
}

TEST_F(AboutWindowTest, OneWindowWhileOpenWhoseFadeGoesOnANewOneAfterItClosed)
{
    AboutWindow* first = AboutWindow::instance();
    first->show();
    // Three ticks take the counter from 255 to 225, ten a tick.
    for (int i = 0; i < 3; ++i)
        first->FadeInTimer_Action();
    const QPoint placed = first->pos();
    // A new screen size shows whether a second instance() call centres the window again.
    services_.screenSize = {640, 480};

    AboutWindow* again = AboutWindow::instance();
    again->show();
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->timerCounter_, 225) << "the fade is not restarted";
    EXPECT_EQ(again->pos(), placed) << "nor the window centred again";
    EXPECT_EQ(openAboutWindows(), 1);

    // Once closed, instance() builds a new window with a fresh counter, centred on the 640x480
    // screen: (640-300)/2 = 170 and (480-100)/2 = 190.
    first->close();
    AboutWindow* next = AboutWindow::instance();
    EXPECT_NE(next, first);
    EXPECT_EQ(next->timerCounter_, 255);
    EXPECT_EQ(next->pos(), QPoint(170, 190));
}

TEST_F(AboutWindowTest, TheAddressShowsTheFingerAndAClickOpensTheSite)
{
    AboutWindow& window = *AboutWindow::instance();
    window.show();
    // One fade-in tick leaves the counter at 245, so the check after the click shows whether the
    // click touched the fade.
    window.FadeInTimer_Action();
    QLabel& url = label(window, "URLStaticText");

    // An enter event over the link gives the pointing hand; a leave event puts the arrow back.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QCoreApplication::sendEvent(&url, &enter);
    EXPECT_EQ(url.cursor().shape(), Qt::PointingHandCursor);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&url, &leave);
    EXPECT_EQ(url.cursor().shape(), Qt::ArrowCursor);

    // The click asks the services to show the site, recorded as one ShowURL call with the full
    // address.
    QTest::mouseClick(&url, Qt::LeftButton);
    EXPECT_EQ(services_.calls, QStringList({"ShowURL: " + Application::makersWebSite()}));
    EXPECT_EQ(window.timerCounter_, 245) << "the click leaves the fade as it was";
    EXPECT_TRUE(timer(window, "FadeInTimer")->isActive());
}

}  // namespace
