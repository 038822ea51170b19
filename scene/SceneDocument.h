#pragma once

#include "ReadError.h"
#include "SceneModel.h"

#include <QString>

#include <functional>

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

// What reading a document gave.
enum class SceneDocumentRead {
    // Its seven camera lines do not all hold numbers, as every document this
    // program writes does: nothing was changed.
    NotASceneDocument,
    Read,
    // Read, but some numbers were not finite, or an orientation was zero: the
    // element kept those values as it had them.
    ReadWithValuesIgnored,
};

// Replaces the model's scene with the document's and selects the camera, when
// the document is a scene document. A record whose object cannot be loaded
// goes to `failed`, and the reading goes on with the next record; a last record
// that the document cuts off goes there as a missing file and adds nothing. A
// number that is not finite leaves its component as it was, an orientation of
// zero the whole orientation (for a new object, none). The objects' files are
// read through `run` (SceneModel::addObject); a reading given up ends the
// document's reading there, the objects read before it staying.
SceneDocumentRead readSceneDocument(SceneModel& scene, TextInputStream& stream,
                                    const std::function<void(const RecordFailure&)>& failed,
                                    const SceneModel::ReadRunner& run = {});
