// The 3D view's mouse and drop handlers of the main window.
#include "MainWindow.h"

#include "Application.h"
#include "Rb3DSpace.h"
#include "Services.h"

#include <QFile>

namespace {

// The offset `from` - `to` in units of `precision`.
double step(qint32 from, qint32 to, qint32 precision)
{
    return double(qint64(from) - qint64(to)) / double(precision);
}

}  // namespace

bool MainWindow::MainRb3DSpace_MouseDown(int X, int Y)
{
    setFocus(Qt::MouseFocusReason);
    mouseDownX_ = X;
    mouseDownY_ = Y;
    return true;
}

// Every drag event applies the whole offset from the press point. A precision
// of 0 leaves the motions that it divides still.
void MainWindow::MainRb3DSpace_MouseDrag(int X, int Y)
{
    if (!scene_.selected())
        return;
    Element3D& element = *scene_.selected();
    const ModifierKeys keys = Services::current().modifierKeys();
    const qint32 T = scene_.translationPrecision();
    const qint32 R = scene_.rotationPrecision();
    if (!keys.option && !keys.command) {
        if (R != 0) {
            Quaternion turn;
            turn.SetRotateAboutAxis(0.0, 1.0, 0.0, step(mouseDownX_, X, R));
            element.SetOrientation(element.Orientation().Times(turn));
            element.Pitch(step(Y, mouseDownY_, R));
        }
    } else if (keys.option && !keys.command && T != 0) {
        if (!keys.shift) {
            element.Yaw(halfPi_);
            element.MoveForward(step(mouseDownX_, X, T));
            element.Yaw(-halfPi_);
            element.MoveForward(step(mouseDownY_, Y, T));
        } else {
            element.Pitch(halfPi_);
            element.MoveForward(step(Y, mouseDownY_, T));
            element.Pitch(-halfPi_);
        }
    } else if (keys.command && !keys.option && T != 0) {
        if (!keys.shift) {
            element.Position().X = element.Position().X + step(mouseDownX_, X, T);
            element.Position().Z = element.Position().Z + step(mouseDownY_, Y, T);
        } else {
            element.Position().Y = element.Position().Y + step(mouseDownY_, Y, T);
        }
    }
    updateProperties();
    view()->Update();
}

void MainWindow::MainRb3DSpace_DropObject(const std::optional<std::string>& file, int /*action*/)
{
    if (file)
        Application::instance()->open3DMFDocument(
            FolderItem(QFile::decodeName(QByteArray::fromStdString(*file))));
}
