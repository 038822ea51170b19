#pragma once

#include "Application.h"

#include <QString>

#include <optional>

// The application object: the program's events, its menu commands, and the
// functions every part of the program reaches through App::instance().
class App : public Application {
public:
    // The one application object; none before start-up has made it.
    static App* instance();

    // Loads the preferences, starts the check for a newer version when the
    // setting asks for it, then shows the main window.
    void Event_Open() override;
    // Writes the preferences.
    void Event_Close() override;
    // Shows the main window, then opens a name ending ".3DMF" or ".3dmf" as a 3DMF
    // object of the scene and one ending ".scene" as the scene; reports anything else.
    void Event_OpenDocument(const std::optional<FolderItem>& item) override;
    // The quit event (class "aevt", id "quit") quits; every other event is declined.
    bool Event_HandleAppleEvent(const QString& eventClass, const QString& eventId) override;
    // Shows the exception's report; the program goes on.
    bool Event_UnhandledException(const RuntimeException* exception) override;

    // Binds the menu items to their handlers.
    void addMenuHandlers();
    // The menu commands, each named after its item; each answers true, handled.
    bool HelpDocumentation_Action();
    bool FileOpenObject_Action();
    bool AppleAbout_Action();
    bool OptionsFog_Action();
    bool OptionsWireframe_Action();
    bool ApplePreferences_Action();
    bool OptionsReset_Action();
    bool FileRemoveObject_Action();
    bool HelpTranslate_Action();
    bool AppleQuit_Action();
    bool OptionsBackFaces_Action();
    bool FileOpenScene_Action();
    bool FileSaveScene_Action();
    bool HelpContact_Action();
    bool HelpWebsite_Action();

    // Ends the application through the closing of the main window.
    void quitApplication() override;
    // Adds the 3DMF file as a new object of the scene.
    void open3DMFDocument(const std::optional<FolderItem>& item) override;
    // Replaces the scene with the one of the scene document.
    virtual void openSceneDocument(const std::optional<FolderItem>& item);
    // Writes the scene into the file, replacing it whole; tells the person when
    // it could not be written, the file then being as it was.
    void saveSceneDocument(FolderItem file);

    // The localisable messages.
    static QString UnknownExtensionMessage();
    static QString FileNotExistMessage();
    static QString UntitledSceneMessage();
    static QString ObjectNotCreatedMessage();
    static QString AutomaticallyMoveMessage();
    static QString SceneNotCreatedMessage();
    static QString YesMessage();
    static QString NoMessage();
    static QString SceneNotSavedMessage();
    static QString MoreObjectsNotLoadedMessage();
    static QString SceneValueNotValidMessage();
    static QString NotSceneDocumentMessage();

private:
    void showMainWindow();
};
