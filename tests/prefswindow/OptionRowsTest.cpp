// The update-check and reset options of the preferences window, and what
// reaches the preferences file at quit.
#include "PreferencesWindowFixture.h"

namespace {

// Adds to the window fixture a launch from a given file, and a quit through Event_Close, which
// saves the preferences.
class OptionRows : public PreferencesWindowFixture {
protected:
    // A launch with this preferences file.
    void launchWith(const QByteArray& file)
    {
        writePreferencesFile(file);
        PreferencesModule::loadPreferences();
    }
    void quit() { app_.Event_Close(); }
};

struct StoredOption {
    const char* name;
    const char* file;
    bool ticked;
    friend void PrintTo(const StoredOption& o, std::ostream* out) { *out << o.name; }
};

// The update box is ticked only for the exact text True; other text, or no line at all, leaves it
// clear. The reset box starts clear in every case.
class UpdateOptionAtFirstOpen : public OptionRows, public testing::WithParamInterface<StoredOption> {};

TEST_P(UpdateOptionAtFirstOpen, ShowsTheStoredSettingAndTheResetBoxIsClear)
{
    launchWith(GetParam().file);
    EXPECT_EQ(checkBox("CheckCheckBox").isChecked(), GetParam().ticked);
    EXPECT_FALSE(checkBox("ResetCheckBox").isChecked());
}

INSTANTIATE_TEST_SUITE_P(Files, UpdateOptionAtFirstOpen,
                         testing::Values(StoredOption{"True", "CHECKFORUPDATE = True\n", true},
                                         StoredOption{"False", "CHECKFORUPDATE = False\n", false},
                                         StoredOption{"OtherText", "CHECKFORUPDATE = yes\n", false},
                                         StoredOption{"NoLine", "MAINWINDOWLEFT = 3\n", false}),
                         [](const testing::TestParamInfo<StoredOption>& info) { return std::string(info.param.name); });

TEST_F(OptionRows, TickingTheUpdateBoxWritesTrueAtQuitAndClearingItFalse)
{
    // An empty file starts from the defaults, so the box starts clear and the first click ticks
    // it.
    launchWith("");
    checkBox("CheckCheckBox").click();
    EXPECT_TRUE(PreferencesModule::checkForUpdate);
    quit();
    EXPECT_TRUE(readPreferencesFile().contains("\nCHECKFORUPDATE = True\n")) << readPreferencesFile().toStdString();

    // Each quit saves again, so the second file shows the box's latest state.
    checkBox("CheckCheckBox").click();
    EXPECT_FALSE(PreferencesModule::checkForUpdate);
    quit();
    EXPECT_TRUE(readPreferencesFile().contains("\nCHECKFORUPDATE = False\n"));
    EXPECT_TRUE(services_.calls.isEmpty()) << "no version check runs";
}

TEST_F(OptionRows, ResetBoxTickedThroughOkAndBackLeavesAnEmptyFileAndClearedAgainTheFullOne)
{
    launchWith("CHECKFORUPDATE = True\n");
    checkBox("ResetCheckBox").click();
    EXPECT_TRUE(PreferencesModule::resetPreferences);
    // Runs while the Preferences command shows the window. Return on the focused reset box presses
    // the default Ok button and must not toggle the box.
    services_.dialogScripts.push_back([](QDialog&) {
        EXPECT_TRUE(checkBox("ResetCheckBox").isChecked()) << "still ticked when shown again";
        checkBox("ResetCheckBox").setFocus();
        QTest::keyClick(&checkBox("ResetCheckBox"), Qt::Key_Return);
    });
    ASSERT_TRUE(app_.HandleMenuItem("ApplePreferences"));
    quit();
    // With reset on, quitting leaves a file of zero bytes.
    EXPECT_EQ(QFileInfo(preferencesFilePath()).size(), 0);

    checkBox("ResetCheckBox").click();
    EXPECT_FALSE(PreferencesModule::resetPreferences);
    quit();
    // Once the box is cleared again, the next quit writes seven lines, keeping the update setting
    // loaded at launch.
    EXPECT_EQ(readPreferencesFile().count('\n'), 7);
    EXPECT_TRUE(readPreferencesFile().contains("\nCHECKFORUPDATE = True\n"));
}

}  // namespace
