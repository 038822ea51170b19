/*
 * Builds the modal preferences dialog from the preference rows and routes each control's events
 * through named handlers. bind files a handler under "<object name>_<event>" and connects it to a
 * signal when one is given; handle runs the handler of a name. The constructor makes the controls,
 * runs every row's Open handlers to show the current values, then runs Event_Open. A slider move
 * writes its setting and runs afterWrite, and a colour button goes through the colour chooser.
 * instance reuses the open window, which only Ok can close, by hiding it.
 */
#include "PreferencesWindow.h"

#include "ColorSwatch.h"
#include "Localised.h"
#include "LockedLayout.h"
#include "MainWindow.h"
#include "Numbers.h"
#include "OptionContainerControls.h"
#include "PreferenceRow.h"
#include "Services.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// A QPointer turns null when the window is destroyed, so instance then builds a new one; a hidden
// window is reused as it is.
QPointer<PreferencesWindow> openWindow;

// The rows reach 310 + 290 = 600 across and the check rows end at 450 + 20 = 470, leaving a
// 10-pixel margin on the right and at the bottom as on the left and at the top.
constexpr QSize windowSize(610, 480);
// Inside a group box: the field or swatch, then the slider or button.
constexpr QPoint valueOffset(10, 20);
// The field or swatch, 60 wide from x 10, ends at 70; the slider, 200 wide from 80, ends at 280,
// inside the 290-wide group box.
constexpr QPoint controlOffset(80, 20);

// One of the window's localisable texts, under the key "PreferencesWindow." and its name.
QString windowText(const char* name, const char* english)
{
    // For example, "OkPushButtonCaption" is looked up as "PreferencesWindow.OkPushButtonCaption",
    // with "Ok" passed as the English text.
    return localised(QStringLiteral("PreferencesWindow.") + QLatin1String(name), QString::fromUtf8(english));
}

// Joins a row's controls prefix and a suffix: "Fog" and "Slider" give "FogSlider".
QString controlName(const PreferenceRow& row, const char* kind) { return QLatin1String(row.controls) + QLatin1String(kind); }

}  // namespace

PreferencesWindow* PreferencesWindow::instance()
{
    if (!openWindow)
        openWindow = new PreferencesWindow(MainWindow::instance());
    return openWindow;
}

PreferencesWindow::PreferencesWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("PreferencesWindow"));
    setFixedSize(windowSize);
    setSizeGripEnabled(false);
    // Window modal: the main window takes no input while this one is shown.
    setWindowModality(Qt::WindowModal);
    QFont system = font();
    system.setPixelSize(12);
    setFont(system);
    CreateControls();
    // The Open handlers run only after CreateControls has bound them; for a name never bound,
    // handle runs nothing and returns false.
    for (const PreferenceRow& row : preferenceRows()) {
        if (row.kind == PreferenceRow::Kind::Number) {
            handle(controlName(row, "EditField_Open"));
            handle(controlName(row, "Slider_Open"));
        } else {
            handle(controlName(row, "Rectangle_Open"));
        }
    }
    Event_Open();
}

template <typename Control, typename Signal>
void PreferencesWindow::bind(Control* control, const char* event, std::function<void()> handler, Signal signal)
{
    // The handler's name: "FogSlider" and "ValueChanged" give "FogSlider_ValueChanged".
    const QString name = control->objectName() + QLatin1Char('_') + QLatin1String(event);
    handlers_.insert(name, std::move(handler));
    // With no signal, the handler is reached only by name through handle, as the Open ones are; a
    // second bind under the same name replaces the first.
    if constexpr (!std::is_null_pointer_v<Signal>)
        connect(control, signal, this, [this, name] { handle(name); });
}

void PreferencesWindow::CreateControls()
{
    using L = LockedLayout;
    auto* layout = new LockedLayout(this, windowSize);
    // Every control gets its object name, then its rectangle in window coordinates with no lock
    // flags.
    const auto place = [layout](QWidget* control, const QString& name, QPoint at, QSize size) {
        control->setObjectName(name);
        layout->add(control, QRect(at, size), L::Locks());
    };

    for (const PreferenceRow& row : preferenceRows()) {
        auto* box = new QGroupBox(row.caption(), this);
        place(box, QLatin1String(row.groupBox), row.at, {290, 50});
        if (row.kind == PreferenceRow::Kind::Number) {
            auto* field = new QLineEdit(box);
            // Disabled and read-only: the field only shows the value, and the slider alone changes
            // it.
            field->setEnabled(false);
            field->setReadOnly(true);
            field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // Black on white although disabled: a value to read, not a greyed-out one.
            QPalette palette = field->palette();
            palette.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
            palette.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
            field->setPalette(palette);
            place(field, controlName(row, "EditField"), row.at + valueOffset, {60, 20});
            // row refers into the static table of preferenceRows, so the reference lives longer
            // than any handler that captures it.
            bind(field, "Open", [this, &row] { EditField_Open(row); });

            auto* slider = new QSlider(Qt::Horizontal, box);
            slider->setRange(0, row.maximum);
            slider->setSingleStep(1);
            // Steps of one, by arrow key or page key alike, over 0 to the row's maximum.
            slider->setPageStep(1);
            // With tracking on, valueChanged comes at each drag position, so the setting and
            // afterWrite follow the drag live.
            slider->setTracking(true);
            place(slider, controlName(row, "Slider"), row.at + controlOffset, {200, 20});
            bind(slider, "Open", [this, &row] { Slider_Open(row); });
            bind(slider, "ValueChanged", [this, &row] { Slider_ValueChanged(row); }, &QSlider::valueChanged);
        } else {
            auto* swatch = new ColorSwatch(box);
            place(swatch, controlName(row, "Rectangle"), row.at + valueOffset, {60, 20});
            bind(swatch, "Open", [this, &row] { Rectangle_Open(row); });

            auto* button = new QPushButton(row.buttonCaption(), box);
            // No focus and no auto-default, so Return still reaches the default Ok button.
            button->setFocusPolicy(Qt::NoFocus);
            button->setAutoDefault(false);
            place(button, controlName(row, "BevelButton"), row.at + controlOffset, {120, 20});
            bind(button, "Action", [this, &row] { BevelButton_Action(row); }, &QPushButton::clicked);
        }
    }

    place(new CheckForUpdateContainerControl(this), QStringLiteral("MainCheckForUpdateContainerControl"), {10, 420},
          {590, 20});
    place(new ResetPreferencesContainerControl(this), QStringLiteral("MainResetPreferencesContainerControl"),
          {10, 450}, {530, 20});
    auto* ok = new QPushButton(OkPushButtonCaption(), this);
    ok->setDefault(true);
    place(ok, QStringLiteral("OkPushButton"), {550, 450}, {50, 20});
    connect(ok, &QPushButton::clicked, this, &PreferencesWindow::OkPushButton_Action);
}

bool PreferencesWindow::handle(const QString& handlerName)
{
    const auto handler = handlers_.constFind(handlerName);
    if (handler == handlers_.cend())
        return false;
    (*handler)();
    return true;
}

void PreferencesWindow::EditField_Open(const PreferenceRow& row)
{
    findChild<QLineEdit*>(controlName(row, "EditField"))->setText(Str(row.number(*this)));
}

void PreferencesWindow::Slider_Open(const PreferenceRow& row)
{
    auto* slider = findChild<QSlider*>(controlName(row, "Slider"));
    // Showing the value is no change of it.
    const QSignalBlocker quiet(slider);
    // setValue clamps to the range: with a far plane of 40000 the slider shows 32767 while the
    // field shows 40000, and the blocked signal leaves the setting at 40000.
    slider->setValue(row.number(*this));
}

void PreferencesWindow::Slider_ValueChanged(const PreferenceRow& row)
{
    // The field is updated first, then the setting, then its afterWrite, which sees the value just
    // written.
    const int value = findChild<QSlider*>(controlName(row, "Slider"))->value();
    findChild<QLineEdit*>(controlName(row, "EditField"))->setText(Str(value));
    row.setNumber(*this, value);
    row.afterWrite(*this, value);
}

void PreferencesWindow::Rectangle_Open(const PreferenceRow& row)
{
    findChild<ColorSwatch*>(controlName(row, "Rectangle"))->SetFillColor(row.colour());
}

void PreferencesWindow::BevelButton_Action(const PreferenceRow& row)
{
    QColor colour = row.colour();
    // The chooser starts from the current colour; the swatch and the setting change only when the
    // chooser reports a choice made.
    if (Services::current().SelectColor(colour, row.prompt())) {
        findChild<ColorSwatch*>(controlName(row, "Rectangle"))->SetFillColor(colour);
        row.setColour(colour);
    }
    redrawMainView();
}

// Only hidden, not destroyed, so instance returns this same window next time.
void PreferencesWindow::OkPushButton_Action() { hide(); }

void PreferencesWindow::Event_Open() { transparency_ = 0; }

// Ok is the only way out.
void PreferencesWindow::reject() {}

// Ignored, and reject does nothing, so neither a close request nor Escape leaves the window.
void PreferencesWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

QString PreferencesWindow::SelectSkyColorMessage()
{
    return windowText("SelectSkyColorMessage", "Select a new sky color");
}

QString PreferencesWindow::SelectAmbientColorMessage()
{
    return windowText("SelectAmbientColorMessage", "Select a new ambient light color");
}

QString PreferencesWindow::SelectFloodColorMessage()
{
    return windowText("SelectFloodColorMessage", "Select a new flood light color");
}

QString PreferencesWindow::OrvantisGroupBoxCaption()
{
    return windowText("OrvantisGroupBoxCaption", "Orvantis window transparency");
}

QString PreferencesWindow::PreferencesGroupBoxCaption()
{
    return windowText("PreferencesGroupBoxCaption", "Preferences window transparency");
}

// The three buttons share the English "Change color" under keys of their own, so each can be
// translated apart.
QString PreferencesWindow::SkyBevelButtonCaption() { return windowText("SkyBevelButtonCaption", "Change color"); }

QString PreferencesWindow::SkyGroupBoxCaption() { return windowText("SkyGroupBoxCaption", "Sky color"); }

QString PreferencesWindow::AmbientBevelButtonCaption()
{
    return windowText("AmbientBevelButtonCaption", "Change color");
}

QString PreferencesWindow::AmbientColorGroupBoxCaption()
{
    return windowText("AmbientColorGroupBoxCaption", "Ambient light color");
}

QString PreferencesWindow::FloodBevelButtonCaption() { return windowText("FloodBevelButtonCaption", "Change color"); }

QString PreferencesWindow::FloodBrightnessGroupBoxCaption()
{
    return windowText("FloodBrightnessGroupBoxCaption", "Flood light brightness");
}

QString PreferencesWindow::FloodColorGroupBoxCaption()
{
    return windowText("FloodColorGroupBoxCaption", "Flood light color");
}

QString PreferencesWindow::AmbientBrightnessGroupBoxCaption()
{
    return windowText("AmbientBrightnessGroupBoxCaption", "Ambient light brightness");
}

QString PreferencesWindow::FieldGroupBoxCaption() { return windowText("FieldGroupBoxCaption", "Field of view angle"); }

QString PreferencesWindow::FogStartGroupBoxCaption()
{
    return windowText("FogStartGroupBoxCaption", "Fog start distance");
}

QString PreferencesWindow::NearGroupBoxCaption()
{
    return windowText("NearGroupBoxCaption", "Near rendering plane distance");
}

QString PreferencesWindow::RotationGroupBoxCaption()
{
    return windowText("RotationGroupBoxCaption", "Rotation precision");
}

QString PreferencesWindow::FarGroupBoxCaption()
{
    return windowText("FarGroupBoxCaption", "Far rendering plane distance");
}

QString PreferencesWindow::TranslationGroupBoxCaption()
{
    return windowText("TranslationGroupBoxCaption", "Translation precision");
}

QString PreferencesWindow::OkPushButtonCaption() { return windowText("OkPushButtonCaption", "Ok"); }
