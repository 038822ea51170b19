/*
 * Maps the format's four-character type codes to text names and categories, with one table as the
 * source for every lookup. Lookup by code and by name each build a hash map from that table on
 * their first call, held for the rest of the program. Lookup by name folds ASCII case, so
 * "trimesh" and "TriMesh" find the same code. Naming a code falls back to its own four characters,
 * with unprintable bytes shown as '?', when the table lacks it.
 */
#include "ObjectCodes.h"

#include <algorithm>
#include <array>
#include <string>
#include <unordered_map>

namespace tmf {

namespace {
using C = Category;

// Every type the reader knows. A code may have several text names.
constexpr TypeInfo kTypes[] = {
    {code::Metafile, "3DMetafile", C::Other},
    {code::Container, "Container", C::Other},
    {code::BeginGroup, "BeginGroup", C::Other},
    {code::EndGroup, "EndGroup", C::Other},
    {code::Reference, "Reference", C::Other},
    {code::Toc, "TableOfContents", C::Other},
    {code::Type, "Type", C::Other},

    {code::Point, "Point", C::Geometry},
    {code::Line, "Line", C::Geometry},
    {code::PolyLine, "PolyLine", C::Geometry},
    {code::Triangle, "Triangle", C::Geometry},
    {code::Polygon, "Polygon", C::Geometry},
    {code::GeneralPolygon, "GeneralPolygon", C::Geometry},
    {code::Box, "Box", C::Geometry},
    {code::TriGrid, "TriGrid", C::Geometry},
    {code::Mesh, "Mesh", C::Geometry},
    {code::TriMesh, "TriMesh", C::Geometry},
    {code::Polyhedron, "Polyhedron", C::Geometry},
    {code::Ellipse, "Ellipse", C::Geometry},
    {code::Disk, "Disk", C::Geometry},
    {code::Ellipsoid, "Ellipsoid", C::Geometry},
    {code::Cylinder, "Cylinder", C::Geometry},
    {code::Cone, "Cone", C::Geometry},
    {code::Torus, "Torus", C::Geometry},
    {code::NurbCurve, "NURBCurve", C::Geometry},
    {code::NurbPatch, "NURBPatch", C::Geometry},
    {code::Marker, "Marker", C::Geometry},
    {code::PixmapMarker, "PixmapMarker", C::Geometry},

    {code::AttributeArray, "AttributeArray", C::Other},
    {code::MeshCorners, "MeshCorners", C::Other},
    {code::Caps, "Caps", C::Other},
    {code::DiffuseColor, "DiffuseColor", C::Other},
    {code::SpecularColor, "SpecularColor", C::Other},
    {code::SpecularControl, "SpecularControl", C::Other},
    {code::TransparencyColor, "TransparencyColor", C::Other},
    {code::Normal, "Normal", C::Other},
    {code::SurfaceUV, "SurfaceUV", C::Other},
    {code::ShadingUV, "ShadingUV", C::Other},
    {code::HighlightState, "HighlightState", C::Other},
    {code::AttributeSet, "AttributeSet", C::AttributeSet},
    {code::VertexAttributeSetList, "VertexAttributeSetList", C::Other},
    {code::FaceAttributeSetList, "FaceAttributeSetList", C::Other},
    {code::GeometryAttributeSetList, "GeometryAttributeSetList", C::Other},
    {code::TopCapAttributeSet, "TopCapAttributeSet", C::Other},
    {code::BottomCapAttributeSet, "BottomCapAttributeSet", C::Other},
    {code::FaceCapAttributeSet, "FaceCapAttributeSet", C::Other},
    {code::InteriorCapAttributeSet, "InteriorCapAttributeSet", C::Other},

    {code::Group, "Group", C::Group},
    {code::DisplayGroup, "DisplayGroup", C::Group},
    {code::OrderedDisplayGroup, "OrderedDisplayGroup", C::Group},
    {code::IOProxyDisplayGroup, "IOProxyDisplayGroup", C::Group},
    {code::LightGroup, "LightGroup", C::Group},
    {code::InfoGroup, "InfoGroup", C::Group},
    {code::DisplayGroupState, "DisplayGroupState", C::Other},
    {code::Push, "Push", C::Style},
    {code::Pop, "Pop", C::Style},

    {code::Translate, "Translate", C::Transform},
    {code::Scale, "Scale", C::Transform},
    {code::Matrix, "Matrix", C::Transform},
    {code::Rotate, "Rotate", C::Transform},
    {code::RotateAboutPoint, "RotateAboutPoint", C::Transform},
    {code::RotateAboutAxis, "RotateAboutAxis", C::Transform},
    {code::Quaternion, "Quaternion", C::Transform},
    {code::Reset, "Reset", C::Transform},
    {code::ShaderUVTransform, "ShaderUVTransform", C::Other},

    {code::BackfacingStyle, "BackfacingStyle", C::Style},
    {code::FillStyle, "FillStyle", C::Style},
    {code::InterpolationStyle, "InterpolationStyle", C::Style},
    {code::OrientationStyle, "OrientationStyle", C::Style},
    {code::SubdivisionStyle, "SubdivisionStyle", C::Style},
    {code::HighlightStyle, "HighlightStyle", C::Style},

    {code::LambertIllumination, "LambertIllumination", C::Shader},
    {code::PhongIllumination, "PhongIllumination", C::Shader},
    {code::NullIllumination, "NULLIllumination", C::Shader},
    {code::NondirectionalIllumination, "NondirectionalIllumination", C::Shader},
    {code::TextureShader, "TextureShader", C::Shader},
    {code::Shader, "Shader", C::Other},
    {code::PixmapTexture, "PixmapTexture", C::Other},
    {code::MipmapTexture, "MipmapTexture", C::Other},

    // Known, and of no use for drawing the geometry.
    {fourCC("txcp"), "CompressedPixmapTexture", C::Ignored},
    {fourCC("strc"), "CString", C::Ignored},
    {fourCC("uncd"), "Unicode", C::Ignored},
    {fourCC("uktx"), "UnknownText", C::Ignored},
    {fourCC("ukbn"), "UnknownBinary", C::Ignored},
    {fourCC("set "), "Set", C::Ignored},
    {fourCC("rfex"), "ExternalReference", C::Ignored},
    {fourCC("gplh"), "GeneralPolygonHint", C::Ignored},
    {fourCC("edge"), "MeshEdges", C::Ignored},
    {fourCC("dgbb"), "DisplayGroupBBox", C::Ignored},
    {fourCC("srtn"), "SurfaceTangent", C::Ignored},
    {fourCC("camb"), "AmbientCoefficient", C::Ignored},
    {fourCC("kemi"), "EmissiveColor", C::Ignored},
    {fourCC("ssat"), "SurfaceShaderAttribute", C::Ignored},
    {fourCC("sdxf"), "ShaderTransform", C::Ignored},
    {fourCC("pkid"), "PickIDStyle", C::Ignored},
    {fourCC("pkpt"), "PickPartsStyle", C::Ignored},
    {fourCC("rcsh"), "ReceiveShadowsStyle", C::Ignored},
    {fourCC("cash"), "CastShadowsStyle", C::Ignored},
    {fourCC("dpra"), "DepthRangeStyle", C::Ignored},
    {fourCC("wrsw"), "WriteSwitchStyle", C::Ignored},
    {fourCC("anti"), "AntiAliasStyle", C::Ignored},
    {fourCC("fogg"), "FogStyle", C::Ignored},
    {fourCC("lnwd"), "LineWidthStyle", C::Ignored},
    {fourCC("vwhn"), "ViewHints", C::Ignored},
    {fourCC("vwhn"), "ViewHint", C::Ignored},
    {fourCC("imdm"), "ImageDimensions", C::Ignored},
    {fourCC("imcc"), "ImageClearColor", C::Ignored},
    {fourCC("ambn"), "AmbientLight", C::Ignored},
    {fourCC("drct"), "DirectionalLight", C::Ignored},
    {fourCC("pntl"), "PointLight", C::Ignored},
    {fourCC("spot"), "SpotLight", C::Ignored},
    {fourCC("lght"), "Light", C::Ignored},
    {fourCC("lida"), "LightData", C::Ignored},
    {fourCC("orth"), "OrthographicCamera", C::Ignored},
    {fourCC("vwpl"), "ViewPlaneCamera", C::Ignored},
    {fourCC("vana"), "ViewAngleAspectCamera", C::Ignored},
    {fourCC("vana"), "ViewAngleCamera", C::Ignored},
    {fourCC("cmpl"), "CameraPlacement", C::Ignored},
    {fourCC("cmrg"), "CameraRange", C::Ignored},
    {fourCC("cmvp"), "CameraViewPort", C::Ignored},
    {fourCC("ctwn"), "InteractiveRenderer", C::Ignored},
    {fourCC("gnrr"), "GenericRenderer", C::Ignored},
    {fourCC("wrfr"), "WireFrame", C::Ignored},
};

}  // namespace

// Folds only ASCII A to Z; other bytes, including those of UTF-8 letters, are kept as they are.
std::string toLower(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    return out;
}

// Uses the same ASCII folding as toLower, without making a copy of either string.
bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

const TypeInfo* typeByCode(uint32_t c)
{
    // A function-local static is built once, even when first called from several threads at once;
    // its pointers refer into kTypes, which lives as long as the program.
    static const std::unordered_map<uint32_t, const TypeInfo*> byCode = [] {
        std::unordered_map<uint32_t, const TypeInfo*> m;
        // Emplace keeps the first entry for a code, so "vwhn" finds "ViewHints" and "vana" finds
        // "ViewAngleAspectCamera", not the later names with the same code.
        for (const TypeInfo& t : kTypes)
            m.emplace(t.code, &t);
        return m;
    }();
    const auto it = byCode.find(c);
    return it == byCode.end() ? nullptr : it->second;
}

uint32_t codeForName(std::string_view name)
{
    static const std::unordered_map<std::string, uint32_t> byName = [] {
        std::unordered_map<std::string, uint32_t> m;
        // Keys are lowercased to match the lowercased lookup; both names of a code that is listed
        // twice become keys, so "viewhint" and "viewhints" both give the same code.
        for (const TypeInfo& t : kTypes)
            m.emplace(toLower(t.name), t.code);
        return m;
    }();
    // A name longer than 40 characters can match no name in the table, so it is turned down before
    // a lowercased copy of it is made.
    if (name.size() > 40)
        return 0;
    const auto it = byName.find(toLower(name));
    // 0 stands for unknown; every code in the table is made of four non-zero characters, so none
    // of them is 0.
    return it == byName.end() ? 0 : it->second;
}

std::string_view nameOfCode(uint32_t c, char (&buffer)[5])
{
    // Known names refer to the literals of the static table, so the view stays valid and the
    // buffer is left untouched.
    if (const TypeInfo* t = typeByCode(c))
        return t->name;
    // The high byte comes first, as in fourCC, so the code of "abcd" gives back 'a', 'b', 'c',
    // 'd'.
    for (int i = 0; i < 4; ++i) {
        const char ch = char(c >> (24 - 8 * i));
        // Bytes from 0x7F up fail one of the two tests whether char is signed or not, and control
        // bytes such as 0x01 fail the first, so each of them becomes '?'.
        buffer[i] = ch >= 0x20 && ch < 0x7F ? ch : '?';
    }
    // The terminator is written for callers that want a C string, but the view is four characters
    // long and points into the caller's buffer, so it is valid only while that buffer is.
    buffer[4] = '\0';
    return std::string_view(buffer, 4);
}

}  // namespace tmf
