#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The object types of the format: four-character codes, their text names and
// what kind of thing each one is.
namespace tmf {

constexpr uint32_t fourCC(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) << 24 | uint32_t(uint8_t(s[1])) << 16 | uint32_t(uint8_t(s[2])) << 8 |
           uint32_t(uint8_t(s[3]));
}

namespace code {
// File structure
constexpr uint32_t Metafile = fourCC("3DMF"), Container = fourCC("cntr"), BeginGroup = fourCC("bgng"),
                   EndGroup = fourCC("endg"), Reference = fourCC("rfrn"), Toc = fourCC("toc "),
                   Type = fourCC("type");
// Geometry
constexpr uint32_t Point = fourCC("pnt "), Line = fourCC("line"), PolyLine = fourCC("plyl"),
                   Triangle = fourCC("trng"), Polygon = fourCC("plyg"), GeneralPolygon = fourCC("gpgn"),
                   Box = fourCC("box "), TriGrid = fourCC("trig"), Mesh = fourCC("mesh"), TriMesh = fourCC("tmsh"),
                   Polyhedron = fourCC("plhd"), Ellipse = fourCC("elps"), Disk = fourCC("disk"),
                   Ellipsoid = fourCC("elpd"), Cylinder = fourCC("cyln"), Cone = fourCC("cone"),
                   Torus = fourCC("tors"), NurbCurve = fourCC("nrbc"), NurbPatch = fourCC("nrbp"),
                   Marker = fourCC("mrkr"), PixmapMarker = fourCC("mrkp");
// Parts of geometry
constexpr uint32_t AttributeArray = fourCC("atar"), MeshCorners = fourCC("crnr"), Caps = fourCC("caps");
// Attributes and their sets
constexpr uint32_t DiffuseColor = fourCC("kdif"), SpecularColor = fourCC("kspc"),
                   SpecularControl = fourCC("cspc"), TransparencyColor = fourCC("kxpr"), Normal = fourCC("nrml"),
                   SurfaceUV = fourCC("sruv"), ShadingUV = fourCC("shuv"), HighlightState = fourCC("hlst"),
                   AttributeSet = fourCC("attr"), VertexAttributeSetList = fourCC("vasl"),
                   FaceAttributeSetList = fourCC("fasl"), GeometryAttributeSetList = fourCC("gasl"),
                   TopCapAttributeSet = fourCC("tcas"), BottomCapAttributeSet = fourCC("bcas"),
                   FaceCapAttributeSet = fourCC("fcas"), InteriorCapAttributeSet = fourCC("icas");
// Groups
constexpr uint32_t Group = fourCC("grup"), DisplayGroup = fourCC("dspg"), OrderedDisplayGroup = fourCC("ordg"),
                   IOProxyDisplayGroup = fourCC("iopx"), LightGroup = fourCC("lghg"), InfoGroup = fourCC("info"),
                   DisplayGroupState = fourCC("dgst"), Push = fourCC("push"), Pop = fourCC("pop ");
// Transforms
constexpr uint32_t Translate = fourCC("trns"), Scale = fourCC("scal"), Matrix = fourCC("mtrx"),
                   Rotate = fourCC("rott"), RotateAboutPoint = fourCC("rtap"), RotateAboutAxis = fourCC("rtaa"),
                   Quaternion = fourCC("qtrn"), Reset = fourCC("rset"), ShaderUVTransform = fourCC("sduv");
// Styles
constexpr uint32_t BackfacingStyle = fourCC("bckf"), FillStyle = fourCC("fist"),
                   InterpolationStyle = fourCC("intp"), OrientationStyle = fourCC("ofdr"),
                   SubdivisionStyle = fourCC("sbdv"), HighlightStyle = fourCC("high");
// Shaders and textures
constexpr uint32_t LambertIllumination = fourCC("lmil"), PhongIllumination = fourCC("phil"),
                   NullIllumination = fourCC("nuil"), NondirectionalIllumination = fourCC("ndil"),
                   TextureShader = fourCC("txsu"), Shader = fourCC("shdr"), PixmapTexture = fourCC("txpm"),
                   MipmapTexture = fourCC("txmm");
}  // namespace code

// What a type of object does in a scene; also the order in which an ordered
// display group processes its members.
enum class Category : uint8_t {
    Transform,
    Style,
    AttributeSet,
    Shader,
    Geometry,
    Group,
    Other,   // read for its data: parts of other objects, attributes, structure
    Ignored  // known, but nothing a viewer draws (cameras, lights, names...): skipped quietly
};

struct TypeInfo {
    uint32_t code;
    std::string_view name;
    Category category;
};

// The type with this code, or null when the code is unknown.
const TypeInfo* typeByCode(uint32_t code);
// The code of the type with this text name (case-insensitive), 0 when unknown.
uint32_t codeForName(std::string_view name);
// The text name of a code, or the code's four characters when unknown.
std::string_view nameOfCode(uint32_t code, char (&buffer)[5]);

bool equalsIgnoringCase(std::string_view a, std::string_view b);
std::string toLower(std::string_view s);

}  // namespace tmf
