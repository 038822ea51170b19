#include "SceneDocument.h"

#include "DocumentPath.h"
#include "Numbers.h"
#include "SceneModel.h"
#include "TextStreams.h"

#include <array>
#include <cmath>

namespace {

const QString keySeparator = QStringLiteral(" = ");

// The position's and the orientation's seven components, in the order the
// document holds them.
auto poseComponents(auto& pose)
{
    auto& p = pose.position;
    auto& q = pose.orientation;
    return std::array{&p.X, &p.Y, &p.Z, &q.W, &q.X, &q.Y, &q.Z};
}

constexpr std::array<const char*, 7> cameraKeys = {
    "CAMERA_POSITION_X",    "CAMERA_POSITION_Y",    "CAMERA_POSITION_Z",   "CAMERA_ORIENTATION_W",
    "CAMERA_ORIENTATION_X", "CAMERA_ORIENTATION_Y", "CAMERA_ORIENTATION_Z"};
constexpr std::array<const char*, 7> objectPoseSuffixes = {
    "_POSITION_X",    "_POSITION_Y",    "_POSITION_Z",   "_ORIENTATION_W",
    "_ORIENTATION_X", "_ORIENTATION_Y", "_ORIENTATION_Z"};
// The lines of an object's record after its path: its pose, then its scale.
constexpr int recordValueLines = int(objectPoseSuffixes.size()) + 1;

void writeValue(TextOutputStream& stream, const QString& key, double value)
{
    stream.WriteLine(key + keySeparator + Str(value));
}

// Reads a scene document's values line by line. Past the end every line is
// empty, so every value missing there reads as 0.
class SceneDocumentReader {
public:
    explicit SceneDocumentReader(TextInputStream& stream) : stream_(stream) {}

    bool AtEnd() { return stream_.AtEnd(); }

    // The whole text after the line's first "=", trimmed, so that a path may
    // hold "=" itself.
    QString readText() { return stream_.ReadLine().section(QLatin1Char('='), 1).trimmed(); }

    // The number between the line's first "=" and the next one, if any. One
    // that is not finite would spoil the pose for good: the component keeps
    // the value it had.
    void readNumber(double& component)
    {
        const double value = CDbl(stream_.ReadLine().section(QLatin1Char('='), 1, 1).trimmed());
        if (std::isfinite(value))
            component = value;
        else
            sawInvalidNumber_ = true;
    }

    // The seven values of a position and an orientation, then the scale when
    // `withScale`.
    void readPose(Element3D& element, bool withScale)
    {
        Pose pose = element.pose();
        for (double* component : poseComponents(pose))
            readNumber(*component);
        if (withScale)
            readNumber(pose.scale);
        element.setPose(pose);
    }

    void skipLines(int count)
    {
        for (int i = 0; i < count; ++i)
            stream_.ReadLine();
    }

    bool sawInvalidNumber() const { return sawInvalidNumber_; }

private:
    TextInputStream& stream_;
    bool sawInvalidNumber_ = false;
};

}  // namespace

void writeSceneDocument(const SceneModel& scene, TextOutputStream& stream)
{
    const auto cameraValues = poseComponents(scene.camera()->pose());
    for (size_t i = 0; i < cameraKeys.size(); ++i)
        writeValue(stream, QString::fromLatin1(cameraKeys[i]), *cameraValues[i]);
    for (int n = 0; n < scene.objectCount(); ++n) {
        const Pose& pose = scene.object(n)->pose();
        const QString key = QStringLiteral("OBJECT_") + Str(n);
        stream.WriteLine(key + QStringLiteral("_PATH") + keySeparator + pathAsDocumentText(scene.objectPath(n)));
        const auto values = poseComponents(pose);
        for (size_t i = 0; i < objectPoseSuffixes.size(); ++i)
            writeValue(stream, key + QString::fromLatin1(objectPoseSuffixes[i]), *values[i]);
        writeValue(stream, key + QStringLiteral("_SCALE"), pose.scale);
    }
}

bool readSceneDocument(SceneModel& scene, TextInputStream& stream,
                       const std::function<void(const RecordFailure&)>& failed)
{
    scene.clear();
    SceneDocumentReader reader(stream);
    reader.readPose(*scene.camera(), false);
    while (!reader.AtEnd()) {
        const QString path = pathFromDocumentText(reader.readText());
        const std::optional<FolderItem> file = GetFolderItem(path);
        const SceneModel::Added added =
            file ? scene.addObject(*file)
                 : SceneModel::Added{nullptr,
                                     ReadError{ReadError::Kind::FileMissing, QStringLiteral("no path")}};
        if (!added.object) {
            failed({path, *added.error});
            reader.skipLines(recordValueLines);
            continue;
        }
        reader.readPose(*added.object, true);
    }
    scene.selectCamera();
    return reader.sawInvalidNumber();
}
