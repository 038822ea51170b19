#pragma once

#include "Element3D.h"
#include "SceneModel.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class ListBox;
class Rb3DSpace;

// The program's one document window: the 3D view "MainRb3DSpace" on the left,
// the properties panel (position, orientation and scale of the selected
// element) and the selection panel (the camera or one object, the object list,
// "+", "-" and "Show") on the right.
//
// The window shows the scene model it holds (scene()) and changes it through
// the model; it keeps no copy of it. The properties that other parts of the
// program know by name (selectedObject_, the camera's start pose, the
// precisions, areBackFacesRendered_) are read from the model.
//
// Controls are found by their Qt object names ("MainRb3DSpace" is an
// Rb3DSpace, "ObjectsListBox" a ListBox, "CameraRadioButton" a QRadioButton,
// the fields QLineEdits), looked up at each use. The menu bar, when there is
// one, is the window's own (setMenuBar); the bounds below are those of the
// area under it, the window as the layout knows it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    ~MainWindow() override;

    // The open main window; a new, hidden one when none is open. Closing the
    // window forgets it.
    static MainWindow* instance();

    // The 3D view's handlers.
    void MainRb3DSpace_MouseDrag(int X, int Y);
    bool MainRb3DSpace_MouseDown(int X, int Y);
    // `file` is the dropped item's file, none when the item holds no file.
    void MainRb3DSpace_DropObject(const std::optional<std::string>& file, int action);
    void MainRb3DSpace_Open();
    // The panels' handlers.
    void ApplyBevelButton_Action();
    void CameraRadioButton_Action();
    void ObjectsListBox_Change();
    void OpenBevelButton_Action();
    void RemoveBevelButton_Action();
    void ShowBevelButton_Action();
    // The window's own events.
    void Event_Resized();
    void Event_Moved();
    void Event_Close();
    void Event_Open();
    // Shows the selected element's position, orientation and scale in the
    // properties fields, then takes the keyboard focus from them.
    void updateProperties();
    // The scene the window shows.
    SceneModel& scene() { return scene_; }
    const SceneModel& scene() const { return scene_; }
    // The 3D view and the objects' list, found by name.
    Rb3DSpace* view() const;
    ListBox* objectsList() const;

    // The window's bounds: the place of its frame on the screen and the size of
    // the area that holds the controls (660 x 520 at first).
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);

    // The window's own properties.
    qint32 mouseDownX_ = 0;
    qint32 mouseDownY_ = 0;
    double halfPi_ = 0.0;
    qint32 transparency_ = 0;

    // The properties kept by the scene model, under the window's names.
    const std::shared_ptr<Element3D>& selectedObject_() const { return scene_.selected(); }
    double cameraInitialPositionX_() const { return scene_.cameraStartPose().position.X; }
    double cameraInitialPositionY_() const { return scene_.cameraStartPose().position.Y; }
    double cameraInitialPositionZ_() const { return scene_.cameraStartPose().position.Z; }
    double cameraInitialOrientationW_() const { return scene_.cameraStartPose().orientation.W; }
    double cameraInitialOrientationX_() const { return scene_.cameraStartPose().orientation.X; }
    double cameraInitialOrientationY_() const { return scene_.cameraStartPose().orientation.Y; }
    double cameraInitialOrientationZ_() const { return scene_.cameraStartPose().orientation.Z; }
    qint32 translationPrecision_() const { return scene_.translationPrecision(); }
    qint32 rotationPrecision_() const { return scene_.rotationPrecision(); }
    bool areBackFacesRendered_() const { return scene_.backFacesRendered(); }

    // The window's localisable texts.
    static QString PropertiesGroupBoxCaption();
    static QString PositionStaticTextText();
    static QString OrientationStaticTextText();
    static QString ScaleStaticTextText();
    static QString ApplyBevelButtonCaption();
    static QString SelectionGroupBoxCaption();
    static QString ShowBevelButtonCaption();
    static QString CameraRadioButtonCaption();
    static QString CameraRadioButtonHelpTag();
    static QString ObjectsRadioButtonCaption();
    static QString MainRb3DSpaceHelpTag();
    static QString ObjectsListBoxHelpTag();
    static QString ApplyBevelButtonHelpTag();
    static QString ShowBevelButtonHelpTag();

protected:
    void setVisible(bool visible) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindow();
    void CreateControls();
    // The list, the radio buttons and the cursor follow the model.
    void followScene();
    void showSelection();
    void restoreBounds();
    // What the window holds besides the area of the controls (the menu bar).
    QSize chrome();

    SceneModel scene_;
    QWidget* content_;
    bool opened_ = false;
    bool onScreen_ = false;
};
