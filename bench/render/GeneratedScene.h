#pragma once

#include "model/Model.h"

class Group3D;

#include <memory>

// A sphere of about `triangles` lit, coloured triangles, radius 1 at the
// origin: the benchmark's scene.
std::shared_ptr<model::Model> generatedSphere(size_t triangles);

// The distance from the camera at which the sphere fills most of the view.
inline constexpr double kSphereDistance = 2.6;

// Empties `objects` and adds `sphere` as their one object, `kSphereDistance`
// ahead of the camera at its start pose.
void showAlone(Group3D& objects, std::shared_ptr<model::Model> sphere);
