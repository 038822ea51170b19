#pragma once

#include "DrawState.h"
#include "Objects.h"
#include "Shape.h"

#include <vector>

namespace tmf {

// Builds the shapes that one geometry object draws, from its fields and the
// objects attached to it (attribute sets and lists, caps, attribute arrays,
// corners), under the attributes and subdivision in force.
class ShapeBuilder {
public:
    // `mayTakeData`: the geometry is drawn only here, so its arrays may be
    // moved into the shapes rather than copied.
    ShapeBuilder(const DrawState& state, Node& geometry, const std::vector<Node*>& children, bool mayTakeData);

    std::vector<Shape> build();
    // At most how many vertices and indices build() makes by tessellating
    // the geometry: so much may be checked against a budget before the work.
    // 0 for geometry that lists its own vertices.
    size_t tessellatedSize() const;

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
    tess::AnalyticShape analyticShape() const;
    tess::Subdivision analyticSubdivision(const tess::AnalyticShape& a) const;
    std::vector<Shape> curve(const std::vector<Vector3D>& points) const;
    std::vector<Shape> nurbPatch() const;

    Shape blank(model::Primitive primitive) const;
    // Attribute sets of the geometry's parts, one per slot.
    std::vector<Attributes> listed(uint32_t listType, size_t slots) const;
    // Vertex and face values from the vertex and face attribute set lists.
    void setListedValues(Shape& s, size_t faces) const;
    tess::Subdivision subdivision(double around, double along) const;
    // An array of a node's own: moved out when the geometry is drawn only
    // here, else copied.
    template <class T>
    T take(T& data, const Node& owner) const
    {
        return take_ && !owner.shared ? std::move(data) : data;
    }

    const DrawState& state_;
    Node& geometry_;
    bool take_;
    std::vector<Node*> parts_;  // the attached objects, references resolved
    Attributes attributes_;     // of the whole geometry
};

}  // namespace tmf
