/*
 * A frameless 300 x 100 About box that fades in, holds for a while, fades out and then deletes
 * itself, with at most one tracked at a time through a guarded pointer. The constructor creates
 * every label and timer with an object name, and the handlers look them up again by that name. The
 * three timers form a chain: FadeInTimer ticks and lowers timerCounter_, then starts the one-shot
 * AboutTimer, which starts the repeating FadeOutTimer. FadeOutTimer raises the counter past 255
 * and closes the window, and closeEvent forgets the window and schedules its deletion.
 */
#include "AboutWindow.h"

#include "Application.h"
#include "ApplicationExtras.h"
#include "Localised.h"
#include "Services.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

// A QPointer turns null on its own once the window is destroyed, so instance() can never hand out
// a deleted window.
QPointer<AboutWindow> openWindow;

// The fade's steps, and how long the window stays between the fades.
constexpr int fadePeriod = 50;
// Milliseconds between the end of the fade-in and the start of the fade-out.
constexpr int holdPeriod = 5000;
// With 50 ms ticks, each fade applies 26 levels (255, 245 … 5 going in; 0, 10 … 250 going out) and
// ends on the 27th tick, about 1.35 s.
constexpr int fadeStep = 10;

// The fixed geometry of x 10 and width 280 centres every label in the 300-wide window. Plain text
// keeps the version and address from being read as rich text.
QLabel* makeLabel(QWidget* parent, const char* name, int top, int pixelSize, const QColor& color)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(10, top, 280, 20);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

// The timer is repeating by default and is not started here; callers choose when to start it and
// whether it is single-shot.
QTimer* makeTimer(QObject* parent, const char* name, int period)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(period);
    return timer;
}

}  // namespace

// The new window is not shown; the caller shows it.
AboutWindow* AboutWindow::instance()
{
    if (!openWindow)
        openWindow = new AboutWindow;
    return openWindow;
}

// The backdrop comes from the cached picture, so reopening the box does not load it again.
AboutWindow::AboutWindow() : backdrop_(AboutWindowMetalPicture())
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setFixedSize(300, 100);

    QLabel* name = makeLabel(this, "NameStaticText", 10, 12, Qt::black);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    // This finds the label by its object name, so it must run after makeLabel has created
    // "NameStaticText".
    NameStaticText_Open();

    makeLabel(this, "DevelopedStaticText", 40, 12, Qt::black)->setText(DevelopedStaticTextText());

    QLabel* url = makeLabel(this, "URLStaticText", 70, 10, QColor(0, 0, 255));
    QFont underlined = url->font();
    underlined.setUnderline(true);
    url->setFont(underlined);
    url->setText(Application::makersWebSite());
    // The filter routes the label's Enter, Leave and press events to the URLStaticText_ handlers.
    url->installEventFilter(this);

    QTimer* fadeIn = makeTimer(this, "FadeInTimer", fadePeriod);
    QTimer* hold = makeTimer(this, "AboutTimer", holdPeriod);
    QTimer* fadeOut = makeTimer(this, "FadeOutTimer", fadePeriod);
    connect(fadeIn, &QTimer::timeout, this, &AboutWindow::FadeInTimer_Action);
    connect(hold, &QTimer::timeout, this, &AboutWindow::AboutTimer_Action);
    connect(fadeOut, &QTimer::timeout, this, &AboutWindow::FadeOutTimer_Action);
    // Only the fade-in starts now; it starts the hold, and the hold starts the fade-out.
    fadeIn->start();

    // A timer first fires from the event loop, so the level of 255 set here is in place before the
    // first fade-in tick.
    Event_Open();
}

QString AboutWindow::DevelopedStaticTextText()
{
    return localised(QStringLiteral("AboutWindow.DevelopedStaticTextText"),
                     QStringLiteral("Made with care by the Orvantis developers"));
}

void AboutWindow::NameStaticText_Open()
{
    label("NameStaticText")->setText(ApplicationNameMBS() + QLatin1Char(' ') + Application::applicationVersionText());
}

void AboutWindow::URLStaticText_MouseEnter() { label("URLStaticText")->setCursor(Qt::PointingHandCursor); }

void AboutWindow::URLStaticText_MouseExit() { label("URLStaticText")->setCursor(Qt::ArrowCursor); }

// The click position is ignored. Returning true makes the event filter consume the press, so the
// label never sees it.
bool AboutWindow::URLStaticText_MouseDown(int X, int Y)
{
    Q_UNUSED(X);
    Q_UNUSED(Y);
    Services::current().ShowURL(Application::makersWebSite());
    return true;
}

void AboutWindow::Event_Open()
{
    // Integer halves, truncated toward zero: a screen narrower than the window
    // puts it at a negative place.
    const QSize screen = Services::current().mainScreenSize();
    // For example, a 1920 x 1080 screen puts the window at (810, 490).
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
    timerCounter_ = 255;
    SetTransparencyMBS(this, timerCounter_);
}

void AboutWindow::FadeInTimer_Action()
{
    // Trace: the ticks apply 255, 245 … 5, the counter then reaches -5, and the next tick ends the
    // fade-in.
    if (timerCounter_ >= 0) {
        SetTransparencyMBS(this, timerCounter_);
        timerCounter_ -= fadeStep;
        return;
    }
    timer("FadeInTimer")->stop();
    // The counter restarts at 0 so that the fade-out climbs from 0.
    timerCounter_ = 0;
    QTimer* hold = timer("AboutTimer");
    // Single-shot, so the hold fires once and starts the fade-out once.
    hold->setSingleShot(true);
    hold->start();
}

void AboutWindow::AboutTimer_Action()
{
    QTimer* fadeOut = timer("FadeOutTimer");
    fadeOut->setSingleShot(false);
    fadeOut->start();
}

void AboutWindow::FadeOutTimer_Action()
{
    // Trace: the ticks apply 0, 10 … 250, the counter then reaches 260, and the next tick stops
    // the timer and closes the window.
    if (timerCounter_ <= 255) {
        SetTransparencyMBS(this, timerCounter_);
        timerCounter_ += fadeStep;
        return;
    }
    timer("FadeOutTimer")->stop();
    // Closing runs closeEvent, which deletes the window.
    close();
}

void AboutWindow::paintEvent(QPaintEvent* event)
{
    Q_UNUSED(event);
    // The backdrop is drawn unscaled at the top left, and the child labels paint over it.
    QPainter(this).drawPixmap(0, 0, backdrop_);
}

void AboutWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // The pointer is cleared only when it still refers to this window.
    if (openWindow == this)
        openWindow = nullptr;
    // Deferred deletion, because the window must not be destroyed inside its own event handler.
    deleteLater();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only the address label is intercepted; every other object and event goes to the base filter.
    if (watched->objectName() == QLatin1String("URLStaticText")) {
        switch (event->type()) {
        case QEvent::Enter:
            URLStaticText_MouseEnter();
            break;
        case QEvent::Leave:
            URLStaticText_MouseExit();
            break;
        case QEvent::MouseButtonPress: {
            // position() is in the label's own coordinates.
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            return URLStaticText_MouseDown(at.x(), at.y());
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// findChild searches all descendants and gives null when no QLabel has that name; label() and
// timer() rely on the names set in the constructor.
QLabel* AboutWindow::label(const char* name) const { return findChild<QLabel*>(QLatin1String(name)); }

QTimer* AboutWindow::timer(const char* name) const { return findChild<QTimer*>(QLatin1String(name)); }

QPixmap AboutWindowMetalPicture()
{
    // Screens of two device pixels a point or more get the picture drawn at
    // twice the size, whose own pixel ratio keeps it 300 x 100 in the window.
    static QPixmap kept;
    // A failed load leaves the picture null, so the next call tries again.
    if (kept.isNull())
        kept.load(qApp->devicePixelRatio() > 1.0 ? QStringLiteral(":/pictures/AboutWindowMetalPicture@2x.png")
                                                 : QStringLiteral(":/pictures/AboutWindowMetalPicture.png"));
    return kept;
}
