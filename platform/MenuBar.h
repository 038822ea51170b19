#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QMenuBar;
class QWidget;

// One menu or menu item. A menu is a title item whose items are its children.
class MenuItem {
public:
    // Where the item belongs: the application menu's Quit, About and
    // Preferences items are placed where the system puts such items.
    enum class Kind { Plain, Quit, About, Preferences };

    explicit MenuItem(Kind kind = Kind::Plain) : kind_(kind) {}

    // The name under which the item's handler is bound ("FileOpenObject").
    QString Name;
    // What the person sees; "-" makes a separator.
    QString Text;
    // "Cmd+" and a key for the Command key with that key; empty for none.
    QString KeyboardShortcut;
    // Every command item is enabled whenever its menu opens.
    bool AutoEnable = true;
    // When set, the item shows a check mark whenever this answers true as its
    // menu opens (a setting that the item switches).
    std::function<bool()> Checked;

    Kind kind() const { return kind_; }
    bool isSeparator() const { return Text == QLatin1String("-"); }

    void Append(std::shared_ptr<MenuItem> item) { items_.push_back(std::move(item)); }
    int Count() const { return int(items_.size()); }
    std::shared_ptr<MenuItem> Item(int index) const;
    // The direct child of that name; none when there is no such child.
    std::shared_ptr<MenuItem> Child(const QString& name) const;

private:
    Kind kind_;
    std::vector<std::shared_ptr<MenuItem>> items_;
};

// The menu bar: its items are the menus.
class MenuBar : public MenuItem {
public:
    // Qt's menu bar for `window`, built from this model as it is now; choosing an
    // item dispatches its name to Application::HandleMenuItem. Outside macOS,
    // which has an application menu of its own, Quit ends the first menu (with
    // Ctrl+Q when it has no shortcut) and Preferences the Edit menu.
    QMenuBar* createWidget(QWidget* window) const;
};

// Qt's key sequence for a shortcut text ("Cmd+O" gives Ctrl+O, which Qt shows
// as Command-O on macOS).
QKeySequence shortcutFromText(const QString& text);
