#pragma once

#include "Element3D.h"
#include "model/Model.h"

#include <memory>
#include <vector>

// An element that draws geometry read elsewhere (from 3DMF files, by the
// reader). The camera is an Object3D without geometry.
class Object3D : public Element3D {
public:
    // Adds read geometry; none adds nothing.
    void addModel(std::shared_ptr<const model::Model> m);

    // The pieces of geometry, each drawn with this object's pose. Shared and
    // never changed once added, so the renderer may key its GPU buffers by them.
    const std::vector<std::shared_ptr<const model::Model>>& models() const { return models_; }

    std::optional<Bounds3D> localBounds() const override;

private:
    std::vector<std::shared_ptr<const model::Model>> models_;
};
