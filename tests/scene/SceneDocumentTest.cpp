#include "SceneDocument.h"
#include "MainWindowFixture.h"
#include "Numbers.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cmath>
#include <csignal>
#include <limits>

namespace {

// Position x, y, z, orientation w, x, y, z and scale, in the document's order.
using Pose = std::array<double, 8>;

Pose poseOf(const Element3D& element)
{
    const Vector3D& p = element.Position();
    const Quaternion& q = element.Orientation();
    return {p.X, p.Y, p.Z, q.W, q.X, q.Y, q.Z, element.Scale()};
}

void setPose(Element3D& element, const Pose& pose)
{
    element.Position() = {pose[0], pose[1], pose[2]};
    element.SetOrientation({pose[3], pose[4], pose[5], pose[6]});
    element.SetScale(pose[7]);
}

// The camera's seven values of a pose (its scale is not saved).
Pose cameraPart(Pose pose)
{
    pose[7] = 1.0;
    return pose;
}

// Doubles whose text must carry every bit.
const Pose cameraPose = {
    0.1, 1.0 / 3.0, -2.5e-300, 0.0, -0.0, 1.0, std::numeric_limits<double>::denorm_min()};
const Pose firstPose = {1.5, -2.0, 0.25, 1.0, 0.0, 0.0, 0.0, 1.0};
const Pose secondPose = {1e300, std::nextafter(1.0, 2.0), -123456789.0123, 0.5, 0.5, -0.5, 0.5, 2.0 / 3.0};
const Pose thirdPose = {-7.0, 8.0, 9.0, 0.0, 1.0, 0.0, 0.0, 4.0};

// Lines of a scene document: the camera block, then each record.
QStringList documentLines(const Pose& camera, const std::vector<std::pair<QString, Pose>>& records)
{
    static const char* const cameraKeys[] = {
        "CAMERA_POSITION_X",    "CAMERA_POSITION_Y",    "CAMERA_POSITION_Z",   "CAMERA_ORIENTATION_W",
        "CAMERA_ORIENTATION_X", "CAMERA_ORIENTATION_Y", "CAMERA_ORIENTATION_Z"};
    static const char* const suffixes[] = {"_POSITION_X",    "_POSITION_Y",    "_POSITION_Z",
                                           "_ORIENTATION_W", "_ORIENTATION_X", "_ORIENTATION_Y",
                                           "_ORIENTATION_Z", "_SCALE"};
    QStringList lines;
    for (int i = 0; i < 7; ++i)
        lines << QString::fromLatin1(cameraKeys[i]) + " = " + Str(camera[i]);
    for (size_t n = 0; n < records.size(); ++n) {
        const QString key = "OBJECT_" + Str(int(n));
        lines << key + "_PATH = " + records[n].first;
        for (int i = 0; i < 8; ++i)
            lines << key + suffixes[i] + " = " + Str(records[n].second[i]);
    }
    return lines;
}

class SceneDocumentTest : public MainWindowFixture {
protected:
    SceneDocumentTest()
    {
        showWindow();
        documentPath_ = documents_.filePath(QStringLiteral("Test.scene"));
    }

    // An object of the scene from the file, placed at the pose.
    void addObject(const FolderItem& file, const Pose& pose)
    {
        const std::shared_ptr<Object3D> object = window().scene().addObject(file).object;
        ASSERT_TRUE(object) << file.AbsolutePath().toStdString();
        setPose(*object, pose);
    }

    void save() { app_.saveSceneDocument(FolderItem(documentPath_)); }
    void open() { app_.openSceneDocument(FolderItem(documentPath_)); }
    void openLines(const QStringList& lines) { openBytes((lines.join('\n') + '\n').toUtf8()); }
    void openBytes(const QByteArray& bytes)
    {
        QFile file(documentPath_);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        open();
    }

    QStringList savedLines() const
    {
        QFile file(documentPath_);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        EXPECT_EQ(lines.takeLast(), "") << "the last line ends with a line end";
        return lines;
    }

    std::vector<Pose> objectPoses() const
    {
        std::vector<Pose> poses;
        for (int i = 0; i < objects().Count(); ++i)
            poses.push_back(poseOf(*objects().Item(i)));
        return poses;
    }

    QStringList listPaths() const
    {
        QStringList paths;
        for (int row = 0; row < list().ListCount(); ++row)
            paths << list().Cell(row, 1);
        return paths;
    }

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
    setPose(camera(), cameraPart(cameraPose));
    addObject(box, firstPose);
    addObject(other, secondPose);
    addObject(box, thirdPose);
    list().SetListIndex(1);
    save();
    EXPECT_EQ(savedLines(), documentLines(cameraPose, {{box.AbsolutePath(), firstPose},
                                                       {other.AbsolutePath(), secondPose},
                                                       {box.AbsolutePath(), thirdPose}}));

    setPose(camera(), cameraPart(thirdPose));
    list().SetListIndex(0);
    window().RemoveBevelButton_Action();
    addObject(boxFile(QStringLiteral("Third.3dmf")), firstPose);
    open();

    EXPECT_EQ(services_.messages, QStringList());
    EXPECT_EQ(poseOf(camera()), cameraPart(cameraPose));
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
    old.write(QByteArray("an older and longer document\n").repeated(100));
    old.close();
    setPose(camera(), cameraPart(cameraPose));
    save();
    EXPECT_EQ(savedLines(), documentLines(cameraPose, {}));
    EXPECT_EQ(services_.messages, QStringList());
}

TEST_F(SceneDocumentTest, GoesByLinePositionNotByKey)
{
    const FolderItem box = boxFile();
    openLines({"CAMERA_POSITION_Y = 1", "nonsense=2", "= 3", "W=4=5", "  x =   5  ", "y:6", "z = 7",
               "PATH OF SOMETHING =  " + documents_.path() + "/./Box.3dmf ", "a = 10", "b = 11", "c = 12",
               "d = 13", "e = 14", "f = 15", "g = 16", "OBJECT_0_POSITION_X = 17"});
    EXPECT_EQ(services_.messages, QStringList());
    EXPECT_EQ(poseOf(camera()), Pose({1, 2, 3, 4, 5, 0, 7, 1}));
    EXPECT_EQ(objectPoses(), std::vector<Pose>({{10, 11, 12, 13, 14, 15, 16, 17}}));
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
    EXPECT_EQ(services_.messages, QStringList({App::FileNotExistMessage(), App::ObjectNotCreatedMessage()}));
    EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose, thirdPose}));
    EXPECT_EQ(listPaths(), QStringList({box.AbsolutePath(), box.AbsolutePath()}));
    EXPECT_EQ(poseOf(camera()), cameraPart(cameraPose));
}

// A document cut after `lines` lines: every value past the end reads as 0.
class TruncatedSceneDocument : public SceneDocumentTest, public testing::WithParamInterface<int> {};

TEST_P(TruncatedSceneDocument, ReadsZeroForWhatIsMissing)
{
    const int kept = GetParam();
    addObject(boxFile(QStringLiteral("Old.3dmf")), firstPose);
    const FolderItem box = boxFile();
    const QStringList whole = documentLines(cameraPose, {{box.AbsolutePath(), secondPose}});
    openLines(whole.mid(0, kept));

    EXPECT_EQ(services_.messages, QStringList());
    Pose cameraExpected = cameraPart(cameraPose);
    Pose objectExpected = secondPose;
    for (int i = 0; i < 7; ++i)
        cameraExpected[i] = i < kept ? cameraPose[i] : 0.0;
    for (int i = 0; i < 8; ++i)
        objectExpected[i] = 8 + i < kept ? secondPose[i] : 0.0;
    EXPECT_EQ(poseOf(camera()), cameraExpected);
    EXPECT_EQ(objectPoses(), kept > 7 ? std::vector<Pose>({objectExpected}) : std::vector<Pose>());
    EXPECT_EQ(listPaths(), kept > 7 ? QStringList({box.AbsolutePath()}) : QStringList());
    expectCameraMode();
}

INSTANTIATE_TEST_SUITE_P(CutAfter, TruncatedSceneDocument, testing::Values(0, 3, 7, 8, 11, 15, 16));

TEST_F(SceneDocumentTest, APathHoldingEqualsSignsAndBlanksIsFoundAgain)
{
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
    setPose(camera(), cameraPart(firstPose));
    QStringList lines = documentLines(cameraPose, {{box.AbsolutePath(), secondPose}});
    lines[0] = "CAMERA_POSITION_X = nan";
    lines[2] = "CAMERA_POSITION_Z = -Infinity";
    lines[4] = "CAMERA_ORIENTATION_X = 1e999";
    lines[15] = "OBJECT_0_SCALE = inf";
    openLines(lines);

    EXPECT_EQ(services_.messages, QStringList({App::SceneValueNotValidMessage()}));
    Pose cameraExpected = cameraPart(cameraPose);
    for (int i : {0, 2, 4})
        cameraExpected[i] = firstPose[i];
    EXPECT_EQ(poseOf(camera()), cameraExpected);
    Pose objectExpected = secondPose;
    objectExpected[7] = 1.0;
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
    openBytes(QByteArray("OBJECT_0_PATH = /no/such/file.3dmf\n").repeated(1000000));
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
    QByteArray garbage(4 << 20, '\0');
    random.fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
    openBytes(garbage);
    EXPECT_LE(services_.messages.size(), 5);
    EXPECT_EQ(objects().Count(), list().ListCount());
    for (double value : poseOf(camera()))
        EXPECT_TRUE(std::isfinite(value));
    expectCameraMode();
}

TEST_F(SceneDocumentTest, OpeningNothingOrWhatIsNoTextChangesNothing)
{
    addObject(boxFile(), firstPose);
    setPose(camera(), cameraPart(secondPose));
    app_.openSceneDocument(std::nullopt);
    app_.openSceneDocument(FolderItem(documents_.filePath(QStringLiteral("Missing.scene"))));
    app_.openSceneDocument(FolderItem(documents_.path()));
    EXPECT_EQ(services_.messages, QStringList({App::FileNotExistMessage(), App::FileNotExistMessage(),
                                               App::SceneNotCreatedMessage()}));
    EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose}));
    EXPECT_EQ(poseOf(camera()), cameraPart(secondPose));
}

TEST_F(SceneDocumentTest, AFileThatCannotBeCreatedIsReported)
{
    const FolderItem notAFolder = textFile(QStringLiteral("plain"), "a file, not a folder\n");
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
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 200;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    save();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(services_.messages, QStringList({App::SceneNotSavedMessage()}));
    EXPECT_EQ(savedLines(), before);
    EXPECT_EQ(QDir(documents_.path()).entryList(QDir::Files | QDir::Hidden).filter(".scene").size(), 1)
        << "no temporary file is left behind";
}

}  // namespace
