// The ".scene" document's writer and reader on the scene model alone.
#include "SceneDocument.h"
#include "SceneDocumentLines.h"
#include "SceneFiles.h"
#include "SceneModel.h"
#include "TextStreams.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace {

using namespace scenedocument;

// Drives writeSceneDocument and readSceneDocument directly on a SceneModel, with no window; files_
// makes the model and text files on disk, and failures_ collects each RecordFailure that the
// reader passes to its callback, in order.
class SceneDocumentModel : public testing::Test {
protected:
    void add(const FolderItem& file, const Pose& pose)
    {
        // An ASSERT inside a void helper only leaves the helper, so the test goes on after a
        // failed add; the message names the file that could not be loaded.
        const std::shared_ptr<Object3D> object = scene_.addObject(file).object;
        ASSERT_TRUE(object) << file.AbsolutePath().toStdString();
        object->setPose(pose);
    }

    QStringList written()
    {
        const QString path = files_.path("Written.scene");
        std::unique_ptr<TextOutputStream> stream = TextOutputStream::create(path);
        writeSceneDocument(scene_, *stream);
        // Close is checked because writing may go on until the stream is closed; the file is read
        // back only after that.
        EXPECT_TRUE(stream->Close());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        // Splitting on '\n' leaves one empty last item when the text ends with a line end, and
        // takeLast drops it; anything else means the final line was not ended.
        EXPECT_EQ(lines.takeLast(), "") << "the last line ends with a line end";
        return lines;
    }

    // Reads the bytes as a document into the model.
    SceneDocumentRead read(const QByteArray& bytes)
    {
        const FolderItem document = files_.text("Read.scene", bytes);
        std::unique_ptr<TextInputStream> stream = document.OpenAsTextFile();
        return readSceneDocument(scene_, *stream, [this](const RecordFailure& failure) { failures_.push_back(failure); });
    }
    // The lines are joined and given a final line end, so the bytes have the same shape as a
    // written document.
    SceneDocumentRead read(const QStringList& lines) { return read((lines.join('\n') + '\n').toUtf8()); }

    std::vector<Pose> objectPoses() const
    {
        std::vector<Pose> poses;
        for (int i = 0; i < scene_.objectCount(); ++i)
            poses.push_back(scene_.object(i)->pose());
        return poses;
    }

    QStringList paths() const { return objectPaths(scene_); }

    SceneFiles files_;
    SceneModel scene_;
    std::vector<RecordFailure> failures_;
};

TEST_F(SceneDocumentModel, ReadsBackWhatItWroteToTheLastBit)
{
    const FolderItem box = files_.box();
    // A file name holding "=" and " = " checks that the path is read back whole after the first
    // separator.
    const FolderItem other = files_.box(QStringLiteral("a=b = c.3dmf"));
    scene_.camera()->setPose(cameraPart(cameraPose));
    add(box, firstPose);
    add(other, secondPose);
    const QStringList lines = written();
    EXPECT_EQ(lines, documentLines(cameraPose, {{box.AbsolutePath(), firstPose}, {other.AbsolutePath(), secondPose}}));

    // The scene is changed before the read, with another camera pose, a third object and a
    // selection, so the checks below show that the read replaces the camera and the objects and
    // sets the selection back to the camera.
    scene_.camera()->setPose(cameraPart(secondPose));
    add(box, secondPose);
    scene_.selectObject(0);
    EXPECT_EQ(read(lines), SceneDocumentRead::Read);

    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(scene_.camera()->pose(), cameraPart(cameraPose));
    // The orientation's X in cameraPose is -0.0, and == cannot tell it from +0.0, so signbit
    // checks that the text kept the sign.
    EXPECT_TRUE(std::signbit(scene_.camera()->Orientation().X)) << "-0 keeps its sign";
    EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose, secondPose}));
    EXPECT_EQ(paths(), QStringList({box.AbsolutePath(), other.AbsolutePath()}));
    EXPECT_EQ(scene_.objectName(1), "a=b = c.3dmf");
    EXPECT_EQ(scene_.selected(), scene_.camera());
}

// The camera lines must hold numbers, whatever their keys; a record line
// without "=" reads as 0.
TEST_F(SceneDocumentModel, GoesByLinePositionNotByKey)
{
    const FolderItem box = files_.box();
    read(QStringList{"CAMERA_POSITION_Y = 1", "nonsense=2", "= 3", "W=4=5", "  x =   5  ", "y = 0", "z = 7",
                     "PATH OF SOMETHING =  " + files_.path("") + "/./Box.3dmf ", "a = 10", "b = 11", "c = 12",
                     "d = 13", "e = 14", "f:15", "g = 16", "OBJECT_0_POSITION_X = 17"});
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(scene_.camera()->pose(), (Pose{{1, 2, 3}, {4, 5, 0, 7}, 1}));
    EXPECT_EQ(objectPoses(), std::vector<Pose>({{{10, 11, 12}, {13, 14, 0, 16}, 17}}))
        << "a line without \"=\" reads as 0";
    EXPECT_EQ(paths(), QStringList({box.AbsolutePath()})) << "the found file's path, not the text read";
}

// A record whose object cannot be loaded goes to the caller with the reason,
// and the records after it stay in step.
TEST_F(SceneDocumentModel, RecordsThatCannotBeLoadedAreGivenWithTheirReasonAndSkippedWhole)
{
    const FolderItem box = files_.box();
    const FolderItem prose = files_.text("Notes.3dmf", "this is not a model\n");
    const QString moved = files_.path("Moved.3dmf");
    // The second, third and fourth records fail, through a missing file, an empty path and a file
    // that is not 3DMF; the first and fifth load, so the poses after the failures stay matched to
    // their own records.
    read(documentLines(cameraPose, {{box.AbsolutePath(), firstPose},
                                    {moved, secondPose},
                                    {"", secondPose},
                                    {prose.AbsolutePath(), secondPose},
                                    {box.AbsolutePath(), secondPose}}));
    ASSERT_EQ(failures_.size(), 3u);
    EXPECT_EQ(failures_[0].path, moved);
    EXPECT_EQ(failures_[0].error.kind, ReadError::Kind::FileMissing);
    // An empty path gives the same missing-file failure as a path to a file that is not there.
    EXPECT_EQ(failures_[1].error.kind, ReadError::Kind::FileMissing) << "an empty path names no file";
    EXPECT_EQ(failures_[2].path, prose.AbsolutePath());
    EXPECT_EQ(failures_[2].error.kind, ReadError::Kind::NotA3DMF);
    EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose, secondPose}));
    EXPECT_EQ(paths(), QStringList({box.AbsolutePath(), box.AbsolutePath()}));
}

// A document cut after `lines` lines: without its whole camera block it is no
// scene document and changes nothing; a last record cut off is not added, and
// is given once as a missing file.
class TruncatedDocument : public SceneDocumentModel, public testing::WithParamInterface<int> {};

TEST_P(TruncatedDocument, IsNoSceneDocumentOrLosesOnlyTheRecordCutOff)
{
    const int kept = GetParam();
    // Starting with an object and a changed camera shows that a read that is refused keeps both,
    // while an accepted read replaces them.
    add(files_.box(QStringLiteral("Old.3dmf")), firstPose);
    scene_.camera()->setPose(cameraPart(firstPose));
    const FolderItem box = files_.box();
    const SceneDocumentRead result =
        read(documentLines(cameraPose, {{box.AbsolutePath(), secondPose}}).mid(0, kept));

    if (kept < 7) {
        EXPECT_EQ(result, SceneDocumentRead::NotASceneDocument);
        EXPECT_EQ(scene_.camera()->pose(), cameraPart(firstPose));
        EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose}));
        EXPECT_TRUE(failures_.empty());
        return;
    }
    EXPECT_EQ(result, SceneDocumentRead::Read);
    EXPECT_EQ(scene_.camera()->pose(), cameraPart(cameraPose));
    EXPECT_EQ(scene_.selected(), scene_.camera());
    if (kept == 7 || kept == 16) {
        EXPECT_TRUE(failures_.empty());
        EXPECT_EQ(paths(), kept == 16 ? QStringList({box.AbsolutePath()}) : QStringList());
        EXPECT_EQ(objectPoses(), kept == 16 ? std::vector<Pose>({secondPose}) : std::vector<Pose>());
    } else {
        ASSERT_EQ(failures_.size(), 1u);
        EXPECT_EQ(failures_[0].path, box.AbsolutePath());
        // A cut-off record is reported as a missing file, even though the box file exists.
        EXPECT_EQ(failures_[0].error.kind, ReadError::Kind::FileMissing);
        // The old object is removed by the accepted read, and the cut-off record adds none.
        EXPECT_EQ(scene_.objectCount(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(CutAfter, TruncatedDocument, testing::Values(0, 3, 6, 7, 8, 11, 15, 16));

// Whatever is not a document this program could have written leaves the open
// scene as it was: both objects, the camera, the selection.
TEST_F(SceneDocumentModel, AFileThatIsNoSceneDocumentChangesNothing)
{
    // The fixed seed gives the same noise on each run, so a failure can be repeated.
    QRandomGenerator random(99);
    QByteArray noise(4096, '\0');
    // The 4096 bytes are filled as 1024 32-bit words.
    random.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    QFile model(fixturePath(QStringLiteral("Box.3dmf")));
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    QStringList keysWithText = documentLines(cameraPose, {});
    keysWithText[4] = "CAMERA_ORIENTATION_X = x";
    const std::pair<const char*, QByteArray> documents[] = {
        {"empty", QByteArray()},
        {"random bytes", noise},
        {"a 3DMF file", model.readAll()},
        {"a camera line without a number", (keysWithText.join('\n') + '\n').toUtf8()},
    };
    const FolderItem box = files_.box();
    add(box, firstPose);
    add(box, secondPose);
    scene_.camera()->setPose(cameraPart(firstPose));
    scene_.selectObject(1);
    // Each document is read against the same scene, so each case also shows that the cases before
    // it left nothing behind.
    for (const auto& [what, bytes] : documents) {
        SCOPED_TRACE(what);
        EXPECT_EQ(read(bytes), SceneDocumentRead::NotASceneDocument);
        EXPECT_EQ(objectPoses(), std::vector<Pose>({firstPose, secondPose}));
        EXPECT_EQ(scene_.camera()->pose(), cameraPart(firstPose));
        EXPECT_EQ(scene_.selectedIndex(), 1);
        EXPECT_TRUE(failures_.empty());
    }
}

// An orientation of zero turns nothing: the camera keeps its own, a new object
// has none (the identity); the read says that values were ignored.
TEST_F(SceneDocumentModel, AZeroOrientationNeverReachesAnElement)
{
    const FolderItem box = files_.box();
    scene_.camera()->setPose(cameraPart(firstPose));
    Pose zeroTurn = secondPose;
    zeroTurn.orientation = {0.0, 0.0, 0.0, 0.0};
    // A camera and an object that both carry an orientation of all zeros make the reader return
    // ReadWithValuesIgnored instead of Read.
    EXPECT_EQ(read(documentLines(cameraPart(zeroTurn), {{box.AbsolutePath(), zeroTurn}})),
              SceneDocumentRead::ReadWithValuesIgnored);

    Pose camera = cameraPart(zeroTurn);
    camera.orientation = firstPose.orientation;
    EXPECT_EQ(scene_.camera()->pose(), camera);
    Pose object = zeroTurn;
    // A default Quaternion stands for the new object's orientation, given in the comment above as
    // the identity.
    object.orientation = Quaternion();
    EXPECT_EQ(objectPoses(), std::vector<Pose>({object}));
}

TEST_F(SceneDocumentModel, NumbersThatAreNotFiniteLeaveTheirComponentsAndAreSaid)
{
    const FolderItem box = files_.box();
    scene_.camera()->setPose(cameraPart(firstPose));
    QStringList lines = documentLines(cameraPose, {{box.AbsolutePath(), secondPose}});
    lines[0] = "CAMERA_POSITION_X = nan";
    lines[2] = "CAMERA_POSITION_Z = -Infinity";
    lines[4] = "CAMERA_ORIENTATION_X = 1e999";
    lines[15] = "OBJECT_0_SCALE = inf";
    EXPECT_EQ(read(lines), SceneDocumentRead::ReadWithValuesIgnored);

    Pose camera = cameraPart(cameraPose);
    // The camera keeps the components it had before the read, taken from firstPose.
    camera.position.X = firstPose.position.X;
    camera.position.Z = firstPose.position.Z;
    camera.orientation.X = firstPose.orientation.X;
    EXPECT_EQ(scene_.camera()->pose(), camera);
    Pose object = secondPose;
    // The new object had no scale to keep, so it keeps the scale it was made with, 1.0.
    object.scale = 1.0;
    EXPECT_EQ(objectPoses(), std::vector<Pose>({object}));
}

TEST_F(SceneDocumentModel, AMillionFailingLinesAreEachGivenAndLeaveAnEmptyScene)
{
    add(files_.box(), firstPose);
    read((documentLines(cameraPose, {}).join('\n') + '\n').toUtf8() +
         QByteArray("OBJECT_0_PATH = /no/such/file.3dmf\n").repeated(1000000 - 7));
    // The camera block takes seven lines; each record nine, the last one cut off.
    EXPECT_EQ(failures_.size(), size_t((1000000 - 7 + 8) / 9));
    // The box added before the read is gone, and none of the records loaded.
    EXPECT_EQ(scene_.objectCount(), 0);
    EXPECT_EQ(scene_.selected(), scene_.camera());
}

TEST_F(SceneDocumentModel, BinaryGarbageIsReadWithoutHarm)
{
    QRandomGenerator random(1234);
    // 4 << 20 bytes is 4 MiB, filled as about a million 32-bit words.
    QByteArray garbage(4 << 20, '\0');
    random.fillRange(reinterpret_cast<quint32*>(garbage.data()), garbage.size() / 4);
    // Behind a camera block, so that the records are read.
    read((documentLines(cameraPose, {}).join('\n') + '\n').toUtf8() + garbage);
    // Each object that the garbage happened to load has a path.
    EXPECT_EQ(scene_.objectCount(), paths().size());
    // Whatever the garbage held, none of the camera's values may be NaN or infinite.
    for (double value : valuesOf(scene_.camera()->pose()))
        EXPECT_TRUE(std::isfinite(value));
    EXPECT_EQ(scene_.selected(), scene_.camera());
}

}  // namespace
