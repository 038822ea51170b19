#include "Application.h"
#include "ApplicationExtras.h"
#include "Localised.h"
#include "MenuBar.h"
#include "QtPrinting.h"
#include "QtServices.h"
#include "ScriptedServices.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct ModifierCase {
    Qt::KeyboardModifiers qt;
    ModifierKeys expected;
    friend void PrintTo(const ModifierCase& c, std::ostream* out) { *out << "0x" << std::hex << int(c.qt); }
};

class ModifierMapping : public testing::TestWithParam<ModifierCase> {};

TEST_P(ModifierMapping, AltOrMetaIsOptionAndCtrlIsCommand)
{
    EXPECT_EQ(modifierKeysFrom(GetParam().qt), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Linux, ModifierMapping,
                         testing::Values(ModifierCase{Qt::NoModifier, {false, false, false}},
                                         ModifierCase{Qt::AltModifier, {true, false, false}},
                                         ModifierCase{Qt::MetaModifier, {true, false, false}},
                                         ModifierCase{Qt::ControlModifier, {false, true, false}},
                                         ModifierCase{Qt::ShiftModifier, {false, false, true}},
                                         ModifierCase{Qt::AltModifier | Qt::ControlModifier |
                                                          Qt::ShiftModifier,
                                                      {true, true, true}},
                                         ModifierCase{Qt::KeypadModifier, {false, false, false}}));

TEST(Transparency, ZeroIsOpaqueAndEveryLevelBelow255StaysVisible)
{
    QWidget window;
    EXPECT_FALSE(SetTransparencyMBS(nullptr, 10));
    double previous = 2.0;
    for (int level : {0, 5, 100, 200, 250, 254}) {
        ASSERT_TRUE(SetTransparencyMBS(&window, level));
        EXPECT_LT(window.windowOpacity(), previous) << level;
        EXPECT_GT(window.windowOpacity(), 0.0) << level;
        previous = window.windowOpacity();
    }
    SetTransparencyMBS(&window, 0);
    EXPECT_EQ(window.windowOpacity(), 1.0);
    SetTransparencyMBS(&window, -20);
    EXPECT_EQ(window.windowOpacity(), 1.0);
    SetTransparencyMBS(&window, 255);
    EXPECT_EQ(window.windowOpacity(), 0.0);
    SetTransparencyMBS(&window, 1000);
    EXPECT_EQ(window.windowOpacity(), 0.0);
}

TEST(ScriptedServicesDouble, FrontmostGoesThroughTheInstalledServices)
{
    {
        ScriptedServices services;
        EXPECT_EQ(&Services::current(), &services);
        SetFrontmostMBS();
        EXPECT_EQ(services.calls, QStringList({"BringToFront"}));
    }
    EXPECT_NE(dynamic_cast<QtServices*>(&Services::current()), nullptr);
}

TEST(ScriptedServicesDouble, AScriptPressesARealButtonOfTheModalDialog)
{
    ScriptedServices services;
    QDialog dialog;
    auto* yes = new QPushButton("Yes", &dialog);
    auto* no = new QPushButton("No", &dialog);
    QString answer;
    QObject::connect(yes, &QPushButton::clicked, &dialog, [&] {
        answer = "Yes";
        dialog.close();
    });
    QObject::connect(no, &QPushButton::clicked, &dialog, [&] {
        answer = "No";
        dialog.close();
    });
    services.dialogScripts.push_back(ScriptedServices::press("No"));
    Services::current().runModal(&dialog, nullptr);
    EXPECT_EQ(answer, "No");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(services.calls, QStringList({"runModal"}));
}

TEST(ScriptedServicesDouble, AnswersFromItsQueuesThenCancels)
{
    ScriptedServices services;
    services.openAnswers.push_back(FolderItem("/tmp/a.3dmf"));
    services.colorAnswers.push_back(QColor(Qt::red));
    EXPECT_EQ(Services::current().GetOpenFolderItem("3DMF Document"), FolderItem("/tmp/a.3dmf"));
    EXPECT_EQ(Services::current().GetOpenFolderItem("3DMF Document"), std::nullopt);
    QColor color(Qt::blue);
    EXPECT_TRUE(Services::current().SelectColor(color, "Sky"));
    EXPECT_EQ(color, QColor(Qt::red));
    EXPECT_FALSE(Services::current().SelectColor(color, "Sky"));
    EXPECT_EQ(color, QColor(Qt::red));
    EXPECT_EQ(services.calls,
              QStringList({"GetOpenFolderItem: 3DMF Document", "GetOpenFolderItem: 3DMF Document",
                           "SelectColor: Sky", "SelectColor: Sky"}));
}

// A translation with one entry.
class OneEntryTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        if (QByteArray(context) == "App" && QByteArray(sourceText) == "App.YesMessage")
            return QStringLiteral("Oui");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

// A dialog shown within a parent is a sheet: no title bar (so no window
// manager can give it buttons), modal to the parent alone, centred on the
// parent's top edge, set off by a one-pixel frame; the call returns when the
// dialog is hidden, and the frame is not doubled at the next showing.
TEST(QtServicesSheet, IsAFramelessWindowModalDialogOverItsParentsTopEdge)
{
    QtServices services;
    QWidget parent;
    parent.setGeometry(100, 80, 660, 520);
    parent.show();
    QDialog dialog;
    dialog.setFixedSize(300, 130);
    for (int showing = 0; showing < 2; ++showing) {
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.parentWidget(), &parent);
            EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
            EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
            EXPECT_EQ(dialog.geometry(), QRect(100 + (660 - 300) / 2, 80, 300, 130));
            const auto edges = dialog.findChildren<QFrame*>("SheetEdge");
            ASSERT_EQ(edges.size(), 1);
            EXPECT_EQ(edges[0]->geometry(), dialog.rect());
            EXPECT_EQ(edges[0]->frameStyle(), QFrame::Box | QFrame::Plain);
            dialog.hide();
        });
        services.runModal(&dialog, &parent);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(Localisation, TranslationWhenThereIsOneEnglishOtherwise)
{
    EXPECT_EQ(localised("App.YesMessage", "Yes"), "Yes");
    OneEntryTranslator translator;
    QCoreApplication::installTranslator(&translator);
    EXPECT_EQ(localised("App.YesMessage", "Yes"), "Oui");
    EXPECT_EQ(localised("App.NoMessage", "No"), "No");
    EXPECT_EQ(localised("MainWindow.YesMessage", "Yes"), "Yes");
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(localised("App.YesMessage", "Yes"), "Yes");
}

TEST(Menus, TheMenuBarWidgetDispatchesItsItemsByName)
{
    Application app;
    QStringList chosen;
    app.AddMenuHandler("FileOpenObject", [&] {
        chosen << "FileOpenObject";
        return true;
    });
    app.AddMenuHandler("AppleQuit", [&] {
        chosen << "AppleQuit";
        return true;
    });

    MenuBar model;
    auto file = std::make_shared<MenuItem>();
    file->Name = "File";
    file->Text = "File";
    model.Append(file);
    auto open = std::make_shared<MenuItem>();
    open->Name = "FileOpenObject";
    open->Text = "Open...";
    open->KeyboardShortcut = "Cmd+O";
    auto separator = std::make_shared<MenuItem>();
    separator->Name = "FileSeparator";
    separator->Text = "-";
    auto quit = std::make_shared<MenuItem>(MenuItem::Kind::Quit);
    quit->Name = "AppleQuit";
    quit->Text = "Quit";
    model.Child("File")->Append(open);
    model.Child("File")->Append(separator);
    model.Child("File")->Append(quit);
    EXPECT_EQ(model.Child("Help"), nullptr);

    QWidget window;
    QMenuBar* bar = model.createWidget(&window);
    auto* openAction = bar->findChild<QAction*>("FileOpenObject");
    auto* quitAction = bar->findChild<QAction*>("AppleQuit");
    ASSERT_TRUE(openAction && quitAction);
    EXPECT_TRUE(bar->findChild<QAction*>("FileSeparator")->isSeparator());
    EXPECT_EQ(openAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(quitAction->menuRole(), QAction::QuitRole);
    openAction->trigger();
    quitAction->trigger();
    EXPECT_EQ(chosen, QStringList({"FileOpenObject", "AppleQuit"}));
}

TEST(Menus, ShortcutTexts)
{
    EXPECT_EQ(shortcutFromText("Cmd+O"), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(shortcutFromText("Cmd+B"), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_TRUE(shortcutFromText("").isEmpty());
}

}  // namespace
