#pragma once

// The preferences window over the main window as the application opens it
// (see MainWindowFixture): the main window shown, its 3D view opened with its
// start values; the preferences window made on first use.

#include "ColorSwatch.h"
#include "MainWindowFixture.h"
#include "PreferencesWindow.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QSlider>
#include <QTest>

class PreferencesWindowFixture : public MainWindowFixture {
protected:
    PreferencesWindowFixture()
    {
        showWindow();
        QObject::connect(&view(), &Rb3DSpace::frameSwapped, [this] { ++frames_; });
    }

    static PreferencesWindow& preferences() { return *PreferencesWindow::instance(); }
    template <typename Control> static Control& control(const QString& name)
    {
        auto* found = preferences().findChild<Control*>(name);
        if (!found)
            throw std::runtime_error("no control " + name.toStdString());
        return *found;
    }
    static QSlider& slider(const QString& name) { return control<QSlider>(name); }
    static QLineEdit& valueField(const QString& name) { return control<QLineEdit>(name); }
    static ColorSwatch& swatch(const QString& name) { return control<ColorSwatch>(name); }
    static QCheckBox& checkBox(const QString& name) { return control<QCheckBox>(name); }

    // The frames the 3D view has shown, once the events waiting have run.
    int framesShown()
    {
        QCoreApplication::processEvents();
        QTest::qWait(50);
        return frames_;
    }

    int frames_ = 0;
};
