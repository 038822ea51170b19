/*
 * Defines each menu text function with MENU_TEXT. The macro pastes the first two arguments into
 * one string literal, module then a dot then the name, and passes it with the English default to
 * localised(). The generated function has the name given as the second argument and is declared in
 * the namespace that encloses the macro call, so the declarations in the header and these
 * definitions must use the same names.
 */
#include "MenuModule.h"

#include "Localised.h"

// The key is made from the module's and the function's names, so the two
// cannot drift apart.
#define MENU_TEXT(module, name, englishDefault)                                                              \
    QString name() { return localised(QStringLiteral(#module "." #name), QStringLiteral(englishDefault)); }

namespace MenuModule {

// For example, MENU_TEXT(MenuModule, FileText, "File") becomes QString FileText() returning
// localised("MenuModule.FileText", "File").
MENU_TEXT(MenuModule, FileText, "File")
MENU_TEXT(MenuModule, FileOpenObjectText, "Open a 3DMF file and add the object to the scene...")
MENU_TEXT(MenuModule, FileRemoveObjectText, "Remove the selected object from the scene")
MENU_TEXT(MenuModule, OptionsText, "Options")
MENU_TEXT(MenuModule, OptionsWireframeText, "Activate/Deactivate the wireframe rendering")
MENU_TEXT(MenuModule, OptionsFogText, "Activate/Deactivate the fog rendering")
MENU_TEXT(MenuModule, OptionsResetText, "Reset the camera to its initial location")
MENU_TEXT(MenuModule, OptionsBackFacesText, "Activate/Deactivate the back faces rendering")
MENU_TEXT(MenuModule, FileOpenSceneText, "Open a scene...")
MENU_TEXT(MenuModule, FileSaveSceneText, "Save the scene...")

}  // namespace MenuModule

namespace CommonMenuModule {

// The first argument is only pasted as text and is never checked against the namespace, so it is
// written as CommonMenuModule here to give the "CommonMenuModule.<name>" keys.
MENU_TEXT(CommonMenuModule, AppleAboutText, "About...")
MENU_TEXT(CommonMenuModule, ApplePreferencesText, "Preferences...")
MENU_TEXT(CommonMenuModule, AppleQuitText, "Quit")
MENU_TEXT(CommonMenuModule, EditClearText, "Clear")
MENU_TEXT(CommonMenuModule, EditCopyText, "Copy")
MENU_TEXT(CommonMenuModule, EditCutText, "Cut")
MENU_TEXT(CommonMenuModule, EditPasteText, "Paste")
MENU_TEXT(CommonMenuModule, EditText, "Edit")
MENU_TEXT(CommonMenuModule, HelpDocumentationText, "Read the documentation...")
MENU_TEXT(CommonMenuModule, HelpTranslateText, "Translate into another language...")
MENU_TEXT(CommonMenuModule, HelpText, "Help")
MENU_TEXT(CommonMenuModule, HelpWebsiteText, "Go to the website...")
MENU_TEXT(CommonMenuModule, HelpContactText, "Contact us...")

}  // namespace CommonMenuModule
