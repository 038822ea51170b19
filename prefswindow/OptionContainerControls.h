#pragma once

#include <QWidget>

class QCheckBox;

// A row of the preferences window holding one check box, which fills it
// whatever its size: named and captioned when the row is made.
class CheckBoxContainerControl : public QWidget {
    Q_OBJECT
protected:
    CheckBoxContainerControl(QWidget* parent, const char* boxName, const QString& caption);
    QCheckBox* box() const;

private:
    const QString boxName_;
};

// Shows and sets PreferencesModule::checkForUpdate, the check for a newer
// version at launch.
class CheckForUpdateContainerControl : public CheckBoxContainerControl {
    Q_OBJECT
public:
    explicit CheckForUpdateContainerControl(QWidget* parent = nullptr);

    void CheckCheckBox_Open();
    void CheckCheckBox_Action();

    static QString CheckCheckBoxCaption();
};

// Shows and sets PreferencesModule::resetPreferences, the request to write an
// empty preferences file at quit.
class ResetPreferencesContainerControl : public CheckBoxContainerControl {
    Q_OBJECT
public:
    explicit ResetPreferencesContainerControl(QWidget* parent = nullptr);

    void ResetCheckBox_Open();
    void ResetCheckBox_Action();

    static QString ResetCheckBoxCaption();
};
