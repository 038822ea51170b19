#include "SceneDocument.h"

#include "DocumentPath.h"
#include "Numbers.h"
#include "SceneModel.h"
#include "TextStreams.h"

#include <algorithm>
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

// The value of a line: the text between its first "=" and the next one, if
// any, trimmed.
QString valueOf(const QString& line) { return line.section(QLatin1Char('='), 1, 1).trimmed(); }

// Reads a scene document's lines and puts their values into elements.
class SceneDocumentReader {
public:
    explicit SceneDocumentReader(TextInputStream& stream) : stream_(stream) {}

    bool AtEnd() { return stream_.AtEnd(); }

    // The next `count` lines; fewer when the document ends first.
    QStringList readLines(int count)
    {
        QStringList lines;
        while (lines.size() < count && !stream_.AtEnd())
            lines << stream_.ReadLine();
        return lines;
    }

    // The seven values of a position and an orientation from `lines`, then
    // the scale from the eighth when there is one. A number that is not finite
    // would spoil the pose for good: its component keeps the value it had, and
    // a zero orientation turns nothing: the element keeps its own.
    void setPose(Element3D& element, const QStringList& lines)
    {
        Pose pose = element.pose();
        const auto components = poseComponents(pose);
        for (size_t i = 0; i < components.size(); ++i)
            readNumber(lines[qsizetype(i)], *components[i]);
        if (lines.size() > qsizetype(components.size()))
            readNumber(lines[qsizetype(components.size())], pose.scale);
        const Quaternion& q = pose.orientation;
        if (q.W == 0.0 && q.X == 0.0 && q.Y == 0.0 && q.Z == 0.0) {
            pose.orientation = element.pose().orientation;
            sawInvalidValue_ = true;
        }
        element.setPose(pose);
    }

    bool sawInvalidValue() const { return sawInvalidValue_; }

private:
    void readNumber(const QString& line, double& component)
    {
        const double value = CDbl(valueOf(line));
        if (std::isfinite(value))
            component = value;
        else
            sawInvalidValue_ = true;
    }

    TextInputStream& stream_;
    bool sawInvalidValue_ = false;
};

// Whether the camera block is one that this program could have written: seven
// lines, each holding a number. The keys do not matter.
bool isCameraBlock(const QStringList& lines)
{
    return lines.size() == qsizetype(cameraKeys.size()) &&
           std::all_of(lines.begin(), lines.end(),
                       [](const QString& line) { return numberIn(valueOf(line)); });
}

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

SceneDocumentRead readSceneDocument(SceneModel& scene, TextInputStream& stream,
                                    const std::function<void(const RecordFailure&)>& failed,
                                    const SceneModel::ReadRunner& run)
{
    SceneDocumentReader reader(stream);
    const QStringList cameraLines = reader.readLines(int(cameraKeys.size()));
    if (!isCameraBlock(cameraLines))
        return SceneDocumentRead::NotASceneDocument;
    scene.clear();
    reader.setPose(*scene.camera(), cameraLines);
    while (!reader.AtEnd()) {
        const QStringList record = reader.readLines(1 + recordValueLines);
        const QString path = pathFromDocumentText(record.first().section(QLatin1Char('='), 1).trimmed());
        if (record.size() < 1 + recordValueLines) {
            failed({path, ReadError{ReadError::Kind::FileMissing,
                                    QStringLiteral("the document ends inside the record")}});
            break;
        }
        const std::optional<FolderItem> file = GetFolderItem(path);
        const SceneModel::Added added =
            file ? scene.addObject(*file, run)
                 : SceneModel::Added{nullptr,
                                     ReadError{ReadError::Kind::FileMissing, QStringLiteral("no path")}};
        if (added.object)
            reader.setPose(*added.object, record.mid(1));
        else if (added.error)
            failed({path, *added.error});
        else
            break;  // given up
    }
    scene.selectCamera();
    return reader.sawInvalidValue() ? SceneDocumentRead::ReadWithValuesIgnored : SceneDocumentRead::Read;
}
