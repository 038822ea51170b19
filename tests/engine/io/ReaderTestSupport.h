#pragma once

#include "SceneWriter.h"
#include "io/Reader3DMF.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// Reading fixture scenes and looking at what came out.
namespace fixture {

tmf::ReadResult read(const std::vector<Obj>& objects, Encoding e);
// The encoding as a test name.
std::string encodingName(const ::testing::TestParamInfo<Encoding>& info);
tmf::ReadResult read(const std::vector<uint8_t>& bytes);

using Vec3 = std::array<float, 3>;

// Every vertex position of the model's meshes of `primitive`, as drawn (one
// entry per index, in index order).
std::vector<Vec3> drawnPositions(const model::Model& m, model::Primitive primitive);
// The summed area of the model's triangles.
double triangleArea(const model::Model& m);
size_t vertexCount(const model::Model& m);

// A triangle with its corners at (x0,y0,z0)...: the fields of a Triangle.
Obj triangle(const std::vector<float>& corners);
Obj point(float x, float y, float z);
// A TriMesh of two triangles folded along the y axis, without normals: the
// faces' normals are (1, 0, 1) and (-1, 0, 1), unnormalised.
Obj foldedTriMesh();

}  // namespace fixture
