/*
 * Checks the application's menu bar twice: first the MenuItem tree from Menu::instance() against
 * the menus and items tables, then the Qt menu bar that createWidget builds from that tree. The
 * tables give the order expected within each menu. itemsOf picks the rows of one menu, and shownIn
 * moves rows to where Qt's menus place them outside macOS. The last test gathers every shortcut
 * from the built widgets and expects each one to belong to a single named action. Menu::instance()
 * must return the same object on each call, so all three tests read one tree.
 */
#include "Menu.h"
#include "QtPrinting.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// One top-level menu: the object name it is found by and the title shown; array order is the order
// expected on the bar.
struct MenuRow {
    const char* name;
    const char* text;
};

// The tests index these four rows directly and first assert that the bar has exactly four entries.
const MenuRow menus[] = {{"File", "File"}, {"Edit", "Edit"}, {"Options", "Options"}, {"Help", "Help"}};

// One expected menu entry: kind is checked on the MenuItem tree, role on the built QAction, and a
// text of "-" marks a separator.
struct ItemRow {
    const char* menu;
    const char* name;
    MenuItem::Kind kind;
    QAction::MenuRole role;
    const char* text;
    const char* shortcut;
    bool autoEnable;
};

constexpr auto plain = MenuItem::Kind::Plain;

// Rows of one menu appear in the order the tests expect. The Help separator is the only row with
// autoEnable false, and only the three Apple rows carry non-plain kinds and Qt roles.
const ItemRow items[] = {
    {"File", "FileOpenObject", plain, QAction::NoRole, "Open a 3DMF file and add the object to the scene...",
     "Cmd+O", true},
    {"File", "FileRemoveObject", plain, QAction::NoRole, "Remove the selected object from the scene", "Cmd+R",
     true},
    {"File", "FileSeparator", plain, QAction::NoRole, "-", "", true},
    {"File", "FileOpenScene", plain, QAction::NoRole, "Open a scene...", "", true},
    {"File", "FileSaveScene", plain, QAction::NoRole, "Save the scene...", "", true},
    {"Edit", "EditCut", plain, QAction::NoRole, "Cut", "Cmd+X", true},
    {"Edit", "EditCopy", plain, QAction::NoRole, "Copy", "Cmd+C", true},
    {"Edit", "EditPaste", plain, QAction::NoRole, "Paste", "Cmd+V", true},
    {"Edit", "EditClear", plain, QAction::NoRole, "Clear", "", true},
    {"Options", "OptionsWireframe", plain, QAction::NoRole, "Activate/Deactivate the wireframe rendering",
     "Cmd+W", true},
    {"Options", "OptionsFog", plain, QAction::NoRole, "Activate/Deactivate the fog rendering", "Cmd+F", true},
    {"Options", "OptionsBackFaces", plain, QAction::NoRole, "Activate/Deactivate the back faces rendering",
     "Cmd+B", true},
    {"Options", "OptionsReset", plain, QAction::NoRole, "Reset the camera to its initial location", "Cmd+I",
     true},
    {"Help", "HelpWebsite", plain, QAction::NoRole, "Go to the website...", "", true},
    {"Help", "HelpContact", plain, QAction::NoRole, "Contact us...", "", true},
    {"Help", "HelpDocumentation", plain, QAction::NoRole, "Read the documentation...", "", true},
    {"Help", "HelpTranslate", plain, QAction::NoRole, "Translate into another language...", "", true},
    {"Help", "HelpSeparator", plain, QAction::NoRole, "-", "", false},
    {"Help", "AppleQuit", MenuItem::Kind::Quit, QAction::QuitRole, "Quit", "", true},
    {"Help", "AppleAbout", MenuItem::Kind::About, QAction::AboutRole, "About...", "", true},
    {"Help", "ApplePreferences", MenuItem::Kind::Preferences, QAction::PreferencesRole, "Preferences...", "",
     true},
};

// Keeps table order. Comparing as QLatin1String compares the characters rather than the pointers,
// and a menu name not in the table gives an empty vector.
std::vector<ItemRow> itemsOf(const char* menu)
{
    std::vector<ItemRow> rows;
    for (const ItemRow& row : items)
        if (QLatin1String(row.menu) == QLatin1String(menu))
            rows.push_back(row);
    return rows;
}

// Where Qt's menus show the items: outside macOS, which has an application
// menu, Quit ends the File menu with Ctrl+Q and Preferences ends the Edit
// menu, each below a separator of its own.
std::vector<ItemRow> shownIn(const char* menu)
{
    // On macOS the rows come back unchanged from the table.
    std::vector<ItemRow> rows = itemsOf(menu);
#ifndef Q_OS_MACOS
    // Only Quit and Preferences move; About stays in Help on every platform.
    const auto moves = [](const ItemRow& row) {
        return row.kind == MenuItem::Kind::Quit || row.kind == MenuItem::Kind::Preferences;
    };
    // They are removed from their table place in Help before being added to their new menu, so
    // outside macOS Help expects 5 actions instead of 7.
    std::erase_if(rows, moves);
    for (const ItemRow& row : items) {
        if (!moves(row))
            continue;
        // For "File", a separator and then Quit with Ctrl+Q are appended; for "Edit", a separator
        // and then Preferences with no shortcut; other menus get nothing.
        const char* home = row.kind == MenuItem::Kind::Quit ? "File" : "Edit";
        if (QLatin1String(home) != QLatin1String(menu))
            continue;
        // The added separator has an empty name, so its QAction is expected to have an empty
        // objectName.
        rows.push_back({home, "", plain, QAction::NoRole, "-", "", true});
        ItemRow moved = row;
        if (row.kind == MenuItem::Kind::Quit)
            moved.shortcut = "Ctrl+Q";
        rows.push_back(moved);
    }
#endif
    return rows;
}

TEST(MenuBar, IsBuiltOnceAsTabled)
{
    const std::shared_ptr<Menu> bar = Menu::instance();
    // A second call must return the same shared object, not a new menu bar.
    EXPECT_EQ(Menu::instance(), bar);
    ASSERT_EQ(bar->Count(), 4);
    for (int m = 0; m < 4; ++m) {
        const MenuItem& title = *bar->Item(m);
        SCOPED_TRACE(menus[m].name);
        EXPECT_EQ(title.Name, menus[m].name);
        EXPECT_EQ(title.Text, menus[m].text);
        // Titles never auto-enable and carry no shortcut; only their items do.
        EXPECT_FALSE(title.AutoEnable);
        EXPECT_EQ(title.KeyboardShortcut, "");
        const std::vector<ItemRow> rows = itemsOf(menus[m].name);
        // Asserted before indexing so that rows[i] can never go out of range below.
        ASSERT_EQ(title.Count(), int(rows.size()));
        for (int i = 0; i < title.Count(); ++i) {
            const MenuItem& item = *title.Item(i);
            SCOPED_TRACE(rows[i].name);
            EXPECT_EQ(item.Name, rows[i].name);
            EXPECT_EQ(item.kind(), rows[i].kind);
            EXPECT_EQ(item.Text, rows[i].text);
            EXPECT_EQ(item.KeyboardShortcut, rows[i].shortcut);
            EXPECT_EQ(item.AutoEnable, rows[i].autoEnable);
        }
    }
}

// What the person sees: Qt's menus, with Ctrl for Cmd and the application
// menu's items marked for the place the system gives them, or placed where
// the desktop puts them.
TEST(MenuBar, BecomesQtMenusWithTheTabledActions)
{
    // The window parents the created bar.
    QWidget window;
    QMenuBar* bar = Menu::instance()->createWidget(&window);
    const QList<QAction*> titles = bar->actions();
    ASSERT_EQ(titles.size(), 4);
    for (int m = 0; m < 4; ++m) {
        QMenu* menu = titles[m]->menu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(menu->objectName(), menus[m].name);
        EXPECT_EQ(menu->title(), menus[m].text);
        EXPECT_TRUE(titles[m]->isEnabled());
        const std::vector<ItemRow> rows = shownIn(menus[m].name);
        const QList<QAction*> actions = menu->actions();
        // Sizes are compared using Qt's qsizetype so a mismatch fails the assertion instead of
        // producing out-of-range reads.
        ASSERT_EQ(actions.size(), qsizetype(rows.size()));
        for (size_t i = 0; i < rows.size(); ++i) {
            const QAction& action = *actions[i];
            SCOPED_TRACE(rows[i].name);
            EXPECT_EQ(action.objectName(), rows[i].name);
            // Separators are checked only for name and isSeparator, because their "-" text and
            // empty shortcut are not shown as such.
            const bool separator = QLatin1String(rows[i].text) == QLatin1String("-");
            EXPECT_EQ(action.isSeparator(), separator);
            if (separator)
                continue;
            EXPECT_EQ(action.text(), rows[i].text);
            QString keys = QString::fromLatin1(rows[i].shortcut);
            // The table writes the command key as Cmd+; QKeySequence writes it as Ctrl+, which Qt
            // maps to Command on macOS.
            keys.replace("Cmd+", "Ctrl+");
            EXPECT_EQ(action.shortcut(), QKeySequence(keys));
            EXPECT_EQ(action.menuRole(), rows[i].role);
            // Every non-separator action is expected to be enabled when built, whatever its
            // autoEnable flag.
            EXPECT_TRUE(action.isEnabled());
        }
    }
}

TEST(MenuBar, EachShortcutBelongsToExactlyOneItem)
{
    QWidget window;
    QMenuBar* bar = Menu::instance()->createWidget(&window);
    // Keyed by the portable text of each shortcut; a shortcut shared by two actions would show up
    // as a list of two names.
    std::map<QString, QStringList> holders;
    for (QAction* title : bar->actions())
        for (QAction* action : title->menu()->actions())
            if (!action->shortcut().isEmpty())
                holders[action->shortcut().toString(QKeySequence::PortableText)] << action->objectName();
    // Ctrl+Q appears only outside macOS, where shownIn gives Quit that shortcut; on macOS Quit has
    // none.
    const std::map<QString, QStringList> expected = {
        {"Ctrl+O", {"FileOpenObject"}}, {"Ctrl+R", {"FileRemoveObject"}}, {"Ctrl+X", {"EditCut"}},
        {"Ctrl+C", {"EditCopy"}},       {"Ctrl+V", {"EditPaste"}},        {"Ctrl+W", {"OptionsWireframe"}},
        {"Ctrl+F", {"OptionsFog"}},     {"Ctrl+B", {"OptionsBackFaces"}}, {"Ctrl+I", {"OptionsReset"}},
#ifndef Q_OS_MACOS
        {"Ctrl+Q", {"AppleQuit"}},
#endif
    };
    // Comparing whole maps also fails on any extra shortcut, not only on duplicates.
    EXPECT_EQ(holders, expected);
}

}  // namespace
