/*
 * Exercises the preferences store. loadPreferences reads a key = value file from the preferences
 * folder into the five window and update-check globals. savePreferences writes them back as seven
 * lines, or as an empty file when resetPreferences is set. Both return std::nullopt on success and
 * a message otherwise. The file cases pin the parser down line by line: blanks, comments, line
 * ends, numbers out of range, binary data and size.
 */
#include "AppFixture.h"
#include "QtPrinting.h"
#include "WaitingFifo.h"

#include <QDir>
#include <QRandomGenerator>

#include <limits>

namespace {

using namespace PreferencesModule;

// A snapshot of the five globals. The defaulted == and the << below let EXPECT_EQ compare them and
// print them on failure.
struct Settings {
    qint32 left, top, width, height;
    bool check;
    bool operator==(const Settings&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Settings& s)
{
    return out << s.left << ", " << s.top << ", " << s.width << ", " << s.height << ", " << s.check;
}

Settings current()
{
    return {mainWindowLeft, mainWindowTop, mainWindowWidth, mainWindowHeight, checkForUpdate};
}

// The globals' values when no file has set them: -1 for each window edge and size, and no update
// check.
constexpr Settings defaults{-1, -1, -1, -1, false};

// The exact text savePreferences writes for the values set in SavedSettingsLoadBack. The version
// line comes from the running application, so the expectation follows it.
const QByteArray sevenLines = "APPLICATIONNAME = Orvantis\n"
                              "APPLICATIONVERSION = " +
                              Application::applicationVersionText().toLatin1() +
                              "\n"
                              "MAINWINDOWLEFT = 112\n"
                              "MAINWINDOWTOP = 64\n"
                              "MAINWINDOWWIDTH = 720\n"
                              "MAINWINDOWHEIGHT = 540\n"
                              "CHECKFORUPDATE = True\n";

using Preferences = AppFixture<>;

TEST_F(Preferences, FirstLaunchGivesDefaultsAndFirstQuitWritesSevenLines)
{
    // With no file, loading is not an error: it returns no message and leaves the defaults in
    // place.
    EXPECT_EQ(loadPreferences(), std::nullopt);
    EXPECT_EQ(current(), defaults);
    EXPECT_EQ(savePreferences(), std::nullopt);
    EXPECT_EQ(readPreferencesFile(), "APPLICATIONNAME = Orvantis\n"
                                     "APPLICATIONVERSION = " +
                                         Application::applicationVersionText().toLatin1() +
                                         "\n"
                                         "MAINWINDOWLEFT = -1\n"
                                         "MAINWINDOWTOP = -1\n"
                                         "MAINWINDOWWIDTH = -1\n"
                                         "MAINWINDOWHEIGHT = -1\n"
                                         "CHECKFORUPDATE = False\n");
    EXPECT_TRUE(services_.messages.isEmpty());
}

TEST_F(Preferences, SavedSettingsLoadBack)
{
    mainWindowLeft = 112;
    mainWindowTop = 64;
    mainWindowWidth = 720;
    mainWindowHeight = 540;
    checkForUpdate = true;
    savePreferences();
    EXPECT_EQ(readPreferencesFile(), sevenLines);
    // The globals are cleared before loading, so only the file can bring the saved values back.
    mainWindowLeft = mainWindowTop = mainWindowWidth = mainWindowHeight = 0;
    checkForUpdate = false;
    loadPreferences();
    EXPECT_EQ(current(), (Settings{112, 64, 720, 540, true}));
    // Loading keeps every line in the dictionary, including the name line, which sets no global.
    EXPECT_EQ(CommonPreferencesModule::getStringOfVariable("APPLICATIONNAME"), "Orvantis");
}

TEST_F(Preferences, ResetOptionWritesAnEmptyFileAndTheNextLaunchStartsAfresh)
{
    writePreferencesFile(sevenLines);
    loadPreferences();
    resetPreferences = true;
    savePreferences();
    // With the reset option on, saving writes an empty file rather than removing it, and leaves no
    // other entry in the folder.
    EXPECT_EQ(readPreferencesFile(), QByteArray());
    EXPECT_EQ(QDir(preferencesFolder_.path()).entryList(QDir::Files), QStringList({"Orvantis"}));

    CommonPreferencesModule::dictionary_.reset();  // a new launch
    resetPreferences = false;
    // The empty file loads as the defaults, and with the option cleared the next save writes full
    // lines again.
    loadPreferences();
    EXPECT_EQ(current(), defaults);
    savePreferences();
    EXPECT_TRUE(readPreferencesFile().startsWith("APPLICATIONNAME = Orvantis\n"));
}

TEST_F(Preferences, ResetOptionTurnedOnAndOffAgainWritesNormally)
{
    writePreferencesFile(sevenLines);
    loadPreferences();
    resetPreferences = true;
    // Only the option's value at save time counts: set and cleared again before quitting, the file
    // is written as usual.
    resetPreferences = false;
    savePreferences();
    EXPECT_EQ(readPreferencesFile(), sevenLines);
}

struct FileCase {
    const char* name;
    QByteArray text;
    Settings expected;
    // Failure messages show the case name instead of the raw bytes.
    friend void PrintTo(const FileCase& c, std::ostream* out) { *out << c.name; }
};

class PreferencesFile : public AppFixture<>, public testing::WithParamInterface<FileCase> {};

TEST_P(PreferencesFile, LoadsTheSettingsItHolds)
{
    writePreferencesFile(GetParam().text);
    EXPECT_EQ(loadPreferences(), std::nullopt);
    EXPECT_EQ(current(), GetParam().expected);
    EXPECT_TRUE(services_.messages.isEmpty());
}

// Each case gives a file and the five values it must load; any value it does not set stays at its
// default. Only the exact text True sets the update check, and a key in lower case matches
// nothing. The number rules are these: 1.6 and -2.5 round away from zero to 2 and -3, and 1e20 and
// -1e20 clamp to the qint32 limits. Also, nan leaves the value unset, inf clamps to the maximum,
// and text loads 0. The nulBytes array is given its length, 19 + 6 + 18 = 43, so the NULs are kept
// and the line after them is still read.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreferencesFile,
    testing::Values(
        FileCase{"written", sevenLines, {112, 64, 720, 540, true}},
        FileCase{"emptyValue", "MAINWINDOWLEFT = \nMAINWINDOWTOP = 3\n", {-1, 3, -1, -1, false}},
        FileCase{"noBlanks", "MAINWINDOWLEFT=112", {112, -1, -1, -1, false}},
        FileCase{"manyBlanks", "   MAINWINDOWLEFT   =   112   \n", {112, -1, -1, -1, false}},
        FileCase{"tabs", "MAINWINDOWLEFT\t=\t112\t", {112, -1, -1, -1, false}},
        FileCase{"comment", "#MAINWINDOWLEFT = 5\n", defaults},
        FileCase{"blankBeforeHash", " #MAINWINDOWLEFT = 5\n", defaults},
        FileCase{"laterLineWins", "MAINWINDOWWIDTH = 700\nMAINWINDOWWIDTH = 800\n", {-1, -1, 800, -1, false}},
        FileCase{"checkFalse", "CHECKFORUPDATE = False", defaults},
        FileCase{"checkOther", "CHECKFORUPDATE = yes", defaults},
        FileCase{"checkLowerCase", "CHECKFORUPDATE = true", defaults},
        FileCase{"checkEmpty", "CHECKFORUPDATE =", defaults},
        FileCase{"checkTrue", "CHECKFORUPDATE = True", {-1, -1, -1, -1, true}},
        FileCase{"negative", "MAINWINDOWTOP = -40", {-1, -40, -1, -1, false}},
        FileCase{"allComments", "#MAINWINDOWLEFT = 1\n#MAINWINDOWTOP = 2\n#CHECKFORUPDATE = True\n",
                 defaults},
        FileCase{"noEquals", "MAINWINDOWLEFT 5\nMAINWINDOWTOP\n", defaults},
        FileCase{"keyInLowerCase", "mainwindowleft = 5", defaults},
        FileCase{"windowsLineEnds", "MAINWINDOWLEFT = 1\r\nMAINWINDOWTOP = 2\r\n", {1, 2, -1, -1, false}},
        FileCase{"oldMacLineEnds", "MAINWINDOWLEFT = 1\rMAINWINDOWTOP = 2\r", {1, 2, -1, -1, false}},
        FileCase{"fraction", "MAINWINDOWLEFT = 1.6\nMAINWINDOWTOP = -2.5", {2, -3, -1, -1, false}},
        FileCase{"outOfRange",
                 "MAINWINDOWLEFT = 1e20\nMAINWINDOWTOP = -1e20",
                 {std::numeric_limits<qint32>::max(), std::numeric_limits<qint32>::min(), -1, -1, false}},
        FileCase{"notANumber",
                 "MAINWINDOWLEFT = nan\nMAINWINDOWTOP = inf",
                 {-1, std::numeric_limits<qint32>::max(), -1, -1, false}},
        FileCase{"text", "MAINWINDOWLEFT = wide", {0, -1, -1, -1, false}},
        FileCase{"nulBytes",
                 QByteArray("MAINWINDOWLEFT = 7\n\0\0\0=\0\nMAINWINDOWTOP = 8\n", 43),
                 {7, 8, -1, -1, false}}),
    [](const testing::TestParamInfo<FileCase>& info) { return info.param.name; });

TEST_F(Preferences, ValueKeepsFurtherEqualsSigns)
{
    writePreferencesFile("KEY = a = b\n");
    loadPreferences();
    // Only the first equals sign splits key from value; the rest, inner blanks included, stays in
    // the value.
    EXPECT_EQ(CommonPreferencesModule::getStringOfVariable("KEY"), "a = b");
    EXPECT_EQ(CommonPreferencesModule::getStringOfVariable(" #MAINWINDOWLEFT"), "");
}

TEST_F(Preferences, BinaryGarbageLoadsNothingItShouldNot)
{
    QByteArray garbage(256 * 1024, '\0');
    // A fixed seed gives the same 256 KiB of bytes on every run.
    QRandomGenerator random(11);
    for (char& byte : garbage)
        byte = char(random.bounded(256));
    writePreferencesFile(garbage);
    loadPreferences();
    EXPECT_EQ(current(), defaults);
}

TEST_F(Preferences, HugeFileIsReadOnlyAsFarAsAPreferencesFileCanGo)
{
    QByteArray huge = "MAINWINDOWLEFT = 9\n";
    const QByteArray line = "SOMEKEY0123456789 = some value of no use\n";
    // Each filler line is 41 bytes, appended until the file reaches 4 MiB. The first line
    // therefore lies within the first MiB, and the MAINWINDOWTOP line lies far beyond it.
    while (huge.size() < 4 * 1024 * 1024)
        huge += line;
    huge += "MAINWINDOWTOP = 9\n";
    writePreferencesFile(huge);
    loadPreferences();
    // The line past the first MiB is not read.
    EXPECT_EQ(current(), (Settings{9, -1, -1, -1, false}));
}

// A FIFO or a device in the file's place: nothing is waited on, nothing loaded.
TEST_F(Preferences, AFileThatIsNoRegularFileLoadsNothingWithoutWaiting)
{
    {
        // The FIFO exists only within this block. Loading must return at once with no message, and
        // the FIFO must report that it was not waited on.
        WaitingFifo fifo(preferencesFilePath());
        ASSERT_TRUE(fifo.made());
        EXPECT_EQ(loadPreferences(), std::nullopt);
        EXPECT_FALSE(fifo.waitedOn());
    }
    EXPECT_EQ(current(), defaults);
    // A link to /dev/zero gives a device with no end; loading must return with nothing loaded here
    // as well.
    ASSERT_TRUE(QFile::link("/dev/zero", preferencesFilePath()));
    EXPECT_EQ(loadPreferences(), std::nullopt);
    EXPECT_EQ(current(), defaults);
    EXPECT_TRUE(services_.messages.isEmpty());
}

// The store gives its failures to its caller, App, which shows them (AppTest).
TEST_F(Preferences, MissingFolderIsReportedAtLaunchAndAtQuit)
{
    // With the folder overridden by an empty path, both calls return the same message and the
    // defaults stay.
    overridePreferencesFolder(QString());
    const QString message = "The \"Preferences\" folder does not exist.";
    EXPECT_EQ(loadPreferences(), message);
    EXPECT_EQ(current(), defaults);
    EXPECT_EQ(savePreferences(), message);
    EXPECT_TRUE(services_.calls.isEmpty());
}

TEST_F(Preferences, FileThatCannotBeWrittenIsReportedAndNothingIsLost)
{
    // A folder where the file should be: nothing can take its place.
    ASSERT_TRUE(QDir(preferencesFolder_.path()).mkpath("Orvantis/kept"));
    // Saving fails with a message. The directory in the file's place keeps its contents, and no
    // other entry is left beside it.
    EXPECT_EQ(savePreferences(), "The preferences file could not be created.");
    EXPECT_TRUE(QDir(preferencesFilePath()).exists("kept"));
    EXPECT_EQ(QDir(preferencesFolder_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"Orvantis"}));
}

TEST(CommonPreferences, TypedGettersWithoutAnyFile)
{
    // Runs outside the fixture. The dictionary is dropped first, and neither an empty location nor
    // a path that does not exist creates one.
    CommonPreferencesModule::dictionary_.reset();
    CommonPreferencesModule::loadFile(std::nullopt);
    CommonPreferencesModule::loadFile(FolderItem("/nonexistent/Orvantis"));
    EXPECT_FALSE(CommonPreferencesModule::dictionary_);
    EXPECT_FALSE(CommonPreferencesModule::isValueOfVariableDefined("MAINWINDOWLEFT"));
    // Without a dictionary, the typed getters give zero and false. Booleans are written as True
    // and False, the first being the only text that loads back as true.
    EXPECT_EQ(CommonPreferencesModule::getDoubleOfVariable("MAINWINDOWLEFT"), 0.0);
    EXPECT_FALSE(CommonPreferencesModule::getBooleanOfVariable("CHECKFORUPDATE"));
    EXPECT_EQ(CommonPreferencesModule::getStringFromBoolean(true), "True");
    EXPECT_EQ(CommonPreferencesModule::getStringFromBoolean(false), "False");
}

}  // namespace
