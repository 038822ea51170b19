#include "MenuBar.h"

#include "Application.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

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

}  // namespace

std::shared_ptr<MenuItem> MenuItem::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return items_[size_t(index)];
}

std::shared_ptr<MenuItem> MenuItem::Child(const QString& name) const
{
    for (const auto& item : items_)
        if (item->Name == name)
            return item;
    return nullptr;
}

QMenuBar* MenuBar::createWidget(QWidget* window) const
{
    auto* bar = new QMenuBar(window);
    for (int m = 0; m < Count(); ++m) {
        const MenuItem& title = *Item(m);
        QMenu* menu = bar->addMenu(title.Text);
        menu->setObjectName(title.Name);
        for (int i = 0; i < title.Count(); ++i) {
            const MenuItem& item = *title.Item(i);
            QAction* action = item.isSeparator() ? menu->addSeparator() : menu->addAction(item.Text);
            action->setObjectName(item.Name);
            if (item.isSeparator())
                continue;
            action->setShortcut(shortcutFromText(item.KeyboardShortcut));
            action->setMenuRole(roleOf(item.kind()));
            if (const std::function<bool()> checked = item.Checked) {
                action->setCheckable(true);
                QObject::connect(menu, &QMenu::aboutToShow, action,
                                 [action, checked] { action->setChecked(checked()); });
            }
            const QString name = item.Name;
            QObject::connect(action, &QAction::triggered, action, [name] {
                if (Application* app = Application::instance())
                    app->HandleMenuItem(name);
            });
        }
    }
    return bar;
}

QKeySequence shortcutFromText(const QString& text)
{
    QString keys = text;
    keys.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"), Qt::CaseInsensitive);
    return QKeySequence::fromString(keys, QKeySequence::PortableText);
}
