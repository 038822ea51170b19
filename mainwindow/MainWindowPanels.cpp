// The handlers of the main window's properties and selection panels.
#include "MainWindow.h"

#include "Application.h"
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
    if (const std::shared_ptr<Element3D>& selected = scene_.selected()) {
        auto typed = [this](const char* fieldName, double current) {
            const double value = CDbl(findChild<QLineEdit*>(QLatin1String(fieldName))->text());
            return std::isfinite(value) ? value : current;
        };
        Vector3D& position = selected->Position();
        position.X = typed("XPositionEditField", position.X);
        position.Y = typed("YPositionEditField", position.Y);
        position.Z = typed("ZPositionEditField", position.Z);
        Quaternion& orientation = selected->Orientation();
        orientation.W = typed("WOrientationEditField", orientation.W);
        orientation.X = typed("XOrientationEditField", orientation.X);
        orientation.Y = typed("YOrientationEditField", orientation.Y);
        orientation.Z = typed("ZOrientationEditField", orientation.Z);
        selected->SetScale(typed("SScaleEditField", selected->Scale()));
    }
    updateProperties();
    view()->Update();
}

void MainWindow::CameraRadioButton_Action()
{
    for (int row = 0; row < objectsList()->ListCount(); ++row)
        objectsList()->SetSelected(row, false);
    scene_.selectCamera();
    updateProperties();
}

// The model's selection shows in the radio buttons (showSelection).
void MainWindow::ObjectsListBox_Change()
{
    scene_.selectObject(objectsList()->ListIndex());
    updateProperties();
}

void MainWindow::OpenBevelButton_Action()
{
    const auto type = FileTypes::Type3DMFDocument();
    Application::instance()->open3DMFDocument(
        Services::current().GetOpenFolderItem(type ? type->Name : QString()));
}

// The model takes the object from the group and the list, and selects the camera.
void MainWindow::RemoveBevelButton_Action()
{
    const int row = objectsList()->ListIndex();
    if (row < 0 || !view()->Objects())
        return;
    scene_.removeObject(row);
    updateProperties();
    view()->Update();
}

void MainWindow::ShowBevelButton_Action()
{
    const int row = objectsList()->ListIndex();
    if (row < 0 || !view()->Objects())
        return;
    if (const std::shared_ptr<Object3D> object = scene_.object(row)) {
        object->SetBounds(object->ComputeBounds());
        if (object->Bounds())
            moveCameraToSee(*scene_.camera(), *object->Bounds());
    }
    updateProperties();
    view()->Update();
}
