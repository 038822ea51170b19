// Where each setting of the preferences window lives: the scene model of the
// main window, reached through its 3D view "MainRb3DSpace" for the look and
// directly for the precisions; the main window's transparency; and this
// window's own. The main window and its view are looked up at every use.
#include "PreferenceRow.h"

#include "ApplicationExtras.h"
#include "MainWindow.h"
#include "PreferencesWindow.h"
#include "Rb3DSpace.h"

namespace {

using Window = PreferencesWindow;
using Kind = PreferenceRow::Kind;

// Looked up afresh at every call, so no row keeps a pointer to the main window or its view.
Rb3DSpace* mainView() { return MainWindow::instance()->view(); }

// The afterWrite of the look settings: setNumber has already put the value in the view, so only a
// redraw follows, and the number is ignored.
void redraw(Window&, int) { redrawMainView(); }
// The afterWrite of the two precisions, whose setters on the scene are all that follows a write.
void nothing(Window&, int) {}

// The window's thirteen rows, in two columns at x 10 and 310, each 50 pixels below the last, from
// y 10 to 360. A shared controls prefix does not clash when the kinds differ: "Ambient" names
// AmbientRectangle and AmbientBevelButton for the colour but AmbientEditField and AmbientSlider
// for the brightness. Each maximum tops a slider that starts at 0: brightness 100, field of view
// 180, fog and the planes 32767. The two transparency rows keep their value in a field of their
// own window and apply it with SetTransparencyMBS. The precisions are read from the main window
// but written through its scene.
const PreferenceRow rows[] = {
    {.kind = Kind::Number, .groupBox = "OrvantisGroupBox", .caption = &Window::OrvantisGroupBoxCaption,
     .controls = "Orvantis", .at = {10, 10}, .maximum = 200,
     .number = [](Window&) { return MainWindow::instance()->transparency_; },
     .setNumber = [](Window&, int v) { MainWindow::instance()->transparency_ = v; },
     .afterWrite = [](Window&, int v) { SetTransparencyMBS(MainWindow::instance(), v); }},
    {.kind = Kind::Number, .groupBox = "PreferencesGroupBox", .caption = &Window::PreferencesGroupBoxCaption,
     .controls = "Preferences", .at = {310, 10}, .maximum = 200,
     .number = [](Window& w) { return w.transparency_; },
     .setNumber = [](Window& w, int v) { w.transparency_ = v; },
     .afterWrite = [](Window& w, int v) { SetTransparencyMBS(&w, v); }},
    {.kind = Kind::Colour, .groupBox = "SkyGroupBox", .caption = &Window::SkyGroupBoxCaption,
     .controls = "Sky", .at = {10, 60},
     .buttonCaption = &Window::SkyBevelButtonCaption, .prompt = &Window::SelectSkyColorMessage,
     .colour = [] { return mainView()->SkyColor(); },
     .setColour = [](const QColor& c) { mainView()->SetSkyColor(c); }},
    {.kind = Kind::Colour, .groupBox = "AmbientColorGroupBox", .caption = &Window::AmbientColorGroupBoxCaption,
     .controls = "Ambient", .at = {10, 110},
     .buttonCaption = &Window::AmbientBevelButtonCaption, .prompt = &Window::SelectAmbientColorMessage,
     .colour = [] { return mainView()->AmbientColor(); },
     .setColour = [](const QColor& c) { mainView()->SetAmbientColor(c); }},
    {.kind = Kind::Number, .groupBox = "AmbientBrightnessGroupBox",
     .caption = &Window::AmbientBrightnessGroupBoxCaption, .controls = "Ambient", .at = {310, 110}, .maximum = 100,
     .number = [](Window&) { return mainView()->AmbientLight(); },
     .setNumber = [](Window&, int v) { mainView()->SetAmbientLight(v); }, .afterWrite = redraw},
    {.kind = Kind::Colour, .groupBox = "FloodColorGroupBox", .caption = &Window::FloodColorGroupBoxCaption,
     .controls = "Flood", .at = {10, 160},
     .buttonCaption = &Window::FloodBevelButtonCaption, .prompt = &Window::SelectFloodColorMessage,
     .colour = [] { return mainView()->FloodColor(); },
     .setColour = [](const QColor& c) { mainView()->SetFloodColor(c); }},
    {.kind = Kind::Number, .groupBox = "FloodBrightnessGroupBox", .caption = &Window::FloodBrightnessGroupBoxCaption,
     .controls = "Flood", .at = {310, 160}, .maximum = 100,
     .number = [](Window&) { return mainView()->FloodLight(); },
     .setNumber = [](Window&, int v) { mainView()->SetFloodLight(v); }, .afterWrite = redraw},
    {.kind = Kind::Number, .groupBox = "FieldGroupBox", .caption = &Window::FieldGroupBoxCaption,
     .controls = "Field", .at = {10, 210}, .maximum = 180,
     .number = [](Window&) { return mainView()->FieldOfView(); },
     .setNumber = [](Window&, int v) { mainView()->SetFieldOfView(v); }, .afterWrite = redraw},
    {.kind = Kind::Number, .groupBox = "FogStartGroupBox", .caption = &Window::FogStartGroupBoxCaption,
     .controls = "Fog", .at = {10, 260}, .maximum = 32767,
     .number = [](Window&) { return mainView()->FogStart(); },
     .setNumber = [](Window&, int v) { mainView()->SetFogStart(v); }, .afterWrite = redraw},
    {.kind = Kind::Number, .groupBox = "NearGroupBox", .caption = &Window::NearGroupBoxCaption,
     .controls = "Near", .at = {10, 310}, .maximum = 32767,
     .number = [](Window&) { return mainView()->Hither(); },
     .setNumber = [](Window&, int v) { mainView()->SetHither(v); }, .afterWrite = redraw},
    {.kind = Kind::Number, .groupBox = "FarGroupBox", .caption = &Window::FarGroupBoxCaption,
     .controls = "Far", .at = {310, 310}, .maximum = 32767,
     .number = [](Window&) { return mainView()->Yon(); },
     .setNumber = [](Window&, int v) { mainView()->SetYon(v); }, .afterWrite = redraw},
    {.kind = Kind::Number, .groupBox = "TranslationGroupBox", .caption = &Window::TranslationGroupBoxCaption,
     .controls = "Translation", .at = {10, 360}, .maximum = 1000,
     .number = [](Window&) { return MainWindow::instance()->translationPrecision_(); },
     .setNumber = [](Window&, int v) { MainWindow::instance()->scene().setTranslationPrecision(v); },
     .afterWrite = nothing},
    {.kind = Kind::Number, .groupBox = "RotationGroupBox", .caption = &Window::RotationGroupBoxCaption,
     .controls = "Rotation", .at = {310, 360}, .maximum = 10000,
     .number = [](Window&) { return MainWindow::instance()->rotationPrecision_(); },
     .setNumber = [](Window&, int v) { MainWindow::instance()->scene().setRotationPrecision(v); },
     .afterWrite = nothing},
};

}  // namespace

// The table is static and lives for the whole program, so the references to its rows that
// PreferencesWindow's handlers capture stay valid.
std::span<const PreferenceRow> preferenceRows() { return rows; }

// The view draws at once: while a slider is dragged, the value it reports is on
// screen before the next pointer move is taken (the moves that came meanwhile
// merge into one), rather than several values being taken for one frame.
void redrawMainView() { mainView()->Update(); }
