/*
 * Checks the preferences window over the main window. The controls table fixes each control's
 * name, kind, parent, window rectangle, caption and slider maximum, and the window is checked
 * against it. Further tests move sliders and follow the value into the row's field, the setting
 * and the 3D view's frames. Others press colour buttons against the scripted colour chooser in
 * services_, call handlers by name through handle, and open the window with the Preferences
 * command while scripted actions run. Controls are found by object name, and frames are counted
 * only after pending events have run.
 */
#include "PreferencesWindowFixture.h"

#include "ApplicationExtras.h"
#include "KeyTranslator.h"

#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// One kind per check in isKind; each table row names the kind its control must be.
enum class Kind { GroupBox, Field, Slider, Swatch, Bevel, Option, Push };

// What the window must hold for one control: its class and settings by kind, its parent by object
// name, its rectangle and its caption. Sliders also carry their maximum; other rows hold 0.
struct ControlRow {
    const char* name;
    Kind kind;
    const char* in;  // the group box holding it; empty for the window
    QRect geometry;  // window coordinates
    const char* caption;
    int maximum;  // sliders
};

// Listed in the order the children must come back from findChildren, each group box before its
// contents. Rectangles are in window coordinates: OrvantisEditField at 20, 30 lies at 10, 20
// inside its box at 10, 10. Slider maxima are 200 for transparency, 100 for brightness, 180 for
// the field of view, 32767 for distances, and 1000 and 10000 for the precisions.
const ControlRow controls[] = {
    {"OrvantisGroupBox", Kind::GroupBox, "", {10, 10, 290, 50}, "Orvantis window transparency", 0},
    {"OrvantisEditField", Kind::Field, "OrvantisGroupBox", {20, 30, 60, 20}, "", 0},
    {"OrvantisSlider", Kind::Slider, "OrvantisGroupBox", {90, 30, 200, 20}, "", 200},
    {"PreferencesGroupBox", Kind::GroupBox, "", {310, 10, 290, 50}, "Preferences window transparency", 0},
    {"PreferencesEditField", Kind::Field, "PreferencesGroupBox", {320, 30, 60, 20}, "", 0},
    {"PreferencesSlider", Kind::Slider, "PreferencesGroupBox", {390, 30, 200, 20}, "", 200},
    {"SkyGroupBox", Kind::GroupBox, "", {10, 60, 290, 50}, "Sky color", 0},
    {"SkyRectangle", Kind::Swatch, "SkyGroupBox", {20, 80, 60, 20}, "", 0},
    {"SkyBevelButton", Kind::Bevel, "SkyGroupBox", {90, 80, 120, 20}, "Change color", 0},
    {"AmbientColorGroupBox", Kind::GroupBox, "", {10, 110, 290, 50}, "Ambient light color", 0},
    {"AmbientRectangle", Kind::Swatch, "AmbientColorGroupBox", {20, 130, 60, 20}, "", 0},
    {"AmbientBevelButton", Kind::Bevel, "AmbientColorGroupBox", {90, 130, 120, 20}, "Change color", 0},
    {"AmbientBrightnessGroupBox", Kind::GroupBox, "", {310, 110, 290, 50}, "Ambient light brightness", 0},
    {"AmbientEditField", Kind::Field, "AmbientBrightnessGroupBox", {320, 130, 60, 20}, "", 0},
    {"AmbientSlider", Kind::Slider, "AmbientBrightnessGroupBox", {390, 130, 200, 20}, "", 100},
    {"FloodColorGroupBox", Kind::GroupBox, "", {10, 160, 290, 50}, "Flood light color", 0},
    {"FloodRectangle", Kind::Swatch, "FloodColorGroupBox", {20, 180, 60, 20}, "", 0},
    {"FloodBevelButton", Kind::Bevel, "FloodColorGroupBox", {90, 180, 120, 20}, "Change color", 0},
    {"FloodBrightnessGroupBox", Kind::GroupBox, "", {310, 160, 290, 50}, "Flood light brightness", 0},
    {"FloodEditField", Kind::Field, "FloodBrightnessGroupBox", {320, 180, 60, 20}, "", 0},
    {"FloodSlider", Kind::Slider, "FloodBrightnessGroupBox", {390, 180, 200, 20}, "", 100},
    {"FieldGroupBox", Kind::GroupBox, "", {10, 210, 290, 50}, "Field of view angle", 0},
    {"FieldEditField", Kind::Field, "FieldGroupBox", {20, 230, 60, 20}, "", 0},
    {"FieldSlider", Kind::Slider, "FieldGroupBox", {90, 230, 200, 20}, "", 180},
    {"FogStartGroupBox", Kind::GroupBox, "", {10, 260, 290, 50}, "Fog start distance", 0},
    {"FogEditField", Kind::Field, "FogStartGroupBox", {20, 280, 60, 20}, "", 0},
    {"FogSlider", Kind::Slider, "FogStartGroupBox", {90, 280, 200, 20}, "", 32767},
    {"NearGroupBox", Kind::GroupBox, "", {10, 310, 290, 50}, "Near rendering plane distance", 0},
    {"NearEditField", Kind::Field, "NearGroupBox", {20, 330, 60, 20}, "", 0},
    {"NearSlider", Kind::Slider, "NearGroupBox", {90, 330, 200, 20}, "", 32767},
    {"FarGroupBox", Kind::GroupBox, "", {310, 310, 290, 50}, "Far rendering plane distance", 0},
    {"FarEditField", Kind::Field, "FarGroupBox", {320, 330, 60, 20}, "", 0},
    {"FarSlider", Kind::Slider, "FarGroupBox", {390, 330, 200, 20}, "", 32767},
    {"TranslationGroupBox", Kind::GroupBox, "", {10, 360, 290, 50}, "Translation precision", 0},
    {"TranslationEditField", Kind::Field, "TranslationGroupBox", {20, 380, 60, 20}, "", 0},
    {"TranslationSlider", Kind::Slider, "TranslationGroupBox", {90, 380, 200, 20}, "", 1000},
    {"RotationGroupBox", Kind::GroupBox, "", {310, 360, 290, 50}, "Rotation precision", 0},
    {"RotationEditField", Kind::Field, "RotationGroupBox", {320, 380, 60, 20}, "", 0},
    {"RotationSlider", Kind::Slider, "RotationGroupBox", {390, 380, 200, 20}, "", 10000},
    {"MainCheckForUpdateContainerControl", Kind::Option, "", {10, 420, 590, 20}, "", 0},
    {"MainResetPreferencesContainerControl", Kind::Option, "", {10, 450, 530, 20}, "", 0},
    {"OkPushButton", Kind::Push, "", {550, 450, 50, 20}, "Ok", 0},
};

// True only when the control has the class its kind needs and all of that kind's settings; a
// failed cast gives false.
bool isKind(const QWidget* control, Kind kind)
{
    // Cast once, since two kinds are buttons; it is null for any other control.
    const auto* button = qobject_cast<const QPushButton*>(control);
    switch (kind) {
    case Kind::GroupBox:
        return qobject_cast<const QGroupBox*>(control);
    case Kind::Field: {
        const auto* field = qobject_cast<const QLineEdit*>(control);
        // A value field is display only: disabled, read-only and right-aligned.
        return field && !field->isEnabled() && field->isReadOnly() && (field->alignment() & Qt::AlignRight);
    }
    case Kind::Slider: {
        const auto* slider = qobject_cast<const QSlider*>(control);
        // Tracking is on, so the slider reports values while it is dragged; it starts at 0 and
        // moves one step at a time.
        return slider && slider->orientation() == Qt::Horizontal && slider->minimum() == 0 &&
               slider->singleStep() == 1 && slider->pageStep() == 1 && slider->hasTracking();
    }
    case Kind::Swatch:
        return qobject_cast<const ColorSwatch*>(control);
    case Kind::Bevel:
        // Bevel buttons take no focus and are never the default, so Return cannot reach them.
        return button && button->focusPolicy() == Qt::NoFocus && !button->autoDefault() && !button->isDefault();
    case Kind::Option:
        // An option row is a container holding exactly one check box, at any depth.
        return control->findChildren<QCheckBox*>().size() == 1;
    case Kind::Push:
        // The Ok button is the default one, which lets Return press it in the tests below.
        return button && button->isDefault();
    }
    // Reached only for a value outside the enum's listed ones.
    return false;
}

QString captionOf(const QWidget* control)
{
    // Group boxes give their title and buttons, check boxes included, give their text. Fields,
    // sliders and swatches give an empty string, matching the table's empty captions.
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return QString();
}

QRect inWindow(const QWidget* control)
{
    // Maps through the group boxes to the preferences window, so results compare with the table's
    // window coordinates.
    return QRect(control->mapTo(PreferencesWindow::instance(), QPoint(0, 0)), control->size());
}

class PreferencesWindowTest : public PreferencesWindowFixture {};

TEST_F(PreferencesWindowTest, IsAFixedWindowModalToTheMainWindowWithItsControlsInOrderAndInPlace)
{
    PreferencesWindow& window = preferences();
    // The window is made hidden on first use; it is shown here to read its size.
    EXPECT_FALSE(window.isVisible()) << "made hidden";
    window.show();
    // A minimum and a maximum equal to the size fix the window at 610 x 480.
    EXPECT_EQ(window.size(), QSize(610, 480));
    EXPECT_EQ(window.minimumSize(), QSize(610, 480));
    EXPECT_EQ(window.maximumSize(), QSize(610, 480));
    EXPECT_EQ(window.parentWidget(), MainWindow::instance());
    EXPECT_EQ(window.windowModality(), Qt::WindowModal);
    EXPECT_EQ(window.windowTitle(), QString());
    const Qt::WindowFlags flags = window.windowFlags();
    // CustomizeWindowHint with none of the button hints leaves the frame without close, minimise
    // and maximise buttons.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));

    QStringList order;
    QStringList expected;
    for (const ControlRow& row : controls)
        expected << row.name;
    // Only controls named in the table are kept, so other children do not affect the order check.
    for (const QWidget* object : window.findChildren<QWidget*>())
        if (expected.contains(object->objectName()))
            order << object->objectName();
    EXPECT_EQ(order, expected);

    for (const ControlRow& row : controls) {
        SCOPED_TRACE(row.name);
        const auto* control = window.findChild<QWidget*>(row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(isKind(control, row.kind));
        // An empty group box name means the control sits directly on the window, whose object name
        // is PreferencesWindow.
        EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(*row.in ? row.in : "PreferencesWindow"));
        EXPECT_EQ(inWindow(control), row.geometry);
        EXPECT_EQ(captionOf(control), QLatin1String(row.caption));
        if (row.kind == Kind::Slider) {
            EXPECT_EQ(qobject_cast<const QSlider*>(control)->maximum(), row.maximum);
        }
    }
    // The option boxes fill their rows.
    EXPECT_EQ(checkBox("CheckCheckBox").geometry(), QRect(0, 0, 590, 20));
    // Each check box fills its container from 0, 0, at the row's width of 590 or 530.
    EXPECT_EQ(checkBox("ResetCheckBox").geometry(), QRect(0, 0, 530, 20));
    EXPECT_EQ(checkBox("CheckCheckBox").text(), "Automatically check for update at launch.");
    EXPECT_EQ(checkBox("ResetCheckBox").text(), "Reset the preferences at next launch.");
    window.hide();
}

TEST_F(PreferencesWindowTest, CaptionsAreLookedUpUnderTheirKeysWhenTheWindowIsMade)
{
    KeyTranslator translator;
    // The translator is installed only while the window is made, yet the captions still read as
    // keys afterwards. So they must have been looked up at that moment, not when read.
    QCoreApplication::installTranslator(&translator);
    preferences();
    QCoreApplication::removeTranslator(&translator);
    for (const ControlRow& row : controls) {
        // Fields, sliders, swatches and option rows have no caption to check.
        if (!*row.caption)
            continue;
        // Each button's caption is its own text, although all three read "Change color".
        EXPECT_EQ(captionOf(preferences().findChild<QWidget*>(row.name)),
                  QStringLiteral("<PreferencesWindow.%1Caption>").arg(QLatin1String(row.name)));
    }
    // Check box keys use their container's name without the Main prefix:
    // MainCheckForUpdateContainerControl gives CheckForUpdateContainerControl.
    EXPECT_EQ(checkBox("CheckCheckBox").text(), "<CheckForUpdateContainerControl.CheckCheckBoxCaption>");
    EXPECT_EQ(checkBox("ResetCheckBox").text(), "<ResetPreferencesContainerControl.ResetCheckBoxCaption>");
}

// At the first opening after a launch every control shows its setting's start
// value, and opening changes no setting and draws nothing.
TEST_F(PreferencesWindowTest, FirstOpenShowsTheStartValuesAndChangesNothing)
{
    // Counted after pending events have run, so frames from the main window's own opening are not
    // charged to the preferences window.
    const int framesBefore = framesShown();
    const char* const rows[] = {"Orvantis", "Preferences", "Ambient", "Flood", "Field",
                                "Fog",      "Near",        "Far",     "Translation", "Rotation"};
    QStringList texts;
    QStringList sliderValues;
    for (const char* row : rows) {
        texts << valueField(QLatin1String(row) + "EditField").text();
        sliderValues << QString::number(slider(QLatin1String(row) + "Slider").value());
    }
    // Each field shows its slider's value as integer text, so one list serves both.
    const QStringList start = {"0", "0", "30", "90", "45", "0", "0", "32767", "100", "5000"};
    EXPECT_EQ(texts, start);
    EXPECT_EQ(sliderValues, start);
    EXPECT_EQ(swatch("SkyRectangle").FillColor(), QColor(Qt::black));
    EXPECT_EQ(swatch("AmbientRectangle").FillColor(), QColor(Qt::white));
    EXPECT_EQ(swatch("FloodRectangle").FillColor(), QColor(Qt::white));
    // Transparency 0 means fully opaque, which is why both opacities read 1.0 below.
    EXPECT_EQ(preferences().transparency_, 0);

    EXPECT_EQ(values(view().AmbientLight(), view().FloodLight(), view().FieldOfView(), view().FogStart(),
                     view().Hither(), view().Yon(), window().translationPrecision_(), window().rotationPrecision_(),
                     window().transparency_),
              values(30, 90, 45, 0, 0, 32767, 100, 5000, 0));
    EXPECT_EQ(values(view().SkyColor(), view().AmbientColor(), view().FloodColor()),
              values(QColor(Qt::black), QColor(Qt::white), QColor(Qt::white)));
    EXPECT_DOUBLE_EQ(window().windowOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(preferences().windowOpacity(), 1.0);
    // Making the window and reading its controls drew no frame.
    EXPECT_EQ(framesShown(), framesBefore);
    EXPECT_TRUE(services_.calls.isEmpty());
}

// One row of sliders: moving the slider shows the value in the row's field,
// writes the setting, and redraws the 3D view when the setting is the view's.
struct SliderCase {
    const char* row;
    int value;
    // Reads back the value the slider wrote, from wherever that setting lives.
    std::function<int()> setting;
    // Whether the 3D view must draw a new frame after the move.
    bool redraws;
    friend void PrintTo(const SliderCase& c, std::ostream* out) { *out << c.row; }
};

class SliderRow : public PreferencesWindowFixture, public testing::WithParamInterface<SliderCase> {};

TEST_P(SliderRow, WritesItsFieldAndItsSettingAndRedrawsOnlyTheViewsSettings)
{
    const SliderCase& c = GetParam();
    preferences();
    // The main window's field texts before the move, kept to show that the move does not refresh
    // them.
    const QStringList mainFields = fieldTexts();
    const int framesBefore = framesShown();

    slider(QLatin1String(c.row) + "Slider").setValue(c.value);
    EXPECT_EQ(valueField(QLatin1String(c.row) + "EditField").text(), QString::number(c.value));
    EXPECT_EQ(c.setting(), c.value);
    // Only view settings draw a frame; transparency and precision moves must leave the count
    // unchanged.
    EXPECT_EQ(framesShown() > framesBefore, c.redraws);
    EXPECT_EQ(fieldTexts(), mainFields) << "the main window's fields are not refreshed";

    // Through the handler of that name as well, with the slider moved quietly.
    {
        // The blocker swallows valueChanged while it lives, so the setting changes only through
        // the named handler called next. Using value - 1 tells that call apart from the first
        // move.
        const QSignalBlocker quiet(slider(QLatin1String(c.row) + "Slider"));
        slider(QLatin1String(c.row) + "Slider").setValue(c.value - 1);
    }
    ASSERT_TRUE(preferences().handle(QLatin1String(c.row) + "Slider_ValueChanged"));
    EXPECT_EQ(c.setting(), c.value - 1);
    EXPECT_EQ(valueField(QLatin1String(c.row) + "EditField").text(), QString::number(c.value - 1));
    EXPECT_TRUE(services_.calls.isEmpty());
}

// Looked up on each call. The lambdas in the cases below are built before any test runs, so this
// lets them reach the main window of the running test.
MainWindow& mainWindow() { return *MainWindow::instance(); }
Rb3DSpace& mainView() { return *mainWindow().view(); }

// Every value stays within its slider's maximum, value - 1 included: 20000 is under 32767 for fog,
// and 9999 and 9998 are under 10000 for rotation.
INSTANTIATE_TEST_SUITE_P(
    Rows, SliderRow,
    testing::Values(SliderCase{"Orvantis", 120, [] { return mainWindow().transparency_; }, false},
                    SliderCase{"Preferences", 80, [] { return PreferencesWindow::instance()->transparency_; }, false},
                    SliderCase{"Ambient", 71, [] { return mainView().AmbientLight(); }, true},
                    SliderCase{"Flood", 12, [] { return mainView().FloodLight(); }, true},
                    SliderCase{"Field", 90, [] { return mainView().FieldOfView(); }, true},
                    SliderCase{"Fog", 20000, [] { return mainView().FogStart(); }, true},
                    SliderCase{"Near", 5, [] { return mainView().Hither(); }, true},
                    SliderCase{"Far", 1000, [] { return mainView().Yon(); }, true},
                    SliderCase{"Translation", 7, [] { return mainWindow().translationPrecision_(); }, false},
                    SliderCase{"Rotation", 9999, [] { return mainWindow().rotationPrecision_(); }, false}),
    [](const testing::TestParamInfo<SliderCase>& info) { return std::string(info.param.row); });

// Each transparency slider sets the opacity of its own window and of no other.
TEST_F(PreferencesWindowTest, TransparencySlidersTouchOnlyTheirOwnWindow)
{
    preferences().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preferences()));
    // The window must be exposed first, so that windowHandle exists to report the opacity it was
    // given.
    const auto opacityOf = [](QWidget& w) { return w.windowHandle()->opacity(); };

    slider("OrvantisSlider").setValue(100);
    // Opacity is (255 - transparency) / 255. Here 100 gives 155 / 255, about 0.608, checked to
    // within one step of 1 / 255.
    EXPECT_NEAR(opacityOf(window()), (255 - 100) / 255.0, 1.0 / 255);
    EXPECT_EQ(opacityOf(preferences()), 1.0);
    // Each slider writes only its own window's transparency_.
    EXPECT_EQ(preferences().transparency_, 0);

    slider("PreferencesSlider").setValue(200);
    EXPECT_NEAR(opacityOf(preferences()), (255 - 200) / 255.0, 1.0 / 255);
    EXPECT_NEAR(opacityOf(window()), (255 - 100) / 255.0, 1.0 / 255) << "the main window's stays";
    EXPECT_EQ(window().transparency_, 100);

    slider("OrvantisSlider").setValue(0);
    // Back at 0, the main window is fully opaque again, while the preferences window keeps 55 /
    // 255.
    EXPECT_EQ(opacityOf(window()), 1.0);
    EXPECT_NEAR(opacityOf(preferences()), (255 - 200) / 255.0, 1.0 / 255);
    preferences().hide();
}

// A slider moved through several values within one turn of the event loop, as
// by pointer moves that arrive together, shows each value in a frame of its own.
TEST_F(PreferencesWindowTest, EveryValueOfADraggedSliderGetsItsOwnFrame)
{
    preferences().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&preferences()));
    // Flushes the frames already pending, so they are not recorded.
    framesShown();
    std::vector<int> shown;  // the field of view of each finished frame
    const auto recording = QObject::connect(&mainView(), &Rb3DSpace::frameSwapped,
                                            [&] { shown.push_back(mainView().FieldOfView()); });

    std::vector<int> set;
    // Thirteen values, 40 to 52, are set without returning to the event loop. Since shown is read
    // straight afterwards, each frame must be finished inside its own setValue call.
    for (int degrees = 40; degrees <= 52; ++degrees) {
        slider("FieldSlider").setValue(degrees);
        set.push_back(degrees);
    }
    EXPECT_EQ(shown, set);
    // The recording lambda holds references to this test's locals, so it is disconnected before
    // they go out of scope.
    QObject::disconnect(recording);
    preferences().hide();
}

// Each colour row: the chooser starts from the view's colour with the row's
// prompt; a choice goes to the swatch and the view, a cancel leaves both; the
// view is redrawn either way.
struct ColourCase {
    const char* row;
    const char* prompt;
    // The first reads the view's colour; setSetting writes it straight to the view, without going
    // through the window.
    std::function<QColor()> setting;
    std::function<void(const QColor&)> setSetting;
    friend void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.row; }
};

class ColourRow : public PreferencesWindowFixture, public testing::WithParamInterface<ColourCase> {};

TEST_P(ColourRow, ChoosesFromTheViewsColourAndRedrawsEvenWhenCancelled)
{
    const ColourCase& c = GetParam();
    preferences();
    const QString swatchName = QLatin1String(c.row) + "Rectangle";
    const QColor before = swatch(swatchName).FillColor();
    // At first the swatch and the view agree.
    EXPECT_EQ(before, c.setting());

    // Cancelled: nothing changes but a frame is drawn.
    int frames = framesShown();
    // With no colour answer queued, the scripted chooser is cancelled.
    control<QPushButton>(QLatin1String(c.row) + "BevelButton").click();
    EXPECT_GT(framesShown(), frames);
    EXPECT_EQ(swatch(swatchName).FillColor(), before);
    EXPECT_EQ(c.setting(), before);

    // Confirmed.
    services_.colorAnswers.push_back(QColor(10, 200, 30));
    frames = framesShown();
    // This chooser takes the queued colour as the choice, which reaches both the swatch and the
    // view.
    control<QPushButton>(QLatin1String(c.row) + "BevelButton").click();
    EXPECT_GT(framesShown(), frames);
    EXPECT_EQ(swatch(swatchName).FillColor(), QColor(10, 200, 30));
    EXPECT_EQ(c.setting(), QColor(10, 200, 30));

    // The chooser starts from the view's colour, not from the swatch's.
    c.setSetting(QColor(1, 2, 3));
    // The view was changed behind the window's back, so the swatch and the view now differ. This
    // chooser, cancelled, starts from 1, 2, 3 and leaves the swatch as it was.
    control<QPushButton>(QLatin1String(c.row) + "BevelButton").click();
    EXPECT_EQ(swatch(swatchName).FillColor(), QColor(10, 200, 30));

    const QString call = QStringLiteral("SelectColor: ") + QLatin1String(c.prompt);
    EXPECT_EQ(services_.calls, QStringList({call, call, call}));
    // The starts are before, then before again since the cancel changed nothing, then the colour
    // set directly.
    EXPECT_EQ(services_.colorStarts, QList<QColor>({before, before, QColor(1, 2, 3)}));
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ColourRow,
    testing::Values(ColourCase{"Sky", "Select a new sky color", [] { return mainView().SkyColor(); },
                               [](const QColor& c) { mainView().SetSkyColor(c); }},
                    ColourCase{"Ambient", "Select a new ambient light color", [] { return mainView().AmbientColor(); },
                               [](const QColor& c) { mainView().SetAmbientColor(c); }},
                    ColourCase{"Flood", "Select a new flood light color", [] { return mainView().FloodColor(); },
                               [](const QColor& c) { mainView().SetFloodColor(c); }}),
    [](const testing::TestParamInfo<ColourCase>& info) { return std::string(info.param.row); });

// The 36 handlers answer to their names; no other name does.
TEST_F(PreferencesWindowTest, HandlersAreNamedAfterTheirControlAndEvent)
{
    // Ten slider rows with three handlers each, plus three colour rows with two each: 30 + 6 = 36
    // names.
    QStringList names;
    for (const char* row : {"Orvantis", "Preferences", "Ambient", "Flood", "Field", "Fog", "Near", "Far",
                            "Translation", "Rotation"})
        for (const char* handler : {"EditField_Open", "Slider_Open", "Slider_ValueChanged"})
            names << QLatin1String(row) + QLatin1String(handler);
    for (const char* row : {"Sky", "Ambient", "Flood"})
        for (const char* handler : {"Rectangle_Open", "BevelButton_Action"})
            names << QLatin1String(row) + QLatin1String(handler);
    ASSERT_EQ(names.size(), 36);
    for (const QString& name : names)
        EXPECT_TRUE(preferences().handle(name)) << name.toStdString();
    // Each BevelButton_Action opens the colour chooser, and with no answers queued all three are
    // cancelled.
    EXPECT_EQ(services_.calls.size(), 3) << "the three colour choosers, cancelled";
    // Names that resemble handlers, and the empty name, get no answer.
    for (const char* other : {"OkPushButton_Action", "SkyRectangle_Action", "AmbientEditField_ValueChanged", ""})
        EXPECT_FALSE(preferences().handle(QLatin1String(other))) << other;
}

// The Preferences command shows the window modally within the main window; Ok
// (or Return) hides it, and the next command shows the same window as it was
// left, without reading any setting again. Escape and closing do nothing.
TEST_F(PreferencesWindowTest, OkHidesTheWindowAndTheNextCommandShowsTheSameOneAsItWasLeft)
{
    // QPointer turns null if the window is destroyed, so the second opening can show it is the
    // same object.
    QPointer<PreferencesWindow> first;
    services_.dialogScripts.push_back([&](QDialog& dialog) {
        first = qobject_cast<PreferencesWindow*>(&dialog);
        ASSERT_TRUE(first);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.parentWidget(), &window());
        EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
        slider("FieldSlider").setValue(60);
        slider("PreferencesSlider").setValue(40);
        // Escape and close both leave the modal window open; only Return, through the default Ok
        // button, hides it.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_TRUE(dialog.isVisible()) << "Escape does nothing";
        dialog.close();
        EXPECT_TRUE(dialog.isVisible()) << "closing does nothing";
        QTest::keyClick(&dialog, Qt::Key_Return);
        EXPECT_FALSE(dialog.isVisible()) << "Return presses Ok";
    });
    ASSERT_TRUE(app_.HandleMenuItem("ApplePreferences"));

    view().SetFieldOfView(30);  // not through the window: the window does not read it again
    services_.dialogScripts.push_back([&](QDialog& dialog) {
        EXPECT_EQ(&dialog, first.data());
        // The slider and field keep 60 from the first opening, although the view now holds 30.
        EXPECT_EQ(slider("FieldSlider").value(), 60);
        EXPECT_EQ(valueField("FieldEditField").text(), "60");
        EXPECT_EQ(preferences().transparency_, 40);
        EXPECT_NEAR(dialog.windowOpacity(), (255 - 40) / 255.0, 1.0 / 255);
        control<QPushButton>("OkPushButton").click();
    });
    ASSERT_TRUE(app_.HandleMenuItem("ApplePreferences"));
    EXPECT_FALSE(first->isVisible());
    // Ok wrote nothing back: the view keeps the 30 set directly.
    EXPECT_EQ(view().FieldOfView(), 30);
    // Each command ran the window modally once.
    EXPECT_EQ(services_.calls, QStringList({"runModal", "runModal"}));
}

// Values beyond what the engine draws are kept as chosen and drawn as its
// limits say: the field of view within 1..179 degrees, nothing but the sky
// when the near plane is at or beyond the far one; a precision of 0 moves
// nothing. Every picture is whole, and the start values bring the object back.
TEST_F(PreferencesWindowTest, ValuesTheEngineCannotTakeAreKeptAndDrawnWithinItsLimits)
{
    // Queues a Yes press for the dialog shown while the box file opens.
    services_.dialogScripts.push_back(ScriptedServices::press(App::YesMessage()));
    app_.open3DMFDocument(boxFile());
    ASSERT_EQ(objects().Count(), 1);
    services_.colorAnswers.push_back(QColor(20, 40, 220));
    // The sky colour is set through the chooser, so sky pixels can be told apart by exact colour.
    control<QPushButton>("SkyBevelButton").click();
    const QColor sky(20, 40, 220);

    const auto centre = [] {
        const QImage frame = view().grabFramebuffer();
        return frame.pixelColor(frame.width() / 2, frame.height() / 2);
    };
    // Samples every seventh pixel in each direction after converting to RGB32, and fails on the
    // first pixel that is not sky.
    const auto onlySky = [&] {
        const QImage frame = view().grabFramebuffer().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); y += 7)
            for (int x = 0; x < frame.width(); x += 7)
                if (frame.pixelColor(x, y) != sky)
                    return false;
        return true;
    };
    // The box must cover the centre before the extremes start, or the Box checks would prove
    // nothing.
    ASSERT_NE(centre(), sky) << "the box is in view";

    enum class Shows { Box, SkyAround, SkyOnly };
    struct Extreme {
        const char* slider;
        int value;
        Shows shows;
    };
    // Applied in order, each row on top of those before it. Far at 0 after near at 32767 puts near
    // beyond far, and near at 100 keeps it there. Far back at 32767 with near at 100 still hides
    // the box, which lies nearer than 100. Each slider's last row restores its start value, as
    // checked after the loop.
    const Extreme extremes[] = {
        {"FieldSlider", 0, Shows::Box},          // 1 degree: the middle of the box fills the view
        {"FieldSlider", 180, Shows::SkyAround},  // 179 degrees: the box shrinks to a few pixels
        {"FieldSlider", 45, Shows::Box},
        {"NearSlider", 32767, Shows::SkyOnly},   // near at far
        {"FarSlider", 0, Shows::SkyOnly},
        {"NearSlider", 100, Shows::SkyOnly},     // near beyond far
        {"FarSlider", 32767, Shows::SkyOnly},    // the box lies nearer than the near plane
        {"NearSlider", 0, Shows::Box},
    };
    for (const Extreme& e : extremes) {
        SCOPED_TRACE(std::string(e.slider) + " " + std::to_string(e.value));
        slider(e.slider).setValue(e.value);
        // The field's name comes from the slider's, FieldSlider giving FieldEditField. The field
        // shows the value as chosen, even where the engine draws a limited one.
        EXPECT_EQ(valueField(QString(e.slider).replace("Slider", "EditField")).text(), QString::number(e.value));
        switch (e.shows) {
        case Shows::Box:
            EXPECT_NE(centre(), sky);
            break;
        case Shows::SkyAround:
            // Only the corner is checked, since the box shrinks toward the centre.
            EXPECT_EQ(view().grabFramebuffer().pixelColor(0, 0), sky);
            break;
        case Shows::SkyOnly:
            EXPECT_TRUE(onlySky());
            break;
        }
    }
    EXPECT_EQ(values(view().FieldOfView(), view().Hither(), view().Yon()), values(45, 0, 32767));

    // With both precisions at 0, drags under three modifier sets must leave the camera exactly
    // where it was. The sets are none, only the first flag, and only the second flag.
    slider("TranslationSlider").setValue(0);
    slider("RotationSlider").setValue(0);
    EXPECT_EQ(valueField("RotationEditField").text(), "0");
    const Vector3D position = camera().Position();
    const Quaternion orientation = camera().Orientation();
    for (const ModifierKeys keys : {ModifierKeys{}, ModifierKeys{true, false, false}, ModifierKeys{false, true, false}}) {
        services_.modifiers = keys;
        window().MainRb3DSpace_MouseDown(100, 100);
        window().MainRb3DSpace_MouseDrag(180, 40);
    }
    // Compared exactly, component by component.
    EXPECT_EQ(values(camera().Position().X, camera().Position().Y, camera().Position().Z),
              values(position.X, position.Y, position.Z));
    EXPECT_EQ(values(camera().Orientation().W, camera().Orientation().X, camera().Orientation().Y,
                     camera().Orientation().Z),
              values(orientation.W, orientation.X, orientation.Y, orientation.Z));
    // No main-window field may show an infinite or NaN value after the zero-precision drags.
    for (const QString& text : fieldTexts())
        EXPECT_TRUE(std::isfinite(text.toDouble())) << text.toStdString();
}

}  // namespace
