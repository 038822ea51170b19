/*
 * App's answers to the program's events and its localised messages. Opening loads the preferences
 * and shows the main window, closing saves the preferences, and documents are dispatched by name
 * or content. Each message is looked up by an "App." key, with an English fallback.
 */
#include "App.h"

#include "CheckForUpdateModule.h"
#include "FileTypes.h"
#include "Localised.h"
#include "MainWindow.h"
#include "Numbers.h"
#include "PreferencesModule.h"

// dynamic_cast gives null when the application object is not an App.
App* App::instance() { return dynamic_cast<App*>(Application::instance()); }

void App::Event_Open()
{
    // A failure is only reported, and start-up goes on; the preferences load before the update
    // check, which reads its setting from them.
    if (const std::optional<QString> failure = PreferencesModule::loadPreferences())
        displayMessage(*failure);
    CheckForUpdateModule::checkForUpdate();
    showMainWindow();
}

void App::Event_Close()
{
    if (const std::optional<QString> failure = PreferencesModule::savePreferences())
        displayMessage(*failure);
}

void App::Event_OpenDocument(const std::optional<FolderItem>& item)
{
    showMainWindow();
    // An absent item is reported with an empty name.
    if (!item || !item->Exists()) {
        displayMessage(FileNotExistMessage(), item ? item->Name() : QString());
        return;
    }
    // The name tests are case-sensitive. "model.3Dmf" and "x.SCENE" match no test, so the first
    // goes to the content check and the second is reported as unknown unless its content starts as
    // 3DMF.
    if (item->Name().endsWith(QLatin1String(".3DMF")) || item->Name().endsWith(QLatin1String(".3dmf")))
        open3DMFDocument(item);
    else if (item->Name().endsWith(QLatin1String(".scene")))
        openSceneDocument(item);
    else if (FileTypes::beginsAs3DMF(item->AbsolutePath()))
        open3DMFDocument(item);
    else
        displayMessage(UnknownExtensionMessage(), item->Name());
}

bool App::Event_HandleAppleEvent(const QString& eventClass, const QString& eventId)
{
    // Both the class and the id must match; anything else answers false.
    if (eventClass != QLatin1String("aevt") || eventId != QLatin1String("quit"))
        return false;
    quitApplication();
    return true;
}

bool App::Event_UnhandledException(const RuntimeException* exception)
{
    QString report = QStringLiteral("Unhandled exception");
    // A null exception gives only the heading. Otherwise the report adds the number, the message
    // when it is not empty, and at most four stack frames: six frames show the first four, the
    // first after "Stack: " and the rest after "- ".
    if (exception) {
        report += QStringLiteral("\nNumber: ") + Str(exception->ErrorNumber());
        if (!exception->Message().isEmpty())
            report += QStringLiteral("\nMessage: ") + exception->Message();
        const QStringList& frames = exception->Stack();
        for (qsizetype i = 0; i < std::min<qsizetype>(frames.size(), 4); ++i)
            report += (i == 0 ? QStringLiteral("\nStack: ") : QStringLiteral("\n- ")) + frames[i];
    }
    displayMessage(report);
    return true;
}

void App::quitApplication()
{
    // The main window's closing quits.
    MainWindow::instance()->close();
}

void App::showMainWindow() { MainWindow::instance()->show(); }

QString App::UnknownExtensionMessage()
{
    return localised(QStringLiteral("App.UnknownExtensionMessage"),
                     QStringLiteral("The extension of the file is unknown."));
}

QString App::FileNotExistMessage()
{
    return localised(QStringLiteral("App.FileNotExistMessage"), QStringLiteral("The file does not exist."));
}

QString App::UntitledSceneMessage()
{
    return localised(QStringLiteral("App.UntitledSceneMessage"), QStringLiteral("Untitled.scene"));
}

QString App::ObjectNotCreatedMessage()
{
    return localised(QStringLiteral("App.ObjectNotCreatedMessage"),
                     QStringLiteral("The 3D object could not be created."));
}

QString App::AutomaticallyMoveMessage()
{
    // The question builder in AppDocuments replaces the first "%FILENAME%" with the file's name.
    return localised(QStringLiteral("App.AutomaticallyMoveMessage"),
                     QStringLiteral("Do you want to automatically move the camera in order to see the "
                                    "\"%FILENAME%\" object you've added to the scene? (So you won't have to "
                                    "move it manually to find it in the scene...)"));
}

QString App::SceneNotCreatedMessage()
{
    return localised(QStringLiteral("App.SceneNotCreatedMessage"),
                     QStringLiteral("The scene could not be created."));
}

QString App::YesMessage() { return localised(QStringLiteral("App.YesMessage"), QStringLiteral("Yes")); }

QString App::NoMessage() { return localised(QStringLiteral("App.NoMessage"), QStringLiteral("No")); }
