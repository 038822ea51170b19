/*
 * Writes fixture object lists in a chosen encoding and reads them back from memory with the
 * engine's reader, so each test can check the same scene three ways. It then measures the
 * resulting model: the positions its indices draw, its summed triangle area and its vertex count.
 * It also builds small Triangle, Point and TriMesh objects for tests to put in scenes.
 */
#include "ReaderTestSupport.h"

#include <cmath>

namespace fixture {

tmf::ReadResult read(const std::vector<Obj>& objects, Encoding e) { return read(write(objects, e)); }

std::string encodingName(const ::testing::TestParamInfo<Encoding>& info) { return nameOf(info.param); }

tmf::ReadResult read(const std::vector<uint8_t>& bytes) { return tmf::readMemory(bytes.data(), bytes.size()); }

std::vector<Vec3> drawnPositions(const model::Model& m, model::Primitive primitive)
{
    std::vector<Vec3> out;
    for (const model::Mesh& mesh : m.meshes)
        if (mesh.primitive == primitive)
            for (uint32_t i : mesh.indices) {
                // vertices.at throws std::out_of_range for an index past the vertex list, so a bad
                // index fails the test instead of reading past the end.
                const float* p = mesh.vertices.at(i).position;
                out.push_back({p[0], p[1], p[2]});
            }
    return out;
}

double triangleArea(const model::Model& m)
{
    double area = 0;
    for (const model::Mesh& mesh : m.meshes) {
        if (mesh.primitive != model::Primitive::Triangles)
            continue;
        // The condition t + 2 < size drops a trailing partial triangle: with 7 indices, t takes 0
        // and 3, and index 6 is never used.
        for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const float* a = mesh.vertices.at(mesh.indices[t]).position;
            const float* b = mesh.vertices.at(mesh.indices[t + 1]).position;
            const float* c = mesh.vertices.at(mesh.indices[t + 2]).position;
            const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
            // This is the cross product of two edges, whose length is twice the triangle's area;
            // for a=(0,0,0), b=(1,0,0), c=(0,1,0) it is (0,0,1), adding 0.5.
            const double x = u[1] * v[2] - u[2] * v[1], y = u[2] * v[0] - u[0] * v[2], z = u[0] * v[1] - u[1] * v[0];
            area += std::sqrt(x * x + y * y + z * z) / 2;
        }
    }
    return area;
}

size_t vertexCount(const model::Model& m)
{
    size_t n = 0;
    for (const model::Mesh& mesh : m.meshes)
        n += mesh.vertices.size();
    return n;
}

Obj triangle(const std::vector<float>& corners) { return Obj("Triangle", "trng").floats(corners); }

Obj point(float x, float y, float z) { return Obj("Point", "pnt ").floats({x, y, z}); }

Obj foldedTriMesh()
{
    Obj mesh("TriMesh", "tmsh");
    mesh.u32(2).u32(0).u32(0).u32(0).u32(4).u32(0);
    // Each index is written as one byte in binary; triangles 0,2,1 and 0,1,3 share the edge from
    // point 0 to point 1, which lies on the y axis.
    for (uint32_t i : {0, 2, 1, 0, 1, 3})
        mesh.index(i, 1);
    // Twelve floats give four points; the next six floats equal the minimum corner (-1,0,-1) and
    // maximum corner (1,1,0) of those points.
    mesh.floats({0, 0, 0, 0, 1, 0, 1, 0, -1, -1, 0, -1}).floats({-1, 0, -1, 1, 1, 0}).word("False", 0);
    return mesh;
}

}  // namespace fixture
