/*
 * Keeps one GPU copy per model address, made on demand and dropped after a frame without use.
 */
#include "GpuModelCache.h"

namespace view {

GpuModel& GpuModelCache::get(const std::shared_ptr<const model::Model>& model)
{
    Entry& entry = entries_[model.get()];
    // An expired model means its address now holds a different one.
    if (!entry.gpu || entry.model.expired()) {
        entry.gpu.reset();
        entry.gpu = std::make_unique<GpuModel>(gl_, *model, memory_);
        entry.model = model;
    }
    entry.used = true;
    return *entry.gpu;
}

void GpuModelCache::releaseUnused()
{
    std::erase_if(entries_, [](const auto& item) { return !item.second.used; });
    for (auto& item : entries_)
        item.second.used = false;
}

}  // namespace view
