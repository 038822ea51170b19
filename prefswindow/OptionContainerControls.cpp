/*
 * Builds the preferences window's check-box rows. The base class makes one named check box that
 * fills its row. Each subclass shows a PreferencesModule flag when it is made and writes the flag
 * back on every click.
 */
#include "OptionContainerControls.h"

#include "Localised.h"
#include "LockedLayout.h"
#include "PreferencesModule.h"

#include <QCheckBox>

namespace {
constexpr QSize designSize(400, 20);
}

CheckBoxContainerControl::CheckBoxContainerControl(QWidget* parent, const char* boxName, const QString& caption)
    : QWidget(parent), boxName_(QLatin1String(boxName))
{
    setFocusPolicy(Qt::NoFocus);
    resize(designSize);
    auto* check = new QCheckBox(caption, this);
    check->setObjectName(boxName_);
    auto* layout = new LockedLayout(this, designSize);
    using L = LockedLayout;
    layout->add(check, {QPoint(0, 0), designSize}, L::Left | L::Top | L::Right | L::Bottom);
}

// Looked up by object name at each call; the constructor set that name on the box.
QCheckBox* CheckBoxContainerControl::box() const { return findChild<QCheckBox*>(boxName_); }

CheckForUpdateContainerControl::CheckForUpdateContainerControl(QWidget* parent)
    : CheckBoxContainerControl(parent, "CheckCheckBox", CheckCheckBoxCaption())
{
    // clicked comes only from the person, never from setChecked, so the Open call below shows the
    // flag without writing it back.
    connect(box(), &QCheckBox::clicked, this, &CheckForUpdateContainerControl::CheckCheckBox_Action);
    CheckCheckBox_Open();
}

void CheckForUpdateContainerControl::CheckCheckBox_Open() { box()->setChecked(PreferencesModule::checkForUpdate); }

// The flag changes at once; savePreferences stores whatever it holds when it runs.
void CheckForUpdateContainerControl::CheckCheckBox_Action() { PreferencesModule::checkForUpdate = box()->isChecked(); }

QString CheckForUpdateContainerControl::CheckCheckBoxCaption()
{
    return localised(QStringLiteral("CheckForUpdateContainerControl.CheckCheckBoxCaption"),
                     QStringLiteral("Automatically check for update at launch."));
}

ResetPreferencesContainerControl::ResetPreferencesContainerControl(QWidget* parent)
    : CheckBoxContainerControl(parent, "ResetCheckBox", ResetCheckBoxCaption())
{
    connect(box(), &QCheckBox::clicked, this, &ResetPreferencesContainerControl::ResetCheckBox_Action);
    ResetCheckBox_Open();
}

void ResetPreferencesContainerControl::ResetCheckBox_Open() { box()->setChecked(PreferencesModule::resetPreferences); }

void ResetPreferencesContainerControl::ResetCheckBox_Action()
{
    // Only the flag is set here; the file is emptied when savePreferences runs with it on.
    PreferencesModule::resetPreferences = box()->isChecked();
}

QString ResetPreferencesContainerControl::ResetCheckBoxCaption()
{
    return localised(QStringLiteral("ResetPreferencesContainerControl.ResetCheckBoxCaption"),
                     QStringLiteral("Reset the preferences at next launch."));
}
