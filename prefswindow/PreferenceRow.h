#pragma once

#include <QColor>
#include <QPoint>
#include <QString>

#include <span>

class PreferencesWindow;

// One setting that the preferences window shows, in a group box of its own:
// a number, shown in a read-only field ("<controls>EditField") and set with a
// slider ("<controls>Slider"), or a colour, shown in a swatch
// ("<controls>Rectangle") and chosen through a button ("<controls>BevelButton").
// Where the setting lives is read and written afresh at every use.
struct PreferenceRow {
    enum class Kind { Number, Colour };

    Kind kind;
    const char* groupBox;
    QString (*caption)();
    const char* controls;
    QPoint at;  // the group box's top-left corner

    // A number: the slider's maximum (its minimum is 0), the setting, and what
    // follows its every write, given the new value.
    int maximum = 0;
    int (*number)(PreferencesWindow&) = nullptr;
    void (*setNumber)(PreferencesWindow&, int) = nullptr;
    void (*afterWrite)(PreferencesWindow&, int) = nullptr;

    // A colour: the button's caption, the chooser's prompt, and the setting.
    // The 3D view is redrawn after every choice, a cancelled one too.
    QString (*buttonCaption)() = nullptr;
    QString (*prompt)() = nullptr;
    QColor (*colour)() = nullptr;
    void (*setColour)(const QColor&) = nullptr;
};

// The thirteen rows, in the window's order.
std::span<const PreferenceRow> preferenceRows();

// Redraws the main window's 3D view.
void redrawMainView();
