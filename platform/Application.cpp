/*
 * Holds the program's single application object. run() calls Event_Open, waits briefly for a
 * window to be exposed when documents are queued, hands the queued documents to Event_OpenDocument
 * one at a time, runs the event loop and finally calls Event_Close. Any exception from these
 * handlers or from a menu handler goes to reportCurrentException, which ends the run with status 1
 * unless Event_UnhandledException returns true. Menu items go to the handlers registered by name;
 * unregistered Edit items become key presses on the focused widget.
 */
#include "Application.h"

#include "ApplicationExtras.h"
#include "Numbers.h"
#include "QuitSignals.h"
#include "Services.h"
#include "Thread.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

namespace {

// Set by the constructor and cleared by the destructor, so instance() returns null outside that
// span.
Application* theApplication = nullptr;
// When this is empty, makersWebSite() falls back to the value fixed at build time.
std::optional<QString> makersWebSiteOverride;

// The standard Edit items act as their keys would on the focused control.
bool performEditItem(const QString& itemName)
{
    static const QHash<QString, QKeySequence> keys = {
        {QStringLiteral("EditCut"), QKeySequence(QKeySequence::Cut)},
        {QStringLiteral("EditCopy"), QKeySequence(QKeySequence::Copy)},
        {QStringLiteral("EditPaste"), QKeySequence(QKeySequence::Paste)},
        {QStringLiteral("EditClear"), QKeySequence(Qt::Key_Delete)},
    };
    const auto found = keys.constFind(itemName);
    QWidget* focus = QApplication::focusWidget();
    if (found == keys.constEnd() || !focus)
        return false;
    // Only the first key of the platform's standard sequence is sent, and only as a press,
    // synchronously.
    const QKeyCombination combination = (*found)[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QApplication::sendEvent(focus, &press);
    return true;
}

}  // namespace

Application::Application() : quitSignals_(std::make_unique<QuitSignals>())
{
    // A second object would take over the pointer, so only one may exist at a time.
    Q_ASSERT(!theApplication);
    theApplication = this;
    connect(quitSignals_.get(), &QuitSignals::requested, this, &Application::handleQuitRequest);
}

Application::~Application()
{
    // The program's threads end with it; none may outlive the application.
    qDeleteAll(findChildren<Thread*>(Qt::FindDirectChildrenOnly));
    theApplication = nullptr;
}

Application* Application::instance() { return theApplication; }

int Application::MajorVersion() { return ORVANTIS_VERSION_MAJOR; }

int Application::MinorVersion() { return ORVANTIS_VERSION_MINOR; }

QString Application::applicationVersionText()
{
    return Str(MajorVersion()) + QLatin1Char('.') + Str(MinorVersion());
}

void Application::displayMessage(const QString& message) { displayMessage(message, QString()); }

void Application::displayMessage(const QString& message, const QString& details)
{
    SetFrontmostMBS();
    Services::current().Beep();
    Services::current().MsgBox(message, details);
}

void Application::quitApplication() { Quit(); }

void Application::open3DMFDocument(const std::optional<FolderItem>& /*item*/) {}

QString Application::makersWebSite()
{
    return makersWebSiteOverride.value_or(QStringLiteral(ORVANTIS_WEBSITE));
}

void overrideMakersWebSite(const std::optional<QString>& site) { makersWebSiteOverride = site; }

bool Application::Event_HandleAppleEvent(const QString& eventClass, const QString& eventId)
{
    Q_UNUSED(eventClass);
    Q_UNUSED(eventId);
    return false;
}

bool Application::Event_UnhandledException(const RuntimeException* exception)
{
    Q_UNUSED(exception);
    return false;
}

// reportCurrentException is called inside the catch block because its bare `throw;` needs an
// active exception to rethrow.
template <typename Work> void Application::guarded(Work work)
{
    try {
        work();
    } catch (...) {
        reportCurrentException();
    }
}

int Application::run(const QStringList& documents)
{
    // Appending keeps any documents queued earlier through openDocument ahead of these.
    pendingDocuments_ += documents;
    guarded([this] { Event_Open(); });
    // Until this is set, openDocument only queues its path, so no document arrives before
    // Event_Open has run.
    opened_ = true;
    if (!pendingDocuments_.isEmpty())
        waitForAWindowOnScreen();
    deliverPendingDocuments();
    // Quit may have come already, while Event_Open or a document was handled.
    const int status = quitRequested_ ? exitStatus_ : QCoreApplication::exec();
    guarded([this] { Event_Close(); });
    return status;
}

void Application::Quit() { endRun(0); }

void Application::endRun(int status)
{
    // QCoreApplication::exit has no effect before exec() has started, so run() checks this flag
    // instead of entering the loop.
    quitRequested_ = true;
    exitStatus_ = status;
    QCoreApplication::exit(status);
}

void Application::AddMenuHandler(const QString& itemName, std::function<bool()> handler)
{
    // Registering the same name again replaces the earlier handler.
    menuHandlers_.insert(itemName, std::move(handler));
}

bool Application::HandleMenuItem(const QString& itemName)
{
    const auto found = menuHandlers_.constFind(itemName);
    if (found == menuHandlers_.constEnd())
        return performEditItem(itemName);
    // The handler is copied so that it stays valid even if it re-registers its own name while it
    // runs.
    const std::function<bool()> handler = *found;
    try {
        return handler();
    } catch (...) {
        reportCurrentException();
        // The item counts as handled once the failure has been reported.
        return true;
    }
}

void Application::openDocument(const QString& path)
{
    pendingDocuments_ << path;
    if (opened_)
        deliverPendingDocuments();
}

// The person sees the program before a document, which may take long to
// read, is opened: when a window is shown, until it is on the screen (a second
// at most, and not past a quit).
void Application::waitForAWindowOnScreen()
{
    auto shownWindows = [] {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        return std::count_if(windows.begin(), windows.end(), [](const QWindow* w) { return w->isVisible(); });
    };
    auto onScreen = [] {
        const QWindowList windows = QGuiApplication::topLevelWindows();
        return std::any_of(windows.begin(), windows.end(), [](const QWindow* w) { return w->isExposed(); });
    };
    QElapsedTimer clock;
    clock.start();
    // The wait stops when no window is visible, when one is exposed, when a quit is requested, or
    // after 1000 ms. Each pass waits at most 50 ms for events.
    while (shownWindows() > 0 && !onScreen() && !quitRequested_ && clock.elapsed() < 1000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

void Application::openHandedOver(const QStringList& documents)
{
    SetFrontmostMBS();
    for (const QString& path : documents)
        openDocument(path);
}

void Application::deliverPendingDocuments()
{
    // A document that arrives while one is handled (its question or message
    // box runs the event loop) waits for it: documents open one after another.
    if (delivering_)
        return;
    delivering_ = true;
    while (!pendingDocuments_.isEmpty()) {
        const std::optional<FolderItem> item = GetFolderItem(pendingDocuments_.takeFirst());
        // An exception from one document is reported, and the loop still goes on to the next
        // document.
        guarded([this, &item] { Event_OpenDocument(item); });
    }
    delivering_ = false;
}

void Application::handleQuitRequest()
{
    // A quit signal is passed on as the "aevt"/"quit" event; the handler here returns false and
    // does nothing with it.
    guarded([this] { Event_HandleAppleEvent(QStringLiteral("aevt"), QStringLiteral("quit")); });
}

void Application::reportCurrentException()
{
    bool handled = false;
    // An exception thrown by the handler itself counts as not handled.
    auto report = [this, &handled](const RuntimeException& exception) {
        try {
            handled = Event_UnhandledException(&exception);
        } catch (...) {
            handled = false;
        }
    };
    try {
        // Rethrows the current exception so that it can be sorted by type. std::exception texts
        // and unknown exceptions are wrapped as a RuntimeException with 0 and an empty list.
        throw;
    } catch (const RuntimeException& exception) {
        report(exception);
    } catch (const std::exception& exception) {
        report(RuntimeException(QString::fromLocal8Bit(exception.what()), 0, QStringList()));
    } catch (...) {
        report(RuntimeException(QString(), 0, QStringList()));
    }
    // An unhandled exception ends the run with exit status 1.
    if (!handled)
        endRun(1);
}
