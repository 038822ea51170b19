#pragma once

#include "model/Model.h"

#include <memory>

// A sphere of about `triangles` lit, coloured triangles, radius 1 at the
// origin: the benchmark's scene.
std::shared_ptr<model::Model> generatedSphere(size_t triangles);
