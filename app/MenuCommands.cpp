// The menu commands of App, bound to the menu items by name. Each looks the
// main window and its controls up afresh, and each answers that it handled
// the command.
#include "App.h"

#include "AboutWindow.h"
#include "FileTypes.h"
#include "MainWindow.h"
#include "PreferencesWindow.h"
#include "Rb3DSpace.h"
#include "Services.h"

namespace {

// The main window is looked up on every call rather than kept.
Rb3DSpace* mainView() { return MainWindow::instance()->view(); }

// Opens the maker's web site, or one of its pages, in the browser.
bool showWebPage(const char* path)
{
    // The path is appended to the site's address as given, so "" opens the site itself and
    // "/contacts.php" one of its pages.
    Services::current().ShowURL(Application::makersWebSite() + QLatin1String(path));
    return true;
}

}  // namespace

void App::addMenuHandlers()
{
    // Each name must equal a Menu item's Name; a name with no item binds a handler that is never
    // reached.
    const std::pair<const char*, bool (App::*)()> bindings[] = {
        {"HelpDocumentation", &App::HelpDocumentation_Action},
        {"FileOpenObject", &App::FileOpenObject_Action},
        {"AppleAbout", &App::AppleAbout_Action},
        {"OptionsFog", &App::OptionsFog_Action},
        {"OptionsWireframe", &App::OptionsWireframe_Action},
        {"ApplePreferences", &App::ApplePreferences_Action},
        {"OptionsReset", &App::OptionsReset_Action},
        {"FileRemoveObject", &App::FileRemoveObject_Action},
        {"HelpTranslate", &App::HelpTranslate_Action},
        {"AppleQuit", &App::AppleQuit_Action},
        {"OptionsBackFaces", &App::OptionsBackFaces_Action},
        {"FileOpenScene", &App::FileOpenScene_Action},
        {"FileSaveScene", &App::FileSaveScene_Action},
        {"HelpContact", &App::HelpContact_Action},
        {"HelpWebsite", &App::HelpWebsite_Action},
    };
    for (const auto& [name, handler] : bindings)
        AddMenuHandler(QString::fromLatin1(name), [this, handler = handler] { return (this->*handler)(); });
}

bool App::FileOpenObject_Action()
{
    // The optional from the open dialog goes straight to open3DMFDocument, which deals with an
    // absent item.
    open3DMFDocument(Services::current().GetOpenFolderItem(QString(*FileTypes::Type3DMFDocument())));
    return true;
}

bool App::FileRemoveObject_Action()
{
    // Removal goes through the main window's remove button handler.
    MainWindow::instance()->RemoveBevelButton_Action();
    return true;
}

bool App::FileOpenScene_Action()
{
    openSceneDocument(
        Services::current().GetOpenFolderItem(QString(*FileTypes::TypeOrvantisSceneDocument())));
    return true;
}

bool App::FileSaveScene_Action()
{
    const std::optional<FolderItem> file = Services::current().GetSaveFolderItem(
        QString(*FileTypes::TypeOrvantisSceneDocument()), UntitledSceneMessage());
    // An absent file writes nothing.
    if (file)
        saveSceneDocument(*file);
    return true;
}

bool App::OptionsWireframe_Action()
{
    // The setting is read and then flipped, and Update redraws the view with it.
    mainView()->SetWireframe(!mainView()->Wireframe());
    mainView()->Update();
    return true;
}

bool App::OptionsFog_Action()
{
    mainView()->SetFogVisible(!mainView()->FogVisible());
    mainView()->Update();
    return true;
}

// Every object takes the new setting, and so do those added later.
bool App::OptionsBackFaces_Action()
{
    SceneModel& scene = MainWindow::instance()->scene();
    scene.setBackFacesRendered(!scene.backFacesRendered());
    mainView()->Update();
    return true;
}

bool App::OptionsReset_Action()
{
    // The properties are refreshed after the reset so that they show the new camera, and the view
    // is redrawn last.
    MainWindow::instance()->scene().resetCamera();
    MainWindow::instance()->updateProperties();
    mainView()->Update();
    return true;
}

bool App::AppleAbout_Action()
{
    // instance() reuses an open window, so a second About brings the fading box forward without
    // restarting its fade.
    AboutWindow* about = AboutWindow::instance();
    about->show();
    about->raise();
    return true;
}

bool App::ApplePreferences_Action()
{
    PreferencesWindow* preferences = PreferencesWindow::instance();
    // The preferences window is shown modal to the main window.
    Services::current().runModal(preferences, MainWindow::instance());
    return true;
}

bool App::AppleQuit_Action()
{
    // Quitting goes through closing the main window.
    quitApplication();
    return true;
}

bool App::HelpWebsite_Action() { return showWebPage(""); }

// Each Help page is a path under the maker's site.
bool App::HelpContact_Action() { return showWebPage("/contacts.php"); }

bool App::HelpDocumentation_Action() { return showWebPage("/contents.php"); }

bool App::HelpTranslate_Action() { return showWebPage("/translate.php"); }
