/*
 * Collects an object's models and encloses their bounding spheres as its local bounds.
 */
#include "Object3D.h"

void Object3D::addModel(std::shared_ptr<const model::Model> m)
{
    // Refusing null lets localBounds dereference each entry unchecked.
    if (m)
        models_.push_back(std::move(m));
}

std::optional<Bounds3D> Object3D::localBounds() const
{
    std::optional<Bounds3D> all;
    for (const auto& m : models_)
        if (m->bounds) {
            const model::Sphere& s = *m->bounds;
            all = enclose(all, Bounds3D{{s.center[0], s.center[1], s.center[2]}, s.radius});
        }
    return all;
}
