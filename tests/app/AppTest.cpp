/*
 * Tests the application object's event handlers through AppFixture, whose scripted services record
 * messages and user-interface calls into lists that each test compares. Document opening goes to
 * the overridden openers of RecordingApp, so only the choice of opener is checked: first by the
 * name's ending, then by the file's content. Other tests drive app_.run with a zero-delay timer
 * that acts once the event loop is running, and endRunAnywayAfterTenSeconds bounds each run. They
 * cover loading and saving preferences, the update check against a local HTTP server, each way of
 * quitting, exception reports and the lookup keys of the message texts.
 */
#include "AppFixture.h"
#include "CheckForUpdateThread.h"
#include "FileTypes.h"
#include "LocalHttpServer.h"
#include "MainWindow.h"
#include "QtPrinting.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <csignal>

namespace {

// The application with its document openers recorded instead of run.
class RecordingApp : public App {
public:
    // Each call appends the opener's kind and the item's name, so a test sees which opener ran,
    // for which file and in what order.
    QStringList opened;
    void open3DMFDocument(const std::optional<FolderItem>& item) override
    {
        opened << "3DMF " + item->Name();
    }
    void openSceneDocument(const std::optional<FolderItem>& item) override
    {
        opened << "scene " + item->Name();
    }
};

// The application noting whether the main window was on the screen when a
// document came.
class ScreenNotingApp : public App {
public:
    // One entry per document that arrives; the launch test expects exactly one entry, true.
    std::vector<bool> windowOnScreen;
    void open3DMFDocument(const std::optional<FolderItem>&) override
    {
        // isExposed is true only when the window is actually visible on the screen, not merely
        // asked to show.
        windowOnScreen.push_back(MainWindow::instance()->windowHandle()->isExposed());
        // Quitting here ends app_.run as soon as the document arrives, so the recorded value is
        // the state at that moment.
        quitApplication();
    }
};

class OpenDocument : public AppFixture<RecordingApp> {
protected:
    // Opening in write mode creates an empty file in the temporary folder; the returned item
    // points at it.
    std::optional<FolderItem> existing(const QString& name)
    {
        QFile file(documents_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return FolderItem(file.fileName());
    }
    // Removed together with its files when the fixture is destroyed, so each test starts with an
    // empty folder.
    QTemporaryDir documents_;
};

// Known endings decide; a file whose name ends otherwise is opened as 3DMF
// when it begins as one (the desktop knows 3DMF files by their content too).
struct EndingCase {
    const char* name;
    const char* opened;  // empty: refused with the unknown-extension message
    // Written into the file before it is opened; when left empty, the routing has only the name to
    // go by.
    QByteArray content = {};
    // Prints the name and the content's size rather than the content, which may hold bytes that do
    // not print.
    friend void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name << " " << c.content.size(); }
};

class OpenDocumentByEnding : public OpenDocument, public testing::WithParamInterface<EndingCase> {};

TEST_P(OpenDocumentByEnding, RoutesByTheNamesEndingThenByTheContent)
{
    std::optional<FolderItem> item = existing(GetParam().name);
    // The file is reopened to write the case's content, which may be zero bytes.
    QFile file(item->AbsolutePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(GetParam().content);
    file.close();
    app_.Event_OpenDocument(item);
    // An empty expected string has the terminator as its first character, which selects the
    // refusal branch.
    if (*GetParam().opened) {
        EXPECT_EQ(app_.opened, QStringList({GetParam().opened}));
        EXPECT_TRUE(services_.messages.isEmpty());
    } else {
        EXPECT_TRUE(app_.opened.isEmpty());
        EXPECT_EQ(services_.messages, QStringList({"The extension of the file is unknown."}));
        // The detail is the file name exactly as given, case included.
        EXPECT_EQ(services_.messageDetails, QStringList({GetParam().name}));
    }
}

// Twelve given bytes followed by twelve zeros, 24 bytes in all. It serves as the content of a file
// with no ending, and under a scene ending to show that a known ending wins over content.
const QByteArray binaryHeader = QByteArray("3DMF\0\0\0\x10\0\x01\0\x06", 12) + QByteArray(12, '\0');

// Endings match case-insensitively only as .3dmf or .3DMF, so "Box.3Dmf" and "Room.SCENE" are
// refused when empty. Only the last ending counts, so "Box.3dmf.bak" is refused. "Box.3Dmf" opens
// once its text begins like a 3DMF text file. A "notes.txt" that begins with the four letters, and
// "short" with only three bytes, are both still refused.
INSTANTIATE_TEST_SUITE_P(
    Names, OpenDocumentByEnding,
    testing::Values(EndingCase{"Box.3DMF", "3DMF Box.3DMF"}, EndingCase{"box.3dmf", "3DMF box.3dmf"},
                    EndingCase{"Room.scene", "scene Room.scene"}, EndingCase{".scene", "scene .scene"},
                    EndingCase{"notes.txt", ""}, EndingCase{"dmf", ""}, EndingCase{"Box.3Dmf", ""},
                    EndingCase{"Room.SCENE", ""}, EndingCase{"Box.3dmf.bak", ""},
                    EndingCase{"model", "3DMF model", binaryHeader},
                    EndingCase{"little", "3DMF little", QByteArray("FMD3\x10\0\0\0", 8) + QByteArray(16, '\0')},
                    EndingCase{"Box.3Dmf", "3DMF Box.3Dmf", "\n  3DMetafile ( 1 6 Normal toc> )\n"},
                    EndingCase{"Room.scene", "scene Room.scene", binaryHeader},
                    EndingCase{"notes.txt", "", "3DMF is a format\n"}, EndingCase{"short", "", "3DM"}));

TEST_F(OpenDocument, MissingOrDeletedDocumentIsReportedAndNothingOpens)
{
    // A file that was created and then removed, followed by no item at all, must give the same
    // message twice; only the first has a file name to report.
    std::optional<FolderItem> deleted = existing("Box.3dmf");
    ASSERT_TRUE(QFile::remove(deleted->AbsolutePath()));
    app_.Event_OpenDocument(deleted);
    app_.Event_OpenDocument(std::nullopt);
    EXPECT_TRUE(app_.opened.isEmpty());
    EXPECT_EQ(services_.messages, QStringList({"The file does not exist.", "The file does not exist."}));
    EXPECT_EQ(services_.messageDetails, QStringList({"Box.3dmf", ""})) << "which file, when there is one";
}

// The maker's site is one where nothing listens, unless a test puts its own
// server in its place.
class AppEvents : public AppFixture<> {
protected:
    // refusingSite points the update check at an address where nothing listens, so a check started
    // by a test fails locally instead of reaching out.
    AppEvents() { overrideMakersWebSite(refusingSite()); }
    ~AppEvents() override
    {
        // Update-check threads are children of app_ and can still exist after a test; they are
        // deleted here, before the site override is cleared.
        qDeleteAll(app_.findChildren<Thread*>());
        overrideMakersWebSite(std::nullopt);
    }
};

TEST_F(AppEvents, DisplayMessageBringsToFrontThenBeepsThenShowsTheTextUnchanged)
{
    // The leading spaces, the trailing newline and the %FILENAME% placeholder must all reach the
    // message box as written, with no substitution.
    app_.displayMessage("  %FILENAME% stays\n");
    EXPECT_EQ(services_.calls, QStringList({"BringToFront", "Beep", "MsgBox:   %FILENAME% stays\n"}));
}

struct ReportCase {
    const char* name;
    const char* message;
    // How many stack frames the exception carries; the report shows at most four of them.
    int frames;
    const char* report;
    friend void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }
};

class ExceptionReport : public AppFixture<>, public testing::WithParamInterface<ReportCase> {};

TEST_P(ExceptionReport, NamesNumberMessageAndUpToFourFrames)
{
    QStringList frames;
    // The frames are named frame0, frame1 and so on, so the report shows which ones were kept.
    for (int i = 0; i < GetParam().frames; ++i)
        frames << QStringLiteral("frame%1").arg(i);
    const RuntimeException exception(GetParam().message, 17, frames);
    // The handler returns true and adds exactly one message.
    EXPECT_TRUE(app_.Event_UnhandledException(&exception));
    EXPECT_EQ(services_.messages, QStringList({GetParam().report}));
}

// sixFrames traced: frames 0 to 5 are given; frame0 follows "Stack: " and frame1 to frame3 follow
// "- ", while frame4 and frame5 are dropped. A Message line appears only for a non-empty message,
// and the Stack line appears only when there is at least one frame.
INSTANTIATE_TEST_SUITE_P(
    Reports, ExceptionReport,
    testing::Values(
        ReportCase{"bare", "", 0, "Unhandled exception\nNumber: 17"},
        ReportCase{"message", "disk full", 0, "Unhandled exception\nNumber: 17\nMessage: disk full"},
        ReportCase{"oneFrame", "", 1, "Unhandled exception\nNumber: 17\nStack: frame0"},
        ReportCase{
            "sixFrames", "m", 6,
            "Unhandled exception\nNumber: 17\nMessage: m\nStack: frame0\n- frame1\n- frame2\n- frame3"},
        ReportCase{"fourFrames", "", 4,
                   "Unhandled exception\nNumber: 17\nStack: frame0\n- frame1\n- frame2\n- frame3"}),
    [](const testing::TestParamInfo<ReportCase>& info) { return info.param.name; });

TEST_F(AppEvents, NoExceptionObjectIsReportedAlone)
{
    // A null exception still gives the heading, but with no Number line.
    EXPECT_TRUE(app_.Event_UnhandledException(nullptr));
    EXPECT_EQ(services_.messages, QStringList({"Unhandled exception"}));
}

TEST_F(AppEvents, ExceptionFromAMenuCommandIsReportedAndTheProgramGoesOn)
{
    // The unreachable return makes the lambda's return type bool rather than void.
    app_.AddMenuHandler("Broken", [] {
        throw RuntimeException("broken command", 5);
        return true;
    });
    // Runs once the event loop is up inside app_.run, so the exception passes through the real
    // menu dispatch; Quit then ends the run.
    QTimer::singleShot(0, &app_, [this] {
        // HandleMenuItem still returns true when the handler throws.
        EXPECT_TRUE(app_.HandleMenuItem("Broken"));
        app_.HandleMenuItem("AppleQuit");
    });
    // If Quit never takes effect, the run ends after ten seconds instead of hanging the suite.
    endRunAnywayAfterTenSeconds();
    EXPECT_EQ(app_.run({}), 0);
    ASSERT_EQ(services_.messages.size(), 1);
    // The stack lines vary, so only the text up to "Stack: " is fixed.
    EXPECT_TRUE(
        services_.messages[0].startsWith("Unhandled exception\nNumber: 5\nMessage: broken command\nStack: "))
        << services_.messages[0].toStdString();
}

TEST_F(AppEvents, OtherAppleEventsAreDeclined)
{
    // Only the exact pair aevt/quit is handled (see QuitRoad); the open-document code, another
    // class and upper-case codes are all declined without any UI call.
    EXPECT_FALSE(app_.Event_HandleAppleEvent("aevt", "odoc"));
    EXPECT_FALSE(app_.Event_HandleAppleEvent("misc", "quit"));
    EXPECT_FALSE(app_.Event_HandleAppleEvent("AEVT", "QUIT"));
    EXPECT_TRUE(services_.calls.isEmpty());
}

TEST_F(AppEvents, OpenLoadsThePreferencesBeforeTheMainWindowAppliesThem)
{
    // Three keys: one read back as raw text, a width converted to an integer, and the update-check
    // switch.
    writePreferencesFile("MAINWINDOWLEFT = 100\nMAINWINDOWWIDTH = 800\nCHECKFORUPDATE = True\n");
    app_.Event_Open();
    // The common store keeps the value as text, while the module field holds the converted number.
    EXPECT_EQ(CommonPreferencesModule::getStringOfVariable("MAINWINDOWLEFT"), "100");
    EXPECT_EQ(PreferencesModule::mainWindowWidth, 800);
    EXPECT_TRUE(PreferencesModule::checkForUpdate);
    app_.quitApplication();
}

TEST_F(AppEvents, ThePreferencesStoresFailuresAreShownAtLaunchAndAtQuit)
{
    // An empty folder path makes both the reading at launch and the writing at quit fail.
    overridePreferencesFolder(QString());
    app_.Event_Open();
    app_.Event_Close();
    const QString message = "The \"Preferences\" folder does not exist.";
    EXPECT_EQ(services_.messages, QStringList({message, message}));
    // Both failures go through displayMessage, so each one produces the same three calls.
    EXPECT_EQ(services_.calls, QStringList({"BringToFront", "Beep", "MsgBox: " + message, "BringToFront",
                                            "Beep", "MsgBox: " + message}));
    app_.quitApplication();
}

TEST_F(AppEvents, OpenStartsTheUpdateCheckWhoseNoticeIsShownAsEveryMessage)
{
    LocalHttpServer site;
    // The served text names version 99.0, which the check treats as newer and answers with the
    // notice.
    site.body = "Orvantis 99.0";
    overrideMakersWebSite(site.site());
    writePreferencesFile("CHECKFORUPDATE = True\n");
    app_.Event_Open();
    // The check runs on a thread, so the test keeps the event loop turning for up to 20 seconds
    // until the notice arrives.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !services_.calls.isEmpty(); }, 20000));
    // The notice takes the usual path: bring to front, beep, then the message box, with the
    // application name filled in.
    EXPECT_EQ(services_.calls, QStringList({"BringToFront", "Beep",
                                            "MsgBox: " + CheckForUpdateThread::NewVersionAvailableMessage().replace(
                                                             "%APPLICATIONNAME%", "Orvantis")}));
    // Exactly one request per launch.
    EXPECT_EQ(site.requests.size(), 1);
    app_.quitApplication();
}

TEST_F(AppEvents, OpenChecksNothingWhenTheSettingWasOffEvenIfItIsTurnedOnLater)
{
    LocalHttpServer site;
    overrideMakersWebSite(site.site());
    writePreferencesFile("CHECKFORUPDATE = False\n");
    app_.Event_Open();
    // The switch is read only once, at Event_Open, so turning it on afterwards starts nothing.
    PreferencesModule::checkForUpdate = true;
    // 200 ms gives any late start time to show up as a thread or a request.
    QTest::qWait(200);
    EXPECT_TRUE(app_.findChildren<Thread*>().isEmpty());
    EXPECT_TRUE(site.requests.isEmpty());
    app_.quitApplication();
}

TEST_F(AppEvents, QuitWaitsForNoUpdateCheck)
{
    LocalHttpServer site;
    // Silence: the server takes the request and never answers, so the check thread stays waiting.
    site.answer = LocalHttpServer::Answer::Silence;
    overrideMakersWebSite(site.site());
    writePreferencesFile("CHECKFORUPDATE = True\nMAINWINDOWLEFT = 33\n");
    QTimer::singleShot(0, &app_, [this, &site] {
        // Waits until the request has reached the server, so the check is surely under way when
        // Quit is chosen.
        EXPECT_TRUE(QTest::qWaitFor([&site] { return site.requests.size() == 1; }, 10000));
        app_.HandleMenuItem("AppleQuit");
    });
    endRunAnywayAfterTenSeconds();
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(app_.run({}), 0);
    // The preferences are written even though the check never finished.
    EXPECT_TRUE(readPreferencesFile().contains("MAINWINDOWLEFT = 33\n")) << readPreferencesFile().toStdString();
    // Under 9 seconds proves that Quit ended the run without waiting for the check, well before
    // the ten-second guard.
    EXPECT_LT(clock.elapsed(), 9000) << "the run ended by the watchdog, not by Quit";
    // The waiting check thread remains a child of app_ after the run.
    EXPECT_EQ(app_.findChildren<Thread*>().size(), 1) << "the site still has not answered";
}

// Every road out ends the run and writes the preferences file once.
struct Road {
    const char* name;
    // Takes its way out from inside the running event loop.
    std::function<void(App&)> take;
    friend void PrintTo(const Road& road, std::ostream* out) { *out << road.name; }
};

class QuitRoad : public AppFixture<>, public testing::WithParamInterface<Road> {};

TEST_P(QuitRoad, EndsTheRunAndWritesThePreferences)
{
    writePreferencesFile("MAINWINDOWLEFT = 33\n");
    QTimer::singleShot(0, &app_, [this] {
        // Changed only after the file was read at launch, so the written file must carry this
        // value from memory.
        PreferencesModule::mainWindowTop = 44;
        GetParam().take(app_);
    });
    endRunAnywayAfterTenSeconds();
    app_.run({});
    const QByteArray file = readPreferencesFile();
    // The loaded value and the changed one must both appear, in this order.
    EXPECT_TRUE(file.contains("MAINWINDOWLEFT = 33\nMAINWINDOWTOP = 44\n")) << file.toStdString();
    EXPECT_TRUE(services_.messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Roads, QuitRoad,
    testing::Values(Road{"SIGTERM", [](App&) { std::raise(SIGTERM); }},
                    Road{"SIGHUP", [](App&) { std::raise(SIGHUP); }},
                    Road{"QtQuit", [](App&) { QCoreApplication::quit(); }},
                    Road{"QuitAppleEvent",
                         [](App& app) { EXPECT_TRUE(app.Event_HandleAppleEvent("aevt", "quit")); }},
                    Road{"QuitMenuItem", [](App& app) { EXPECT_TRUE(app.HandleMenuItem("AppleQuit")); }}),
    [](const testing::TestParamInfo<Road>& info) { return info.param.name; });

// A document named at launch, which may take long to read, opens once the
// person sees the main window.
using LaunchWithDocument = AppFixture<ScreenNotingApp>;

TEST_F(LaunchWithDocument, OpensOnceTheMainWindowIsOnTheScreen)
{
    // The document is empty; only when it arrives matters, since the opener is overridden.
    QFile document(preferencesFolder_.filePath("Box.3dmf"));
    ASSERT_TRUE(document.open(QIODevice::WriteOnly));
    document.close();
    endRunAnywayAfterTenSeconds();
    // The document's path is the only argument, and the opener quits the run.
    app_.run({document.fileName()});
    // Exactly one document arrived, and the window was on the screen at that moment.
    EXPECT_EQ(app_.windowOnScreen, std::vector<bool>({true}));
}

TEST_F(AppEvents, DocumentsOnTheCommandLineOpenAfterThePreferencesAreLoaded)
{
    writePreferencesFile("MAINWINDOWLEFT = 5\n");
    // Quits on the first turn of the loop.
    QTimer::singleShot(0, &app_, [this] { app_.quitApplication(); });
    endRunAnywayAfterTenSeconds();
    app_.run({preferencesFolder_.filePath("missing.3dmf")});
    EXPECT_EQ(services_.messages, QStringList({"The file does not exist."}));
    // The value from the file was loaded in the same run that reported the missing document.
    EXPECT_EQ(PreferencesModule::mainWindowLeft, 5);
}

// A translation that marks every text it is asked for with its key.
class KeyTranslator : public QTranslator {
public:
    // Returns "context|source" for any text, so each lookup shows exactly which context and key
    // were asked for.
    QString translate(const char* context, const char* sourceText, const char*, int) const override
    {
        return QString::fromUtf8(context) + "|" + QString::fromUtf8(sourceText);
    }
    // Reports being non-empty even though no translation file is loaded.
    bool isEmpty() const override { return false; }
};

TEST(AppMessages, EnglishByDefaultAndLookedUpUnderTheirKeys)
{
    // Each entry holds the message function, its key, and its English text when no translation is
    // installed.
    const std::vector<std::tuple<QString (*)(), const char*, const char*>> messages = {
        {App::UnknownExtensionMessage, "UnknownExtensionMessage", "The extension of the file is unknown."},
        {App::FileNotExistMessage, "FileNotExistMessage", "The file does not exist."},
        {App::UntitledSceneMessage, "UntitledSceneMessage", "Untitled.scene"},
        {App::ObjectNotCreatedMessage, "ObjectNotCreatedMessage", "The 3D object could not be created."},
        {App::AutomaticallyMoveMessage, "AutomaticallyMoveMessage",
         "Do you want to automatically move the camera in order to see the \"%FILENAME%\" object you've "
         "added to "
         "the scene? (So you won't have to move it manually to find it in the scene...)"},
        {App::SceneNotCreatedMessage, "SceneNotCreatedMessage", "The scene could not be created."},
        {App::YesMessage, "YesMessage", "Yes"},
        {App::NoMessage, "NoMessage", "No"},
    };
    KeyTranslator translator;
    for (const auto& [message, name, english] : messages) {
        EXPECT_EQ(message(), english);
        QCoreApplication::installTranslator(&translator);
        // For example, YesMessage is looked up with context App and source App.YesMessage, giving
        // "App|App.YesMessage".
        EXPECT_EQ(message(), QStringLiteral("App|App.") + name);
        // Removed before the next entry, so that entry's English check runs without the
        // translation.
        QCoreApplication::removeTranslator(&translator);
    }
}

TEST(AppFileTypes, TheTwoDocumentTypesAreRegisteredForTheDialogs)
{
    FileTypes::Initialize();
    const auto model = FileTypes::Type3DMFDocument();
    const auto scene = FileTypes::TypeOrvantisSceneDocument();
    ASSERT_TRUE(model && scene);
    // A second call returns the same registered type.
    EXPECT_EQ(FileTypes::Type3DMFDocument(), model);
    EXPECT_EQ(QString(*model), "3DMF Document");
    EXPECT_EQ(QString(*scene), "Orvantis Scene Document");
    // Types are found by their display name; this checks the 3DMF extension and the scene's Mac
    // type and creator codes.
    EXPECT_EQ(FileType::registered("3DMF Document")->Extensions, ".3dmf");
    EXPECT_EQ(FileType::registered("Orvantis Scene Document")->MacType, "QZSD");
    EXPECT_EQ(scene->MacCreator, "QZ??");
}

}  // namespace
