// The handlers of the main window's properties and selection panels.
#include "MainWindow.h"

#include "App.h"
#include "CameraMoves.h"
#include "FileTypes.h"
#include "ListBox.h"
#include "Numbers.h"
#include "Rb3DSpace.h"
#include "Services.h"

#include <QLineEdit>
#include <QRadioButton>

#include <cmath>

// Writes the typed values into the selected element as the fields' texts give
// them, unchecked, except that a value that is not finite (typed "nan" or
// "inf", or too large for a double) leaves its component as it was: such a
// position or scale would put the element out of sight for good.
void MainWindow::ApplyBevelButton_Action()
{
    if (selectedObject_) {
        auto typed = [this](const char* fieldName, double current) {
            const double value = CDbl(findChild<QLineEdit*>(QLatin1String(fieldName))->text());
            return std::isfinite(value) ? value : current;
        };
        Vector3D& position = selectedObject_->Position();
        position.X = typed("XPositionEditField", position.X);
        position.Y = typed("YPositionEditField", position.Y);
        position.Z = typed("ZPositionEditField", position.Z);
        Quaternion& orientation = selectedObject_->Orientation();
        orientation.W = typed("WOrientationEditField", orientation.W);
        orientation.X = typed("XOrientationEditField", orientation.X);
        orientation.Y = typed("YOrientationEditField", orientation.Y);
        orientation.Z = typed("ZOrientationEditField", orientation.Z);
        selectedObject_->SetScale(typed("SScaleEditField", selectedObject_->Scale()));
    }
    updateProperties();
    view()->Update();
}

void MainWindow::CameraRadioButton_Action()
{
    for (int row = 0; row < objectsList()->ListCount(); ++row)
        objectsList()->SetSelected(row, false);
    selectedObject_ = view()->Camera();
    updateProperties();
}

void MainWindow::ObjectsListBox_Change()
{
    const int row = objectsList()->ListIndex();
    if (row >= 0) {
        findChild<QRadioButton*>(QStringLiteral("ObjectsRadioButton"))->setChecked(true);
        const std::shared_ptr<Group3D> objects = view()->Objects();
        selectedObject_ = objects ? objects->Item(row) : nullptr;
    } else {
        findChild<QRadioButton*>(QStringLiteral("CameraRadioButton"))->setChecked(true);
        selectedObject_ = view()->Camera();
    }
    updateProperties();
}

void MainWindow::OpenBevelButton_Action()
{
    const auto type = FileTypes::Type3DMFDocument();
    App::instance()->open3DMFDocument(Services::current().GetOpenFolderItem(type ? type->Name : QString()));
}

void MainWindow::RemoveBevelButton_Action()
{
    const int row = objectsList()->ListIndex();
    const std::shared_ptr<Group3D> objects = view()->Objects();
    if (row < 0 || !objects)
        return;
    objects->Remove(row);
    objectsList()->RemoveRow(objectsList()->ListIndex());
    findChild<QRadioButton*>(QStringLiteral("CameraRadioButton"))->setChecked(true);
    selectedObject_ = view()->Camera();
    updateProperties();
    view()->Update();
}

void MainWindow::ShowBevelButton_Action()
{
    const int row = objectsList()->ListIndex();
    const std::shared_ptr<Group3D> objects = view()->Objects();
    if (row < 0 || !objects)
        return;
    if (const std::shared_ptr<Element3D> object = objects->Item(row)) {
        object->SetBounds(object->ComputeBounds(1));
        if (object->Bounds())
            moveCameraToSee(*view()->Camera(), *object->Bounds());
    }
    updateProperties();
    view()->Update();
}
