/*
 * Builds the menu bar once: each UntitledN appends a title, then appends items to that title by
 * looking it up by name. The Options switches get Checked callbacks that read the scene's state
 * each time they are asked, so their check marks follow the scene without any updating here. The
 * item names are the keys that App's menu handlers are bound to.
 */
#include "Menu.h"

#include "MainWindow.h"
#include "MenuModule.h"
#include "SceneModel.h"

namespace {
// These strings serve both as the titles' Name and as the keys Child() looks titles up by.
const QString fileMenu = QStringLiteral("File");
const QString editMenu = QStringLiteral("Edit");
const QString optionsMenu = QStringLiteral("Options");
const QString helpMenu = QStringLiteral("Help");
constexpr auto plain = MenuItem::Kind::Plain;

// The scene whose settings the Options items switch.
SceneModel& scene() { return MainWindow::instance()->scene(); }
}  // namespace

std::shared_ptr<Menu> Menu::instance()
{
    // A static local is built once, on first use, and kept until exit. Plain new is needed because
    // the constructor is private, out of make_shared's reach.
    static const std::shared_ptr<Menu> menu(new Menu);
    return menu;
}

Menu::Menu()
{
    // Each title must be appended before its items, since appendItem finds the title by name.
    Untitled1();
    Untitled2();
    Untitled3();
    Untitled4();
}

void Menu::Untitled1()
{
    appendTitle(fileMenu, MenuModule::FileText());
    // An empty shortcut such as "" is still set as an empty string; only a null pointer leaves
    // KeyboardShortcut untouched.
    appendItem(fileMenu, plain, QStringLiteral("FileOpenObject"), true, MenuModule::FileOpenObjectText(),
               "Cmd+O");
    appendItem(fileMenu, plain, QStringLiteral("FileRemoveObject"), true, MenuModule::FileRemoveObjectText(),
               "Cmd+R");
    // Separators are items whose text is "-".
    appendSeparator(fileMenu, QStringLiteral("FileSeparator"), true);
    appendItem(fileMenu, plain, QStringLiteral("FileOpenScene"), true, MenuModule::FileOpenSceneText(), "");
    appendItem(fileMenu, plain, QStringLiteral("FileSaveScene"), true, MenuModule::FileSaveSceneText(), "");
}

void Menu::Untitled2()
{
    appendTitle(editMenu, CommonMenuModule::EditText());
    appendItem(editMenu, plain, QStringLiteral("EditCut"), true, CommonMenuModule::EditCutText(), "Cmd+X");
    appendItem(editMenu, plain, QStringLiteral("EditCopy"), true, CommonMenuModule::EditCopyText(), "Cmd+C");
    appendItem(editMenu, plain, QStringLiteral("EditPaste"), true, CommonMenuModule::EditPasteText(),
               "Cmd+V");
    appendItem(editMenu, plain, QStringLiteral("EditClear"), true, CommonMenuModule::EditClearText(), "");
}

void Menu::Untitled3()
{
    appendTitle(optionsMenu, MenuModule::OptionsText());
    appendItem(optionsMenu, plain, QStringLiteral("OptionsWireframe"), true,
               MenuModule::OptionsWireframeText(), "Cmd+W");
    appendItem(optionsMenu, plain, QStringLiteral("OptionsFog"), true, MenuModule::OptionsFogText(), "Cmd+F");
    appendItem(optionsMenu, plain, QStringLiteral("OptionsBackFaces"), true,
               MenuModule::OptionsBackFacesText(), "Cmd+B");
    appendItem(optionsMenu, plain, QStringLiteral("OptionsReset"), true, MenuModule::OptionsResetText(),
               "Cmd+I");
    // The three switches show their state as a check mark.
    const std::shared_ptr<MenuItem> options = Child(optionsMenu);
    // Each callback calls scene() anew, so it reads whichever main window's scene exists when the
    // menu asks.
    options->Child(QStringLiteral("OptionsWireframe"))->Checked = [] { return scene().look().wireframe; };
    options->Child(QStringLiteral("OptionsFog"))->Checked = [] { return scene().look().fogVisible; };
    options->Child(QStringLiteral("OptionsBackFaces"))->Checked = [] { return scene().backFacesRendered(); };
}

void Menu::Untitled4()
{
    appendTitle(helpMenu, CommonMenuModule::HelpText());
    appendItem(helpMenu, plain, QStringLiteral("HelpWebsite"), true, CommonMenuModule::HelpWebsiteText(), "");
    appendItem(helpMenu, plain, QStringLiteral("HelpContact"), true, CommonMenuModule::HelpContactText(), "");
    appendItem(helpMenu, plain, QStringLiteral("HelpDocumentation"), true,
               CommonMenuModule::HelpDocumentationText(), "");
    appendItem(helpMenu, plain, QStringLiteral("HelpTranslate"), true, CommonMenuModule::HelpTranslateText(),
               "");
    // Unlike the File separator, this one is not auto-enabled.
    appendSeparator(helpMenu, QStringLiteral("HelpSeparator"), false);
    // The names AppleQuit, AppleAbout and ApplePreferences must equal the keys
    // App::addMenuHandlers binds.
    appendItem(helpMenu, MenuItem::Kind::Quit, QStringLiteral("AppleQuit"), true,
               CommonMenuModule::AppleQuitText(), "");
    appendItem(helpMenu, MenuItem::Kind::About, QStringLiteral("AppleAbout"), true,
               CommonMenuModule::AppleAboutText(), "");
    appendItem(helpMenu, MenuItem::Kind::Preferences, QStringLiteral("ApplePreferences"), true,
               CommonMenuModule::ApplePreferencesText(), "");
}

void Menu::appendTitle(const QString& name, const QString& text)
{
    auto title = std::make_shared<MenuItem>();
    title->Name = name;
    // Titles are not auto-enabled and carry no shortcut.
    title->AutoEnable = false;
    title->Text = text;
    title->KeyboardShortcut = QString();
    Append(title);
}

void Menu::appendItem(const QString& menuName, MenuItem::Kind kind, const QString& name, bool autoEnable,
                      const QString& text, const char* shortcut)
{
    // The kind is fixed at construction; the other fields are set afterwards.
    auto item = std::make_shared<MenuItem>(kind);
    item->Name = name;
    item->AutoEnable = autoEnable;
    item->Text = text;
    if (shortcut)
        item->KeyboardShortcut = QString::fromLatin1(shortcut);
    // Child must find a title appended earlier under menuName.
    Child(menuName)->Append(item);
}

void Menu::appendSeparator(const QString& menuName, const QString& name, bool autoEnable)
{
    // A null shortcut, so a separator's shortcut is never set.
    appendItem(menuName, plain, name, autoEnable, QStringLiteral("-"), nullptr);
}
