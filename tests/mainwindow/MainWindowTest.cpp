/*
 * Checks the main window as the application opens it, against the running widgets rather than
 * against its code. A table of the twenty-nine controls gives each one's kind, parent, place at
 * 660 x 520 and at 900 x 700, text and help tag, and the first tests walk it. The later tests
 * cover the other parts of the window: the binding to the scene model, the eight property fields,
 * and the storing and restoring of the window's bounds in the preferences. The last test covers
 * the run that quits when the 3D engine is missing. Every test starts from the fixture's state,
 * with no bound stored and the window not yet shown.
 */
#include "MainWindowFixture.h"

#include "ApplicationExtras.h"
#include "KeyTranslator.h"
#include "Menu.h"
#include "Numbers.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <cmath>

namespace {

// The widget class a row's control must have, as isKind tells it.
enum class Kind { View, GroupBox, Label, Field, Bevel, Radio, List };

// One expected control. Both rectangles are in the coordinates inWindow gives, `text` is compared
// through textOf and `helpTag` against the tool tip.
struct ControlRow {
    const char* name;
    Kind kind;
    const char* in;  // the group box holding it; empty for the window
    QRect geometry;  // window coordinates at 660 x 520
    // The same control's rectangle after the window is resized to 900 x 700.
    QRect at900x700;
    const char* text;
    const char* helpTag;
};

// Builds the rectangle just as given. Rows whose control grows at 900 x 700 also spell out their
// larger rectangle with it: the view goes from 500 x 500 to 740 x 680, that is 240 wider and 180
// taller.
constexpr QRect same(int x, int y, int w, int h) { return {x, y, w, h}; }
// A control locked to the top and right edges: 240 pixels further right at 900 wide.
constexpr QRect right(int x, int y, int w, int h) { return {x + 240, y, w, h}; }

// The keys named as this system's keyboard names them.
#ifdef Q_OS_MACOS
const char* const viewHelp = "Drag and drop 3DMF files here to add them to the scene.\n"
                             "Use the Shift, Option and Command keys to modify the mouse controls.";
#else
// Outside macOS the modifier keys are named Alt and Ctrl.
const char* const viewHelp = "Drag and drop 3DMF files here to add them to the scene.\n"
                             "Use the Shift, Alt and Ctrl keys to modify the mouse controls.";
#endif

// The rows are in the order the first test expects findChildren to return the controls. Empty
// texts and help tags mean the control must show none.
const ControlRow controls[] = {
    {"MainRb3DSpace", Kind::View, "", same(10, 10, 500, 500), same(10, 10, 740, 680), "", viewHelp},
    {"PropertiesGroupBox", Kind::GroupBox, "", same(520, 10, 130, 280), right(520, 10, 130, 280), "Properties", ""},
    {"PositionStaticText", Kind::Label, "PropertiesGroupBox", same(530, 30, 110, 20), right(530, 30, 110, 20), "Position:", ""},
    {"XPositionStaticText", Kind::Label, "PropertiesGroupBox", same(530, 50, 20, 20), right(530, 50, 20, 20), "x:", ""},
    {"XPositionEditField", Kind::Field, "PropertiesGroupBox", same(550, 50, 90, 20), right(550, 50, 90, 20), "", ""},
    {"YPositionStaticText", Kind::Label, "PropertiesGroupBox", same(530, 70, 20, 20), right(530, 70, 20, 20), "y:", ""},
    {"YPositionEditField", Kind::Field, "PropertiesGroupBox", same(550, 70, 90, 20), right(550, 70, 90, 20), "", ""},
    {"ZPositionStaticText", Kind::Label, "PropertiesGroupBox", same(530, 90, 20, 20), right(530, 90, 20, 20), "z:", ""},
    {"ZPositionEditField", Kind::Field, "PropertiesGroupBox", same(550, 90, 90, 20), right(550, 90, 90, 20), "", ""},
    {"OrientationStaticText", Kind::Label, "PropertiesGroupBox", same(530, 110, 110, 20), right(530, 110, 110, 20), "Orientation:", ""},
    {"WOrientationStaticText", Kind::Label, "PropertiesGroupBox", same(530, 130, 20, 20), right(530, 130, 20, 20), "w:", ""},
    {"WOrientationEditField", Kind::Field, "PropertiesGroupBox", same(550, 130, 90, 20), right(550, 130, 90, 20), "", ""},
    {"XOrientationStaticText", Kind::Label, "PropertiesGroupBox", same(530, 150, 20, 20), right(530, 150, 20, 20), "x:", ""},
    {"XOrientationEditField", Kind::Field, "PropertiesGroupBox", same(550, 150, 90, 20), right(550, 150, 90, 20), "", ""},
    {"YOrientationStaticText", Kind::Label, "PropertiesGroupBox", same(530, 170, 20, 20), right(530, 170, 20, 20), "y:", ""},
    {"YOrientationEditField", Kind::Field, "PropertiesGroupBox", same(550, 170, 90, 20), right(550, 170, 90, 20), "", ""},
    {"ZOrientationStaticText", Kind::Label, "PropertiesGroupBox", same(530, 190, 20, 20), right(530, 190, 20, 20), "z:", ""},
    {"ZOrientationEditField", Kind::Field, "PropertiesGroupBox", same(550, 190, 90, 20), right(550, 190, 90, 20), "", ""},
    {"ScaleStaticText", Kind::Label, "PropertiesGroupBox", same(530, 210, 110, 20), right(530, 210, 110, 20), "Scale:", ""},
    {"SScaleStaticText", Kind::Label, "PropertiesGroupBox", same(530, 230, 20, 20), right(530, 230, 20, 20), "s:", ""},
    {"SScaleEditField", Kind::Field, "PropertiesGroupBox", same(550, 230, 90, 20), right(550, 230, 90, 20), "", ""},
    {"ApplyBevelButton", Kind::Bevel, "PropertiesGroupBox", same(550, 260, 90, 20), right(550, 260, 90, 20), "Apply",
     "Apply the position, orientation and scale"},
    {"SelectionGroupBox", Kind::GroupBox, "", same(520, 300, 130, 210), same(760, 300, 130, 390), "Selection", ""},
    {"CameraRadioButton", Kind::Radio, "SelectionGroupBox", same(530, 320, 110, 20), right(530, 320, 110, 20), "Camera:",
     "Select the camera"},
    {"ObjectsRadioButton", Kind::Radio, "SelectionGroupBox", same(530, 340, 110, 20), right(530, 340, 110, 20), "Objects:", ""},
    {"ObjectsListBox", Kind::List, "SelectionGroupBox", same(530, 360, 110, 110), same(770, 360, 110, 290), "",
     "Select an object"},
    {"OpenBevelButton", Kind::Bevel, "SelectionGroupBox", same(530, 480, 20, 20), same(770, 660, 20, 20), "+",
     "Open a 3DMF file and add the object to the scene..."},
    {"RemoveBevelButton", Kind::Bevel, "SelectionGroupBox", same(555, 480, 20, 20), same(795, 660, 20, 20), "-",
     "Remove the selected object from the scene"},
    {"ShowBevelButton", Kind::Bevel, "SelectionGroupBox", same(580, 480, 60, 20), same(820, 660, 60, 20), "Show",
     "Automatically move the camera in order to see the selected object"},
};

// A bevel is a QPushButton that never takes focus, which tells it apart from an ordinary push
// button of the same class.
bool isKind(const QWidget* control, Kind kind)
{
    // Each case converts the matching cast pointer to bool, so the answer is false whenever the
    // class differs.
    switch (kind) {
    case Kind::View:
        return qobject_cast<const Rb3DSpace*>(control);
    case Kind::GroupBox:
        return qobject_cast<const QGroupBox*>(control);
    case Kind::Label:
        return qobject_cast<const QLabel*>(control);
    case Kind::Field:
        return qobject_cast<const QLineEdit*>(control);
    case Kind::Bevel:
        return qobject_cast<const QPushButton*>(control) && control->focusPolicy() == Qt::NoFocus;
    case Kind::Radio:
        return qobject_cast<const QRadioButton*>(control);
    case Kind::List:
        return qobject_cast<const ListBox*>(control);
    }
    // Reached only for a value outside the enumeration.
    return false;
}

// Gives the text a person sees on the control: the title for a group box, the caption for labels
// and buttons, the contents for a field. Any other widget, such as the view or the list, gives an
// empty string, which matches the empty texts in the table.
QString textOf(const QWidget* control)
{
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title();
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* field = qobject_cast<const QLineEdit*>(control))
        return field->text();
    // Radio buttons and push buttons both come through here, as QAbstractButton.
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    return QString();
}

class MainWindowTest : public MainWindowFixture {
protected:
    // The four stored bounds in the order left, top, width, height, as one list, so a single check
    // shows which slot went wrong.
    static std::vector<qint32> storedBounds()
    {
        return values(PreferencesModule::mainWindowLeft, PreferencesModule::mainWindowTop,
                      PreferencesModule::mainWindowWidth, PreferencesModule::mainWindowHeight);
    }

    // Where a control is, in the coordinates of the area below the menu bar.
    static QRect inWindow(const QWidget* control)
    {
        // Measuring from the central widget keeps the menu bar's height out of every rectangle.
        const QWidget* area = window().centralWidget();
        return QRect(control->mapTo(area, QPoint(0, 0)), control->size());
    }
};

TEST_F(MainWindowTest, CreatesTheTwentyNineControlsInTheirOrderWithTheirPlacesTextsAndHelpTags)
{
    showWindow();
    QStringList order;
    // findChildren returns every descendant widget. Those whose names are not in the table are
    // skipped, so inner widgets of the controls don't upset the order.
    for (QObject* object : window().centralWidget()->findChildren<QWidget*>())
        if (std::any_of(std::begin(controls), std::end(controls),
                        [object](const ControlRow& row) { return object->objectName() == row.name; }))
            order << object->objectName();
    QStringList expected;
    for (const ControlRow& row : controls)
        expected << row.name;
    EXPECT_EQ(order, expected);

    // The size is that of the area under the menu bar, which here matches the table's 660 x 520.
    EXPECT_EQ(QSize(window().Width(), window().Height()), QSize(660, 520));
    for (const ControlRow& row : controls) {
        SCOPED_TRACE(row.name);
        const auto* control = window().findChild<QWidget*>(row.name);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(isKind(control, row.kind));
        // An empty `in` expects the parent's object name to be empty; such a control sits directly
        // in the central widget.
        EXPECT_EQ(control->parentWidget()->objectName(), QLatin1String(*row.in ? row.in : ""));
        EXPECT_EQ(inWindow(control), row.geometry);
        EXPECT_EQ(textOf(control), QLatin1String(row.text));
        EXPECT_EQ(control->toolTip(), QLatin1String(row.helpTag));
        EXPECT_TRUE(control->isVisible());
        // Of all the controls, only the Objects radio button starts disabled.
        EXPECT_EQ(control->isEnabled(), row.name != std::string("ObjectsRadioButton"));
    }
    EXPECT_TRUE(radio("CameraRadioButton").isChecked());
    EXPECT_FALSE(radio("ObjectsRadioButton").isChecked());
    // The list has two columns, of which only the first shows. The scene test shows that column 1
    // holds the file's absolute path.
    EXPECT_EQ(list().columnCount(), 2);
    EXPECT_TRUE(list().isColumnHidden(1));
    EXPECT_EQ(list().selectionMode(), QAbstractItemView::SingleSelection);
}

// The captions and help tags come from the translation under their keys, as
// the window is made; the field labels and "+" and "-" are fixed.
TEST_F(MainWindowTest, TextsAreLookedUpUnderTheirKeysWhenTheWindowIsMade)
{
    // The expected strings show the translator's answer as the key in angle brackets, prefixed by
    // its context.
    KeyTranslator translator;
    QCoreApplication::installTranslator(&translator);
    showWindow();
    // The translator is removed as soon as the window is shown. Texts that still read as keys
    // afterwards prove that they were looked up when the window was made, not later.
    QCoreApplication::removeTranslator(&translator);
    const std::vector<std::tuple<const char*, QString, QString>> expected = {
        {"PropertiesGroupBox", "<MainWindow.PropertiesGroupBoxCaption>", ""},
        {"PositionStaticText", "<MainWindow.PositionStaticTextText>", ""},
        {"XPositionStaticText", "x:", ""},
        {"OrientationStaticText", "<MainWindow.OrientationStaticTextText>", ""},
        {"ScaleStaticText", "<MainWindow.ScaleStaticTextText>", ""},
        {"SScaleStaticText", "s:", ""},
        {"ApplyBevelButton", "<MainWindow.ApplyBevelButtonCaption>", "<MainWindow.ApplyBevelButtonHelpTag>"},
        {"SelectionGroupBox", "<MainWindow.SelectionGroupBoxCaption>", ""},
        {"CameraRadioButton", "<MainWindow.CameraRadioButtonCaption>", "<MainWindow.CameraRadioButtonHelpTag>"},
        {"ObjectsRadioButton", "<MainWindow.ObjectsRadioButtonCaption>", ""},
        {"ObjectsListBox", "", "<MainWindow.ObjectsListBoxHelpTag>"},
        {"MainRb3DSpace", "", "<MainWindow.MainRb3DSpaceHelpTag>"},
        {"OpenBevelButton", "+", "<MenuModule.FileOpenObjectText>"},
        {"RemoveBevelButton", "-", "<MenuModule.FileRemoveObjectText>"},
        {"ShowBevelButton", "<MainWindow.ShowBevelButtonCaption>", "<MainWindow.ShowBevelButtonHelpTag>"},
    };
    for (const auto& [name, text, helpTag] : expected) {
        const auto* control = window().findChild<QWidget*>(name);
        EXPECT_EQ(textOf(control), text) << name;
        EXPECT_EQ(control->toolTip(), helpTag) << name;
    }
    // The title stays the application name even while the translator is installed.
    EXPECT_EQ(window().windowTitle(), ApplicationNameMBS());
}

TEST_F(MainWindowTest, ResizedTo900By700TheControlsFollowTheirLocksAndBackAgain)
{
    showWindow();
    // Width and height are set one at a time; the expected rectangles hold once both are done.
    window().SetWidth(900);
    window().SetHeight(700);
    EXPECT_EQ(QSize(window().Width(), window().Height()), QSize(900, 700));
    for (const ControlRow& row : controls)
        EXPECT_EQ(inWindow(window().findChild<QWidget*>(row.name)), row.at900x700) << row.name;

    // Going back to 660 x 520 must give every row its first rectangle again, so the layout follows
    // the window both ways.
    window().SetWidth(660);
    window().SetHeight(520);
    for (const ControlRow& row : controls)
        EXPECT_EQ(inWindow(window().findChild<QWidget*>(row.name)), row.geometry) << row.name;
    // No smaller than the layout.
    window().SetWidth(300);
    window().SetHeight(200);
    // Asking for 300 x 200 leaves the window at 660 x 520, the size of the layout.
    EXPECT_EQ(QSize(window().Width(), window().Height()), QSize(660, 520));
}

TEST_F(MainWindowTest, OpensInCameraModeWithTheStartPoseAndEmptyFields)
{
    showWindow();
    EXPECT_EQ(window().windowTitle(), ApplicationNameMBS());
    EXPECT_EQ(window().selectedObject_(), view().Camera());
    // Compared exactly with acos(0), that is π/2.
    EXPECT_EQ(window().halfPi_, std::acos(0.0));
    EXPECT_EQ(window().translationPrecision_(), 100);
    EXPECT_EQ(window().rotationPrecision_(), 5000);
    EXPECT_EQ(window().transparency_, 0);
    EXPECT_FALSE(window().areBackFacesRendered_());
    EXPECT_DOUBLE_EQ(window().windowOpacity(), 1.0);
    const Vector3D& position = camera().Position();
    const Quaternion& orientation = camera().Orientation();
    EXPECT_EQ(values(position.X, position.Y, position.Z), values(0.0, 0.0, 0.0));
    // The quaternion (w, x, y, z) = (0, 0, 1, 0) is a half turn about the Y axis.
    EXPECT_EQ(values(orientation.W, orientation.X, orientation.Y, orientation.Z),
              values(0.0, 0.0, 1.0, 0.0));
    // The stored start pose is the same as the pose the camera shows.
    EXPECT_EQ(values(window().cameraInitialPositionX_(), window().cameraInitialPositionY_(),
                          window().cameraInitialPositionZ_(), window().cameraInitialOrientationW_(),
                          window().cameraInitialOrientationX_(), window().cameraInitialOrientationY_(),
                          window().cameraInitialOrientationZ_()),
              values(0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0));
    EXPECT_EQ(view().SkyColor(), QColor(0, 0, 0));
    EXPECT_EQ(view().Yon(), 32767);
    EXPECT_EQ(view().FieldOfView(), 45);
    EXPECT_EQ(view().AmbientLight(), 30);
    EXPECT_EQ(view().FloodLight(), 90);
    EXPECT_TRUE(view().acceptDrops());
    EXPECT_EQ(list().ListCount(), 0);
    EXPECT_EQ(fieldTexts(), QStringList(8, QString()));
    // Merely opening the window calls none of the scripted services.
    EXPECT_TRUE(services_.calls.isEmpty());
}

// The window shows its scene model: the 3D view draws the model's camera,
// objects and look, the list and the radio buttons follow the model.
TEST_F(MainWindowTest, TheViewAndTheListShowTheSceneModel)
{
    showWindow();
    SceneModel& scene = window().scene();
    EXPECT_EQ(view().Camera(), scene.camera());
    EXPECT_EQ(view().Objects(), scene.objects());

    int said = 0;
    // Counts the emissions, to prove that one change of the view gives exactly one signal.
    QObject::connect(&scene, &SceneModel::viewSettingsChanged, [&said] { ++said; });
    view().SetFieldOfView(60);
    EXPECT_EQ(scene.look().fieldOfView, 60);
    EXPECT_EQ(said, 1);
    // The other way round: a look set on the model reaches the view.
    ViewLook look = scene.look();
    look.fogVisible = true;
    scene.setLook(look);
    EXPECT_TRUE(view().FogVisible());

    const FolderItem box = boxFile();
    ASSERT_TRUE(scene.addObject(box).object);
    EXPECT_EQ(list().ListCount(), 1);
    // Column 0 holds the file's name and column 1 its absolute path.
    EXPECT_EQ(list().Cell(0, 0), "Box.3dmf");
    EXPECT_EQ(list().Cell(0, 1), box.AbsolutePath());
    // Selecting an object through the model moves the list's selection and checks the Objects
    // radio button. Removing the last object gives the selection back to the camera.
    scene.selectObject(0);
    EXPECT_EQ(list().ListIndex(), 0);
    EXPECT_TRUE(radio("ObjectsRadioButton").isChecked());
    scene.removeObject(0);
    EXPECT_EQ(list().ListCount(), 0);
    EXPECT_TRUE(radio("CameraRadioButton").isChecked());
}

TEST_F(MainWindowTest, UpdatePropertiesShowsTheSelectedElementAndTakesTheFocusFromTheFields)
{
    showWindow();
    window().activateWindow();
    // Values that need many digits or an exponent, to check that each field shows the same text
    // Str makes.
    camera().Position() = {0.1, -2.5e-7, 1e300};
    camera().Orientation() = {0.5, -0.5, 0.25, 3.0};
    camera().SetScale(1.0 / 3.0);
    // Focus is put in a field first, so the check below can show that updateProperties takes it
    // away.
    field("YPositionEditField").setFocus();
    window().updateProperties();
    EXPECT_EQ(fieldTexts(), QStringList({Str(0.1), Str(-2.5e-7), Str(1e300), Str(0.5), Str(-0.5), Str(0.25),
                                         Str(3.0), Str(1.0 / 3.0)}));
    EXPECT_FALSE(field("YPositionEditField").hasFocus());

    // With nothing selected the fields keep their text.
    window().scene().select(nullptr);
    field("XPositionEditField").setText("typed");
    window().updateProperties();
    EXPECT_EQ(field("XPositionEditField").text(), "typed");
}

// A number longer than its field shows its start, and whole in the field's help tag.
TEST_F(MainWindowTest, FieldsShowANumbersStartAndTheWholeNumberInTheirHelpTags)
{
    showWindow();
    // Text that is typed leaves the cursor at its end; after the update every field must show the
    // start of its text.
    field("XPositionEditField").setText("12345678901234567890123456789");  // typed: the cursor at its end
    camera().Position().X = 1.9073486328125e-06;
    camera().SetScale(1.0 / 3.0);
    window().updateProperties();
    for (const char* name : fieldNames) {
        EXPECT_EQ(field(name).cursorPosition(), 0) << name;
        EXPECT_EQ(field(name).toolTip(), field(name).text()) << name;
    }
    // The tool tip holds the number with all of its digits.
    EXPECT_EQ(field("XPositionEditField").toolTip(), "1.9073486328125e-06");
    EXPECT_EQ(field("SScaleEditField").toolTip(), Str(1.0 / 3.0));
}

// Each stored bound that is not -1 is applied as it was loaded; the others
// stay as the window was made.
TEST_F(MainWindowTest, RestoresOnlyTheStoredBounds)
{
    // Read before showing; instance() makes the window, which is then still hidden.
    const int madeTop = window().Top();
    PreferencesModule::mainWindowLeft = 100;
    PreferencesModule::mainWindowWidth = 800;
    showWindow();
    EXPECT_EQ(window().Left(), 100);
    EXPECT_EQ(window().Top(), madeTop);
    EXPECT_EQ(window().Width(), 800);
    // The height was not stored, so it stays as the window was made.
    EXPECT_EQ(window().Height(), 520);
}

TEST_F(MainWindowTest, RestoresAllFourBoundsWithoutOneOverwritingAnother)
{
    // Four different values, so a bound written into another's slot shows up.
    PreferencesModule::mainWindowLeft = 120;
    PreferencesModule::mainWindowTop = 90;
    PreferencesModule::mainWindowWidth = 700;
    PreferencesModule::mainWindowHeight = 600;
    showWindow();
    EXPECT_EQ(values(window().Left(), window().Top(), window().Width(), window().Height()),
              values(120, 90, 700, 600));
    // Showing the window writes nothing new: the stored bounds are still those that were loaded.
    EXPECT_EQ(storedBounds(), values(120, 90, 700, 600));
}

// The bounds are those of the area under the menu bar.
TEST_F(MainWindowTest, WithAMenuBarTheBoundsAreThoseOfTheAreaUnderIt)
{
    // A menu bar with a single item is enough to give the window a menu widget.
    auto bar = std::make_shared<MenuBar>();
    auto file = std::make_shared<MenuItem>();
    file->Name = "File";
    file->Text = "File";
    bar->Append(file);
    app_.setMenuBar(bar);
    PreferencesModule::mainWindowWidth = 700;
    PreferencesModule::mainWindowHeight = 600;
    showWindow();
    ASSERT_NE(window().menuWidget(), nullptr);
    EXPECT_EQ(values(window().Width(), window().Height()), values(700, 600));
    // The widget's own height takes in the menu bar; Height() does not.
    EXPECT_EQ(window().height(), 600 + window().menuWidget()->height());
    // The view follows the area's size: 40 wider and 80 taller than at 660 x 520, giving 540 x
    // 580.
    EXPECT_EQ(inWindow(&view()), QRect(10, 10, 540, 580));
    window().SetHeight(520);
    EXPECT_EQ(window().Height(), 520);
    EXPECT_EQ(inWindow(&view()), QRect(10, 10, 540, 500));
}

// The stored left and top place the frame, title bar included, whether the
// size is stored too or not; shown, the window stores the same place back.
TEST_F(MainWindowTest, TwoOrFourStoredBoundsPlaceTheFrameAlike)
{
    app_.setMenuBar(Menu::instance());
    for (const bool withSize : {false, true}) {
        SCOPED_TRACE(withSize ? "four bounds" : "two bounds");
        PreferencesModule::mainWindowLeft = 100;
        PreferencesModule::mainWindowTop = 60;
        PreferencesModule::mainWindowWidth = withSize ? 700 : PreferencesModule::windowBoundNotStored;
        PreferencesModule::mainWindowHeight = withSize ? 600 : PreferencesModule::windowBoundNotStored;
        showWindow();
        // The window manager places the frame only after the window is shown, hence the waits of
        // up to two seconds.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
        ASSERT_TRUE(
            QTest::qWaitFor([] { return window().frameGeometry().topLeft() == QPoint(100, 60); }, 2000))
            << window().frameGeometry().topLeft().x() << ", " << window().frameGeometry().topLeft().y();
        EXPECT_EQ(values(window().Left(), window().Top()), values(100, 60));
        // Closing and flushing the deferred deletes lets the next pass get a new window from
        // instance().
        window().close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A title bar stored above the screen's top could not be grabbed: the frame
// comes down until it can.
TEST_F(MainWindowTest, AStoredPlaceWithItsTitleBarAboveTheScreenComesDown)
{
    // A top of -10 would put the title bar above the screen.
    app_.setMenuBar(Menu::instance());
    PreferencesModule::mainWindowLeft = 100;
    PreferencesModule::mainWindowTop = -10;
    showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return window().frameGeometry().top() >= screen.top(); }, 2000))
        << window().frameGeometry().top();
    // Only the top is moved; the stored left is kept.
    EXPECT_EQ(window().frameGeometry().left(), 100);
}

// Where the window first appears is the platform's choice, not the person's:
// until the person moves or resizes it nothing is stored, and the first quit
// writes -1.
TEST_F(MainWindowTest, NothingIsStoredUntilThePersonMovesOrResizesTheWindow)
{
    showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    // Gives the window manager time to place the window, so that placement is not taken for a move
    // by the person.
    QTest::qWait(200);  // the window manager's placement
    // -1 is the value for a bound not stored, which is what the fixture loads.
    EXPECT_EQ(storedBounds(), values(-1, -1, -1, -1));
    window().SetWidth(700);
    // A resize made after the window is on screen is stored, though it may come only after queued
    // events run.
    EXPECT_TRUE(QTest::qWaitFor([] { return PreferencesModule::mainWindowWidth == 700; }, 2000));
}

// A place stored on a screen that is no longer there.
TEST_F(MainWindowTest, AStoredPlaceOffEveryScreenIsBroughtBackOnScreen)
{
    // A place far from the primary screen, as if it had been stored on a screen that is gone.
    PreferencesModule::mainWindowLeft = 5000;
    PreferencesModule::mainWindowTop = -3000;
    showWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QPoint(window().Left(), window().Top())))
        << window().Left() << ", " << window().Top();
}

// Bounds from a preferences file edited by hand, at the top of their range.
TEST_F(MainWindowTest, StoredBoundsBeyondTheScreensAreClampedToThem)
{
    // The largest qint32 in all four bounds.
    const qint32 largest = std::numeric_limits<qint32>::max();
    PreferencesModule::mainWindowLeft = PreferencesModule::mainWindowTop = largest;
    PreferencesModule::mainWindowWidth = PreferencesModule::mainWindowHeight = largest;
    showWindow();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(screen.contains(QPoint(window().Left(), window().Top())))
        << window().Left() << ", " << window().Top();
    // The frame must fit within the available area of the primary screen.
    EXPECT_EQ(window().frameGeometry().size().boundedTo(screen.size()), window().frameGeometry().size());
    // The size must stay positive after being clamped from the largest value.
    EXPECT_GT(window().Width(), 0);
    EXPECT_GT(window().Height(), 0);
}

TEST_F(MainWindowTest, MovingStoresOnlyLeftAndTopAndResizingOnlyWidthAndHeight)
{
    showWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    // Values that differ from any the window would store, so each bound written shows up.
    PreferencesModule::mainWindowLeft = PreferencesModule::mainWindowTop = 1;
    PreferencesModule::mainWindowWidth = PreferencesModule::mainWindowHeight = 2;
    window().SetWidth(777);
    window().SetHeight(555);
    // Lets the resize events arrive before the stored bounds are read.
    QCoreApplication::processEvents();
    // Resizing wrote only width and height; left and top are still the 1 set above.
    EXPECT_EQ(storedBounds(), values(1, 1, 777, 555));
    window().SetLeft(40);
    window().SetTop(30);
    QCoreApplication::processEvents();
    EXPECT_EQ(storedBounds(), values(40, 30, 777, 555));
}

TEST_F(MainWindowTest, InstanceIsTheOpenWindowUntilItCloses)
{
    // instance() makes the window hidden, and asking again gives the same one.
    MainWindow* first = MainWindow::instance();
    EXPECT_EQ(MainWindow::instance(), first);
    EXPECT_FALSE(first->isVisible());
    showWindow();
    first->close();
    // After the close, instance() gives a window other than the first.
    EXPECT_NE(MainWindow::instance(), first);
}

// Without OpenGL the program says so and quits: the application's run ends
// by itself and the preferences are written.
TEST_F(MainWindowTest, WithoutThe3DEngineTheRunReportsItAndQuits)
{
    // Makes the view report that no engine is available, whatever the machine has.
    Rb3DSpace::forceEngineAvailableForTesting(false);
    // If the run never ends by itself, the timer ends it with status 99, so the test fails instead
    // of hanging.
    QTimer::singleShot(10000, &app_, [] { QCoreApplication::exit(99); });  // a broken road fails, not hangs
    const int status = app_.run({});
    // Clears the override so later tests see the machine's real engine.
    Rb3DSpace::forceEngineAvailableForTesting(std::nullopt);
    EXPECT_EQ(status, 0);
    // Exactly one message is shown, naming the engine and the file that was not found.
    EXPECT_EQ(services_.messages,
              QStringList(ApplicationNameMBS() + " uses the Quesa/OpenGL engine for 3D renderings.\n"
                                                 "The \"Quesa\" file could not be found."));
    // Even this short run writes the preferences file before it quits.
    EXPECT_TRUE(QFile::exists(preferencesFilePath()));
}

}  // namespace
