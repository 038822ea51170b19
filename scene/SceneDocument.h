#pragma once

#include "ReadError.h"

#include <QString>

#include <functional>

class SceneModel;
class TextInputStream;
class TextOutputStream;

// The ".scene" document: the camera's pose, then for every object its file's
// absolute path, position, orientation and scale, one value a line
// ("KEY = value"). The keys are written for people; the reader goes by line
// position alone.

// Writes the model's scene.
void writeSceneDocument(const SceneModel& scene, TextOutputStream& stream);

// A record of the document whose object could not be loaded.
struct RecordFailure {
    QString path;
    ReadError error;
};

// Replaces the model's scene with the document's and selects the camera. A
// record whose object cannot be loaded goes to `failed`, and the reading goes
// on with the next record. Past the document's end every value reads as 0. A
// number that is not finite leaves its component as it was; the result says
// whether there was one.
bool readSceneDocument(SceneModel& scene, TextInputStream& stream,
                       const std::function<void(const RecordFailure&)>& failed);
