// The scene model alone: adding and removing objects, the read errors, the
// selection rules, the start pose and the view settings.
#include "SceneFiles.h"
#include "SceneModel.h"

#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace {

// What the model said, signal by signal.
class Signals {
public:
    // Each signal is recorded as a short word, in the order emitted, so a test can compare the
    // whole sequence at once. The lambdas capture `this`.
    explicit Signals(SceneModel& scene)
    {
        QObject::connect(&scene, &SceneModel::objectAdded, [this](int i) { said << QStringLiteral("added %1").arg(i); });
        QObject::connect(&scene, &SceneModel::objectRemoved,
                         [this](int i) { said << QStringLiteral("removed %1").arg(i); });
        QObject::connect(&scene, &SceneModel::selectionChanged, [this] { said << QStringLiteral("selection"); });
        QObject::connect(&scene, &SceneModel::viewSettingsChanged, [this] { said << QStringLiteral("settings"); });
        QObject::connect(&scene, &SceneModel::readStarted, [this](const QString&) { said << QStringLiteral("read"); });
        QObject::connect(&scene, &SceneModel::readFinished, [this] { said << QStringLiteral("read done"); });
    }
    QStringList said;
};

class SceneModelTest : public testing::Test {
protected:
    // Fails the test unless the file gives an object and no error. It returns the object, or null
    // when the add failed.
    std::shared_ptr<Object3D> add(const FolderItem& file)
    {
        const SceneModel::Added added = scene_.addObject(file);
        EXPECT_TRUE(added.object) << file.AbsolutePath().toStdString();
        EXPECT_FALSE(added.error);
        return added.object;
    }

    QStringList paths() const { return objectPaths(scene_); }

    // Members are destroyed in reverse order, so `scene_` goes before `files_` removes its
    // temporary folder.
    SceneFiles files_;
    SceneModel scene_;
};

TEST_F(SceneModelTest, AddingAppendsTheObjectWithItsFileAndTheBackFaceSetting)
{
    const FolderItem box = files_.box(QStringLiteral("My Box.3dmf"));
    const std::shared_ptr<Object3D> first = add(box);
    // This object was added while back faces were off. The setting is turned on only after it, and
    // `second` is the one checked.
    EXPECT_FALSE(first->RenderBackFaces());
    scene_.setBackFacesRendered(true);
    // Signals is connected after the first add, so only the second add's read, read done and
    // "added 1" are seen.
    Signals signals_(scene_);
    const std::shared_ptr<Object3D> second = add(files_.box(QStringLiteral("Other.3dmf")));

    EXPECT_EQ(signals_.said, QStringList({"read", "read done", "added 1"}));
    ASSERT_EQ(scene_.objectCount(), 2);
    EXPECT_EQ(scene_.objects()->Item(0), first);
    EXPECT_EQ(scene_.object(1), second);
    EXPECT_EQ(scene_.objectName(0), "My Box.3dmf");
    EXPECT_EQ(paths(), QStringList({box.AbsolutePath(), files_.path("Other.3dmf")}));
    EXPECT_TRUE(second->RenderBackFaces());
    // The box reaches from (-3, -2, -1) to (3, 2, 1).
    ASSERT_TRUE(second->ComputeBounds());
    // The box's half extents are 3, 2 and 1, so the radius is √(9 + 4 + 1) = √14 ≈ 3.74. A 20%
    // margin is allowed.
    EXPECT_NEAR(second->ComputeBounds()->Radius, std::sqrt(14.0), 0.2 * std::sqrt(14.0));
    // An index past the end gives null, and -1 gives an empty path.
    EXPECT_EQ(scene_.object(2), nullptr);
    EXPECT_EQ(scene_.objectPath(-1), QString());
}

// A file added again is read once, its objects sharing the geometry; changed
// on disk, or no longer held by any object, it is read anew.
TEST_F(SceneModelTest, AFileAddedAgainIsReadOnceAndItsGeometryShared)
{
    const FolderItem box = files_.box();
    Signals signals_(scene_);
    const std::shared_ptr<Object3D> first = add(box);
    const std::shared_ptr<Object3D> second = add(box);
    // Only one "read" appears for two adds: the second object shares the first's models but is a
    // separate object.
    EXPECT_EQ(signals_.said, QStringList({"read", "read done", "added 0", "added 1"}));
    ASSERT_EQ(first->models().size(), 1u);
    EXPECT_EQ(second->models(), first->models());
    EXPECT_NE(second, first);

    QFile file(box.AbsolutePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Moving the modification time forward 5 seconds makes the same path count as changed, so the
    // next add reads the file again.
    ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(5),
                                 QFileDevice::FileModificationTime));
    file.close();
    std::shared_ptr<Object3D> changed = add(box);
    EXPECT_NE(changed->models(), first->models());

    // After `clear`, the only holder of the newer geometry is `changed`. Resetting it leaves none,
    // and the next add reads again.
    scene_.clear();
    changed.reset();
    signals_.said.clear();
    add(box);
    EXPECT_EQ(signals_.said.first(), "read") << "no object holds the geometry any more";
}

// The reading may run elsewhere; given up, it adds nothing and says no error.
TEST_F(SceneModelTest, AReadingGivenUpAddsNothing)
{
    const FolderItem box = files_.box();
    int runs = 0;
    const SceneModel::Added givenUp =
        scene_.addObject(box, [&runs](const std::function<void()>&, const QString& name) {
            ++runs;
            EXPECT_EQ(name, "Box.3dmf");
            return false;
        });
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(givenUp.object);
    EXPECT_FALSE(givenUp.error);
    EXPECT_EQ(scene_.objectCount(), 0);

    const SceneModel::Added done =
        scene_.addObject(box, [&runs](const std::function<void()>& read, const QString&) {
            ++runs;
            read();
            return true;
        });
    EXPECT_EQ(runs, 2);
    EXPECT_TRUE(done.object);
    EXPECT_EQ(scene_.objectCount(), 1);
}

TEST_F(SceneModelTest, TheBackFaceSettingReachesEveryObject)
{
    add(files_.box());
    add(files_.box());
    Signals signals_(scene_);
    scene_.setBackFacesRendered(true);
    // A single "settings" signal is expected for the change, and both objects already in the scene
    // take the new setting.
    EXPECT_EQ(signals_.said, QStringList({"settings"}));
    EXPECT_TRUE(scene_.object(0)->RenderBackFaces());
    EXPECT_TRUE(scene_.object(1)->RenderBackFaces());
    scene_.setBackFacesRendered(false);
    EXPECT_FALSE(scene_.object(1)->RenderBackFaces());
}

struct RefusedFile {
    const char* name;
    QByteArray bytes;  // the file's text; a folder when "<folder>", none when "<missing>"
    ReadError::Kind kind;
};

void PrintTo(const RefusedFile& row, std::ostream* out) { *out << row.name; }

class RefusedFiles : public SceneModelTest, public testing::WithParamInterface<RefusedFile> {};

TEST_P(RefusedFiles, GiveTheirKindAndTheReadersWordsAndAddNothing)
{
    const RefusedFile& row = GetParam();
    std::optional<FolderItem> file;
    // "<missing>" and "<folder>" are sentinels for cases with no file text; any other bytes become
    // a .3dmf file named after the row. `path("")` is the temporary folder itself.
    if (row.bytes == "<missing>")
        file = FolderItem(files_.path("missing.3dmf"));
    else if (row.bytes == "<folder>")
        file = FolderItem(files_.path(""));
    else
        file = files_.text(QString::fromLatin1(row.name) + ".3dmf", row.bytes);
    // A good object is added first. The refusal must keep it as the only object, with no "added
    // 1".
    add(files_.box());
    Signals signals_(scene_);

    const SceneModel::Added added = scene_.addObject(*file);
    EXPECT_FALSE(added.object);
    ASSERT_TRUE(added.error);
    EXPECT_EQ(added.error->kind, row.kind);
    EXPECT_FALSE(added.error->detail.isEmpty());
    EXPECT_EQ(scene_.objectCount(), 1);
    EXPECT_EQ(paths().size(), 1);
    EXPECT_FALSE(signals_.said.contains("added 1"));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RefusedFiles,
    testing::Values(RefusedFile{"Missing", "<missing>", ReadError::Kind::FileMissing},
                    RefusedFile{"Folder", "<folder>", ReadError::Kind::Unreadable},
                    RefusedFile{"Prose", "These are not the shapes you are looking for.\n", ReadError::Kind::NotA3DMF},
                    RefusedFile{"Empty", "", ReadError::Kind::NotA3DMF},
                    RefusedFile{"NothingToDraw", "3DMetafile ( 1 6 Normal toc> )\n", ReadError::Kind::NothingToDraw},
                    RefusedFile{"Damaged", "3DMetafile ( 1 6 Normal toc> )\nPoint ( 1e999 0 0 )\n",
                                ReadError::Kind::Damaged}),
    [](const testing::TestParamInfo<RefusedFile>& info) { return info.param.name; });

// The reader's warnings go to the "orvantis.reader" category, which is quiet
// until the logging rules turn it on.
TEST_F(SceneModelTest, ReaderWarningsAreLoggedOnlyWhenTheRulesAskForThem)
{
    // A message handler is a plain function pointer, so the lambda cannot capture; it writes to
    // this static list instead, which is cleared on entry.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (type == QtWarningMsg && QLatin1String(context.category) == QLatin1String("orvantis.reader"))
                logged << message;
        });
    const FolderItem repaired =
        files_.text("Repaired.3dmf", "3DMetafile ( 1 6 Normal toc> )\nPoint ( nan 0 0 )\nPoint ( 1 2 3 )\n");

    EXPECT_FALSE(readerLog().isWarningEnabled());
    add(repaired);
    EXPECT_EQ(logged, QStringList());

    QLoggingCategory::setFilterRules(QStringLiteral("orvantis.reader.warning=true"));
    scene_.clear();  // so that the file is read again
    add(repaired);
    // The rules and handler are restored before the `ASSERT` below, so a failure there does not
    // leave them changed for later tests.
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    ASSERT_FALSE(logged.isEmpty());
    // Each logged warning starts with the file's path and " :".
    EXPECT_TRUE(logged.first().startsWith(repaired.AbsolutePath() + " :")) << logged.first().toStdString();
}

TEST_F(SceneModelTest, RemovingKeepsTheOrderAndSelectsTheCamera)
{
    for (const char* name : {"A.3dmf", "B.3dmf", "C.3dmf", "D.3dmf"})
        add(files_.box(QString::fromLatin1(name)));
    const std::shared_ptr<Object3D> c = scene_.object(2);
    scene_.selectObject(1);
    Signals signals_(scene_);

    // Removing index 1 of A, B, C, D leaves A, C, D with C at index 1. The removed object was
    // selected, so the selection moves to the camera and is said after the removal.
    scene_.removeObject(1);
    EXPECT_EQ(signals_.said, QStringList({"removed 1", "selection"}));
    EXPECT_EQ(paths(), QStringList({files_.path("A.3dmf"), files_.path("C.3dmf"), files_.path("D.3dmf")}));
    EXPECT_EQ(scene_.object(1), c);
    EXPECT_EQ(scene_.objects()->Count(), 3);
    EXPECT_EQ(scene_.selected(), scene_.camera());

    signals_.said.clear();
    // Index 3 is past the end of the three objects and -1 is before the start. Neither removes
    // anything or emits a signal.
    scene_.removeObject(3);
    scene_.removeObject(-1);
    EXPECT_EQ(scene_.objectCount(), 3);
    EXPECT_EQ(signals_.said, QStringList());

    // `clear` also drops an object's selection back to the camera.
    scene_.selectObject(2);
    scene_.clear();
    EXPECT_EQ(scene_.objectCount(), 0);
    EXPECT_EQ(scene_.objects()->Count(), 0);
    EXPECT_EQ(paths(), QStringList());
    EXPECT_EQ(scene_.selected(), scene_.camera());
}

TEST_F(SceneModelTest, TheSelectionIsTheCameraOrAnObjectAndSaysWhenItChanges)
{
    EXPECT_EQ(scene_.selected(), nullptr) << "none until the view opens and selects the camera";
    add(files_.box());
    add(files_.box());
    Signals signals_(scene_);

    scene_.selectObject(1);
    EXPECT_EQ(scene_.selected(), scene_.object(1));
    EXPECT_EQ(scene_.selectedIndex(), 1);
    // Selecting the selected object again emits nothing, so only one "selection" signal is
    // expected.
    scene_.selectObject(1);
    EXPECT_EQ(signals_.said, QStringList({"selection"})) << "selecting it again changes nothing";

    add(files_.box());
    EXPECT_EQ(scene_.selectedIndex(), 1) << "an add keeps the selection";

    // An index past the end selects the camera, whose index is -1.
    scene_.selectObject(7);
    EXPECT_EQ(scene_.selected(), scene_.camera());
    EXPECT_EQ(scene_.selectedIndex(), -1);

    const auto other = std::make_shared<Object3D>();
    // An object that is not in the scene can be selected, but it has no index; null can be
    // selected too.
    scene_.select(other);
    EXPECT_EQ(scene_.selected(), other);
    EXPECT_EQ(scene_.selectedIndex(), -1);
    scene_.select(nullptr);
    EXPECT_EQ(scene_.selected(), nullptr);
}

TEST_F(SceneModelTest, ResetPutsTheCameraBackAtItsStartPoseAndKeepsItsScale)
{
    const Pose start{{1, 2, 3}, {0, 0, 1, 0}, 1.0};
    scene_.setCameraStartPose(start);
    scene_.camera()->setPose({{9, 8, 7}, {0.5, 0.5, 0.5, 0.5}, 3.0});
    // Position and orientation come back from the start pose, while the scale 3.0 set just before
    // is kept.
    scene_.resetCamera();
    EXPECT_EQ(scene_.camera()->pose(), (Pose{start.position, start.orientation, 3.0}));
}

TEST_F(SceneModelTest, TheLookIsSharedAndItsChangesAreSaid)
{
    const std::shared_ptr<ViewLook> shared = scene_.sharedLook();
    Signals signals_(scene_);
    ViewLook look = scene_.look();
    look.wireframe = true;
    look.sky = Qt::red;
    scene_.setLook(look);
    scene_.setLook(look);
    scene_.setTranslationPrecision(7);
    scene_.setRotationPrecision(9);
    // Only three signals are expected from four calls, although the second `setLook` repeats the
    // look already set.
    EXPECT_EQ(signals_.said, QStringList({"settings", "settings", "settings"}));
    // The same shared look object stays in place and is changed in place, so anyone holding it
    // sees the new values.
    EXPECT_EQ(scene_.sharedLook(), shared);
    EXPECT_TRUE(shared->wireframe);
    EXPECT_EQ(shared->sky, QColor(Qt::red));
    EXPECT_EQ(scene_.translationPrecision(), 7);
    EXPECT_EQ(scene_.rotationPrecision(), 9);
}

}  // namespace
