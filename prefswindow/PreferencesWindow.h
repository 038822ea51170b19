#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include <functional>

struct PreferenceRow;

// The window that tunes the main window's 3D view, the navigation speed and
// the transparency of the main window and of itself, live: 610 x 480, fixed,
// with no title-bar buttons. Created hidden once; Ok only hides it, so the
// next showing finds every control as it was left. Escape and the window
// manager's close do nothing.
//
// Each row of the window shows one setting: a number in a read-only field with
// its slider, or a colour in a swatch with its "Change color" button (see
// PreferenceRow). The handlers of the rows' controls are named as control and
// event joined by "_" ("AmbientSlider_ValueChanged"), 36 of them, and come in
// five kinds, the methods below taking the row.
class PreferencesWindow : public QDialog {
    Q_OBJECT
public:
    // The window, shown or hidden; a new, hidden one, over the main window,
    // when there is none.
    static PreferencesWindow* instance();

    // The five kinds of handler. The field or the slider open with the
    // setting's value; a slider's change goes to the row's field, then to the
    // setting, then to what follows it; a swatch opens with the setting's
    // colour; a button lets the person choose a new colour from it, then
    // redraws the 3D view, also when the choice is cancelled.
    void EditField_Open(const PreferenceRow& row);
    void Slider_Open(const PreferenceRow& row);
    void Slider_ValueChanged(const PreferenceRow& row);
    void Rectangle_Open(const PreferenceRow& row);
    void BevelButton_Action(const PreferenceRow& row);
    // Runs the handler of that name, as the control's event does; false when
    // the window has none of that name.
    bool handle(const QString& handlerName);

    // Hides the window; nothing else.
    void OkPushButton_Action();
    // Sets transparency_ to 0, without applying it: the window opens opaque.
    void Event_Open();

    // This window's transparency level (0 opaque), as last set by its slider.
    qint32 transparency_ = 0;

    // The window's localisable texts.
    static QString SelectSkyColorMessage();
    static QString SelectAmbientColorMessage();
    static QString SelectFloodColorMessage();
    static QString OrvantisGroupBoxCaption();
    static QString PreferencesGroupBoxCaption();
    static QString SkyBevelButtonCaption();
    static QString SkyGroupBoxCaption();
    static QString AmbientBevelButtonCaption();
    static QString AmbientColorGroupBoxCaption();
    static QString FloodBevelButtonCaption();
    static QString FloodBrightnessGroupBoxCaption();
    static QString FloodColorGroupBoxCaption();
    static QString AmbientBrightnessGroupBoxCaption();
    static QString FieldGroupBoxCaption();
    static QString FogStartGroupBoxCaption();
    static QString NearGroupBoxCaption();
    static QString RotationGroupBoxCaption();
    static QString FarGroupBoxCaption();
    static QString TranslationGroupBoxCaption();
    static QString OkPushButtonCaption();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    explicit PreferencesWindow(QWidget* parent);
    void CreateControls();
    // Keeps the handler of the control's event under the name of both; a
    // signal, when given, raises it.
    template <typename Control, typename Signal = std::nullptr_t>
    void bind(Control* control, const char* event, std::function<void()> handler, Signal signal = nullptr);

    QHash<QString, std::function<void()>> handlers_;
};
