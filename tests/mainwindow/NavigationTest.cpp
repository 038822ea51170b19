// Mouse navigation in the 3D view and drops on it, through real mouse and drop
// events. Expected poses are worked out here from the formulas, with the
// engine's conventions (Quaternion.h): v_world = q v_own q*, the view axis own
// +Z, Yaw(a) = q * rotation(own Y, a), Pitch(a) = q * rotation(own X, a).
#include "MainWindowFixture.h"

#include "Numbers.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include <cmath>

namespace {

// A quaternion w + xi + yj + zk kept apart from the engine's Quaternion, so the expected
// orientations are worked out independently of the code they check.
struct Q {
    double w, x, y, z;
};

// The Hamilton product, which does not commute: q * aboutY(a) turns about q's own Y axis, as Yaw
// does, while aboutY(a) * q would turn about the world's. Two turns about one axis add, e.g.
// aboutX(a) * aboutX(b) equals aboutX(a + b).
Q operator*(const Q& a, const Q& b)
{
    return {a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z, a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
            a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x, a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w};
}

// A unit quaternion for a turn of angle radians about X, in half-angle form; an angle of 0 gives
// {1, 0, 0, 0}, no turn.
Q aboutX(double angle) { return {std::cos(angle / 2), std::sin(angle / 2), 0, 0}; }
Q aboutY(double angle) { return {std::cos(angle / 2), 0, std::sin(angle / 2), 0}; }

// Turns an own-frame vector into world axes by q v q*, with v as a pure quaternion; the conjugate
// acts as the inverse only for a unit q such as startOrientation.
Vector3D turned(const Q& q, const Vector3D& v)
{
    const Q r = q * Q{0, v.X, v.Y, v.Z} * Q{q.w, -q.x, -q.y, -q.z};
    return {r.x, r.y, r.z};
}

// The start pose of every case: off the origin and turned about a slanted axis.
const Vector3D startPosition{1.5, -2.0, 4.0};
// The last component makes the squares sum to 1: 0.64 + 0.04 + 0.16 = 0.84, so z = sqrt(0.16) =
// 0.4.
const Q startOrientation{0.8, 0.2, -0.4, std::sqrt(1 - 0.64 - 0.04 - 0.16)};

// The press at (200, 150), the drag at (230, 110): dx = -30, dy = 40.
constexpr int pressX = 200, pressY = 150, dragX = 230, dragY = 110;
// Press minus drag, so a drag to the right gives a negative dx and, with Qt's y growing downward,
// a drag upward gives a positive dy.
constexpr double dx = pressX - dragX, dy = pressY - dragY;
constexpr double T = 100, R = 5000;

// Where a drag should leave the element.
struct Expected {
    Vector3D position;
    Q orientation;
};

// One row of the parameterised suite; name becomes the test's suffix and is what PrintTo shows.
struct DragCase {
    const char* name;
    ModifierKeys keys;  // option, command, shift
    Expected expected;
};

// googletest picks up this overload to print a row in failure messages by its name rather than as
// raw bytes.
void PrintTo(const DragCase& row, std::ostream* out) { *out << row.name; }

// The turn is dx / R = -0.006 about own Y, then -dy / R = -0.008 about own X, and shift alone
// leaves it so; option moves by (-0.3, 0, 0.4) in own axes, command by the same numbers along
// world X and Z; with shift both take only the vertical step dy / T = 0.4 and drop dx; option with
// command keeps the start pose.
std::vector<DragCase> dragCases()
{
    const Q& q = startOrientation;
    const Vector3D& p = startPosition;
    return {
        {"NoModifierTurns", {false, false, false}, {p, q * aboutY(dx / R) * aboutX(-dy / R)}},
        {"ShiftAloneTurnsToo", {false, false, true}, {p, q * aboutY(dx / R) * aboutX(-dy / R)}},
        // Sideways along the own X axis with the horizontal drag, forward along +Z with the vertical.
        {"OptionMovesAlongItsOwnAxes", {true, false, false}, {p + turned(q, {dx / T, 0, dy / T}), q}},
        {"OptionShiftMovesAlongItsOwnVertical", {true, false, true}, {p + turned(q, {0, dy / T, 0}), q}},
        {"CommandMovesAlongTheWorldsXAndZ", {false, true, false}, {{p.X + dx / T, p.Y, p.Z + dy / T}, q}},
        {"CommandShiftMovesAlongTheWorldsY", {false, true, true}, {{p.X, p.Y + dy / T, p.Z}, q}},
        {"OptionAndCommandMoveNothing", {true, true, false}, {p, q}},
        {"OptionCommandShiftMoveNothing", {true, true, true}, {p, q}},
    };
}

// Each test starts with a fresh Object3D at the start pose, selected; TearDown sends a release so
// no test ends with the left button still held in the view.
class Navigation : public MainWindowFixture {
protected:
    void SetUp() override
    {
        showWindow();
        element_ = std::make_shared<Object3D>();
        setPose(*element_);
        window().scene().select(element_);
    }
    void TearDown() override { mouse(QEvent::MouseButtonRelease, dragX, dragY); }

    static void setPose(Element3D& element)
    {
        element.Position() = startPosition;
        // Copied component by component, in the W, X, Y, Z order that expectPose reads back.
        element.Orientation() = {startOrientation.w, startOrientation.x, startOrientation.y, startOrientation.z};
    }

    // A move carries NoButton as its own button with LeftButton held, a press holds LeftButton and
    // a release holds nothing. sendEvent delivers at once, so the view has handled the event when
    // this returns; the keys come from services_.modifiers, not from the event.
    static void mouse(QEvent::Type type, int x, int y)
    {
        const QPointF point(x, y);
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, view().mapToGlobal(point), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          held, Qt::NoModifier);
        QApplication::sendEvent(&view(), &event);
    }
    static void press() { mouse(QEvent::MouseButtonPress, pressX, pressY); }
    static void drag() { mouse(QEvent::MouseMove, dragX, dragY); }

    // The default tolerance allows the engine to round its products differently from the formulas
    // here; callers pass 0 where the pose must not change at all.
    static void expectPose(const Element3D& element, const Expected& pose, double tolerance = 1e-12)
    {
        EXPECT_NEAR(element.Position().X, pose.position.X, tolerance);
        EXPECT_NEAR(element.Position().Y, pose.position.Y, tolerance);
        EXPECT_NEAR(element.Position().Z, pose.position.Z, tolerance);
        EXPECT_NEAR(element.Orientation().W, pose.orientation.w, tolerance);
        EXPECT_NEAR(element.Orientation().X, pose.orientation.x, tolerance);
        EXPECT_NEAR(element.Orientation().Y, pose.orientation.y, tolerance);
        EXPECT_NEAR(element.Orientation().Z, pose.orientation.z, tolerance);
    }

    std::shared_ptr<Object3D> element_;
};

class NavigationByModifiers : public Navigation, public testing::WithParamInterface<DragCase> {};

TEST_P(NavigationByModifiers, ADragMovesTheSelectedElementAsItsFormulaSays)
{
    services_.modifiers = GetParam().keys;
    press();
    // The press alone records its point in the window.
    EXPECT_EQ(std::pair(window().mouseDownX_, window().mouseDownY_), std::pair(pressX, pressY));
    drag();
    expectPose(*element_, GetParam().expected);
    EXPECT_EQ(element_->Scale(), 1.0);
    // The fields are refreshed after the drag to show what the element now holds.
    EXPECT_EQ(field("XPositionEditField").text(), Str(element_->Position().X));
    EXPECT_EQ(field("WOrientationEditField").text(), Str(element_->Orientation().W));
}

TEST_P(NavigationByModifiers, TheCameraMovesByTheSameFormulas)
{
    // The pose is set after selecting, so the camera starts from the same pose the rows expect.
    window().scene().select(view().Camera());
    setPose(camera());
    services_.modifiers = GetParam().keys;
    press();
    drag();
    expectPose(camera(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, NavigationByModifiers, testing::ValuesIn(dragCases()),
                         [](const testing::TestParamInfo<DragCase>& info) { return info.param.name; });

// Every drag event applies the whole offset from the press point again.
TEST_F(Navigation, EachDragEventRepeatsTheWholeStepFromThePressPoint)
{
    services_.modifiers = {false, true, false};
    press();
    drag();
    drag();
    drag();
    // The press point stays, so each of the three drags applies the full step: X = 1.5 + 3 * -0.3
    // = 0.6, Z = 4 + 3 * 0.4 = 5.2.
    EXPECT_DOUBLE_EQ(element_->Position().X, startPosition.X + 3 * dx / T);
    EXPECT_DOUBLE_EQ(element_->Position().Z, startPosition.Z + 3 * dy / T);
    EXPECT_EQ(std::pair(window().mouseDownX_, window().mouseDownY_), std::pair(pressX, pressY));
    // Back at the press point nothing moves, but the fields are refreshed.
    const Vector3D before = element_->Position();
    // A text no refresh would write, so the check below shows the field was rewritten.
    field("XPositionEditField").setText("typed");
    mouse(QEvent::MouseMove, pressX, pressY);
    EXPECT_EQ(element_->Position().X, before.X);
    EXPECT_EQ(field("XPositionEditField").text(), Str(before.X));
}

TEST_F(Navigation, TheModifiersAreReadAtEveryDragEvent)
{
    // Shift is held at the press but not at the drag: the step follows the drag-time keys, world X
    // by -0.3, and Y stays.
    services_.modifiers = {false, true, true};
    press();
    services_.modifiers = {false, true, false};
    drag();
    EXPECT_DOUBLE_EQ(element_->Position().X, startPosition.X + dx / T);
    EXPECT_EQ(element_->Position().Y, startPosition.Y);
}

TEST_F(Navigation, WithoutASelectedElementADragDoesNothing)
{
    window().scene().select(nullptr);
    press();
    drag();
    // All eight fields stay empty.
    EXPECT_EQ(fieldTexts(), QStringList(8, QString()));
}

// A precision of 0 stops the motions that it divides; the others go on.
TEST_F(Navigation, APrecisionOfZeroMovesNothingAlongThatAxisOfMotion)
{
    window().scene().setTranslationPrecision(0);
    for (const DragCase& row : dragCases()) {
        SCOPED_TRACE(row.name);
        // Each row starts again from the start pose with its own press, since the previous row's
        // drag moved the element.
        setPose(*element_);
        services_.modifiers = row.keys;
        press();
        drag();
        // Rows with neither option nor command turn, and the translation precision does not touch
        // a turn; all other rows must leave the pose exactly as it was.
        const bool turns = !row.keys.option && !row.keys.command;
        expectPose(*element_, turns ? row.expected : Expected{startPosition, startOrientation},
                   turns ? 1e-12 : 0.0);
    }
    window().scene().setTranslationPrecision(100);
    // Translation precision back to T, then only the turn is stopped: a drag without keys must
    // leave the pose exactly unchanged.
    window().scene().setRotationPrecision(0);
    setPose(*element_);
    services_.modifiers = {};
    press();
    drag();
    expectPose(*element_, {startPosition, startOrientation}, 0.0);
}

class Drops : public MainWindowFixture {
protected:
    void SetUp() override { showWindow(); }

    // Drags the files over the view and drops them; whether the view took the drag.
    static bool dropOn(const QList<QUrl>& urls)
    {
        // The data lives on the stack, which holds because sendEvent handles both events before
        // returning.
        QMimeData data;
        data.setUrls(urls);
        const QPoint point(100, 100);
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view(), &enter);
        // The drop is sent only when the enter event was accepted, as Qt delivers a drop only to a
        // widget that took the drag; true then says nothing of what the drop did.
        if (!enter.isAccepted())
            return false;
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&view(), &drop);
        return true;
    }
};

TEST_F(Drops, ADropped3DMFFileIsAddedAndOnlyTheFirstOfSeveral)
{
    const FolderItem first = boxFile(QStringLiteral("First.3DMF"));
    const FolderItem second = boxFile(QStringLiteral("Second.3dmf"));
    // One scripted No, enough for the one file that is added.
    services_.dialogScripts.push_back(ScriptedServices::press("No"));
    ASSERT_TRUE(dropOn({QUrl::fromLocalFile(first.AbsolutePath()), QUrl::fromLocalFile(second.AbsolutePath())}));
    EXPECT_EQ(list().ListCount(), 1);
    EXPECT_EQ(objects().Count(), 1);
    // Column 0 holds the file's name, column 1 its absolute path.
    EXPECT_EQ(list().Cell(0, 0), "First.3DMF");
    EXPECT_EQ(list().Cell(0, 1), first.AbsolutePath());
}

TEST_F(Drops, OnlyFilesOfThe3DMFTypeAreTaken)
{
    const FolderItem text = textFile(QStringLiteral("notes.txt"), "hello");
    // A text file and a remote URL are both turned away at the drag enter, before any drop.
    EXPECT_FALSE(dropOn({QUrl::fromLocalFile(text.AbsolutePath())}));
    EXPECT_FALSE(dropOn({QUrl(QStringLiteral("https://example.com/Box.3dmf"))}));
    EXPECT_EQ(list().ListCount(), 0);
    // Neither drop led to a dialog, message or other service call.
    EXPECT_TRUE(services_.calls.isEmpty());
}

// An item without a file, as the view hands it over, is ignored without a message.
TEST_F(Drops, AnItemWithoutAFileIsIgnored)
{
    // The view's handler is called directly, with no file at all.
    window().MainRb3DSpace_DropObject(std::nullopt, 1);
    EXPECT_EQ(list().ListCount(), 0);
    EXPECT_TRUE(services_.calls.isEmpty());
}

}  // namespace
