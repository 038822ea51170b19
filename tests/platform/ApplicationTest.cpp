/*
 * Drives the Application class through its event hooks. RecordingApplication records each hook
 * call as a string, so a test can compare the whole sequence, and ThrowingObject throws from
 * inside Qt event delivery. The tests cover menu dispatch by name, the edit-menu fallback to the
 * focused field, how exceptions reach Event_UnhandledException, and the order of a run: Open,
 * queued and command-line documents, the quit event and Close. They also check that signals and
 * Qt's own quit become a quit event, and that a signal handler is installed only while an
 * Application exists.
 */
#include "Application.h"
#include "QtPrinting.h"
#include "ScriptedServices.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <stdexcept>

// Outside the unnamed namespace and not inlined, so that its name shows in
// the captured stack.
__attribute__((noinline)) void throwFromNamedFunction()
{
    // Both the message and the error number 42 are checked once the exception reaches the event.
    throw RuntimeException(QStringLiteral("out of cheese"), 42);
}

namespace {

// Records every event; quits when asked to.
class RecordingApplication : public Application {
public:
    QStringList events;
    // Holds a copy, so the test can inspect the exception after the handler has returned.
    std::optional<RuntimeException> lastException;
    // This is the hook's answer. With false, the run ends with status 1.
    bool handleExceptions = true;

    void Event_Open() override { events << "Open"; }
    void Event_Close() override { events << "Close"; }
    std::function<void()> onOpenDocument;

    void Event_OpenDocument(const std::optional<FolderItem>& item) override
    {
        // A call without an item is recorded as "none".
        events << "OpenDocument " + (item ? item->Name() : QStringLiteral("none"));
        if (onOpenDocument)
            onOpenDocument();
    }
    bool Event_HandleAppleEvent(const QString& eventClass, const QString& eventId) override
    {
        events << "AppleEvent " + eventClass + " " + eventId;
        // Quitting here makes any quit request end the run right after it is recorded.
        Quit();
        return true;
    }
    bool Event_UnhandledException(const RuntimeException* exception) override
    {
        events << "UnhandledException";
        // The pointer is dereferenced, so every call must carry an exception.
        lastException = *exception;
        return handleExceptions;
    }
};

// An object whose event handler throws what it is told to.
class ThrowingObject : public QObject {
public:
    std::function<void()> thrower;
    bool event(QEvent* event) override
    {
        // Only User events throw; every other event goes on to QObject's own handling.
        if (event->type() == QEvent::User)
            thrower();
        return QObject::event(event);
    }
};

TEST(ApplicationMenus, DispatchesByNameAndHandsBackTheAnswer)
{
    RecordingApplication app;
    int chosen = 0;
    app.AddMenuHandler("FileOpenObject", [&] {
        ++chosen;
        return true;
    });
    app.AddMenuHandler("OptionsFog", [] { return false; });
    EXPECT_TRUE(app.HandleMenuItem("FileOpenObject"));
    EXPECT_EQ(chosen, 1);
    EXPECT_FALSE(app.HandleMenuItem("OptionsFog"));
    EXPECT_FALSE(app.HandleMenuItem("NoSuchItem"));
    // Menu names are matched exactly, including letter case.
    EXPECT_FALSE(app.HandleMenuItem("fileopenobject"));
    EXPECT_EQ(chosen, 1);
    // Adding a second handler under the same name replaces the first, and its false is passed
    // back.
    app.AddMenuHandler("FileOpenObject", [] { return false; });
    EXPECT_FALSE(app.HandleMenuItem("FileOpenObject"));
}

TEST(ApplicationMenus, EditItemsWithoutHandlerActOnTheFocusedField)
{
    RecordingApplication app;
    QLineEdit field;
    field.setText("hello world");
    field.show();
    field.activateWindow();
    field.setFocus();
    // Lets the window activation and the focus change take effect; the ASSERT stops the test if
    // the field still has no focus.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), &field);
    // Selects " world" (six characters from index 5), so EditClear leaves "hello".
    field.setSelection(5, 6);
    EXPECT_TRUE(app.HandleMenuItem("EditClear"));
    EXPECT_EQ(field.text(), "hello");
    field.selectAll();
    EXPECT_TRUE(app.HandleMenuItem("EditCut"));
    EXPECT_EQ(field.text(), "");
    // Pastes back the "hello" that EditCut placed on the clipboard.
    EXPECT_TRUE(app.HandleMenuItem("EditPaste"));
    EXPECT_EQ(field.text(), "hello");
}

TEST(ApplicationExceptions, ThrownInAMenuHandlerReachTheEventWithWhereTheyWereThrown)
{
    RecordingApplication app;
    app.AddMenuHandler("Boom", [] {
        throwFromNamedFunction();
        return false;
    });
    // HandleMenuItem gives true even though the handler never returned a value.
    EXPECT_TRUE(app.HandleMenuItem("Boom"));
    ASSERT_TRUE(app.lastException);
    EXPECT_EQ(app.lastException->ErrorNumber(), 42);
    EXPECT_EQ(app.lastException->Message(), "out of cheese");
    ASSERT_FALSE(app.lastException->Stack().isEmpty());
    // The top frame is the throwing function, which is why that function is kept out of line.
    EXPECT_TRUE(app.lastException->Stack().first().startsWith("throwFromNamedFunction"))
        << app.lastException->Stack().join("\n").toStdString();
}

TEST(ApplicationExceptions, ForeignExceptionsAreWrapped)
{
    RecordingApplication app;
    app.AddMenuHandler("Std", [] {
        throw std::runtime_error("bad thing");
        // Unreachable, but it makes the lambda's return type bool.
        return true;
    });
    app.AddMenuHandler("Int", [] {
        throw 7;
        return true;
    });
    app.HandleMenuItem("Std");
    ASSERT_TRUE(app.lastException);
    // A foreign exception is wrapped with error number 0, the text of what(), and no stack. A
    // thrown int gives an empty message.
    EXPECT_EQ(app.lastException->ErrorNumber(), 0);
    EXPECT_EQ(app.lastException->Message(), "bad thing");
    EXPECT_TRUE(app.lastException->Stack().isEmpty());
    app.HandleMenuItem("Int");
    EXPECT_EQ(app.lastException->Message(), "");
    EXPECT_EQ(app.events, QStringList({"UnhandledException", "UnhandledException"}));
}

TEST(ApplicationExceptions, ThrownInAnEventHandlerAreReportedAndTheLoopGoesOn)
{
    RecordingApplication app;
    ThrowingObject object;
    object.thrower = [] { throw RuntimeException("from an event", 3); };
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    // Both events are posted before the quit timer, so both throw and are reported, and the loop
    // still ends normally with status 0.
    QTimer::singleShot(0, &app, [&app] { app.Quit(); });
    EXPECT_EQ(app.run({}), 0);
    EXPECT_EQ(app.events, QStringList({"Open", "UnhandledException", "UnhandledException", "Close"}));
    EXPECT_EQ(app.lastException->Message(), "from an event");
}

TEST(ApplicationExceptions, AnExceptionLeftUnhandledEndsTheRunWithStatusOne)
{
    RecordingApplication app;
    app.handleExceptions = false;
    ThrowingObject object;
    object.thrower = [] { throw std::logic_error("fatal"); };
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    // An unhandled exception ends the run with status 1, and Close is still recorded.
    EXPECT_EQ(app.run({}), 1);
    EXPECT_EQ(app.events, QStringList({"Open", "UnhandledException", "Close"}));
}

TEST(ApplicationRun, DocumentsArriveAfterOpenInOrder)
{
    RecordingApplication app;
    // Queued before the run, this document opens right after Open, ahead of the command-line ones.
    // A relative argument is reported under the name it was given.
    app.openDocument("/tmp/early.3dmf");
    QTimer::singleShot(0, &app, [&app] {
        app.openDocument("/tmp/late.scene");
        app.handleQuitRequest();
    });
    app.run({"/tmp/first.3dmf", "relative.txt"});
    EXPECT_EQ(app.events, QStringList({"Open", "OpenDocument early.3dmf", "OpenDocument first.3dmf",
                                       "OpenDocument relative.txt", "OpenDocument late.scene",
                                       "AppleEvent aevt quit", "Close"}));
}

TEST(ApplicationRun, ADocumentArrivingWhileOneIsHandledOpensAfterIt)
{
    RecordingApplication app;
    ScriptedServices services;
    int handled = 0;
    // The first document's handler runs the event loop (as its question
    // does), and a later launch hands two more documents over meanwhile.
    app.onOpenDocument = [&] {
        if (++handled == 1)
            app.openHandedOver({"/tmp/second.3dmf", "/tmp/third.scene"});
        app.events << "done";
    };
    QTimer::singleShot(0, &app, [&app] { app.handleQuitRequest(); });
    app.run({"/tmp/first.3dmf"});
    EXPECT_EQ(app.events, QStringList({"Open", "OpenDocument first.3dmf", "done", "OpenDocument second.3dmf", "done",
                                       "OpenDocument third.scene", "done", "AppleEvent aevt quit", "Close"}));
    // The handover brings the program to the front exactly once.
    EXPECT_EQ(services.calls, QStringList({"BringToFront"}));
}

class QuitRequest : public testing::TestWithParam<int> {};

TEST_P(QuitRequest, SignalBecomesTheQuitAppleEvent)
{
    RecordingApplication app;
    const int signal = GetParam();
    QTimer::singleShot(0, &app, [signal] { std::raise(signal); });
    // Should the signal go astray, end the run anyway so that the test fails instead of hanging.
    QTimer::singleShot(10000, &app, [&app] { app.Quit(); });
    app.run({});
    EXPECT_EQ(app.events, QStringList({"Open", "AppleEvent aevt quit", "Close"}));
}

// Each of SIGTERM, SIGINT and SIGHUP runs as its own instance.
INSTANTIATE_TEST_SUITE_P(Signals, QuitRequest, testing::Values(SIGTERM, SIGINT, SIGHUP));

TEST(ApplicationRun, QtsOwnQuitRequestBecomesTheQuitAppleEvent)
{
    RecordingApplication app;
    QTimer::singleShot(0, &app, [] { QCoreApplication::quit(); });
    QTimer::singleShot(10000, &app, [&app] { app.Quit(); });
    app.run({});
    EXPECT_EQ(app.events, QStringList({"Open", "AppleEvent aevt quit", "Close"}));
}

TEST(ApplicationRun, WithoutAnApplicationASignalTakesItsUsualCourse)
{
    struct sigaction current = {};
    {
        RecordingApplication app;
        // A null new action only reads the current handler. While an Application exists, SIGTERM
        // has a handler of its own; after the Application is destroyed it is back to the default.
        sigaction(SIGTERM, nullptr, &current);
        EXPECT_NE(current.sa_handler, SIG_DFL);
    }
    sigaction(SIGTERM, nullptr, &current);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
}

}  // namespace
