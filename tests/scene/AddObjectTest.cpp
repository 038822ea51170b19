// Adding a 3DMF file to the scene, through App::open3DMFDocument and the main
// window it fills.
#include "MainWindowFixture.h"

#include "Numbers.h"
#include "QuestionWindow.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

namespace {

// Each test starts with the main window already shown; SetUp runs before every test body, so the
// views and fields that the tests read exist and are visible before open3DMFDocument is called.
class AddObject : public MainWindowFixture {
protected:
    void SetUp() override { showWindow(); }
};

TEST_F(AddObject, YesAppendsTheObjectAndItsRowThenBringsTheCameraBeforeIt)
{
    const FolderItem file = boxFile(QStringLiteral("My Box.3dmf"));
    QString question;
    // The script must be queued before open3DMFDocument because the question dialog comes up
    // during that call; it records the label's text and then answers Yes, which is what makes the
    // camera move later in this test.
    services_.dialogScripts.push_back([&question](QDialog& dialog) {
        question = dialog.findChild<QLabel*>("QuestionStaticText")->text();
        ScriptedServices::press("Yes")(dialog);
    });
    app_.open3DMFDocument(file);

    EXPECT_EQ(question, "Do you want to automatically move the camera in order to see the \"My Box.3dmf\" object "
                        "you've added to the scene? (So you won't have to move it manually to find it in the "
                        "scene...)");
    ASSERT_EQ(objects().Count(), 1);
    ASSERT_EQ(list().ListCount(), 1);
    EXPECT_EQ(list().Cell(0, 0), "My Box.3dmf");
    EXPECT_EQ(list().Cell(0, 1), file.AbsolutePath());
    const Element3D& object = *objects().Item(0);
    EXPECT_FALSE(object.RenderBackFaces());
    ASSERT_TRUE(object.Bounds());
    const Bounds3D bounds = *object.Bounds();
    // The box reaches from (-3, -2, -1) to (3, 2, 1).
    EXPECT_LT(bounds.Center.length(), 1e-9);
    // The box's farthest corner (3, 2, 1) lies sqrt(9 + 4 + 1) = sqrt(14) ≈ 3.74 from the centre,
    // so any enclosing sphere needs at least that radius; the upper bound lets the bounds be up to
    // 20% looser than the tightest sphere.
    EXPECT_GE(bounds.Radius, std::sqrt(14.0) - 1e-9);
    EXPECT_LE(bounds.Radius, std::sqrt(14.0) * 1.2);
    // At its start pose the camera looks along world -Z: backing off goes to +Z.
    EXPECT_EQ(camera().pose(), (Pose{{bounds.Center.X, bounds.Center.Y, bounds.Center.Z + 2 * bounds.Radius},
                                     {0.0, 0.0, 1.0, 0.0}}));
    // The selection is unchanged: the camera, whose new place the fields show.
    EXPECT_EQ(list().ListIndex(), -1);
    // With no row selected, the window keeps the camera as its selected element, so the edit
    // fields show the camera's pose.
    EXPECT_EQ(window().selectedObject_(), view().Camera());
    // The Z field must show the camera's new Z, the box's centre Z plus twice the radius, written
    // with the same Str formatting the fields use.
    EXPECT_EQ(field("ZPositionEditField").text(), Str(bounds.Center.Z + 2 * bounds.Radius));
    EXPECT_TRUE(services_.messages.isEmpty());
}

// A long name: shortened in the middle where it does not fit, whole in the help tags.
TEST_F(AddObject, ALongNameFitsTheQuestionAndTheListWithTheWholeNameInTheirHelpTags)
{
    // The name is long enough not to fit in the question's label or in the list's first column.
    const QString name =
        QStringLiteral("A_model_made_in_the_nineties_for_a_game_that_never_shipped_v3_final.3dmf");
    const FolderItem file = boxFile(name);
    QString question;
    QString questionHelpTag;
    services_.dialogScripts.push_back([&](QDialog& dialog) {
        const auto* text = dialog.findChild<QLabel*>("QuestionStaticText");
        question = text->text();
        questionHelpTag = text->toolTip();
        ScriptedServices::press("No")(dialog);
    });
    app_.open3DMFDocument(file);

    EXPECT_TRUE(
        question.startsWith("Do you want to automatically move the camera in order to see the \"A_mod"));
    // QChar 0x2026 is the single-character ellipsis; together with the checked start and end, it
    // shows that the middle of the name was dropped.
    EXPECT_TRUE(question.contains(QChar(0x2026)));
    EXPECT_TRUE(
        question.endsWith("final.3dmf\" object you've added to the scene? (So you won't have to move it "
                          "manually to find it in the scene...)"));
    // The shortened text hides part of the name, so the label's help tag holds the whole name.
    EXPECT_EQ(questionHelpTag, name);
    ASSERT_EQ(list().ListCount(), 1);
    EXPECT_EQ(list().Cell(0, 0), name);
    EXPECT_EQ(list().textElideMode(), Qt::ElideMiddle);
    // The row's help tag shows the file's absolute path, which the second column may also cut
    // short.
    EXPECT_EQ(list().topLevelItem(0)->toolTip(0), file.AbsolutePath());
}

// The camera brought before the box sees it: the view, black sky before, draws it.
TEST_F(AddObject, AfterYesTheViewDrawsTheObject)
{
    // Until the window is exposed, the framebuffer holds no drawn frame, so the black check at the
    // centre would mean nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window()));
    const QPoint centre(view().width() / 2, view().height() / 2);
    EXPECT_EQ(view().grabFramebuffer().pixelColor(centre), QColor(Qt::black));
    services_.dialogScripts.push_back(ScriptedServices::press("Yes"));
    app_.open3DMFDocument(boxFile());
    // qGray gives 0 to 255; a value above 100 at the centre means something lit was drawn where
    // only black sky was before.
    EXPECT_GT(qGray(view().grabFramebuffer().pixel(centre)), 100);
}

TEST_F(AddObject, NoLeavesTheCameraWhereItWas)
{
    // The quaternion (0.5, 0.5, 0.5, 0.5) has length 1, since 4 × 0.25 = 1, so the camera can take
    // it as it stands.
    const Pose before{{1, 2, 3}, {0.5, 0.5, 0.5, 0.5}};
    camera().setPose(before);
    services_.dialogScripts.push_back(ScriptedServices::press("No"));
    app_.open3DMFDocument(boxFile());
    EXPECT_EQ(objects().Count(), 1);
    EXPECT_EQ(camera().pose(), before);
    // The camera is still the selection, so the X field shows its unchanged X of 1.
    EXPECT_EQ(field("XPositionEditField").text(), "1");
}

TEST_F(AddObject, WhileAnObjectIsSelectedYesMovesTheCameraAndTheFieldsStillShowTheObject)
{
    services_.dialogScripts.push_back(ScriptedServices::press("No"));
    app_.open3DMFDocument(boxFile(QStringLiteral("First.3dmf")));
    // Selecting the first row makes that object the window's selection before the second add.
    list().SetListIndex(0);
    // X is changed on the object itself, not through a field, so "42" in the field after the
    // second add can only come from a refresh that reads the selected object.
    objects().Item(0)->Position().X = 42;
    services_.dialogScripts.push_back(ScriptedServices::press("Yes"));
    app_.open3DMFDocument(boxFile(QStringLiteral("Second.3dmf")));
    EXPECT_EQ(list().ListIndex(), 0);
    EXPECT_EQ(window().selectedObject_(), objects().Item(0));
    EXPECT_EQ(field("XPositionEditField").text(), "42");
    // A Z other than zero is taken as the sign that Yes moved the camera while the object stayed
    // selected.
    EXPECT_NE(camera().Position().Z, 0.0);
}

TEST_F(AddObject, TheSameFileTwiceGivesTwoObjectsAndTwoRows)
{
    const FolderItem file = boxFile();
    // One scripted answer is queued for each question, because each of the two adds asks again.
    services_.dialogScripts.push_back(ScriptedServices::press("No"));
    services_.dialogScripts.push_back(ScriptedServices::press("No"));
    app_.open3DMFDocument(file);
    app_.open3DMFDocument(file);
    ASSERT_EQ(objects().Count(), 2);
    ASSERT_EQ(list().ListCount(), 2);
    // Each add makes its own object, even when the file is the same.
    EXPECT_NE(objects().Item(0), objects().Item(1));
    for (int row = 0; row < 2; ++row) {
        EXPECT_EQ(list().Cell(row, 0), "Box.3dmf");
        EXPECT_EQ(list().Cell(row, 1), file.AbsolutePath());
    }
}

TEST_F(AddObject, TheBackFaceSettingIsTakenAtTheAdd)
{
    // The scene's back-face setting is changed before the add; the new object must take the value
    // that holds at that moment.
    window().scene().setBackFacesRendered(true);
    services_.dialogScripts.push_back(ScriptedServices::press("No"));
    app_.open3DMFDocument(boxFile());
    EXPECT_TRUE(objects().Item(0)->RenderBackFaces());
}

struct RefusedCase {
    const char* name;
    const char* message;
    const char* file;  // named under the message; the reader's reason follows when it read something
    // Tells whether the details hold a second line after the file name, giving the reader's
    // reason.
    bool withReason;
};

// Makes gtest print a case by its name in failure output instead of dumping the raw bytes of the
// struct.
void PrintTo(const RefusedCase& row, std::ostream* out) { *out << row.name; }

// A missing file, no file at all (a cancelled dialog) and a file the engine
// cannot read: one message, which names the file and why the reader gave up,
// nothing added, no question; the fields are refreshed all the same.
class Refused : public AddObject, public testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, ReportsAddsNothingAndStillRefreshes)
{
    // For "NoFile" none of the branches below runs, so item stays empty and the call gets no file
    // at all, as after a cancelled dialog.
    std::optional<FolderItem> item;
    const std::string name = GetParam().name;
    if (name == "Missing")
        item = FolderItem(documents_.filePath("missing.3dmf"));
    else if (name == "NotA3DMFFile")
        item = textFile("Notes.3dmf", "These are not the shapes you are looking for.\n");
    else if (name == "Empty")
        item = textFile("Empty.3dmf", "");
    else if (name == "NothingToDraw")
        item = textFile("Nothing.3dmf", "3DMetafile ( 1 6 Normal toc> )\n");
    app_.open3DMFDocument(item);
    EXPECT_EQ(services_.messages, QStringList(GetParam().message));
    ASSERT_EQ(services_.messageDetails.size(), 1);
    // The details are one text: the file's name on the first line and, when the reader reached the
    // file, its reason on the next.
    const QStringList details = services_.messageDetails.first().split('\n');
    EXPECT_EQ(details.first(), GetParam().file);
    EXPECT_EQ(details.size(), GetParam().withReason ? 2 : 1)
        << services_.messageDetails.first().toStdString();
    // When a reason is expected, the second line must not be empty.
    EXPECT_FALSE(details.last().isEmpty() && GetParam().withReason);
    EXPECT_EQ(objects().Count(), 0);
    EXPECT_EQ(list().ListCount(), 0);
    // The camera's X of 0 in the field shows that the fields were refreshed even though nothing
    // was added.
    EXPECT_EQ(field("XPositionEditField").text(), "0");
}

// The name generator turns each case's name into the test's name, so a failure reads for example
// "Files/Refused.ReportsAddsNothingAndStillRefreshes/Empty".
INSTANTIATE_TEST_SUITE_P(
    Files, Refused,
    testing::Values(RefusedCase{"NoFile", "The file does not exist.", "", false},
                    RefusedCase{"Missing", "The file does not exist.", "missing.3dmf", false},
                    RefusedCase{"NotA3DMFFile", "The 3D object could not be created.", "Notes.3dmf", true},
                    RefusedCase{"Empty", "The 3D object could not be created.", "Empty.3dmf", true},
                    RefusedCase{"NothingToDraw", "The 3D object could not be created.", "Nothing.3dmf",
                                true}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return info.param.name; });

// The reading runs in the background under the file's name; cancelled, it
// adds nothing and says nothing.
TEST_F(AddObject, AReadingCancelledAddsNothingAndSaysNothing)
{
    // The one scripted answer for the background run is false, so that work counts as cancelled.
    services_.backgroundAnswers = {false};
    app_.open3DMFDocument(boxFile(QStringLiteral("Heavy.3dmf")));
    // The background work is recorded under the file's name only, without its folder.
    EXPECT_EQ(services_.backgroundWork, QStringList({"Heavy.3dmf"}));
    EXPECT_EQ(objects().Count(), 0);
    EXPECT_EQ(list().ListCount(), 0);
    EXPECT_EQ(services_.messages, QStringList());
    // No override cursor may be left over from the cancelled read.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(field("XPositionEditField").text(), "0") << "the fields are refreshed all the same";
}

TEST_F(AddObject, TheBusyCursorOfTheReadIsGoneAtTheQuestionAndAfterEveryRoad)
{
    services_.dialogScripts.push_back([](QDialog& dialog) {
        // The busy cursor must already be gone while the question is on screen, not only after
        // open3DMFDocument returns.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        ScriptedServices::press("No")(dialog);
    });
    app_.open3DMFDocument(boxFile());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // A file that cannot be read takes the failing road, and the cursor must be gone after that
    // road too.
    app_.open3DMFDocument(textFile("Bad.3dmf", "nothing"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
