/*
 * Exercises the Qt platform services through their public calls. These are modifier mapping,
 * window transparency and the ScriptedServices double of Services. The real QtServices is covered
 * too: sheets, message boxes, background work with a delayed progress dialog and opening a
 * browser. Localisation, the save dialog's extensions and the menu bar model turned into Qt
 * widgets are checked as well. Tests that must answer a blocking dialog schedule a QTimer before
 * the blocking call; it fires inside the event loop that the call runs. A ScriptedServices is what
 * Services::current() returns while it lives, and afterwards a QtServices is current again.
 */
#include "Application.h"
#include "ApplicationExtras.h"
#include "CapturedMessages.h"
#include "FileType.h"
#include "Localised.h"
#include "MenuBar.h"
#include "QtPrinting.h"
#include "QtServices.h"
#include "ScriptedServices.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFrame>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>

#include <unistd.h>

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

// Alt and Meta both set the first flag, Control the second and Shift the third. Keypad sets none,
// so a number-pad key carries no modifier.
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
    // A null widget is refused with false.
    EXPECT_FALSE(SetTransparencyMBS(nullptr, 10));
    // The check starts above any opacity, so the first level always passes the "falling" test.
    double previous = 2.0;
    // Levels 0 to 254 must give strictly falling opacity that stays above 0, so no level short of
    // 255 hides the window.
    for (int level : {0, 5, 100, 200, 250, 254}) {
        ASSERT_TRUE(SetTransparencyMBS(&window, level));
        EXPECT_LT(window.windowOpacity(), previous) << level;
        EXPECT_GT(window.windowOpacity(), 0.0) << level;
        previous = window.windowOpacity();
    }
    SetTransparencyMBS(&window, 0);
    EXPECT_EQ(window.windowOpacity(), 1.0);
    // Levels outside 0 to 255 must act as the nearest end: -20 as 0, fully opaque, and 1000 as
    // 255, opacity 0.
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
        // SetFrontmostMBS is given no services, and the logged call shows it reaches whatever
        // Services::current() is.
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
    // The queued script clicks the dialog's real No button once runModal shows it. The button's
    // own handler then records the answer and closes the dialog, which ends runModal.
    services.dialogScripts.push_back(ScriptedServices::press("No"));
    Services::current().runModal(&dialog, nullptr);
    EXPECT_EQ(answer, "No");
    EXPECT_FALSE(dialog.isVisible());
    // Only runModal is logged, not the press the script made.
    EXPECT_EQ(services.calls, QStringList({"runModal"}));
}

TEST(ScriptedServicesDouble, AnswersFromItsQueuesThenCancels)
{
    ScriptedServices services;
    services.openAnswers.push_back(FolderItem("/tmp/a.3dmf"));
    services.colorAnswers.push_back(QColor(Qt::red));
    EXPECT_EQ(Services::current().GetOpenFolderItem("3DMF Document"), FolderItem("/tmp/a.3dmf"));
    // Each queued answer is used once. With the queue empty, the double answers as a cancel would:
    // nullopt for a file.
    EXPECT_EQ(Services::current().GetOpenFolderItem("3DMF Document"), std::nullopt);
    QColor color(Qt::blue);
    EXPECT_TRUE(Services::current().SelectColor(color, "Sky"));
    EXPECT_EQ(color, QColor(Qt::red));
    // A cancelled SelectColor returns false and leaves the colour as it was.
    EXPECT_FALSE(Services::current().SelectColor(color, "Sky"));
    EXPECT_EQ(color, QColor(Qt::red));
    // Calls are logged in order, each with its prompt after a colon, cancelled ones included.
    EXPECT_EQ(services.calls,
              QStringList({"GetOpenFolderItem: 3DMF Document", "GetOpenFolderItem: 3DMF Document",
                           "SelectColor: Sky", "SelectColor: Sky"}));
}

// A translation with one entry.
class OneEntryTranslator : public QTranslator {
public:
    // Only context App with source text App.YesMessage is translated. The empty string for every
    // other lookup is what sends localised back to its English text.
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
    // The dialog is shown twice so the second showing proves the edge frame is added once, not
    // again at each showing.
    for (int showing = 0; showing < 2; ++showing) {
        // This runs from the event loop inside runModal while the dialog is up, and hiding the
        // dialog there is what lets runModal return.
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.parentWidget(), &parent);
            EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
            EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
            // Centred on the parent's top edge, x = 100 + (660 - 300) / 2 = 280 and y = 80, and
            // the fixed 300 by 130 size is kept.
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
    // The entry is found only if localised asks with the part before the dot as context and the
    // whole key as source text. Likewise, MainWindow.YesMessage, with the same second part, stays
    // English.
    EXPECT_EQ(localised("App.YesMessage", "Yes"), "Oui");
    EXPECT_EQ(localised("App.NoMessage", "No"), "No");
    EXPECT_EQ(localised("MainWindow.YesMessage", "Yes"), "Yes");
    // English comes back at once after the translator is removed, which also happens before the
    // translator leaves scope.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(localised("App.YesMessage", "Yes"), "Yes");
}

TEST(Localisation, KeysAreNamedAsThisSystemsKeyboardNamesThem)
{
    const QString text = "Use the Shift, Option and Command keys. Options and Commands stay.";
#ifdef Q_OS_MACOS
    EXPECT_EQ(withPlatformKeyNames(text), text);
#else
    // Only the whole words Option and Command are renamed; Options and Commands, which merely
    // begin with them, are left alone.
    EXPECT_EQ(withPlatformKeyNames(text), "Use the Shift, Alt and Ctrl keys. Options and Commands stay.");
#endif
}

// A saved document can be opened again: a name typed without an extension
// gets the document type's; one with an extension keeps it.
TEST(SaveDialog, ANameTypedWithoutAnExtensionGetsTheDocumentTypes)
{
    const QString typeName = QString(FileType{"Test Scene Document", ".tscene", "QZSD", "QZ??"});
    QTemporaryDir folder;
    const std::pair<const char*, const char*> cases[] = {
        {"My scene", "My scene.tscene"}, {"Kept.tscene", "Kept.tscene"}, {"notes.txt", "notes.txt"}};
    for (const auto& [typed, saved] : cases) {
        const std::unique_ptr<QFileDialog> dialog = saveDialogFor(typeName, "Untitled.tscene", nullptr);
        // Forcing Qt's own dialog lets the test drive it with no native window.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setDirectory(folder.path());
        dialog->show();
        dialog->selectFile(typed);
        // QFileDialog::accept is protected, so it is reached through the public QDialog::accept,
        // which dispatches to it virtually as the Save button would.
        static_cast<QDialog&>(*dialog).accept();  // as the Save button does
        EXPECT_EQ(dialog->result(), QDialog::Accepted) << typed;
        // notes.txt keeps .txt: any extension, not only the type's own, stops .tscene being added.
        EXPECT_EQ(dialog->selectedFiles(), QStringList(folder.filePath(saved))) << typed;
    }
}

// Which file, and why, shows under the message's own text.
TEST(MessageBox, ShowsTheDetailsUnderTheText)
{
    QString text;
    QString details;
    // The box is found as the active modal widget, its two texts are read, and it is accepted so
    // MsgBox returns.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        text = box->text();
        details = box->informativeText();
        box->accept();
    });
    // The second argument is the informative text shown below the main one, with its newline kept.
    QtServices().MsgBox("The 3D object could not be created.", "Box.3dmf\nnot a 3DMF file");
    EXPECT_EQ(text, "The 3D object could not be created.");
    EXPECT_EQ(details, "Box.3dmf\nnot a 3DMF file");
}

// Work that ends soon is waited for without a dialog.
TEST(Background, WorkThatEndsSoonShowsNoDialog)
{
    std::atomic<bool> ran = false;
    bool dialogShown = false;
    QTimer watch;
    // Any modal widget is looked for every 5 ms while runInBackground waits. The work ends at
    // once, well before the half-second after which a dialog would show.
    QObject::connect(&watch, &QTimer::timeout,
                     [&] { dialogShown |= QApplication::activeModalWidget() != nullptr; });
    watch.start(5);
    // True means the work ran to its end, and ran is already set when the call returns.
    EXPECT_TRUE(QtServices().runInBackground([&ran] { ran = true; }, "Box.3dmf"));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(dialogShown);
}

// Long work shows, from half a second on, a dialog naming it; cancelled, the
// wait ends at once, the work going on unheeded. Meanwhile the windows take no
// input but the dialog's.
TEST(Background, LongWorkShowsADialogThatCancelsTheWait)
{
    QPushButton other("Other");
    other.show();
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&clicks] { ++clicks; });
    // This click arrives during the wait and must not reach the other window, since the wait lets
    // only its dialog take input.
    QTimer::singleShot(100, [&other] { QTest::mouseClick(&other, Qt::LeftButton); });
    QString shownText;
    qint64 shownAfter = -1;
    QElapsedTimer clock;
    clock.start();
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        // Once the progress dialog is modal, its label and the time it appeared are recorded, and
        // its only button, Cancel, is clicked.
        if (auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
            shownText = progress->labelText();
            shownAfter = clock.elapsed();
            QPushButton* cancel = progress->findChild<QPushButton*>();
            ASSERT_NE(cancel, nullptr);
            cancel->click();
        }
    });
    watch.start(5);
    // The flag is shared-owned because cancelled work keeps running on its thread after
    // runInBackground returns. The 5 s timer releases the work if the dialog never comes.
    const auto release = std::make_shared<std::atomic<bool>>(false);
    QTimer::singleShot(5000, [release] { *release = true; });  // should the dialog never come
    const bool done = QtServices().runInBackground(
        [release] {
            while (!*release)
                QThread::msleep(5);
        },
        "Heavy.3dmf");
    // The time is measured before the release, so it shows the wait ended on cancel and not on the
    // work ending.
    const qint64 waited = clock.elapsed();
    *release = true;
    EXPECT_FALSE(done);
    EXPECT_EQ(shownText, "Heavy.3dmf");
    EXPECT_GE(shownAfter, 500);
    // The wait must end within a second of the dialog being seen: seen at 520 ms, it must end
    // before 1520 ms.
    EXPECT_LT(waited, shownAfter + 1000);
    EXPECT_EQ(clicks, 0);
}

// Runs `work` with PATH holding only `folder` and no BROWSER set.
template <typename Work> void withOnlyOnPath(const QString& folder, Work work)
{
    // The old values are read first and put back after work; BROWSER is set again only when it had
    // a value.
    const QByteArray path = qgetenv("PATH");
    const QByteArray browser = qgetenv("BROWSER");
    qputenv("PATH", QFile::encodeName(folder));
    qunsetenv("BROWSER");
    work();
    qputenv("PATH", path);
    if (!browser.isNull())
        qputenv("BROWSER", browser);
}

// With no browser to be had the page is not opened, and nothing is said on the terminal.
TEST(Browser, WithoutOneNothingIsSaid)
{
    QTemporaryDir empty;
    const CapturedMessages messages;
    // With an empty folder as PATH, no opener is found, and ShowURL must leave nothing for
    // CapturedMessages to collect.
    withOnlyOnPath(empty.path(), [] { QtServices().ShowURL("https://example.invalid/contents.php"); });
    EXPECT_EQ(messages.texts(), QStringList());
}

// The desktop's opener gets the address; what it says goes nowhere.
TEST(Browser, TheDesktopsOpenerGetsTheAddressAndItsOutputGoesNowhere)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QTemporaryDir folder;
    const QString mark = folder.filePath("opened");
    QFile opener(folder.filePath("xdg-open"));
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // The fake xdg-open prints an error on stderr, then writes its argument to a temporary file
    // and moves it onto the mark. The mark therefore appears only whole, and the poll never reads
    // half a line.
    opener.write("#!/bin/sh\necho \"xdg-open: no method available for opening '$1'\" >&2\n"
                 "echo \"$1\" > \"$0.tmp\"\n/bin/mv \"$0.tmp\" " +
                 QFile::encodeName(mark) + "\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The terminal, for the while, is a file.
    QFile terminal(folder.filePath("terminal"));
    ASSERT_TRUE(terminal.open(QIODevice::ReadWrite));
    // stderr is flushed before fd 2 is pointed at the file so earlier output stays out of it, and
    // the saved descriptor restores the terminal afterwards.
    fflush(stderr);
    const int savedStderr = dup(2);
    dup2(terminal.handle(), 2);
    withOnlyOnPath(folder.path(), [] { QtServices().ShowURL("https://example.invalid/contents.php"); });
    // The opener may outlive ShowURL, so its mark is awaited for up to 5 s while fd 2 still points
    // at the file.
    const bool opened = QTest::qWaitFor([&] { return QFile::exists(mark); }, 5000);
    dup2(savedStderr, 2);
    close(savedStderr);

    ASSERT_TRUE(opened);
    QFile shown(mark);
    ASSERT_TRUE(shown.open(QIODevice::ReadOnly));
    EXPECT_EQ(shown.readAll(), "https://example.invalid/contents.php\n");
    QFile written(terminal.fileName());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // An empty file shows the opener's error line never reached this process's stderr.
    EXPECT_EQ(QString::fromUtf8(written.readAll()), "");
#else
    GTEST_SKIP() << "the desktop opener is a Linux one";
#endif
}

TEST(Menus, TheMenuBarWidgetDispatchesItsItemsByName)
{
    Application app;
    QStringList chosen;
    // Handlers are found by item name through the Application, so the widget built later
    // dispatches to them without holding them.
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
    // Kind::Quit gives the action QuitRole, letting Qt place it where the platform keeps Quit.
    auto quit = std::make_shared<MenuItem>(MenuItem::Kind::Quit);
    quit->Name = "AppleQuit";
    quit->Text = "Quit";
    model.Child("File")->Append(open);
    model.Child("File")->Append(separator);
    model.Child("File")->Append(quit);
    // Child looks items up by Name and gives null when there is none.
    EXPECT_EQ(model.Child("Help"), nullptr);

    QWidget window;
    QMenuBar* bar = model.createWidget(&window);
    // Actions carry their item's Name as object name, which is what findChild matches.
    auto* openAction = bar->findChild<QAction*>("FileOpenObject");
    auto* quitAction = bar->findChild<QAction*>("AppleQuit");
    ASSERT_TRUE(openAction && quitAction);
    // The text "-" makes the item a separator.
    EXPECT_TRUE(bar->findChild<QAction*>("FileSeparator")->isSeparator());
    // Cmd in the shortcut text becomes Ctrl.
    EXPECT_EQ(openAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(quitAction->menuRole(), QAction::QuitRole);
    openAction->trigger();
    quitAction->trigger();
    EXPECT_EQ(chosen, QStringList({"FileOpenObject", "AppleQuit"}));
}

// A setting's item shows its state each time its menu opens.
TEST(Menus, AnItemWithAStateShowsItAsACheckMarkWhenItsMenuOpens)
{
    MenuBar model;
    auto options = std::make_shared<MenuItem>();
    options->Name = "Options";
    options->Text = "Options";
    model.Append(options);
    bool fog = false;
    auto fogItem = std::make_shared<MenuItem>();
    fogItem->Name = "OptionsFog";
    fogItem->Text = "Fog";
    // Checked is a function asked each time, so the item follows the setting without being told of
    // changes.
    fogItem->Checked = [&fog] { return fog; };
    auto reset = std::make_shared<MenuItem>();
    reset->Name = "OptionsReset";
    reset->Text = "Reset";
    options->Append(fogItem);
    options->Append(reset);

    QWidget window;
    QMenuBar* bar = model.createWidget(&window);
    auto* menu = bar->findChild<QMenu*>("Options");
    auto* fogAction = bar->findChild<QAction*>("OptionsFog");
    ASSERT_TRUE(menu && fogAction);
    EXPECT_TRUE(fogAction->isCheckable());
    // An item with no Checked gets no checkable action.
    EXPECT_FALSE(bar->findChild<QAction*>("OptionsReset")->isCheckable());
    for (const bool state : {true, false, true}) {
        fog = state;
        // The signal is emitted by hand, as opening the menu would; the mark must follow the state
        // each time through true, false, true.
        emit menu->aboutToShow();
        EXPECT_EQ(fogAction->isChecked(), state);
    }
}

TEST(Menus, ShortcutTexts)
{
    EXPECT_EQ(shortcutFromText("Cmd+O"), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(shortcutFromText("Cmd+B"), QKeySequence(Qt::CTRL | Qt::Key_B));
    // Empty text gives an empty sequence, that is no shortcut.
    EXPECT_TRUE(shortcutFromText("").isEmpty());
}

}  // namespace
