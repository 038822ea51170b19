#pragma once

#include "FolderItem.h"
#include "MenuBar.h"
#include "RuntimeException.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QuitSignals;

// The application object: the program's events, its menu handlers bound by item
// name, its menu bar, and the event loop that raises the events. The program's
// own application class derives from it and overrides the events. A QtApplication
// must exist first; there is at most one Application at a time.
//
// The events, all on the user-interface thread:
//  - Event_Open: once, when the event loop starts;
//  - Event_OpenDocument: a document handed over by the desktop (named on the
//    command line, or a file-open request of the system), always after Event_Open;
//  - Event_HandleAppleEvent: a request of the system; a quit request (SIGTERM,
//    SIGINT, SIGHUP, the session manager's or the system's quit) arrives as
//    class "aevt", id "quit";
//  - Event_UnhandledException: an exception that escaped an event or menu
//    handler; returning false ends the run with status 1;
//  - Event_Close: once, after Quit, as the event loop ends.
class Application : public QObject {
    Q_OBJECT
public:
    Application();
    ~Application() override;

    // The application object; none before it is made.
    static Application* instance();

    static int MajorVersion();
    static int MinorVersion();
    // The maker's web site, scheme and host with no closing "/": the build's
    // setting, or what overrideMakersWebSite put in its place.
    static QString makersWebSite();

    virtual void Event_Open() {}
    virtual void Event_Close() {}
    virtual void Event_OpenDocument(const std::optional<FolderItem>& item) { Q_UNUSED(item); }
    virtual bool Event_HandleAppleEvent(const QString& eventClass, const QString& eventId);
    virtual bool Event_UnhandledException(const RuntimeException* exception);

    // Raises Event_Open, then hands over `documents` (paths), once a window that
    // Event_Open showed is on the screen; then runs the event loop until Quit
    // (if Quit has not come yet); then raises Event_Close. Gives the exit status.
    int run(const QStringList& documents);
    // Ends the event loop (every nested one too).
    void Quit();

    // Binds the item named `itemName` to `handler`, which answers whether it
    // handled the command. A later binding of the same name replaces the earlier.
    void AddMenuHandler(const QString& itemName, std::function<bool()> handler);
    // Runs the handler bound to `itemName`. Without one, the standard Edit items
    // ("EditCut", "EditCopy", "EditPaste", "EditClear") act on the focused text
    // field and every other item does nothing. An exception from the handler is
    // reported as unhandled. Answers whether the command was handled.
    bool HandleMenuItem(const QString& itemName);

    // What the windows ask of the program, which its application class does:
    // Brings the application to the front, beeps and shows the message in a
    // modal box. May be called from any thread.
    virtual void displayMessage(const QString& message);
    // The same with `details` under the message (which file, and why).
    virtual void displayMessage(const QString& message, const QString& details);
    // Ends the application; here, the event loop ends.
    virtual void quitApplication();
    // Adds the 3DMF file as a new object of the scene; here, nothing.
    virtual void open3DMFDocument(const std::optional<FolderItem>& item);

    // The major and the minor version with a full stop between them ("1.0").
    static QString applicationVersionText();

    // The menu bar; none until one is set.
    std::shared_ptr<MenuBar> menuBar() const { return menuBar_; }
    void setMenuBar(std::shared_ptr<MenuBar> bar) { menuBar_ = std::move(bar); }

    // Entry points of the platform. A document to open: held until Event_Open
    // has run, and until the document before it has been handled.
    void openDocument(const QString& path);
    // Documents that a later launch handed over (SingleInstance): the
    // application comes to the front, then opens each as a document.
    void openHandedOver(const QStringList& documents);
    // A quit request of the system or the session: Event_HandleAppleEvent("aevt", "quit").
    void handleQuitRequest();
    // Called inside a catch block: reports the exception being handled.
    void reportCurrentException();

private:
    template <typename Work> void guarded(Work work);
    void waitForAWindowOnScreen();
    void deliverPendingDocuments();
    void endRun(int status);

    QHash<QString, std::function<bool()>> menuHandlers_;
    std::shared_ptr<MenuBar> menuBar_;
    std::unique_ptr<QuitSignals> quitSignals_;
    QStringList pendingDocuments_;
    bool opened_ = false;
    bool delivering_ = false;
    bool quitRequested_ = false;
    int exitStatus_ = 0;
};

// Puts another web site in place of the build's (for tests); none goes back to it.
void overrideMakersWebSite(const std::optional<QString>& site);
