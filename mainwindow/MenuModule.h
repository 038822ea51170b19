#pragma once

#include <QString>

// The localisable texts of the menus, each looked up afresh at every call under
// "MenuModule.<name>" or "CommonMenuModule.<name>", with its English default.

// The program's own menus and items.
namespace MenuModule {

QString FileText();
QString FileOpenObjectText();
QString FileRemoveObjectText();
QString OptionsText();
QString OptionsWireframeText();
QString OptionsFogText();
QString OptionsResetText();
QString OptionsBackFacesText();
QString FileOpenSceneText();
QString FileSaveSceneText();

}  // namespace MenuModule

// The standard menus and items: Edit, Help and the application menu's.
namespace CommonMenuModule {

QString AppleAboutText();
QString ApplePreferencesText();
QString AppleQuitText();
QString EditClearText();
QString EditCopyText();
QString EditCutText();
QString EditPasteText();
QString EditText();
QString HelpDocumentationText();
QString HelpTranslateText();
QString HelpText();
QString HelpWebsiteText();
QString HelpContactText();

}  // namespace CommonMenuModule
