#pragma once

#include "FloatArray.h"
#include "Matrix4.h"
#include "tessellate/Pixmap.h"

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

// The objects of a file as the reader decodes them, before they become
// drawable geometry: a tree of nodes, each with its type and decoded fields.
namespace tmf {

struct Node;

// Point, Line, PolyLine, Triangle, Polygon, Marker, PixmapMarker: x, y, z per point.
struct PointList {
    std::vector<float> xyz;
};

struct GeneralPolygonData {
    std::vector<float> xyz;
    std::vector<uint32_t> contourSizes;
};

struct TriGridData {
    uint32_t rows = 0, columns = 0;
    std::vector<float> xyz;
};

struct MeshData {
    struct Contour {
        uint32_t face;   // the face it belongs to
        uint32_t first;  // into `indices`
        uint32_t count;
    };
    std::vector<float> xyz;
    uint32_t numFaces = 0;
    std::vector<Contour> contours;  // a face's outer contour first, then its holes
    std::vector<uint32_t> indices;
};

struct TriMeshData {
    uint32_t numTriangles = 0, numPoints = 0;
    uint32_t numEdges = 0;
    uint32_t attributeTypes[3] = {0, 0, 0};  // per triangle, edge, point
    model::Indices triangles;                // three point indices each
    FloatArray points;                       // x, y, z each
};

struct AttributeArrayData {
    enum Position : uint32_t { Triangles = 0, Edges = 1, Points = 2 };
    int32_t attributeType = 0;
    uint32_t position = 0;
    uint32_t slot = 0;
    uint32_t elementCount = 0;
    unsigned width = 0;          // floats per element (0 for surface shaders)
    FloatArray values;           // width per element
    std::vector<uint8_t> used;   // one per element, or empty when all are used
};

struct PolyhedronData {
    std::vector<float> xyz;
    std::vector<uint32_t> triangles;  // three vertex indices each
};

// Box, Ellipse, Disk, Ellipsoid, Cylinder, Cone, Torus.
struct ShapeParams {
    float orientation[3] = {0, 0, 1};
    float majorRadius[3] = {0, 1, 0};
    float minorRadius[3] = {1, 0, 0};
    float origin[3] = {0, 0, 0};
    float ratio = 1;
    float uMin = 0, uMax = 1, vMin = 0, vMax = 1;
};

struct NurbCurveData {
    uint32_t order = 0;
    std::vector<float> points;  // x*w, y*w, z*w, w each
    std::vector<float> knots;
};

struct NurbPatchData {
    uint32_t uOrder = 0, vOrder = 0, rows = 0, columns = 0;
    std::vector<float> points;  // x*w, y*w, z*w, w each, row by row
    std::vector<float> uKnots, vKnots;
};

struct MeshCornersData {
    struct Corner {
        uint32_t vertex;
        uint32_t firstFace;  // into `faces`
        uint32_t faceCount;
    };
    std::vector<Corner> corners;
    std::vector<uint32_t> faces;
};

// Attributes: a colour, a vector, a UV pair or one value, in `v`.
struct AttributeValue {
    float v[3] = {0, 0, 0};
};

// Styles, caps, group states and shader boundaries: an enumerated value, a
// second one where the type has it, and numbers (subdivision counts or lengths).
struct Setting {
    uint32_t value = 0;
    uint32_t second = 0;
    float amounts[2] = {0, 0};
};

struct SetListData {
    uint32_t numElements = 0;
    bool exclude = false;
    std::vector<uint32_t> indices;
};

struct PixmapData {
    tess::PixmapDesc desc;
    ByteArray image;  // rowBytes * height bytes
};

struct ReferenceData {
    uint32_t refId = 0;
    const Node* target = nullptr;  // set once references are resolved
};

using Payload = std::variant<PointList, GeneralPolygonData, TriGridData, MeshData, TriMeshData, AttributeArrayData,
                             PolyhedronData, ShapeParams, NurbCurveData, NurbPatchData, MeshCornersData,
                             AttributeValue, Setting, SetListData, Matrix4, PixmapData, ReferenceData>;

// One object. A container becomes its root object with the container's other
// objects as children; a group (BeginGroup ... EndGroup) becomes a node of the
// group's class with its members as children.
struct Node {
    uint32_t type = 0;
    bool shared = false;  // the target of a reference: it may be drawn more than once
    std::vector<Node*> children;
    std::unique_ptr<Payload> data;

    template <class T>
    const T* as() const
    {
        return data ? std::get_if<T>(data.get()) : nullptr;
    }
};

}  // namespace tmf
