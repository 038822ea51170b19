/*
 * Builds the program's single main window: a 3D view, a properties box with position, orientation
 * and scale fields, and a selection box with a camera button and an object list. The window owns a
 * SceneModel and mirrors it: the model's signals add and remove list rows and move the selection,
 * while control actions go to the handlers. Controls are found again by object name, so the names
 * given in CreateControls must match those looked up later. Stored bounds are restored just before
 * the first show, and once the window is first exposed its moves and content resizes are written
 * back to the preferences.
 */
#include "MainWindow.h"

#include "Application.h"
#include "ApplicationExtras.h"
#include "FileTypes.h"
#include "ListBox.h"
#include "Localised.h"
#include "LockedLayout.h"
#include "MenuModule.h"
#include "Numbers.h"
#include "PreferencesModule.h"
#include "Rb3DSpace.h"
#include "ScreenPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>

namespace {

// Becomes null when the window is destroyed, and closeEvent clears it at once, so instance() then
// makes a new window.
QPointer<MainWindow> openWindow;

// The layout the control rectangles below are given in; the content never gets smaller than this.
constexpr QSize designSize(660, 520);
constexpr int largestSide = 32767;

using L = LockedLayout;

QString fixed(const char* text) { return QString::fromLatin1(text); }

// One of the window's localisable texts, under the key "MainWindow." and its name.
QString windowText(const char* name, const char* english)
{
    // windowText("ApplyBevelButtonCaption", "Apply") looks up
    // "MainWindow.ApplyBevelButtonCaption", passing "Apply" along.
    return localised(QStringLiteral("MainWindow.") + QLatin1String(name), QString::fromUtf8(english));
}

}  // namespace

MainWindow* MainWindow::instance()
{
    // Made on the first call, not shown here.
    if (!openWindow)
        openWindow = new MainWindow;
    return openWindow;
}

MainWindow::MainWindow() : content_(new QWidget(this))
{
    setObjectName(QStringLiteral("MainWindow"));
    setCentralWidget(content_);
    // The application's menu bar, when it has one, is the window's own.
    if (Application* app = Application::instance(); app && app->menuBar())
        setMenuBar(app->menuBar()->createWidget(this));
    // The minimum is on the content, so the menu bar and margins come on top of it.
    content_->setMinimumSize(designSize);
    setMaximumSize(largestSide, largestSide);
    resize(designSize);
    CreateControls();
    followScene();
    // Its resizes reach eventFilter, which stores them once the window is on screen.
    content_->installEventFilter(this);
}

MainWindow::~MainWindow() = default;

void MainWindow::CreateControls()
{
    QFont system = font();
    system.setPixelSize(12);
    content_->setFont(system);
    // Each control is placed by its rectangle in the 660×520 design and the edges its locks name.
    auto* layout = new LockedLayout(content_, designSize);

    auto* view = new Rb3DSpace(content_);
    view->setObjectName(QStringLiteral("MainRb3DSpace"));
    view->showScene(scene_.camera(), scene_.objects(), scene_.sharedLook());
    // The view's look edits go back to the scene.
    connect(view, &Rb3DSpace::lookChanged, &scene_, &SceneModel::viewSettingsChanged);
    layout->add(view, {10, 10, 500, 500}, L::Left | L::Top | L::Right | L::Bottom);
    // Qt shows a tooltip's carriage return as nothing: break the line as the platform does.
    view->setToolTip(
        withPlatformKeyNames(MainRb3DSpaceHelpTag()).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    view->SetHither(0);
    view->SetYon(32767);
    view->SetFieldOfView(45);
    view->SetSkyColor(QColor(200, 200, 255));
    view->SetAmbientLight(30);
    view->SetAmbientColor(Qt::white);
    view->SetFloodLight(90);
    view->SetFloodColor(Qt::white);
    view->SetFogVisible(false);
    view->SetFogStart(0);
    view->SetWireframe(false);
    // The view's mouse, drop and open hooks go to this window's handlers; MouseDown returns its
    // handler's result.
    view->MouseDrag = [this](int x, int y) { MainRb3DSpace_MouseDrag(x, y); };
    view->MouseDown = [this](int x, int y) { return MainRb3DSpace_MouseDown(x, y); };
    view->DropObject = [this](const std::optional<std::string>& file, int action) {
        MainRb3DSpace_DropObject(file, action);
    };
    view->Open = [this] { MainRb3DSpace_Open(); };

    auto place = [layout](QWidget* control, const char* name, const QRect& geometry, L::Locks locks) {
        control->setObjectName(QLatin1String(name));
        layout->add(control, geometry, locks);
    };
    auto label = [&place](QWidget* in, const char* name, const QRect& geometry, const QString& text) {
        auto* control = new QLabel(text, in);
        control->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Locked to top and right, labels and fields keep their distance from the right edge as
        // the window widens.
        place(control, name, geometry, L::Top | L::Right);
    };
    auto field = [&place](QWidget* in, const char* name, const QRect& geometry) {
        auto* control = new QLineEdit(in);
        // No macOS focus ring around the field.
        control->setAttribute(Qt::WA_MacShowFocusRect, false);
        place(control, name, geometry, L::Top | L::Right);
    };
    auto bevel = [&place](QWidget* in, const char* name, const QRect& geometry, L::Locks locks,
                          const QString& caption, const QString& helpTag) {
        auto* control = new QPushButton(caption, in);
        // Clicking does not take the keyboard focus, and Enter never presses it.
        control->setFocusPolicy(Qt::NoFocus);
        control->setAutoDefault(false);
        control->setToolTip(helpTag);
        place(control, name, geometry, locks);
        return control;
    };

    auto* properties = new QGroupBox(PropertiesGroupBoxCaption(), content_);
    place(properties, "PropertiesGroupBox", {520, 10, 130, 280}, L::Top | L::Right);
    label(properties, "PositionStaticText", {530, 30, 110, 20}, PositionStaticTextText());
    label(properties, "XPositionStaticText", {530, 50, 20, 20}, fixed("x:"));
    field(properties, "XPositionEditField", {550, 50, 90, 20});
    label(properties, "YPositionStaticText", {530, 70, 20, 20}, fixed("y:"));
    field(properties, "YPositionEditField", {550, 70, 90, 20});
    label(properties, "ZPositionStaticText", {530, 90, 20, 20}, fixed("z:"));
    field(properties, "ZPositionEditField", {550, 90, 90, 20});
    label(properties, "OrientationStaticText", {530, 110, 110, 20}, OrientationStaticTextText());
    label(properties, "WOrientationStaticText", {530, 130, 20, 20}, fixed("w:"));
    field(properties, "WOrientationEditField", {550, 130, 90, 20});
    label(properties, "XOrientationStaticText", {530, 150, 20, 20}, fixed("x:"));
    field(properties, "XOrientationEditField", {550, 150, 90, 20});
    label(properties, "YOrientationStaticText", {530, 170, 20, 20}, fixed("y:"));
    field(properties, "YOrientationEditField", {550, 170, 90, 20});
    label(properties, "ZOrientationStaticText", {530, 190, 20, 20}, fixed("z:"));
    field(properties, "ZOrientationEditField", {550, 190, 90, 20});
    label(properties, "ScaleStaticText", {530, 210, 110, 20}, ScaleStaticTextText());
    label(properties, "SScaleStaticText", {530, 230, 20, 20}, fixed("s:"));
    field(properties, "SScaleEditField", {550, 230, 90, 20});
    QPushButton* apply = bevel(properties, "ApplyBevelButton", {550, 260, 90, 20}, L::Top | L::Right,
                               ApplyBevelButtonCaption(), ApplyBevelButtonHelpTag());

    auto* selection = new QGroupBox(SelectionGroupBoxCaption(), content_);
    // Locked to the bottom too, the selection box grows with the window's height.
    place(selection, "SelectionGroupBox", {520, 300, 130, 210}, L::Top | L::Right | L::Bottom);
    auto* camera = new QRadioButton(CameraRadioButtonCaption(), selection);
    camera->setChecked(true);
    camera->setToolTip(CameraRadioButtonHelpTag());
    place(camera, "CameraRadioButton", {530, 320, 110, 20}, L::Top | L::Right);
    auto* objectsRadio = new QRadioButton(ObjectsRadioButtonCaption(), selection);
    // It cannot be clicked; showSelection checks it when an object is selected.
    objectsRadio->setEnabled(false);
    place(objectsRadio, "ObjectsRadioButton", {530, 340, 110, 20}, L::Top | L::Right);
    // Two columns: the hidden one holds each object's path.
    auto* list = new ListBox(2, selection);
    list->setToolTip(ObjectsListBoxHelpTag());
    list->setAttribute(Qt::WA_MacShowFocusRect, false);
    place(list, "ObjectsListBox", {530, 360, 110, 110}, L::Top | L::Right | L::Bottom);
    QPushButton* open = bevel(selection, "OpenBevelButton", {530, 480, 20, 20}, L::Right | L::Bottom,
                              fixed("+"), MenuModule::FileOpenObjectText());
    QPushButton* remove = bevel(selection, "RemoveBevelButton", {555, 480, 20, 20}, L::Right | L::Bottom,
                                fixed("-"), MenuModule::FileRemoveObjectText());
    QPushButton* show = bevel(selection, "ShowBevelButton", {580, 480, 60, 20}, L::Right | L::Bottom,
                              ShowBevelButtonCaption(), ShowBevelButtonHelpTag());

    connect(apply, &QPushButton::clicked, this, &MainWindow::ApplyBevelButton_Action);
    connect(camera, &QRadioButton::clicked, this, &MainWindow::CameraRadioButton_Action);
    connect(list, &ListBox::itemSelectionChanged, this, &MainWindow::ObjectsListBox_Change);
    connect(open, &QPushButton::clicked, this, &MainWindow::OpenBevelButton_Action);
    connect(remove, &QPushButton::clicked, this, &MainWindow::RemoveBevelButton_Action);
    connect(show, &QPushButton::clicked, this, &MainWindow::ShowBevelButton_Action);
}

void MainWindow::followScene()
{
    // List rows follow the model's indices: an object is appended as the last row, and a removal
    // takes the row of the same index.
    connect(&scene_, &SceneModel::objectAdded, this, [this](int index) {
        ListBox* list = objectsList();
        list->AddRow(scene_.objectName(index));
        // Rows are only appended, so LastIndex is the row just added.
        list->SetCell(list->LastIndex(), 1, scene_.objectPath(index));
        list->SetRowHelpTag(list->LastIndex(), scene_.objectPath(index));
    });
    connect(&scene_, &SceneModel::objectRemoved, this, [this](int index) { objectsList()->RemoveRow(index); });
    connect(&scene_, &SceneModel::selectionChanged, this, &MainWindow::showSelection);
    // The waiting cursor shows while a file is read.
    connect(&scene_, &SceneModel::readStarted, this, [] { QApplication::setOverrideCursor(Qt::WaitCursor); });
    connect(&scene_, &SceneModel::readFinished, this, [] { QApplication::restoreOverrideCursor(); });
}

// The camera radio button is on unless an object of the list is selected; its
// row is the list's selected one.
void MainWindow::showSelection()
{
    const int index = scene_.selectedIndex();
    // Set only when it differs, so the list does not signal again for a selection it already
    // shows; -1 clears it.
    if (objectsList()->ListIndex() != index)
        objectsList()->SetListIndex(index);
    findChild<QRadioButton*>(index >= 0 ? QStringLiteral("ObjectsRadioButton") : QStringLiteral("CameraRadioButton"))
        ->setChecked(true);
}

// Looked up by the object name set in CreateControls on each call.
Rb3DSpace* MainWindow::view() const { return findChild<Rb3DSpace*>(QStringLiteral("MainRb3DSpace")); }

ListBox* MainWindow::objectsList() const { return findChild<ListBox*>(QStringLiteral("ObjectsListBox")); }

void MainWindow::MainRb3DSpace_Open()
{
    Rb3DSpace* view = this->view();
    // No objects from the view is taken as the 3D engine being unavailable: a message, then quit.
    if (!view->Objects()) {
        Application::instance()->displayMessage(
            ApplicationNameMBS() + QStringLiteral(" uses the Quesa/OpenGL engine for 3D renderings.\n"
                                                  "The \"Quesa\" file could not be found."));
        Application::instance()->quitApplication();
        return;
    }
    // Drops are accepted only when the 3DMF document type is known.
    if (const auto type = FileTypes::Type3DMFDocument())
        view->AcceptFileDrop(QString(*type), type->extensionList());
    // acos(0) is π/2.
    halfPi_ = std::acos(0.0);
    scene_.setTranslationPrecision(100);
    scene_.setRotationPrecision(5000);
    const std::shared_ptr<Object3D> camera = view->Camera();
    camera->Position() = {0.0, 0.0, 0.0};
    camera->SetOrientation({0.0, 0.0, 1.0, 0.0});
    view->SetSkyColor(QColor(0, 0, 0));
    // Taken after the position and orientation above, so the start pose is the one just set.
    scene_.setCameraStartPose(camera->pose());
    scene_.selectCamera();
}

// Runs from setVisible before the window first shows, so the restored bounds are in place when it
// appears.
void MainWindow::Event_Open()
{
    setWindowTitle(ApplicationNameMBS());
    restoreBounds();
    transparency_ = 0;
    SetTransparencyMBS(this, transparency_);
    scene_.setBackFacesRendered(false);
    setFocus(Qt::OtherFocusReason);
}

// The stored left and top are those of the frame, title bar included, as
// Left() and Top() give them: the frame goes there whichever bounds are stored.
// Each bound is first held to what the screens can take (the file may have
// been edited); a place whose title bar no screen shows then moves to where
// it can be grabbed.
void MainWindow::restoreBounds()
{
    QList<QRect> screens;
    for (const QScreen* screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    using enum WindowBound;
    // Starts from the current position, so a coordinate not stored keeps its present value.
    QPoint frame = pos();
    bool placed = false;
    if (PreferencesModule::mainWindowLeft != PreferencesModule::windowBoundNotStored) {
        frame.setX(boundOnScreens(Left, PreferencesModule::mainWindowLeft, screens));
        placed = true;
    }
    if (PreferencesModule::mainWindowTop != PreferencesModule::windowBoundNotStored) {
        frame.setY(boundOnScreens(Top, PreferencesModule::mainWindowTop, screens));
        placed = true;
    }
    // The frame the window system adds is not known before the window shows:
    // the menu bar and the margins are.
    if (PreferencesModule::mainWindowWidth != PreferencesModule::windowBoundNotStored)
        SetWidth(boundOnScreens(Width, PreferencesModule::mainWindowWidth, screens, chrome()));
    if (PreferencesModule::mainWindowHeight != PreferencesModule::windowBoundNotStored)
        SetHeight(boundOnScreens(Height, PreferencesModule::mainWindowHeight, screens, chrome()));
    // With neither coordinate stored, the window stays where it is.
    if (!placed)
        return;
    move(keptOnScreens(QRect(frame, frameGeometry().size()), screens));
    // Laid out now, before the window is made: laid out first as it shows, the
    // made window would be resized, and Qt then takes the place for the area
    // inside the frame.
    layout()->activate();
}

void MainWindow::Event_Resized()
{
    // Width() and Height() give the content's size, the same measure restoreBounds reads back.
    PreferencesModule::mainWindowWidth = Width();
    PreferencesModule::mainWindowHeight = Height();
}

void MainWindow::Event_Moved()
{
    // x() and y() are the frame's corner, title bar included.
    PreferencesModule::mainWindowLeft = Left();
    PreferencesModule::mainWindowTop = Top();
}

void MainWindow::Event_Close()
{
    // Closing the main window quits the application.
    if (Application* application = Application::instance())
        application->Quit();
}

void MainWindow::updateProperties()
{
    // Nothing selected: the fields keep their text.
    if (const std::shared_ptr<Element3D>& selected = scene_.selected()) {
        auto show = [this](const char* fieldName, double value) {
            auto* field = findChild<QLineEdit*>(QLatin1String(fieldName));
            field->setText(Str(value));
            // A number longer than the field shows its start, and whole in the help tag.
            field->setCursorPosition(0);
            field->setToolTip(field->text());
        };
        show("XPositionEditField", selected->Position().X);
        show("YPositionEditField", selected->Position().Y);
        show("ZPositionEditField", selected->Position().Z);
        show("WOrientationEditField", selected->Orientation().W);
        show("XOrientationEditField", selected->Orientation().X);
        show("YOrientationEditField", selected->Orientation().Y);
        show("ZOrientationEditField", selected->Orientation().Z);
        show("SScaleEditField", selected->Scale());
    }
    // Focus returns to the window, so no field keeps the text cursor.
    setFocus(Qt::OtherFocusReason);
}

int MainWindow::Left() const { return x(); }
int MainWindow::Top() const { return y(); }
int MainWindow::Width() const { return content_->width(); }
int MainWindow::Height() const { return content_->height(); }
void MainWindow::SetLeft(int left) { move(left, y()); }
void MainWindow::SetTop(int top) { move(x(), top); }
// With chrome 0×24, SetHeight(500) makes the window 524 tall.
void MainWindow::SetWidth(int width) { resize(width + chrome().width(), height()); }
void MainWindow::SetHeight(int height) { resize(width(), height + chrome().height()); }

QSize MainWindow::chrome()
{
    // Lays the window out first: before it is first shown the area under the
    // menu bar does not have its size yet.
    layout()->activate();
    // A 660×544 window over 660×520 content gives a chrome of 0×24.
    return size() - content_->size();
}

void MainWindow::setVisible(bool visible)
{
    // Only the first show runs Event_Open, before QMainWindow::setVisible makes the native window.
    const bool opening = visible && !opened_;
    if (opening) {
        opened_ = true;
        Event_Open();
    }
    QMainWindow::setVisible(visible);
    // The window handle exists only once the window is made, so its filter goes on after the call.
    if (opening)
        windowHandle()->installEventFilter(this);
}

// Until the window is first on screen its moves and resizes are the opening's
// and the window manager's placement, not the person's: they are not stored.
void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    // onScreen_ turns true at the first expose and stays true.
    if (onScreen_)
        Event_Moved();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Content resizes are stored only once the window has been on screen.
    if (watched == content_ && event->type() == QEvent::Resize && onScreen_)
        Event_Resized();
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        onScreen_ = true;
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    event->accept();
    // Cleared now, not at destruction, so instance() does not return a window that is closing.
    if (openWindow == this)
        openWindow = nullptr;
    // deleteLater because the window is still handling its close event.
    deleteLater();
    // The window is already released and queued for deletion when the application is asked to
    // quit.
    Event_Close();
}

// Each caption and help tag below is a localised text with its English default.
QString MainWindow::PropertiesGroupBoxCaption()
{
    return windowText("PropertiesGroupBoxCaption", "Properties");
}

QString MainWindow::PositionStaticTextText() { return windowText("PositionStaticTextText", "Position:"); }

QString MainWindow::OrientationStaticTextText()
{
    return windowText("OrientationStaticTextText", "Orientation:");
}

QString MainWindow::ScaleStaticTextText() { return windowText("ScaleStaticTextText", "Scale:"); }

QString MainWindow::ApplyBevelButtonCaption() { return windowText("ApplyBevelButtonCaption", "Apply"); }

QString MainWindow::SelectionGroupBoxCaption() { return windowText("SelectionGroupBoxCaption", "Selection"); }

QString MainWindow::ShowBevelButtonCaption() { return windowText("ShowBevelButtonCaption", "Show"); }

QString MainWindow::CameraRadioButtonCaption() { return windowText("CameraRadioButtonCaption", "Camera:"); }

QString MainWindow::CameraRadioButtonHelpTag()
{
    return windowText("CameraRadioButtonHelpTag", "Select the camera");
}

QString MainWindow::ObjectsRadioButtonCaption()
{
    return windowText("ObjectsRadioButtonCaption", "Objects:");
}

QString MainWindow::ObjectsListBoxHelpTag()
{
    return windowText("ObjectsListBoxHelpTag", "Select an object");
}

QString MainWindow::ApplyBevelButtonHelpTag()
{
    return windowText("ApplyBevelButtonHelpTag", "Apply the position, orientation and scale");
}

QString MainWindow::ShowBevelButtonHelpTag()
{
    return windowText("ShowBevelButtonHelpTag",
                      "Automatically move the camera in order to see the selected object");
}

QString MainWindow::MainRb3DSpaceHelpTag()
{
    // The \r breaks the line; CreateControls turns it into \n for the tooltip.
    return windowText("MainRb3DSpaceHelpTag",
                      "Drag and drop 3DMF files here to add them to the scene.\r"
                      "Use the Shift, Option and Command keys to modify the mouse controls.");
}
