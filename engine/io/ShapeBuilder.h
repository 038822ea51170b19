#pragma once

#include "DrawState.h"
#include "Shape.h"

#include <vector>

namespace tmf {

struct Node;

// Builds the shapes that one geometry object draws, from its fields and the
// objects attached to it (attribute sets and lists, caps, attribute arrays,
// corners), under the attributes and subdivision in force.
class ShapeBuilder {
public:
    ShapeBuilder(const DrawState& state, const Node& geometry, const std::vector<const Node*>& children);

    std::vector<Shape> build();

private:
    Shape pointsShape(model::Primitive primitive) const;
    std::vector<Shape> polygon() const;
    std::vector<Shape> generalPolygon() const;
    std::vector<Shape> triGrid() const;
    std::vector<Shape> mesh() const;
    std::vector<Shape> triMesh() const;
    std::vector<Shape> polyhedron() const;
    std::vector<Shape> box() const;
    std::vector<Shape> analytic() const;
    std::vector<Shape> curve(const std::vector<Vector3D>& points) const;
    std::vector<Shape> nurbPatch() const;

    Shape blank(model::Primitive primitive) const;
    // Attribute sets of the geometry's parts, one per slot.
    std::vector<Attributes> listed(uint32_t listType, size_t slots) const;
    // Vertex and face values from the vertex and face attribute set lists.
    void takeListedValues(Shape& s, size_t faces) const;
    tess::Subdivision subdivision(double around, double along) const;

    const DrawState& state_;
    const Node& geometry_;
    std::vector<const Node*> parts_;  // the attached objects, references resolved
    Attributes attributes_;           // of the whole geometry
};

}  // namespace tmf
