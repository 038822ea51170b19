#pragma once

#include "MenuBar.h"

#include <QString>

#include <memory>

// The program's menu bar: the menus File, Edit, Options and Help, the last also
// holding the application menu's Quit, About and Preferences items. Built whole
// at the first call of instance() and never changed afterwards.
class Menu : public MenuBar {
public:
    // The one menu bar, built at the first call.
    static std::shared_ptr<Menu> instance();

private:
    Menu();

    // The File menu.
    void Untitled1();
    // The Edit menu.
    void Untitled2();
    // The Options menu.
    void Untitled3();
    // The Help menu and the application menu's items.
    void Untitled4();

    void appendTitle(const QString& name, const QString& text);
    // Appends an item to the menu titled `menuName`; a shortcut of none is
    // never set, as on a separator.
    void appendItem(const QString& menuName, MenuItem::Kind kind, const QString& name, bool autoEnable,
                    const QString& text, const char* shortcut);
    void appendSeparator(const QString& menuName, const QString& name, bool autoEnable);
};
