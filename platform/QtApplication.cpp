/*
 * Wraps QApplication so that every event delivery passes through notify, which reports escaping
 * exceptions, and event, which routes quit and file-open requests to the Application.
 */
#include "QtApplication.h"

#include "Application.h"
#include "ApplicationExtras.h"

#include <QFileOpenEvent>

QtApplication::QtApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(ApplicationNameMBS());
    setQuitOnLastWindowClosed(false);
}

bool QtApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        Application* app = Application::instance();
        // With no Application yet there is nobody to report to, so the exception continues as Qt
        // would have it.
        if (!app)
            throw;
        app->reportCurrentException();
        // True marks the event as handled, so Qt does not deliver it again.
        return true;
    }
}

bool QtApplication::event(QEvent* event)
{
    Application* app = Application::instance();
    if (app && event->type() == QEvent::Quit) {
        app->handleQuitRequest();
        return true;
    }
    if (app && event->type() == QEvent::FileOpen) {
        app->openDocument(static_cast<QFileOpenEvent*>(event)->file());
        return true;
    }
    return QApplication::event(event);
}
