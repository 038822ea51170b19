/*
 * Tests saving and opening scene documents through the application window. Each test builds a
 * scene from a camera pose and objects, or writes raw bytes to the document path. It then saves or
 * opens the document and checks the camera pose, the object poses, the list rows, the selection
 * and the messages collected by the fake services. Every fixture helper acts on the single file
 * `documentPath_`, so `save`, `savedLines`, `openLines` and `openBytes` all see the same
 * Test.scene. The tests show the layout: a seven-line camera block, then nine lines per object
 * record, the first of them its path.
 */
#include "MainWindowFixture.h"
#include "Numbers.h"
#include "SceneDocumentLines.h"
#include "WaitingFifo.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <limits>

namespace {

using namespace scenedocument;

class SceneDocumentTest : public MainWindowFixture {
protected:
    // The window is shown before any test touches the scene. The document path is fixed inside
    // `documents_`, so every helper below reads and writes that one file.
    SceneDocumentTest()
    {
        showWindow();
        documentPath_ = documents_.filePath(QStringLiteral("Test.scene"));
    }

    // An object of the scene from the file, placed at the pose.
    void addObject(const FolderItem& file, const Pose& pose)
    {
        // An `ASSERT` in a void helper returns only from the helper. If the file gives no object,
        // the test fails but goes on, and no pose is set.
        const std::shared_ptr<Object3D> object = window().scene().addObject(file).object;
        ASSERT_TRUE(object) << file.AbsolutePath().toStdString();
        object->setPose(pose);
    }

    void save() { app_.saveSceneDocument(FolderItem(documentPath_)); }
    void open() { app_.openSceneDocument(FolderItem(documentPath_)); }
    // The lines are joined with '\n' and a final line end is added, which is the form `savedLines`
    // expects of a saved document.
    void openLines(const QStringList& lines) { openBytes((lines.join('\n') + '\n').toUtf8()); }
    void openBytes(const QByteArray& bytes)
    {
        QFile file(documentPath_);
        // `Truncate` makes sure no tail of an earlier, longer document is left after the new
        // bytes.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // The file is closed, and so flushed, before `open` reads it from the same path.
        file.close();
        open();
    }

    QStringList savedLines() const
    {
        QFile file(documentPath_);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        // Splitting text that ends in '\n' leaves an empty last element: "a\nb\n" gives ["a", "b",
        // ""]. `takeLast` removes that element and checks it.
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        EXPECT_EQ(lines.takeLast(), "") << "the last line ends with a line end";
        return lines;
    }

    std::vector<Pose> objectPoses() const
    {
        std::vector<Pose> poses;
        for (int i = 0; i < objects().Count(); ++i)
            poses.push_back(objects().Item(i)->pose());
        return poses;
    }

    QStringList listPaths() const
    {
        QStringList paths;
        for (int row = 0; row < list().ListCount(); ++row)
            paths << list().Cell(row, 1);
        return paths;
    }

    // This is the state expected after any document is read: the camera radio button is on, the
    // camera is selected, and no list row is selected.
    void expectCameraMode() const
    {
        EXPECT_TRUE(radio("CameraRadioButton").isChecked());
        EXPECT_EQ(window().selectedObject_(), view().Camera());
        EXPECT_EQ(list().ListIndex(), -1);
    }

    QString documentPath_;
};

TEST_F(SceneDocumentTest, ReadsBackWhatItWroteToTheLastBit)
{
    const FolderItem box = boxFile();
    const FolderItem other = boxFile(QStringLiteral("Other Box.3dmf"));
    camera().setPose(cameraPart(cameraPose));
    addObject(box, firstPose);
    addObject(other, secondPose);
    addObject(box, thirdPose);
    // A list row is selected before saving. `expectCameraMode` at the end shows that the selection
    // does not come back on open.
    list().SetListIndex(1);
    save();
    EXPECT_EQ(savedLines(), documentLines(cameraPose, {{box.AbsolutePath(), firstPose},
                                                       {other.AbsolutePath(), secondPose},
                                                       {box.AbsolutePath(), thirdPose}}));

    // The scene is changed before reopening: the camera moves, the selected first object is
    // removed, and another is added. The document must then replace all of it.
    camera().setPose(cameraPart(thirdPose));
    list().SetListIndex(0);
    window().RemoveBevelButton_Action();
    addObject(boxFile(QStringLiteral("Third.3dmf")), firstPose);
    open();

    EXPECT_EQ(services_.messages, QStringList());
    EXPECT_EQ(camera().pose(), cameraPart(cameraPose));
    // For doubles -0.0 == 0.0, so the pose comparison cannot tell a lost sign apart. The sign of
    // the camera's orientation X is therefore checked on its own.
    EXPECT_TRUE(std::signbit(camera().Orientation().X)) << "-0 keeps its sign";
    EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose, secondPose, thirdPose}));
    EXPECT_EQ(listPaths(), QStringList({box.AbsolutePath(), other.AbsolutePath(), box.AbsolutePath()}));
    EXPECT_EQ(list().Cell(1, 0), "Other Box.3dmf");
    expectCameraMode();
}

TEST_F(SceneDocumentTest, AnEmptySceneIsTheCameraBlockAloneAndReplacesAnOldFileWhole)
{
    QFile old(documentPath_);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // The old file is 100 lines of 29 bytes each, 2900 bytes in all. The equality below fails if
    // any of its tail is left after the camera block.
    old.write(QByteArray("an older and longer document\n").repeated(100));
    old.close();
    camera().setPose(cameraPart(cameraPose));
    save();
    EXPECT_EQ(savedLines(), documentLines(cameraPose, {}));
    EXPECT_EQ(services_.messages, QStringList());
}

TEST_F(SceneDocumentTest, GoesByLinePositionNotByKey)
{
    const FolderItem box = boxFile();
    // Keys are ignored and values are taken by line position. The camera lines give position (1,
    // 2, 3) and orientation (4, 5, 0, 7). The record gives the path, position (10, 11, 12),
    // orientation (13, 14, 0, 16) and scale 17; "f:15" has no "=" and gives 0. The path line is
    // read with its blanks and "/./", yet it finds Box.3dmf.
    openLines({"CAMERA_POSITION_Y = 1", "nonsense=2", "= 3", "W=4=5", "  x =   5  ", "y = 0", "z = 7",
               "PATH OF SOMETHING =  " + documents_.path() + "/./Box.3dmf ", "a = 10", "b = 11", "c = 12",
               "d = 13", "e = 14", "f:15", "g = 16", "OBJECT_0_POSITION_X = 17"});
    EXPECT_EQ(services_.messages, QStringList());
    EXPECT_EQ(camera().pose(), (Pose{{1, 2, 3}, {4, 5, 0, 7}, 1}));
    EXPECT_EQ(objectPoses(), std::vector<Pose>({{{10, 11, 12}, {13, 14, 0, 16}, 17}}))
        << "a line without \"=\" reads as 0";
    EXPECT_EQ(listPaths(), QStringList({box.AbsolutePath()})) << "the found file's path, not the text read";
}

TEST_F(SceneDocumentTest, AMissingOrUnreadableObjectFileIsReportedAndTheNextRecordsStayInStep)
{
    const FolderItem box = boxFile();
    const FolderItem notModel = textFile(QStringLiteral("Notes.3dmf"), "this is not a model\n");
    const QString moved = documents_.filePath(QStringLiteral("Moved.3dmf"));
    openLines(documentLines(cameraPose, {{box.AbsolutePath(), firstPose},
                                         {moved, secondPose},
                                         {notModel.AbsolutePath(), secondPose},
                                         {box.AbsolutePath(), thirdPose}}));
    // The moved file gives a missing-file message. Notes.3dmf exists but is no model, so it gives
    // an object-not-created message. Only the first and last records become objects, which shows
    // each failed record still used up its nine lines.
    EXPECT_EQ(services_.messages, QStringList({App::FileNotExistMessage(), App::ObjectNotCreatedMessage()}));
    // Each names the file as the document gives it; the unreadable one, why.
    ASSERT_EQ(services_.messageDetails.size(), 2);
    EXPECT_EQ(services_.messageDetails[0], moved);
    // The detail starts with the path and a line end; the reader's reason follows.
    EXPECT_TRUE(services_.messageDetails[1].startsWith(notModel.AbsolutePath() + '\n'))
        << services_.messageDetails[1].toStdString();
    EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose, thirdPose}));
    EXPECT_EQ(listPaths(), QStringList({box.AbsolutePath(), box.AbsolutePath()}));
    EXPECT_EQ(camera().pose(), cameraPart(cameraPose));
}

// A document cut after `lines` lines: without its whole camera block it is no
// scene document, says so and changes nothing; a last record cut off is said
// once as a missing file, naming it, and is not added.
class TruncatedSceneDocument : public SceneDocumentTest, public testing::WithParamInterface<int> {};

TEST_P(TruncatedSceneDocument, IsNoSceneDocumentOrLosesOnlyTheRecordCutOff)
{
    const int kept = GetParam();
    // An old object and a camera pose are set up first, so the refused cases can show that nothing
    // changed.
    addObject(boxFile(QStringLiteral("Old.3dmf")), firstPose);
    camera().setPose(cameraPart(secondPose));
    const FolderItem box = boxFile();
    const QStringList whole = documentLines(cameraPose, {{box.AbsolutePath(), secondPose}});
    // `mid(0, kept)` keeps the first `kept` lines of the 16-line document.
    openLines(whole.mid(0, kept));

    // Fewer than seven lines means the camera block is incomplete. The file is refused whole and
    // only its file name is given as the detail.
    if (kept < 7) {
        EXPECT_EQ(services_.messages, QStringList({App::NotSceneDocumentMessage()}));
        EXPECT_EQ(services_.messageDetails, QStringList({"Test.scene"}));
        EXPECT_EQ(camera().pose(), cameraPart(secondPose));
        EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose}));
        EXPECT_EQ(list().ListCount(), 1);
        return;
    }
    // At 7 lines there is the camera block and no record. At 8, 11 and 15 a record has started but
    // is cut; it is reported once as a missing file and not added, even though Box.3dmf exists. At
    // 16 the record is whole. In every case from 7 up, the old object is gone.
    const bool whole16 = kept == 16;
    if (kept == 7 || whole16) {
        EXPECT_EQ(services_.messages, QStringList());
    } else {
        EXPECT_EQ(services_.messages, QStringList({App::FileNotExistMessage()}));
        EXPECT_EQ(services_.messageDetails, QStringList({box.AbsolutePath()}));
    }
    EXPECT_EQ(camera().pose(), cameraPart(cameraPose));
    EXPECT_EQ(objectPoses(), whole16 ? std::vector<Pose>({secondPose}) : std::vector<Pose>());
    EXPECT_EQ(listPaths(), whole16 ? QStringList({box.AbsolutePath()}) : QStringList());
    expectCameraMode();
}

// 0 and 3 fall inside the camera block, 7 ends it, 8 is just the path line, 11 and 15 cut the
// record mid-way, and 16 is the whole document.
INSTANTIATE_TEST_SUITE_P(CutAfter, TruncatedSceneDocument, testing::Values(0, 3, 7, 8, 11, 15, 16));

// Opened over a scene of two objects, a file that is no scene document says
// so, naming it, and leaves both objects, the camera and the selection.
TEST_F(SceneDocumentTest, AFileThatIsNoSceneDocumentIsSaidAndChangesNothing)
{
    QFile model(fixturePath(QStringLiteral("Box.3dmf")));
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    QByteArray noise(2048, '\0');
    // The generator is seeded with 7, so the noise is the same on every run. `fillRange` writes
    // 2048 / 4 = 512 words.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    addObject(boxFile(), firstPose);
    addObject(boxFile(), secondPose);
    camera().setPose(cameraPart(thirdPose));
    list().SetListIndex(1);
    // Three contents are tried: an empty file, random bytes, and a real model file. The message
    // lists are cleared each time so that each content is judged alone.
    for (const QByteArray& bytes : {QByteArray(), noise, model.readAll()}) {
        services_.messages.clear();
        services_.messageDetails.clear();
        openBytes(bytes);
        EXPECT_EQ(services_.messages, QStringList({App::NotSceneDocumentMessage()}));
        EXPECT_EQ(services_.messageDetails, QStringList({"Test.scene"}));
        EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose, secondPose}));
        EXPECT_EQ(list().ListCount(), 2);
        EXPECT_EQ(camera().pose(), cameraPart(thirdPose));
        EXPECT_EQ(list().ListIndex(), 1);
        // The selected object at index 1 is still selected after each refused file.
        EXPECT_EQ(window().selectedObject_(), objects().Item(1));
    }
}

// Each object's file is read in the background; a reading cancelled ends the
// document's reading there, the objects before it staying, and says nothing.
TEST_F(SceneDocumentTest, AReadingCancelledEndsTheDocumentsReading)
{
    const FolderItem a = boxFile(QStringLiteral("A.3dmf"));
    const FolderItem b = boxFile(QStringLiteral("B.3dmf"));
    const FolderItem c = boxFile(QStringLiteral("C.3dmf"));
    // A's reading runs and B's is given up. `backgroundWork` lists only A and B, so C's reading is
    // never started. Only A stays, and no message is shown.
    services_.backgroundAnswers = {true, false};
    openLines(documentLines(
        cameraPose,
        {{a.AbsolutePath(), firstPose}, {b.AbsolutePath(), secondPose}, {c.AbsolutePath(), thirdPose}}));
    EXPECT_EQ(services_.backgroundWork, QStringList({"A.3dmf", "B.3dmf"}));
    EXPECT_EQ(services_.messages, QStringList());
    EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose}));
    EXPECT_EQ(listPaths(), QStringList({a.AbsolutePath()}));
    expectCameraMode();
}

TEST_F(SceneDocumentTest, APathHoldingEqualsSignsAndBlanksIsFoundAgain)
{
    // The file name holds both a bare "=" and a " = " with blanks. The path has to come back whole
    // after save and open.
    const FolderItem box = boxFile(QStringLiteral("a=b = c.3dmf"));
    addObject(box, firstPose);
    save();
    open();
    EXPECT_EQ(services_.messages, QStringList());
    EXPECT_EQ(listPaths(), QStringList({box.AbsolutePath()}));
    EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose}));
}

TEST_F(SceneDocumentTest, NumbersThatAreNotFiniteLeaveTheirComponentsAndAreReportedOnce)
{
    const FolderItem box = boxFile();
    camera().setPose(cameraPart(firstPose));
    QStringList lines = documentLines(cameraPose, {{box.AbsolutePath(), secondPose}});
    // Index 0 is the camera's position X, index 2 its position Z, and index 4 its orientation X.
    // Index 15 is the record's last line (7 + 8), its scale.
    lines[0] = "CAMERA_POSITION_X = nan";
    lines[2] = "CAMERA_POSITION_Z = -Infinity";
    lines[4] = "CAMERA_ORIENTATION_X = 1e999";
    lines[15] = "OBJECT_0_SCALE = inf";
    openLines(lines);

    // Four non-finite values give a single message. Each bad camera component keeps the value set
    // before opening (firstPose); the object's scale is expected to be 1.0.
    EXPECT_EQ(services_.messages, QStringList({App::SceneValueNotValidMessage()}));
    Pose cameraExpected = cameraPart(cameraPose);
    cameraExpected.position.X = firstPose.position.X;
    cameraExpected.position.Z = firstPose.position.Z;
    cameraExpected.orientation.X = firstPose.orientation.X;
    EXPECT_EQ(camera().pose(), cameraExpected);
    Pose objectExpected = secondPose;
    objectExpected.scale = 1.0;
    EXPECT_EQ(objectPoses(), std::vector<Pose>({objectExpected}));
}

// However many records fail, the person sees at most three messages about
// them and one more that sums up the rest.
class FailingRecords : public SceneDocumentTest, public testing::WithParamInterface<int> {};

TEST_P(FailingRecords, AreReportedThreeTimesAtMostThenSummedUp)
{
    const int failing = GetParam();
    std::vector<std::pair<QString, Pose>> records(size_t(failing), {"/no/such/file.3dmf", firstPose});
    records.push_back({boxFile().AbsolutePath(), secondPose});
    openLines(documentLines(cameraPose, records));

    QStringList expected;
    // One failing record gives 1 message, and three give 3. Four give 3 plus the summary, and
    // fifty also give 3 plus the summary. The one good record after them is added in every case.
    for (int i = 0; i < std::min(failing, 3); ++i)
        expected << App::FileNotExistMessage();
    if (failing > 3)
        expected << App::MoreObjectsNotLoadedMessage();
    EXPECT_EQ(services_.messages, expected);
    EXPECT_EQ(objectPoses(), std::vector<Pose>({secondPose}));
}

INSTANTIATE_TEST_SUITE_P(Counts, FailingRecords, testing::Values(1, 3, 4, 50));

TEST_F(SceneDocumentTest, AMillionLinesAreReadWithFourMessages)
{
    addObject(boxFile(), firstPose);
    // The camera block is followed by 999,993 copies of a path line, a million lines in all. The
    // messages still stop at three plus a summary, and the old object is removed.
    openBytes((documentLines(cameraPose, {}).join('\n') + '\n').toUtf8() +
              QByteArray("OBJECT_0_PATH = /no/such/file.3dmf\n").repeated(1000000 - 7));
    EXPECT_EQ(services_.messages,
              QStringList({App::FileNotExistMessage(), App::FileNotExistMessage(), App::FileNotExistMessage(),
                           App::MoreObjectsNotLoadedMessage()}));
    EXPECT_EQ(objects().Count(), 0);
    EXPECT_EQ(list().ListCount(), 0);
    expectCameraMode();
}

TEST_F(SceneDocumentTest, BinaryGarbageIsReadWithoutHarm)
{
    QRandomGenerator random(1234);
    // 4 << 20 is 4,194,304 bytes, filled as 1,048,576 seeded random words.
    QByteArray garbage(4 << 20, '\0');
    random.fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
    // Behind a camera block, so that the records are read.
    openBytes((documentLines(cameraPose, {}).join('\n') + '\n').toUtf8() + garbage);
    EXPECT_LE(services_.messages.size(), 5);
    // Whatever the garbage gives, every object has a list row, and every camera value is finite.
    EXPECT_EQ(objects().Count(), list().ListCount());
    for (double value : valuesOf(camera().pose()))
        EXPECT_TRUE(std::isfinite(value));
    expectCameraMode();
}

TEST_F(SceneDocumentTest, OpeningNothingOrWhatIsNoTextChangesNothing)
{
    addObject(boxFile(), firstPose);
    camera().setPose(cameraPart(secondPose));
    // No file at all and a missing file each say the file does not exist. A folder gives
    // scene-not-created, in that order. The object and the camera pose are unchanged afterwards.
    app_.openSceneDocument(std::nullopt);
    app_.openSceneDocument(FolderItem(documents_.filePath(QStringLiteral("Missing.scene"))));
    app_.openSceneDocument(FolderItem(documents_.path()));
    EXPECT_EQ(services_.messages, QStringList({App::FileNotExistMessage(), App::FileNotExistMessage(),
                                               App::SceneNotCreatedMessage()}));
    EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose}));
    EXPECT_EQ(camera().pose(), cameraPart(secondPose));
}

TEST_F(SceneDocumentTest, AFileThatCannotBeCreatedIsReported)
{
    const FolderItem notAFolder = textFile(QStringLiteral("plain"), "a file, not a folder\n");
    // A regular file stands where a folder is needed, so the document cannot be created there.
    app_.saveSceneDocument(FolderItem(notAFolder.AbsolutePath() + QStringLiteral("/Test.scene")));
    EXPECT_EQ(services_.messages, QStringList({App::SceneNotSavedMessage()}));
}

// The disk fills up while the document is written: the person is told, and
// the document saved before stays whole.
TEST_F(SceneDocumentTest, AWriteThatFailsMidwayIsReportedAndLeavesTheOldDocument)
{
    addObject(boxFile(), firstPose);
    save();
    const QStringList before = savedLines();
    addObject(boxFile(), secondPose);

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Once the file size limit is exceeded, a write fails and the process gets SIGXFSZ, whose
    // default action ends it. The signal is ignored for the length of the save.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // 200 bytes lets the one-object document saved above stand. The save below writes two records
    // and exceeds the limit.
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    save();
    // The limit and the handler are restored right after the save and before any check, so later
    // file writes are not cut short.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(services_.messages, QStringList({App::SceneNotSavedMessage()}));
    EXPECT_EQ(savedLines(), before);
    // `QDir::Hidden` also lists dot files, and `filter` keeps every name containing ".scene". A
    // count of 1 means only Test.scene remains.
    EXPECT_EQ(QDir(documents_.path()).entryList(QDir::Files | QDir::Hidden).filter(".scene").size(), 1)
        << "no temporary file is left behind";
}

// Paths that a line of the document would break or trim are written so that
// they read back whole; the other paths are written as they are.
TEST_F(SceneDocumentTest, APathWithALineBreakOrATrailingBlankIsFoundAgain)
{
    const FolderItem broken = boxFile(QStringLiteral("two\nlines.3dmf"));
    const FolderItem blank = boxFile(QStringLiteral("blank.3dmf "));
    const FolderItem plain = boxFile();
    addObject(broken, firstPose);
    addObject(blank, secondPose);
    addObject(plain, thirdPose);
    save();
    const QStringList lines = savedLines();
    // Three objects give 7 camera lines plus 3 × 9 record lines. Each record's path line is at 7,
    // 16 or 25.
    ASSERT_EQ(lines.size(), 7 + 3 * 9);
    EXPECT_TRUE(lines[7].startsWith("OBJECT_0_PATH = file:///")) << lines[7].toStdString();
    EXPECT_TRUE(lines[16].startsWith("OBJECT_1_PATH = file:///")) << lines[16].toStdString();
    EXPECT_EQ(lines[25], "OBJECT_2_PATH = " + plain.AbsolutePath());

    open();
    EXPECT_EQ(services_.messages, QStringList());
    EXPECT_EQ(listPaths(), QStringList({broken.AbsolutePath(), blank.AbsolutePath(), plain.AbsolutePath()}));
    EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose, secondPose, thirdPose}));
}

// A FIFO or a device as the document or as an object's file: refused as
// unreadable, never waited on, and the records after it stay in step.
TEST_F(SceneDocumentTest, WhatIsNoRegularFileIsRefusedWithoutWaiting)
{
    const FolderItem box = boxFile();
    WaitingFifo document(documents_.filePath(QStringLiteral("Waiting.scene")));
    WaitingFifo object(documents_.filePath(QStringLiteral("Waiting.3dmf")));
    // Opening a FIFO for reading with no writer blocks. `waitedOn` at the end checks that neither
    // FIFO was ever opened that way.
    ASSERT_TRUE(document.made() && object.made());
    addObject(box, firstPose);
    app_.openSceneDocument(FolderItem(documents_.filePath(QStringLiteral("Waiting.scene"))));
    // /dev/zero is a device whose reading never ends. Like the FIFO, it is refused as a document
    // with scene-not-created.
    app_.openSceneDocument(FolderItem(QStringLiteral("/dev/zero")));
    EXPECT_EQ(services_.messages, QStringList({App::SceneNotCreatedMessage(), App::SceneNotCreatedMessage()}));
    EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose}));

    services_.messages.clear();
    openLines(documentLines(cameraPose, {{documents_.filePath(QStringLiteral("Waiting.3dmf")), firstPose},
                                         {QStringLiteral("/dev/zero"), secondPose},
                                         {box.AbsolutePath(), thirdPose}}));
    // Both the FIFO and the device give object-not-created as object files. The third record is
    // still read in step and added with its own pose.
    EXPECT_EQ(services_.messages, QStringList({App::ObjectNotCreatedMessage(), App::ObjectNotCreatedMessage()}));
    EXPECT_EQ(objectPoses(), std::vector<Pose>({thirdPose}));
    EXPECT_FALSE(document.waitedOn());
    EXPECT_FALSE(object.waitedOn());
}

}  // namespace
