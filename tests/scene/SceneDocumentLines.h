#pragma once

// Poses and the lines of scene documents, as the tests of the documents write
// them.

#include "Numbers.h"
#include "Pose.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <limits>
#include <ostream>
#include <utility>
#include <vector>

inline void PrintTo(const Pose& pose, std::ostream* out)
{
    const Vector3D& p = pose.position;
    const Quaternion& q = pose.orientation;
    *out << "(" << p.X << ", " << p.Y << ", " << p.Z << " | " << q.W << ", " << q.X << ", " << q.Y << ", "
         << q.Z << " | " << pose.scale << ")";
}

namespace scenedocument {

// The camera's part of a pose: its scale is not saved.
inline Pose cameraPart(Pose pose)
{
    pose.scale = 1.0;
    return pose;
}

// Doubles whose text must carry every bit.
inline const Pose cameraPose{{0.1, 1.0 / 3.0, -2.5e-300},
                             {0.0, -0.0, 1.0, std::numeric_limits<double>::denorm_min()}};
inline const Pose firstPose{{1.5, -2.0, 0.25}, {1.0, 0.0, 0.0, 0.0}, 1.0};
inline const Pose secondPose{
    {1e300, std::nextafter(1.0, 2.0), -123456789.0123}, {0.5, 0.5, -0.5, 0.5}, 2.0 / 3.0};
inline const Pose thirdPose{{-7.0, 8.0, 9.0}, {0.0, 1.0, 0.0, 0.0}, 4.0};

// The values of a pose in the document's order: position, orientation, scale.
inline std::vector<double> valuesOf(const Pose& pose)
{
    const Vector3D& p = pose.position;
    const Quaternion& q = pose.orientation;
    return {p.X, p.Y, p.Z, q.W, q.X, q.Y, q.Z, pose.scale};
}

// Lines of a scene document: the camera block, then each record.
inline QStringList documentLines(const Pose& camera, const std::vector<std::pair<QString, Pose>>& records)
{
    static const char* const cameraKeys[] = {
        "CAMERA_POSITION_X",    "CAMERA_POSITION_Y",    "CAMERA_POSITION_Z",   "CAMERA_ORIENTATION_W",
        "CAMERA_ORIENTATION_X", "CAMERA_ORIENTATION_Y", "CAMERA_ORIENTATION_Z"};
    static const char* const suffixes[] = {"_POSITION_X",    "_POSITION_Y",    "_POSITION_Z",
                                           "_ORIENTATION_W", "_ORIENTATION_X", "_ORIENTATION_Y",
                                           "_ORIENTATION_Z", "_SCALE"};
    QStringList lines;
    const std::vector<double> cameraValues = valuesOf(camera);
    for (int i = 0; i < 7; ++i)
        lines << QString::fromLatin1(cameraKeys[i]) + " = " + Str(cameraValues[size_t(i)]);
    for (size_t n = 0; n < records.size(); ++n) {
        const QString key = "OBJECT_" + Str(int(n));
        lines << key + "_PATH = " + records[n].first;
        const std::vector<double> values = valuesOf(records[n].second);
        for (int i = 0; i < 8; ++i)
            lines << key + suffixes[i] + " = " + Str(values[size_t(i)]);
    }
    return lines;
}

}  // namespace scenedocument
