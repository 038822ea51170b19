// The menu commands, each chosen through its real action in the main window's
// menu bar, with the scripted services answering the dialogs.
#include "AboutWindow.h"
#include "MainWindowFixture.h"
#include "Menu.h"
#include "PreferencesWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class MenuCommandsTest : public MainWindowFixture {
protected:
    // Builds the real menu bar, binds each menu item name to its handler, then shows the main
    // window, so commands are reached the way a person would reach them.
    MenuCommandsTest()
    {
        app_.setMenuBar(Menu::instance());
        app_.addMenuHandlers();
        showWindow();
    }

    // Finds an action anywhere under the menu bar by its object name. It throws rather than
    // returning null, so a wrong name fails the test at once.
    static QAction& action(const char* name)
    {
        auto* bar = qobject_cast<QMenuBar*>(window().menuWidget());
        QAction* found = bar ? bar->findChild<QAction*>(QLatin1String(name)) : nullptr;
        if (!found)
            throw std::runtime_error(std::string("no menu item ") + name);
        return *found;
    }
    // trigger runs the action as a menu choice would, without opening the menu.
    static void choose(const char* name) { action(name).trigger(); }

    // Adds the box as the scene's next object, declining the camera move.
    void addBox()
    {
        // Each call to addBox uses up one queued open answer and one dialog script.
        services_.openAnswers.push_back(boxFile());
        services_.dialogScripts.push_back(ScriptedServices::press(App::NoMessage()));
        choose("FileOpenObject");
    }

    // Raw pointers to the group's items in order, used to compare identities before and after a
    // removal.
    static std::vector<Element3D*> groupItems()
    {
        std::vector<Element3D*> items;
        for (int i = 0; i < objects().Count(); ++i)
            items.push_back(objects().Item(i).get());
        return items;
    }

    // Qt sends shortcuts only to the active window, so the keyboard test first waits until the
    // window is active.
    static void activate()
    {
        window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window()));
    }
};

TEST_F(MenuCommandsTest, TheMainWindowShowsTheMenuBar)
{
    auto* bar = qobject_cast<QMenuBar*>(window().menuWidget());
    ASSERT_TRUE(bar);
    QStringList menus;
    for (QAction* title : bar->actions())
        menus << title->menu()->objectName();
    EXPECT_EQ(menus, QStringList({"File", "Edit", "Options", "Help"}));
}

TEST_F(MenuCommandsTest, OpenObjectAddsTheChosenFileOrReportsACancelledDialog)
{
    // With no open answer queued, the dialog returns nothing, which is reported as a missing file.
    choose("FileOpenObject");
    EXPECT_EQ(services_.messages, QStringList({App::FileNotExistMessage()}));
    EXPECT_EQ(objects().Count(), 0);
    addBox();
    // The cancelled dialog and the answered one both ask for the 3DMF document type.
    EXPECT_EQ(services_.calls.filter("GetOpenFolderItem"),
              QStringList({"GetOpenFolderItem: 3DMF Document", "GetOpenFolderItem: 3DMF Document"}));
    EXPECT_EQ(objects().Count(), 1);
    EXPECT_EQ(list().Cell(0, 0), "Box.3dmf");
}

TEST_F(MenuCommandsTest, RemoveObjectTakesTheSelectedRowFromListAndGroupAlike)
{
    for (int i = 0; i < 5; ++i)
        addBox();
    std::vector<Element3D*> items = groupItems();
    // Row 2 selects the third of the five boxes.
    list().SetListIndex(2);
    ASSERT_EQ(window().selectedObject_().get(), items[2]);
    choose("FileRemoveObject");
    // Expected: the same pointers without the third, with the others keeping their order.
    items.erase(items.begin() + 2);
    EXPECT_EQ(groupItems(), items);
    EXPECT_EQ(list().ListCount(), 4);
    // After the removal the selection falls back to the camera, with its radio button checked and
    // no list row selected.
    EXPECT_EQ(window().selectedObject_(), view().Camera());
    EXPECT_TRUE(radio("CameraRadioButton").isChecked());
    EXPECT_EQ(list().ListIndex(), -1);

    // The row index is now -1, so the second removal has nothing to take.
    choose("FileRemoveObject");
    EXPECT_EQ(groupItems(), items) << "without a selected row nothing is removed";
}

TEST_F(MenuCommandsTest, WireframeAndFogToggleTheView)
{
    EXPECT_FALSE(view().Wireframe());
    choose("OptionsWireframe");
    EXPECT_TRUE(view().Wireframe());
    choose("OptionsWireframe");
    EXPECT_FALSE(view().Wireframe());

    EXPECT_FALSE(view().FogVisible());
    choose("OptionsFog");
    EXPECT_TRUE(view().FogVisible());
    choose("OptionsFog");
    EXPECT_FALSE(view().FogVisible());
}

TEST_F(MenuCommandsTest, BackFacesToggleTheSettingForEveryObjectNowAndLater)
{
    addBox();
    // The switch applies at once to existing objects and to any object added while it is on.
    EXPECT_FALSE(objects().Item(0)->RenderBackFaces());
    choose("OptionsBackFaces");
    EXPECT_TRUE(window().areBackFacesRendered_());
    EXPECT_TRUE(objects().Item(0)->RenderBackFaces());
    addBox();
    EXPECT_TRUE(objects().Item(1)->RenderBackFaces());
    choose("OptionsBackFaces");
    EXPECT_FALSE(window().areBackFacesRendered_());
    EXPECT_FALSE(objects().Item(0)->RenderBackFaces());
    EXPECT_FALSE(objects().Item(1)->RenderBackFaces());
}

// Each opening of the Options menu shows the three switches' states.
TEST_F(MenuCommandsTest, TheSwitchesShowTheirStateAsACheckMarkWhenTheMenuOpens)
{
    auto* bar = qobject_cast<QMenuBar*>(window().menuWidget());
    ASSERT_NE(bar, nullptr);
    QMenu* options = bar->findChild<QMenu*>("Options");
    ASSERT_NE(options, nullptr);
    auto checks = [&] {
        // Emitting aboutToShow runs the update that sets the check marks, without showing the menu
        // on the screen.
        emit options->aboutToShow();
        return std::vector<bool>{action("OptionsWireframe").isChecked(), action("OptionsFog").isChecked(),
                                 action("OptionsBackFaces").isChecked()};
    };
    EXPECT_EQ(checks(), (std::vector<bool>{false, false, false}));
    choose("OptionsFog");
    EXPECT_EQ(checks(), (std::vector<bool>{false, true, false}));
    choose("OptionsWireframe");
    choose("OptionsBackFaces");
    EXPECT_EQ(checks(), (std::vector<bool>{true, true, true}));
    choose("OptionsFog");
    EXPECT_EQ(checks(), (std::vector<bool>{true, false, true}));
    // Reset is a plain command, not a switch.
    EXPECT_FALSE(action("OptionsReset").isCheckable());
}

TEST_F(MenuCommandsTest, ResetPutsTheCameraBackAndRefreshesTheFieldsOfTheSelection)
{
    camera().Position() = {1, 2, 3};
    camera().SetOrientation({0.5, 0.5, 0.5, 0.5});
    // Reset puts the position at the origin and the orientation at W 0, X 0, Y 1, Z 0.
    choose("OptionsReset");
    EXPECT_EQ(camera().Position().X, 0.0);
    EXPECT_EQ(camera().Position().Y, 0.0);
    EXPECT_EQ(camera().Position().Z, 0.0);
    EXPECT_EQ(camera().Orientation().W, 0.0);
    EXPECT_EQ(camera().Orientation().X, 0.0);
    EXPECT_EQ(camera().Orientation().Y, 1.0);
    EXPECT_EQ(camera().Orientation().Z, 0.0);
    // With the camera selected, the fields show position 0, 0, 0, then orientation 0, 0, 1, 0,
    // then an eighth field showing 1.
    EXPECT_EQ(fieldTexts(), QStringList({"0", "0", "0", "0", "0", "1", "0", "1"}));

    addBox();
    objects().Item(0)->Position() = {4, 5, 6};
    list().SetListIndex(0);
    camera().Position() = {1, 2, 3};
    // With a box selected, Reset still moves the camera, but the selection stays on the box and
    // its fields show the box's position 4, 5, 6.
    choose("OptionsReset");
    EXPECT_EQ(camera().Position().Z, 0.0);
    EXPECT_EQ(window().selectedObject_(), objects().Item(0));
    EXPECT_EQ(fieldTexts().mid(0, 3), QStringList({"4", "5", "6"}));
}

TEST_F(MenuCommandsTest, SaveAndOpenSceneGoThroughTheirDialogs)
{
    const FolderItem document(documents_.filePath(QStringLiteral("Room.scene")));
    addBox();
    // No save answer is queued, so the save is cancelled.
    choose("FileSaveScene");
    EXPECT_FALSE(document.Exists()) << "a cancelled save dialog writes nothing";
    services_.saveAnswers.push_back(document);
    choose("FileSaveScene");
    ASSERT_TRUE(document.Exists());
    EXPECT_EQ(services_.messages, QStringList());

    list().SetListIndex(0);
    // Removes the selected box through the remove button's action, so the opened scene starts from
    // an empty group.
    window().RemoveBevelButton_Action();
    // No open answer is queued: the cancelled open is reported as a missing file and nothing
    // loads.
    choose("FileOpenScene");
    EXPECT_EQ(services_.messages, QStringList({App::FileNotExistMessage()}));
    EXPECT_EQ(objects().Count(), 0);
    services_.openAnswers.push_back(document);
    choose("FileOpenScene");
    EXPECT_EQ(objects().Count(), 1);
    EXPECT_EQ(list().Cell(0, 0), "Box.3dmf");

    // Each scene dialog, cancelled or not, offers the scene type, and both save dialogs propose
    // Untitled.scene.
    EXPECT_EQ(services_.calls.filter("Orvantis Scene Document"),
              QStringList({"GetSaveFolderItem: Orvantis Scene Document, Untitled.scene",
                           "GetSaveFolderItem: Orvantis Scene Document, Untitled.scene",
                           "GetOpenFolderItem: Orvantis Scene Document",
                           "GetOpenFolderItem: Orvantis Scene Document"}));
}

struct PageCase {
    const char* item;
    const char* path;
};

class HelpPages : public MenuCommandsTest, public testing::WithParamInterface<PageCase> {};

TEST_P(HelpPages, OpenTheirPageOfTheWebSite)
{
    choose(GetParam().item);
    // Each item shows exactly one address: the site's root followed by the item's path, which is
    // empty for the website item.
    EXPECT_EQ(services_.calls, QStringList({QStringLiteral("ShowURL: " ORVANTIS_WEBSITE) + GetParam().path}));
}

INSTANTIATE_TEST_SUITE_P(Items, HelpPages,
                         testing::Values(PageCase{"HelpWebsite", ""},
                                         PageCase{"HelpContact", "/contacts.php"},
                                         PageCase{"HelpDocumentation", "/contents.php"},
                                         PageCase{"HelpTranslate", "/translate.php"}));

TEST_F(MenuCommandsTest, EveryBoundItemAnswersHandledAndQuitClosesTheWindow)
{
    // Fifteen items, each of which HandleMenuItem must report as handled; Quit comes last because
    // it closes the window.
    const char* const items[] = {"HelpDocumentation", "FileOpenObject",   "AppleAbout",    "OptionsFog",
                                 "OptionsWireframe",  "ApplePreferences", "OptionsReset",  "FileRemoveObject",
                                 "HelpTranslate",     "OptionsBackFaces", "FileOpenScene", "FileSaveScene",
                                 "HelpContact",       "HelpWebsite",      "AppleQuit"};
    // A QPointer becomes null if the window is deleted, so the check holds whether Quit hides the
    // window or deletes it.
    const QPointer<MainWindow> shown = &window();
    // The preferences item runs a modal dialog through the services; this script closes it with
    // Ok.
    services_.dialogScripts.push_back(ScriptedServices::press("Ok"));
    for (const char* item : items)
        EXPECT_TRUE(app_.HandleMenuItem(QLatin1String(item))) << item;
    EXPECT_TRUE(!shown || !shown->isVisible()) << "Quit closes the main window";
}

TEST_F(MenuCommandsTest, AboutShowsOneAboutWindowOnItsOwn)
{
    choose("AppleAbout");
    // Choosing About twice still leaves exactly one visible About window.
    choose("AppleAbout");
    QList<AboutWindow*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<AboutWindow*>(widget); about && about->isVisible())
            shown << about;
    ASSERT_EQ(shown.size(), 1);
    // The About window is top-level with no parent, and showing it makes no service call such as
    // runModal.
    EXPECT_EQ(shown[0]->parentWidget(), nullptr);
    EXPECT_EQ(services_.calls, QStringList());
    shown[0]->close();
}

TEST_F(MenuCommandsTest, PreferencesShowsThePreferencesWindowModallyWithinTheMainWindow)
{
    services_.dialogScripts.push_back([](QDialog& dialog) {
        // Runs inside runModal. It checks that the dialog is the single preferences instance,
        // parented to the main window and modal within that window.
        EXPECT_EQ(&dialog, PreferencesWindow::instance());
        EXPECT_EQ(dialog.parentWidget(), &window());
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
        dialog.findChild<QPushButton*>("OkPushButton")->click();
    });
    choose("ApplePreferences");
    EXPECT_EQ(services_.calls, QStringList({"runModal"}));
}

// The Edit shortcuts are those of the text fields as well: each key acts once,
// in the field that has the focus, and the menu items do the same.
TEST_F(MenuCommandsTest, EditKeysAndItemsActOnTheFocusedFieldOnce)
{
    activate();
    QLineEdit& x = field("XPositionEditField");
    QLineEdit& y = field("YPositionEditField");
    x.setFocus();
    x.setText("12.5");
    x.selectAll();
    QTest::keyClick(&x, Qt::Key_C, Qt::ControlModifier);
    // Ctrl+C copies the field's selection exactly once.
    EXPECT_EQ(QApplication::clipboard()->text(), "12.5");

    y.setFocus();
    y.clear();
    QTest::keyClick(&y, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(y.text(), "12.5");
    choose("EditPaste");
    // The Edit menu item also pastes into the focused field, so a second paste appends and gives
    // "12.512.5".
    EXPECT_EQ(y.text(), "12.512.5");
    y.selectAll();
    QTest::keyClick(&y, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(y.text(), "");
    // Cut empties the field and puts its whole text on the clipboard.
    EXPECT_EQ(QApplication::clipboard()->text(), "12.512.5");

    x.setFocus();
    x.selectAll();
    // Clear deletes the selection in the focused field.
    choose("EditClear");
    EXPECT_EQ(x.text(), "");

    // A shortcut that the field has no use for still reaches its command.
    QTest::keyClick(&x, Qt::Key_W, Qt::ControlModifier);
    // Ctrl+W, which the field does not use, turns the wireframe switch on.
    EXPECT_TRUE(view().Wireframe());
}

}  // namespace
