/*
 * Turns the menu model into Qt menus. Each action keeps only its item's name and, when chosen,
 * hands that name to whatever Application exists at that moment, so handlers bound after the bar
 * is built still apply. Application-menu items get Qt menu roles and, outside macOS, are moved by
 * homeOf.
 */
#include "MenuBar.h"

#include "Application.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

std::shared_ptr<MenuItem> MenuItem::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return items_[size_t(index)];
}

std::shared_ptr<MenuItem> MenuItem::Child(const QString& name) const
{
    // With duplicate names, the first such child wins.
    for (const auto& item : items_)
        if (item->Name == name)
            return item;
    return nullptr;
}

namespace {

QAction::MenuRole roleOf(MenuItem::Kind kind)
{
    switch (kind) {
    case MenuItem::Kind::Quit:
        return QAction::QuitRole;
    case MenuItem::Kind::About:
        return QAction::AboutRole;
    case MenuItem::Kind::Preferences:
        return QAction::PreferencesRole;
    case MenuItem::Kind::Plain:
        break;
    }
    return QAction::NoRole;
}

// Where the application menu's items go on a desktop without an application
// menu: Quit ends the first menu, Preferences ends the Edit menu, About stays
// where it is. On macOS the system moves them by their role.
QMenu* homeOf(MenuItem::Kind kind, QMenu* own, const QList<QMenu*>& menus)
{
#ifdef Q_OS_MACOS
    Q_UNUSED(kind);
    Q_UNUSED(menus);
    return own;
#else
    if (kind == MenuItem::Kind::Quit && !menus.isEmpty())
        return menus.front();
    // The Edit menu is matched by the menu item's Name, which createWidget sets as the object
    // name, not by its visible text. Without an Edit menu, Preferences stays in its own menu.
    if (kind == MenuItem::Kind::Preferences)
        for (QMenu* menu : menus)
            if (menu->objectName() == QLatin1String("Edit"))
                return menu;
    return own;
#endif
}

QAction* addAction(QMenu* menu, const MenuItem& item)
{
    QAction* action = item.isSeparator() ? menu->addSeparator() : menu->addAction(item.Text);
    action->setObjectName(item.Name);
    // A separator still carries the item's name but gets no shortcut, role or handler.
    if (item.isSeparator())
        return action;
    action->setShortcut(shortcutFromText(item.KeyboardShortcut));
    action->setMenuRole(roleOf(item.kind()));
#ifndef Q_OS_MACOS
    if (item.kind() == MenuItem::Kind::Quit && item.KeyboardShortcut.isEmpty())
        action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
#endif
    if (const std::function<bool()> checked = item.Checked) {
        action->setCheckable(true);
        // The check mark is refreshed from the copied function each time the menu holding the
        // action opens; for a moved item, that is its new menu.
        QObject::connect(menu, &QMenu::aboutToShow, action, [action, checked] { action->setChecked(checked()); });
    }
    const QString name = item.Name;
    QObject::connect(action, &QAction::triggered, action, [name] {
        // The application is looked up only when the action is triggered, and the action does
        // nothing when there is none.
        if (Application* app = Application::instance())
            app->HandleMenuItem(name);
    });
    return action;
}

}  // namespace

QMenuBar* MenuBar::createWidget(QWidget* window) const
{
    auto* bar = new QMenuBar(window);
    QList<QMenu*> menus;
    // All menus are made first, so homeOf can find the first menu and the Edit menu whatever their
    // order.
    for (int m = 0; m < Count(); ++m) {
        QMenu* menu = bar->addMenu(Item(m)->Text);
        menu->setObjectName(Item(m)->Name);
        menus << menu;
    }
    // Items that move to another menu go there after the menus' own items,
    // below a separator.
    std::vector<std::pair<QMenu*, const MenuItem*>> moved;
    for (int m = 0; m < Count(); ++m) {
        const MenuItem& title = *Item(m);
        for (int i = 0; i < title.Count(); ++i) {
            const MenuItem& item = *title.Item(i);
            QMenu* home = homeOf(item.kind(), menus[m], menus);
            if (home == menus[m])
                addAction(home, item);
            else
                moved.emplace_back(home, &item);
        }
    }
    // Each moved item is preceded by its own separator, so two items moved to the same menu get
    // two separators.
    for (const auto& [menu, item] : moved) {
        menu->addSeparator();
        addAction(menu, *item);
    }
    return bar;
}

QKeySequence shortcutFromText(const QString& text)
{
    QString keys = text;
    // Only the "Cmd+" prefix is rewritten, in any letter case: "cmd+Shift+S" gives Ctrl+Shift+S,
    // and an empty text gives an empty sequence.
    keys.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"), Qt::CaseInsensitive);
    return QKeySequence::fromString(keys, QKeySequence::PortableText);
}
