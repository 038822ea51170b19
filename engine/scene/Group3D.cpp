/*
 * Keeps the group's children in an index-ordered vector; out-of-range indexes read as null or
 * remove nothing, and null children add no bounds.
 */
#include "Group3D.h"

std::shared_ptr<Element3D> Group3D::Item(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return items_[static_cast<size_t>(index)];
}

void Group3D::Append(std::shared_ptr<Element3D> element)
{
    items_.push_back(std::move(element));
}

void Group3D::Remove(int index)
{
    if (index < 0 || index >= Count())
        return;
    items_.erase(items_.begin() + index);
}

std::optional<Bounds3D> Group3D::localBounds() const
{
    // Stays empty when the group has no non-null items.
    std::optional<Bounds3D> all;
    for (const auto& item : items_)
        if (item)
            all = enclose(all, item->ComputeBounds());
    return all;
}
