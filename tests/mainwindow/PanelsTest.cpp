// The properties and selection panels, through their real buttons, radio
// button and list.
#include "MainWindowFixture.h"

#include "Numbers.h"

#include <QPushButton>

#include <cmath>
#include <limits>

namespace {

class Panels : public MainWindowFixture {
protected:
    void SetUp() override { showWindow(); }

    // Clicks the real button found by object name, so its connected slot runs as it would from the
    // window.
    static void click(const char* buttonName) { window().findChild<QAbstractButton*>(QLatin1String(buttonName))->click(); }

    static void typeFields(const QStringList& texts)
    {
        // Writes texts[i] into the i-th field, so texts needs an entry for every field; as the
        // Apply tests read them back the order is position X, Y, Z, orientation W, X, Y, Z, then
        // scale.
        for (size_t i = 0; i < fieldNames.size(); ++i)
            field(fieldNames[i]).setText(texts[qsizetype(i)]);
    }

    // Adds `count` objects, each a box moved along x by its index, as rows "Box0.3dmf"...
    void addBoxes(int count)
    {
        for (int i = 0; i < count; ++i) {
            // Each open asks a question, answered No by the queued script; X = i is set afterwards
            // so each box can still be told apart after rows are removed, which assumes the group
            // was empty before.
            services_.dialogScripts.push_back(ScriptedServices::press("No"));
            app_.open3DMFDocument(boxFile(QStringLiteral("Box%1.3dmf").arg(i)));
            objects().Item(i)->Position().X = i;
        }
    }

    // Whether row i of the list and item i of the group are still the same object, for every i.
    static void expectPaired(const QStringList& rowNames)
    {
        // Asserts stop the helper on a count mismatch before any row is indexed.
        ASSERT_EQ(list().ListCount(), rowNames.size());
        ASSERT_EQ(objects().Count(), rowNames.size());
        for (int i = 0; i < rowNames.size(); ++i) {
            EXPECT_EQ(list().Cell(i, 0), rowNames[i]);
            EXPECT_TRUE(list().Cell(i, 1).endsWith("/" + rowNames[i]));
            // The digit at index 3 of the row name, e.g. "Box2.3dmf" gives 2, must equal the X
            // that addBoxes gave the object; one digit only, so this holds for up to ten boxes.
            EXPECT_EQ(objects().Item(i)->Position().X, rowNames[i].mid(3, 1).toDouble()) << "row " << i;
        }
    }
};

TEST_F(Panels, ApplyWritesEveryFieldAsTypedAndShowsWhatTheElementHolds)
{
    // Orientation 0.1, 2, -3, 4 is far from unit length and 1e-300 is near the bottom of the
    // double range, yet each is stored as typed and shown again as the same text.
    const QStringList typed = {"1.5", "-2", "1e-300", "0.1", "2", "-3", "4", "0.25"};
    typeFields(typed);
    click("ApplyBevelButton");
    const Vector3D& p = camera().Position();
    const Quaternion& q = camera().Orientation();
    // Not normalised, not checked: as typed.
    EXPECT_EQ(values(p.X, p.Y, p.Z, q.W, q.X, q.Y, q.Z, camera().Scale()),
              values(1.5, -2.0, 1e-300, 0.1, 2.0, -3.0, 4.0, 0.25));
    EXPECT_EQ(fieldTexts(), typed);
}

TEST_F(Panels, ApplyReadsBackExactlyWhatTheFieldsShow)
{
    // Values whose text must round-trip exactly: 0.1 + 0.2 is not 0.3 in binary, 1/3 has no finite
    // decimal, -4.94e-324 is the smallest negative subnormal, and 1e22 and the scale carry many
    // digits.
    camera().Position() = {0.1 + 0.2, 1.0 / 3.0, -4.94e-324};
    camera().Orientation() = {std::sqrt(0.5), 0.0, std::sqrt(0.5), 1e22};
    camera().SetScale(123456789.123456789);
    // Fills the fields from the camera; clearing the pose afterwards makes Apply's result come
    // only from the field texts.
    window().updateProperties();
    const Vector3D p = camera().Position();
    const Quaternion q = camera().Orientation();
    camera().Position() = {};
    camera().Orientation() = {};
    click("ApplyBevelButton");
    EXPECT_EQ(values(camera().Position().X, camera().Position().Y, camera().Position().Z),
              values(p.X, p.Y, p.Z));
    EXPECT_EQ(values(camera().Orientation().W, camera().Orientation().X, camera().Orientation().Y,
                          camera().Orientation().Z),
              values(q.W, q.X, q.Y, q.Z));
    EXPECT_EQ(camera().Scale(), 123456789.123456789);
}

// Text that is not a number gives 0; a value that is not finite leaves its
// component as it was.
TEST_F(Panels, ApplyTakesZeroForTextAndKeepsTheComponentForValuesThatAreNotFinite)
{
    camera().Position() = {7, 8, 9};
    camera().Orientation() = {1, 2, 3, 4};
    camera().SetScale(5);
    // From 7, 8, 9 / 1, 2, 3, 4 / 5: "abc", "" and "x1" are not numbers and give 0 for position X,
    // orientation W and orientation Z; "nan", "inf", "-infinity", "1e999", which overflows, and
    // "NaN" are not finite, so position Y and Z, orientation X and Y and the scale keep 8, 9, 2, 3
    // and 5.
    typeFields({"abc", "nan", "inf", "", "-infinity", "1e999", "x1", "NaN"});
    click("ApplyBevelButton");
    const Vector3D& p = camera().Position();
    const Quaternion& q = camera().Orientation();
    EXPECT_EQ(values(p.X, p.Y, p.Z, q.W, q.X, q.Y, q.Z, camera().Scale()),
              values(0.0, 8.0, 9.0, 0.0, 2.0, 3.0, 0.0, 5.0));
    // The fields are rewritten from the result, not left as typed.
    EXPECT_EQ(fieldTexts(), QStringList({"0", "8", "9", "0", "2", "3", "0", "5"}));
}

TEST_F(Panels, ApplyPlacesTheSelectedObjectNotTheCamera)
{
    addBoxes(1);
    list().SetListIndex(0);
    ASSERT_EQ(window().selectedObject_(), objects().Item(0));
    typeFields({"1", "2", "3", "1", "0", "0", "0", "2"});
    click("ApplyBevelButton");
    EXPECT_EQ(objects().Item(0)->Position().Z, 3.0);
    EXPECT_EQ(objects().Item(0)->Scale(), 2.0);
    // The camera is not selected, so it stays at the origin.
    EXPECT_EQ(camera().Position().Z, 0.0);
}

TEST_F(Panels, ApplyWithNothingSelectedOnlyRefreshes)
{
    window().scene().select(nullptr);
    typeFields({"1", "2", "3", "1", "0", "0", "0", "2"});
    click("ApplyBevelButton");
    EXPECT_EQ(camera().Position().X, 0.0);
    // Nothing is written to the camera, and the field keeps the typed text.
    EXPECT_EQ(field("XPositionEditField").text(), "1");
}

TEST_F(Panels, SelectingARowSelectsItsObjectAndClearingTheSelectionTheCamera)
{
    addBoxes(3);
    list().SetListIndex(2);
    EXPECT_EQ(window().selectedObject_(), objects().Item(2));
    EXPECT_TRUE(radio("ObjectsRadioButton").isChecked());
    EXPECT_FALSE(radio("CameraRadioButton").isChecked());
    // Box 2 shows the X of 2 that addBoxes gave it.
    EXPECT_EQ(field("XPositionEditField").text(), "2");

    // With no row selected the camera is selected again and its X of 0 is shown.
    list().clearSelection();
    EXPECT_EQ(window().selectedObject_(), view().Camera());
    EXPECT_TRUE(radio("CameraRadioButton").isChecked());
    EXPECT_EQ(field("XPositionEditField").text(), "0");
}

TEST_F(Panels, TheCameraRadioButtonDeselectsEveryRowAndSelectsTheCamera)
{
    addBoxes(2);
    list().SetListIndex(1);
    // Text no refresh would write, so the 0 below shows the fields were rewritten.
    field("XPositionEditField").setText("typed");
    radio("CameraRadioButton").click();
    EXPECT_EQ(list().ListIndex(), -1);
    EXPECT_FALSE(list().Selected(0) || list().Selected(1));
    EXPECT_EQ(window().selectedObject_(), view().Camera());
    EXPECT_TRUE(radio("CameraRadioButton").isChecked());
    EXPECT_EQ(field("XPositionEditField").text(), "0");

    // Pressed again with no row selected: still the camera, fields refreshed.
    field("XPositionEditField").setText("typed");
    radio("CameraRadioButton").click();
    EXPECT_EQ(field("XPositionEditField").text(), "0");
}

TEST_F(Panels, TheObjectsRadioButtonCannotBeClicked)
{
    // A click neither checks it nor moves the selection off the camera.
    radio("ObjectsRadioButton").click();
    EXPECT_FALSE(radio("ObjectsRadioButton").isChecked());
    EXPECT_EQ(window().selectedObject_(), view().Camera());
}

// Runs once per row index, so removing the first, a middle and the last row are each checked for
// the list and the group staying in step.
class RemoveRow : public Panels, public testing::WithParamInterface<int> {};

TEST_P(RemoveRow, KeepsTheListAndTheGroupPairedAndReturnsToTheCamera)
{
    addBoxes(3);
    const int removed = GetParam();
    list().SetListIndex(removed);
    click("RemoveBevelButton");
    // The rows expected to stay, in their order.
    QStringList left = {"Box0.3dmf", "Box1.3dmf", "Box2.3dmf"};
    left.removeAt(removed);
    expectPaired(left);
    EXPECT_EQ(list().ListIndex(), -1);
    EXPECT_EQ(window().selectedObject_(), view().Camera());
    EXPECT_TRUE(radio("CameraRadioButton").isChecked());
}

INSTANTIATE_TEST_SUITE_P(EachRow, RemoveRow, testing::Values(0, 1, 2));

TEST_F(Panels, RemovingWithNoRowSelectedDoesNothing)
{
    addBoxes(2);
    // addBoxes leaves no row selected, so Remove has nothing to act on.
    click("RemoveBevelButton");
    expectPaired({"Box0.3dmf", "Box1.3dmf"});
}

TEST_F(Panels, RemovingTheOnlyObjectLeavesAnEmptyScene)
{
    addBoxes(1);
    list().SetListIndex(0);
    click("RemoveBevelButton");
    expectPaired({});
    EXPECT_EQ(window().selectedObject_(), view().Camera());
}

// The camera goes to the centre of the bounds computed now, backed off along
// its own view axis by twice the radius; its orientation is kept.
TEST_F(Panels, ShowPutsTheCameraBeforeTheSelectedObjectWhereverItLooks)
{
    addBoxes(2);
    list().SetListIndex(1);
    Element3D& box = *objects().Item(1);
    box.Position() = {10, 20, 30};  // after the add: the bounds stored then are stale
    const Quaternion looking = {std::sqrt(0.5), std::sqrt(0.5), 0, 0};  // a quarter turn about x
    camera().Orientation() = looking;
    click("ShowBevelButton");
    ASSERT_TRUE(box.Bounds());
    const Bounds3D bounds = *box.Bounds();
    // The bounds are centred within one radius of the box's new position, so Show computed them
    // anew instead of using those stored at the add.
    EXPECT_LT((bounds.Center - Vector3D{10, 20, 30}).length(), bounds.Radius);
    // Own +Z turned a quarter about x is world -Y: backing off goes up, +Y.
    const Vector3D& p = camera().Position();
    // The tolerance covers the rounding of sqrt(0.5) in the turned view axis.
    EXPECT_NEAR(p.X, bounds.Center.X, 1e-9);
    EXPECT_NEAR(p.Y, bounds.Center.Y + 2 * bounds.Radius, 1e-9);
    EXPECT_NEAR(p.Z, bounds.Center.Z, 1e-9);
    EXPECT_EQ(values(camera().Orientation().W, camera().Orientation().X, camera().Orientation().Y,
                          camera().Orientation().Z),
              values(looking.W, looking.X, looking.Y, looking.Z));
    EXPECT_EQ(window().selectedObject_(), objects().Item(1));
    // The box stays selected and the fields show its X of 10.
    EXPECT_EQ(field("XPositionEditField").text(), "10");
}

TEST_F(Panels, ShowWithNoRowSelectedDoesNothing)
{
    addBoxes(1);
    click("ShowBevelButton");
    // The camera stays at the origin.
    EXPECT_EQ(values(camera().Position().X, camera().Position().Y, camera().Position().Z),
              values(0.0, 0.0, 0.0));
}

TEST_F(Panels, PlusAddsTheChosenFileAndACancelledDialogIsReportedAsNoFile)
{
    // One file answer is queued: the first click gets it, the second finds none, which stands for
    // a cancelled dialog; the No answers the question asked after the add.
    services_.openAnswers.push_back(boxFile());
    services_.dialogScripts.push_back(ScriptedServices::press("No"));
    click("OpenBevelButton");
    EXPECT_EQ(list().ListCount(), 1);
    click("OpenBevelButton");
    EXPECT_EQ(list().ListCount(), 1);
    // Both clicks ask for a file of the same type, and only the second leads to the message.
    EXPECT_EQ(services_.calls.filter("GetOpenFolderItem"),
              QStringList({"GetOpenFolderItem: 3DMF Document", "GetOpenFolderItem: 3DMF Document"}));
    EXPECT_EQ(services_.messages, QStringList("The file does not exist."));
}

}  // namespace
