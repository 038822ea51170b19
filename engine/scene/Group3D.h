#pragma once

#include "Element3D.h"

#include <memory>
#include <vector>

// An ordered collection of elements; the scene's objects live in one.
class Group3D : public Element3D {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    // Item `index` (0-based), or none when the index is out of range.
    std::shared_ptr<Element3D> Item(int index) const;
    void Append(std::shared_ptr<Element3D> element);
    // Removes item `index`; later items move down by one. Out of range: nothing.
    void Remove(int index);

    // The sphere around every item's world bounds, in the group's own coordinates.
    std::optional<Bounds3D> localBounds() const override;

private:
    std::vector<std::shared_ptr<Element3D>> items_;
};
