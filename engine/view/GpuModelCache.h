#pragma once

#include "GpuModel.h"

#include <memory>
#include <unordered_map>

// The GPU copies of the models the scene shows, keyed by the shared model: a
// model is uploaded the first time it is drawn and released once a frame has
// been drawn without it. Used with the OpenGL context current.
namespace view {

class GpuModelCache {
public:
    GpuModelCache(QOpenGLFunctions_3_3_Core& gl, BufferMemory memory)
        : gl_(gl)
        , memory_(memory)
    {
    }

    // The GPU copy of `model`, uploaded now if it has none.
    GpuModel& get(const std::shared_ptr<const model::Model>& model);
    // Releases every copy that get() was not asked for since the last call.
    void releaseUnused();
    size_t size() const { return entries_.size(); }

private:
    struct Entry {
        std::weak_ptr<const model::Model> model;  // tells a new model at a freed address from the old one
        std::unique_ptr<GpuModel> gpu;
        bool used = false;
    };

    QOpenGLFunctions_3_3_Core& gl_;
    BufferMemory memory_;
    std::unordered_map<const model::Model*, Entry> entries_;
};

}  // namespace view
