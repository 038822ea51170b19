/*
 * Decodes the fields of one object into a heap-allocated Payload variant, with decodeFields
 * choosing a decoder by type code and hasFields listing the same codes. Each decoder reads fields
 * in file order through the FieldReader. Counts taken from the data are checked against
 * kMaxElements and r.fits before anything is sized by them. Damage is recorded with r.fail(), and
 * loops stop on !r.ok(), so a partly filled payload may still be returned. The word tables give
 * the numbers that r.enumeration and r.flags produce for text words, and AttributeArray takes its
 * element counts from the TriMesh passed in.
 */
#include "ObjectDecoder.h"

#include "ObjectCodes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace tmf {

namespace {

// Each table pairs a text word with the number it stands for; the reader's enumeration or flags
// call is given the table for that field.
constexpr EnumWord kAxisWords[] = {{"X", 0}, {"Y", 1}, {"Z", 2}};
constexpr EnumWord kPackingWords[] = {{"Include", 0}, {"Exclude", 1}};
// Caps values are single bits (1, 2, 4) so flags can combine them, e.g. Top and Interior give 5.
constexpr EnumWord kCapsWords[] = {{"None", 0}, {"Top", 1}, {"Bottom", 2}, {"Interior", 4}};
// Inline and IsInline both give 1, so either spelling sets the same bit; the other words are
// distinct powers of two.
constexpr EnumWord kGroupStateWords[] = {{"None", 0},           {"Inline", 1},           {"IsInline", 1},
                                         {"DoNotDraw", 2},      {"NoBoundingBox", 4},    {"NoBoundingSphere", 8},
                                         {"DoNotPick", 16},     {"DoNotBound", 32}};
constexpr EnumWord kBackfacingWords[] = {{"Both", 0}, {"Culled", 1}, {"Flipped", 2}, {"CullFront", 3}};
constexpr EnumWord kFillWords[] = {{"Filled", 0}, {"Edges", 1}, {"Points", 2}};
constexpr EnumWord kInterpolationWords[] = {{"None", 0}, {"Vertex", 1}, {"Pixel", 2}};
constexpr EnumWord kOrientationWords[] = {{"CounterClockwise", 0}, {"Clockwise", 1}};
constexpr EnumWord kSubdivisionWords[] = {{"Constant", 0}, {"WorldSpace", 1}, {"ScreenSpace", 2}};
constexpr EnumWord kBoundaryWords[] = {{"Wrap", 0}, {"Clamp", 1}, {"Mirror", 2}};
constexpr EnumWord kPixelTypeWords[] = {{"RGB32", 0},  {"ARGB32", 1},    {"RGB16", 2},
                                        {"ARGB16", 3}, {"RGB16_565", 4}, {"RGB24", 5}};
constexpr EnumWord kEndianWords[] = {{"BigEndian", 0}, {"LittleEndian", 1}};

// Caps picture width and height for markers and pixmaps; together with the fits check on height *
// rowBytes it bounds the picture buffer.
constexpr uint32_t kMaxPictureSide = 16384;
// Upper bound on each of a TriMesh's three attribute type counts; a larger count marks the object
// as damaged.
constexpr uint32_t kMaxAttributeTypes = 64;

// Wraps any payload struct in a new Payload; rvalues are moved in, so decoded vectors are not
// copied.
template <class T>
std::unique_ptr<Payload> make(T&& value)
{
    return std::make_unique<Payload>(std::forward<T>(value));
}

// Reads `count` elements of `width` floats into `out` (appending), after
// checking that the object can hold them.
bool readFloats(FieldReader& r, uint64_t count, unsigned width, std::vector<float>& out)
{
    // Checking kMaxElements first keeps count * width small: at most 2^26 * width floats, so the
    // size_t products below cannot overflow.
    if (count > kMaxElements || !r.fits(count, 4 * width, width)) {
        r.fail();
        return false;
    }
    const size_t old = out.size();
    // Grows the vector and reads into the new tail only, keeping earlier contents, which lets
    // callers gather several contours into one buffer.
    out.resize(old + size_t(count) * width);
    r.floats(out.data() + old, size_t(count) * width);
    return r.ok();
}

// Reads `count` elements of `width` floats as an array that a binary file may
// keep.
bool readArray(FieldReader& r, uint64_t count, unsigned width, FloatArray& out)
{
    if (count > kMaxElements || !r.fits(count, 4 * width, width)) {
        r.fail();
        return false;
    }
    // Unlike readFloats, nothing is resized here; floatArray fills `out` with count * width
    // floats.
    r.floatArray(size_t(count) * width, out);
    return r.ok();
}

template <class Allocator>
bool readUints(FieldReader& r, uint64_t count, unsigned width, std::vector<uint32_t, Allocator>& out)
{
    if (count > kMaxElements || !r.fits(count, width, 1)) {
        r.fail();
        return false;
    }
    const size_t old = out.size();
    out.resize(old + size_t(count));
    r.uints(out.data() + old, size_t(count), width);
    return r.ok();
}

// Reads `n` floats into `out` when the object still has fields (trailing
// fields may be missing; their defaults stay).
void readOptional(FieldReader& r, float* out, size_t n)
{
    if (!r.atEnd())
        r.floats(out, n);
}

// Byte width of an index that must reach `count` items: 200 gives 1, 300 gives 2, 70000 gives 4.
unsigned indexWidth(uint32_t count) { return count <= 0xFF ? 1 : count <= 0xFFFF ? 2 : 4; }

// A marker's picture is drawn as a point at its location: only the location
// is kept, the rest is read to check it.
void readMarker(FieldReader& r, uint32_t type, std::vector<float>& location)
{
    // The location is the one point kept; every later field is still consumed so the reader ends
    // past the marker.
    readFloats(r, 1, 3, location);
    r.i32();  // offsets in pixels
    r.i32();
    const uint32_t width = r.u32();
    const uint32_t height = r.u32();
    const uint32_t rowBytes = r.u32();
    if (type == code::PixmapMarker) {
        r.u32();  // pixel size
        r.enumeration(kPixelTypeWords);
    }
    r.enumeration(kEndianWords);
    if (type == code::PixmapMarker)
        r.enumeration(kEndianWords);
    // Computed in 64 bits: 16384 rows of 0xFFFFFFFF bytes cannot overflow, and fits then rejects
    // sizes the object cannot hold.
    const uint64_t bytes = uint64_t(height) * rowBytes;
    if (width > kMaxPictureSide || height > kMaxPictureSide || !r.fits(bytes, 1, 1)) {
        r.fail();
        return;
    }
    // The picture is read into a local buffer and dropped when the function returns; only the
    // reader's position matters.
    std::vector<uint8_t> picture(static_cast<size_t>(bytes));
    r.raw(picture.data(), picture.size());
    r.skipPadding();
}

std::unique_ptr<Payload> decodePointList(FieldReader& r, uint32_t type)
{
    PointList p;
    switch (type) {
    case code::Point:
        // A Point with no fields stays at the origin, since readOptional reads nothing at the
        // object's end.
        p.xyz.assign(3, 0.0f);
        readOptional(r, p.xyz.data(), 3);
        break;
    case code::Line: readFloats(r, 2, 3, p.xyz); break;
    case code::Triangle: readFloats(r, 3, 3, p.xyz); break;
    case code::Marker:
    case code::PixmapMarker: readMarker(r, type, p.xyz); break;
    // The point count is a field of its own, read before the points it counts.
    default: readFloats(r, r.u32(), 3, p.xyz); break;  // PolyLine, Polygon
    }
    return make(std::move(p));
}

std::unique_ptr<Payload> decodeGeneralPolygon(FieldReader& r)
{
    GeneralPolygonData g;
    const uint32_t contours = r.u32();
    // Each contour needs at least its four-byte count, so a contour count larger than the
    // remaining data is rejected before the loop.
    if (!r.fits(contours, 4, 1))
        r.fail();
    for (uint32_t i = 0; i < contours && r.ok(); ++i) {
        const uint32_t n = r.u32();
        g.contourSizes.push_back(n);
        // Keeps the gathered points of all contours within kMaxElements, not just each contour's
        // own count.
        if (g.xyz.size() / 3 + n > kMaxElements)
            r.fail();
        readFloats(r, n, 3, g.xyz);
    }
    return make(std::move(g));
}

std::unique_ptr<Payload> decodeMesh(FieldReader& r)
{
    MeshData m;
    readFloats(r, r.u32(), 3, m.xyz);
    const uint32_t faces = r.u32();
    const uint32_t holes = r.u32();
    // Faces and holes are one sequence of records; the sum is taken in 64 bits so two large counts
    // cannot wrap.
    const uint64_t records = uint64_t(faces) + holes;
    if (!r.fits(records, 4, 1))
        r.fail();
    bool haveFace = false;
    for (uint64_t i = 0; i < records && r.ok(); ++i) {
        const int32_t n = r.i32();
        // A negative count marks a hole; widening to 64 bits before negating lets INT32_MIN give
        // 2147483648 without overflow.
        const uint32_t count = n < 0 ? uint32_t(-int64_t(n)) : uint32_t(n);
        const uint32_t first = uint32_t(m.indices.size());
        if (m.indices.size() + uint64_t(count) > kMaxElements)
            r.fail();
        readUints(r, count, 4, m.indices);
        if (n >= 0) {
            haveFace = true;
            // Faces are numbered in order and holes attach to the latest face: records 4, -3, 5
            // give contours (face 0, first 0, count 4), (0, 4, 3), (1, 7, 5).
            m.contours.push_back({m.numFaces++, first, count});
        } else if (haveFace) {
            m.contours.push_back({m.numFaces - 1, first, count});
        }
        // A hole before any face belongs to nothing and is dropped.
    }
    return make(std::move(m));
}

std::unique_ptr<Payload> decodeTriMesh(FieldReader& r)
{
    TriMeshData m;
    // The three element counts alternate with the attribute type counts in the file's field order.
    m.numTriangles = r.u32();
    m.attributeTypes[0] = r.u32();
    m.numEdges = r.u32();
    m.attributeTypes[1] = r.u32();
    m.numPoints = r.u32();
    m.attributeTypes[2] = r.u32();
    for (uint32_t n : m.attributeTypes)
        if (n > kMaxAttributeTypes)
            r.fail();
    // Point indices are sized by the point count and triangle indices by the triangle count, so a
    // mesh with 200 points and 70000 triangles uses 1 and 4 bytes.
    const unsigned pw = indexWidth(m.numPoints);
    const unsigned tw = indexWidth(m.numTriangles);
    // A TriMesh without its triangles is not returned at all.
    if (!r.ok() || !readUints(r, uint64_t(m.numTriangles) * 3, pw, m.triangles))
        return nullptr;
    // Edges only matter for drawing edges one by one; read past them.
    if (m.numEdges > kMaxElements || !r.fits(m.numEdges, 2 * (pw + tw), 4)) {
        r.fail();
        return nullptr;
    }
    std::array<uint32_t, 4> edge;
    // Each edge holds two point indices then two triangle indices, 2 * (pw + tw) bytes; they are
    // read into a scratch array and discarded.
    for (uint32_t i = 0; i < m.numEdges && r.ok(); ++i) {
        r.uints(edge.data(), 2, pw);
        r.uints(edge.data() + 2, 2, tw);
    }
    // Points come after the edges; the bounding box that may follow is read only to move past it.
    readArray(r, m.numPoints, 3, m.points);
    if (!r.atEnd()) {
        // The stored bounding box is not trusted (it may not fit the points).
        float box[6];
        r.floats(box, 6);
        r.boolean();
    }
    return make(std::move(m));
}

// Floats per element for an attribute type; 0 means no values are read for it.
unsigned attributeWidth(int32_t type)
{
    switch (type) {
    case 1: case 2: return 2;                  // surface and shading UV
    case 3: case 5: case 6: case 8: case 12: return 3;  // normal, colours
    case 4: case 7: case 10: case 13: return 1;          // one number
    case 9: return 6;                          // surface tangents
    default: return 0;                         // surface shaders, custom types
    }
}

std::unique_ptr<Payload> decodeAttributeArray(FieldReader& r, const TriMeshData* mesh)
{
    AttributeArrayData a;
    a.attributeType = r.i32();
    r.u32();  // reserved
    a.position = r.u32();
    a.slot = r.u32();
    r.u32();  // use-array flag: the object's size says whether there is one
    // Position must be 0 to 2 and the type 1 to 13 or negative; a negative type passes and gets
    // width 0, so only its optional used mask is read.
    if (!mesh || a.position > 2 || a.attributeType > 13 || a.attributeType == 0) {
        r.fail();
        return nullptr;
    }
    // Element count comes from the enclosing mesh: triangles, edges or points by position, e.g.
    // position 2 on a mesh of 50 points gives 50.
    a.elementCount = a.position == 0 ? mesh->numTriangles : a.position == 1 ? mesh->numEdges : mesh->numPoints;
    a.width = attributeWidth(a.attributeType);
    // Type 10 is stored as four-byte integers; they are read as uints and then converted into the
    // float array.
    if (a.attributeType == 10) {  // highlight switches are integers
        std::vector<uint32_t> states;
        readUints(r, a.elementCount, 4, states);
        a.values.values.assign(states.begin(), states.end());
    } else if (a.width > 0) {
        readArray(r, a.elementCount, a.width, a.values);
    }
    // The used mask, one byte per element, is optional: it is read only when fields remain and
    // elementCount bytes still fit.
    if (r.ok() && !r.atEnd() && r.fits(a.elementCount, 1, 1)) {
        std::vector<uint32_t> used;
        readUints(r, a.elementCount, 1, used);
        a.used.assign(used.begin(), used.end());
    }
    return make(std::move(a));
}

std::unique_ptr<Payload> decodePolyhedron(FieldReader& r)
{
    PolyhedronData p;
    const uint32_t vertices = r.u32();
    const uint32_t edges = r.u32();
    const uint32_t triangles = r.u32();
    // Vertices come first, then edge records of four uints that are read and thrown away.
    readFloats(r, vertices, 3, p.xyz);
    std::vector<uint32_t> skipped;
    if (!readUints(r, uint64_t(edges) * 4, 4, skipped))
        return nullptr;
    std::vector<uint32_t> records;
    if (!readUints(r, uint64_t(triangles) * 4, 4, records))
        return nullptr;
    p.triangles.reserve(size_t(triangles) * 3);
    // Each triangle record has four uints; only the first three go into the triangles, so records
    // (a, b, c, d) give a, b, c.
    for (size_t i = 0; i < records.size(); i += 4)
        p.triangles.insert(p.triangles.end(), records.begin() + long(i), records.begin() + long(i) + 3);
    return make(std::move(p));
}

std::unique_ptr<Payload> decodeShape(FieldReader& r, uint32_t type)
{
    ShapeParams s;
    if (type == code::Box) {
        // A Box starts from its own axes and always reads an orientation; Ellipse and Disk start
        // from flat axes and have no orientation field, so their fields begin at the major radius.
        const ShapeParams box{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0, 0, 0}};
        s = box;
        readOptional(r, s.orientation, 3);
    } else if (type == code::Ellipse || type == code::Disk) {
        const ShapeParams flat{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}};
        s = flat;
    } else {
        readOptional(r, s.orientation, 3);
    }
    readOptional(r, s.majorRadius, 3);
    readOptional(r, s.minorRadius, 3);
    readOptional(r, s.origin, 3);
    // A Box has no parameter range, so it stops after its origin.
    if (type == code::Box)
        return make(s);
    // Only a Torus has a ratio, and an Ellipse has no v range; every trailing field may be missing
    // and keeps its default.
    if (type == code::Torus)
        readOptional(r, &s.ratio, 1);
    readOptional(r, &s.uMin, 1);
    readOptional(r, &s.uMax, 1);
    if (type != code::Ellipse) {
        readOptional(r, &s.vMin, 1);
        readOptional(r, &s.vMax, 1);
    }
    return make(s);
}

// Order must be 2 to 16 and no greater than the point count: order 4 with 3 points fails.
bool validOrder(uint32_t order, uint32_t points) { return order >= 2 && order <= 16 && points >= order; }

std::unique_ptr<Payload> decodeNurbCurve(FieldReader& r)
{
    NurbCurveData c;
    c.order = r.u32();
    const uint32_t points = r.u32();
    if (!validOrder(c.order, points))
        r.fail();
    if (readFloats(r, points, 4, c.points))
        readFloats(r, uint64_t(points) + c.order, 1, c.knots);
    return make(std::move(c));
}

std::unique_ptr<Payload> decodeNurbPatch(FieldReader& r)
{
    NurbPatchData p;
    p.uOrder = r.u32();
    p.vOrder = r.u32();
    p.rows = r.u32();
    p.columns = r.u32();
    // The u order is checked against the column count and the v order against the row count.
    if (!validOrder(p.uOrder, p.columns) || !validOrder(p.vOrder, p.rows))
        r.fail();
    // Points are rows * columns of four floats; u knots number columns + uOrder and v knots rows +
    // vOrder, each read only if the previous read succeeded.
    if (readFloats(r, uint64_t(p.rows) * p.columns, 4, p.points) &&
        readFloats(r, uint64_t(p.columns) + p.uOrder, 1, p.uKnots))
        readFloats(r, uint64_t(p.rows) + p.vOrder, 1, p.vKnots);
    return make(std::move(p));
}

std::unique_ptr<Payload> decodeCorners(FieldReader& r)
{
    MeshCornersData c;
    const uint32_t corners = r.u32();
    // Each corner needs at least its vertex and face count, so an impossible corner count fails
    // before the loop.
    if (!r.fits(corners, 8, 2))
        r.fail();
    for (uint32_t i = 0; i < corners && r.ok(); ++i) {
        const uint32_t vertex = r.u32();
        const uint32_t faces = r.u32();
        const uint32_t first = uint32_t(c.faces.size());
        if (c.faces.size() + uint64_t(faces) > kMaxElements)
            r.fail();
        readUints(r, faces, 4, c.faces);
        // Corners index into one shared face list: a corner with 3 faces after one with 2 gets
        // firstFace 2.
        c.corners.push_back({vertex, first, faces});
    }
    return make(std::move(c));
}

std::unique_ptr<Payload> decodeSetList(FieldReader& r)
{
    SetListData l;
    l.numElements = r.u32();
    const uint32_t packing = r.enumeration(kPackingWords);
    // Only Include (0) and Exclude (1) are valid; any other value marks damage.
    if (packing > 1)
        r.fail();
    l.exclude = packing == 1;
    // The index count comes first, then that many four-byte indices.
    readUints(r, r.u32(), 4, l.indices);
    return make(std::move(l));
}

std::unique_ptr<Payload> decodeAttribute(FieldReader& r, uint32_t type)
{
    AttributeValue a;
    if (type == code::HighlightState)
        a.v[0] = r.boolean() ? 1.0f : 0.0f;
    else
        r.floats(a.v, type == code::SpecularControl ? 1 : type == code::SurfaceUV || type == code::ShadingUV ? 2 : 3);
    return make(a);
}

std::unique_ptr<Payload> decodeSetting(FieldReader& r, uint32_t type)
{
    Setting s;
    switch (type) {
    case code::DisplayGroupState: s.value = r.flags(kGroupStateWords); break;
    case code::Caps: s.value = r.flags(kCapsWords); break;
    case code::BackfacingStyle: s.value = r.enumeration(kBackfacingWords); break;
    case code::FillStyle: s.value = r.enumeration(kFillWords); break;
    case code::InterpolationStyle: s.value = r.enumeration(kInterpolationWords); break;
    case code::OrientationStyle: s.value = r.enumeration(kOrientationWords); break;
    case code::SubdivisionStyle:
        s.value = r.enumeration(kSubdivisionWords);
        // Constant subdivision (0) reads two integer counts kept as floats; the world- and
        // screen-space styles read one length.
        if (s.value == 0) {
            s.amounts[0] = float(r.u32());
            s.amounts[1] = float(r.u32());
        } else {
            s.amounts[0] = r.f32();
        }
        break;
    case code::Shader:
        // A Shader's boundary words are optional; when absent both stay 0, the value of Wrap.
        if (!r.atEnd()) {
            s.value = r.enumeration(kBoundaryWords);
            s.second = r.enumeration(kBoundaryWords);
        }
        break;
    }
    return make(s);
}

Vector3D vec(const float* f) { return {f[0], f[1], f[2]}; }

// About the coordinate axis 0 (x), 1 (y) or 2 (z).
Matrix4 rotationAboutAxis(uint32_t axis, double radians)
{
    // Any axis other than 0 or 1 gives z; callers fail the object for values above 2 after reading
    // its fields.
    return Matrix4::rotation(axis == 0 ? Vector3D{1, 0, 0} : axis == 1 ? Vector3D{0, 1, 0} : Vector3D{0, 0, 1}, radians);
}

std::unique_ptr<Payload> decodeTransform(FieldReader& r, uint32_t type)
{
    float f[16] = {};
    switch (type) {
    case code::Translate: r.floats(f, 3); return make(Matrix4::translation(vec(f)));
    case code::Scale: r.floats(f, 3); return make(Matrix4::scaling(vec(f)));
    case code::Rotate: {
        const uint32_t axis = r.enumeration(kAxisWords);
        const float angle = r.f32();
        if (axis > 2)
            r.fail();
        return make(rotationAboutAxis(axis, angle));
    }
    case code::RotateAboutPoint: {
        const uint32_t axis = r.enumeration(kAxisWords);
        const float angle = r.f32();
        r.floats(f, 3);
        if (axis > 2)
            r.fail();
        // Translating to the point, rotating and translating back rotates about that point rather
        // than the origin.
        return make(Matrix4::translation(vec(f)) *
                    (rotationAboutAxis(axis, angle) * Matrix4::translation(vec(f) * -1.0)));
    }
    case code::RotateAboutAxis: {
        r.floats(f, 6);
        const float angle = r.f32();
        Vector3D axis = vec(f + 3);
        const double length = axis.length();
        // A zero or NaN axis length fails the test (NaN compares false), and the default Matrix4
        // is returned instead of dividing by it.
        if (!(length > 0))
            return make(Matrix4{});
        return make(Matrix4::translation(vec(f)) *
                    (Matrix4::rotation(axis * (1.0 / length), angle) * Matrix4::translation(vec(f) * -1.0)));
    }
    case code::Quaternion: r.floats(f, 4); return make(Matrix4::rotation(Quaternion{f[0], f[1], f[2], f[3]}));
    case code::Matrix: {
        r.floats(f, 16);
        Matrix4 m;
        // The sixteen floats are copied into the matrix storage in file order.
        std::copy(f, f + 16, m.m.begin());
        return make(m);
    }
    case code::ShaderUVTransform: {
        r.floats(f, 9);
        Matrix4 m;
        // The nine floats fill the upper-left 3 x 3 block column by column: f[1] goes to row 1,
        // column 0.
        for (int column = 0; column < 3; ++column)
            for (int row = 0; row < 3; ++row)
                m(row, column) = f[column * 3 + row];
        return make(m);
    }
    // Reset and any other type routed here give the default Matrix4.
    default: return make(Matrix4{});  // Reset
    }
}

std::unique_ptr<Payload> decodePixmap(FieldReader& r, uint32_t type)
{
    PixmapData p;
    tess::PixmapDesc& d = p.desc;
    // The two texture types store the same description fields in different orders.
    if (type == code::PixmapTexture) {
        d.width = r.u32();
        d.height = r.u32();
        d.rowBytes = r.u32();
        d.pixelSize = r.u32();
        d.pixelType = r.enumeration(kPixelTypeWords);
        d.bitOrder = r.enumeration(kEndianWords);
        d.byteOrder = r.enumeration(kEndianWords);
    } else {
        r.boolean();  // mipmapping: only the first level is used
        d.pixelType = r.enumeration(kPixelTypeWords);
        d.bitOrder = r.enumeration(kEndianWords);
        d.byteOrder = r.enumeration(kEndianWords);
        d.width = r.u32();
        d.height = r.u32();
        d.rowBytes = r.u32();
        r.u32();  // offset of the level in the image data
    }
    // Computed in 64 bits, then bounded by kMaxPictureSide and by what the object holds before the
    // image is read.
    const uint64_t bytes = uint64_t(d.height) * d.rowBytes;
    if (d.width > kMaxPictureSide || d.height > kMaxPictureSide || !r.fits(bytes, 1, 1)) {
        r.fail();
        return nullptr;
    }
    // rawArray fills the image with exactly height * rowBytes bytes, then padding after them is
    // skipped.
    r.rawArray(size_t(bytes), p.image);
    r.skipPadding();
    return make(std::move(p));
}

}  // namespace

// Lists the same type codes that decodeFields handles; a type added to one switch must be added to
// the other.
bool hasFields(uint32_t type)
{
    switch (type) {
    case code::Point: case code::Line: case code::PolyLine: case code::Triangle: case code::Polygon:
    case code::Marker: case code::PixmapMarker: case code::GeneralPolygon: case code::TriGrid: case code::Mesh:
    case code::TriMesh: case code::AttributeArray: case code::Polyhedron: case code::Box: case code::Ellipse:
    case code::Disk: case code::Ellipsoid: case code::Cylinder: case code::Cone: case code::Torus:
    case code::NurbCurve: case code::NurbPatch: case code::MeshCorners: case code::VertexAttributeSetList:
    case code::FaceAttributeSetList: case code::GeometryAttributeSetList: case code::DiffuseColor:
    case code::SpecularColor: case code::SpecularControl: case code::TransparencyColor: case code::Normal:
    case code::SurfaceUV: case code::ShadingUV: case code::HighlightState: case code::DisplayGroupState:
    case code::Caps: case code::BackfacingStyle: case code::FillStyle: case code::InterpolationStyle:
    case code::OrientationStyle: case code::SubdivisionStyle: case code::Shader: case code::Translate:
    case code::Scale: case code::Rotate: case code::RotateAboutPoint: case code::RotateAboutAxis:
    case code::Quaternion: case code::Matrix: case code::ShaderUVTransform: case code::Reset:
    case code::PixmapTexture: case code::MipmapTexture: case code::Reference:
        return true;
    default:
        return false;
    }
}

// Types with many forms share one decoder that switches on the type again.
std::unique_ptr<Payload> decodeFields(uint32_t type, FieldReader& r, const TriMeshData* triMesh)
{
    switch (type) {
    case code::Point: case code::Line: case code::PolyLine: case code::Triangle: case code::Polygon:
    case code::Marker: case code::PixmapMarker:
        return decodePointList(r, type);
    case code::GeneralPolygon: return decodeGeneralPolygon(r);
    case code::TriGrid: {
        TriGridData g;
        g.rows = r.u32();
        g.columns = r.u32();
        // Rows times columns is taken in 64 bits before readFloats checks it against kMaxElements.
        readFloats(r, uint64_t(g.rows) * g.columns, 3, g.xyz);
        return make(std::move(g));
    }
    case code::Mesh: return decodeMesh(r);
    case code::TriMesh: return decodeTriMesh(r);
    case code::AttributeArray: return decodeAttributeArray(r, triMesh);
    case code::Polyhedron: return decodePolyhedron(r);
    case code::Box: case code::Ellipse: case code::Disk: case code::Ellipsoid: case code::Cylinder:
    case code::Cone: case code::Torus:
        return decodeShape(r, type);
    case code::NurbCurve: return decodeNurbCurve(r);
    case code::NurbPatch: return decodeNurbPatch(r);
    case code::MeshCorners: return decodeCorners(r);
    case code::VertexAttributeSetList: case code::FaceAttributeSetList: case code::GeometryAttributeSetList:
        return decodeSetList(r);
    case code::DiffuseColor: case code::SpecularColor: case code::SpecularControl: case code::TransparencyColor:
    case code::Normal: case code::SurfaceUV: case code::ShadingUV: case code::HighlightState:
        return decodeAttribute(r, type);
    case code::DisplayGroupState: case code::Caps: case code::BackfacingStyle: case code::FillStyle:
    case code::InterpolationStyle: case code::OrientationStyle: case code::SubdivisionStyle: case code::Shader:
        return decodeSetting(r, type);
    case code::Translate: case code::Scale: case code::Rotate: case code::RotateAboutPoint:
    case code::RotateAboutAxis: case code::Quaternion: case code::Matrix: case code::ShaderUVTransform:
    case code::Reset:
        return decodeTransform(r, type);
    case code::PixmapTexture: case code::MipmapTexture: return decodePixmap(r, type);
    // The reference keeps only its id here; the target is left null.
    case code::Reference: return make(ReferenceData{r.u32(), nullptr});
    // Types outside the list get no payload, matching hasFields returning false.
    default: return nullptr;
    }
}

}  // namespace tmf
