#pragma once

#include "Element3D.h"
#include "model/Model.h"

#include <memory>
#include <string>

// An element whose geometry is read from 3DMF files. The camera is an Object3D
// without geometry.
class Object3D : public Element3D {
public:
    // Reads the 3DMF file at `path` and adds its shapes to the object's geometry.
    // `insertPos` -1 appends (the only position used). Returns false, with the
    // reason in `error` when given, when the file is not readable 3DMF or holds
    // nothing to draw; the object is then unchanged.
    bool AddShapeFromFile(const std::string& path, int insertPos = -1, std::string* error = nullptr);

    // Adds already-read geometry (used by AddShapeFromFile and by tests).
    void addModel(std::shared_ptr<const model::Model> m);

    // The pieces of geometry, each drawn with this object's pose. Shared and
    // never changed once added, so the renderer may key its GPU buffers by them.
    const std::vector<std::shared_ptr<const model::Model>>& models() const { return models_; }

    std::optional<Bounds3D> localBounds() const override;

private:
    std::vector<std::shared_ptr<const model::Model>> models_;
};
