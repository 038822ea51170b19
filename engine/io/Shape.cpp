/*
 * Turns per-element attribute sets into the flat arrays of ElementValues: one gather per
 * attribute, with the two kinds of UV folded into one first and shaders kept as node pointers.
 */
#include "Shape.h"

namespace tmf {

namespace {
// Fills `values` and `has` from the elements that give the attribute.
template <size_t N, class Get>
void gather(const std::vector<Attributes>& elements, Attributes::Bit bit, Get get, FloatArray& array,
            std::vector<uint8_t>& has)
{
    size_t given = 0;
    for (const Attributes& a : elements)
        given += a.given(bit) ? 1 : 0;
    // When no element gives it, the array stays empty. Otherwise values get N floats per element,
    // zero where missing, and has is made only when some element lacks one: normals on 3 of 4
    // elements give 12 floats and has {1, 1, 0, 1} when the third lacks one.
    if (given == 0)
        return;
    std::vector<float>& values = array.values;
    values.assign(elements.size() * N, 0.0f);
    if (given < elements.size())
        has.assign(elements.size(), 0);
    for (size_t i = 0; i < elements.size(); ++i) {
        if (!elements[i].given(bit))
            continue;
        const float* v = get(elements[i]);
        std::copy(v, v + N, &values[i * N]);
        if (!has.empty())
            has[i] = 1;
    }
}
}  // namespace

void ElementValues::setFrom(const std::vector<Attributes>& e)
{
    gather<3>(e, Attributes::Normal, [](const Attributes& a) { return a.normal; }, normals, hasNormal);
    gather<3>(e, Attributes::Diffuse, [](const Attributes& a) { return a.diffuse; }, colors, hasColor);
    gather<3>(e, Attributes::Transparency, [](const Attributes& a) { return a.transparency; }, opacities, hasOpacity);
    // Texture coordinates: shading UV where given, else surface UV.
    std::vector<Attributes> uv;
    bool anyUV = false;
    for (const Attributes& a : e)
        anyUV = anyUV || a.uv();
    if (anyUV) {
        uv.resize(e.size());
        for (size_t i = 0; i < e.size(); ++i)
            if (const float* t = e[i].uv()) {
                std::copy(t, t + 2, uv[i].surfaceUV);
                uv[i].has = Attributes::SurfaceUV;
            }
        gather<2>(uv, Attributes::SurfaceUV, [](const Attributes& a) { return a.surfaceUV; }, uvs, hasUV);
    }
    bool anyShader = false;
    for (const Attributes& a : e)
        anyShader = anyShader || a.given(Attributes::Shader);
    if (anyShader) {
        // One pointer per element, null where none is given; left empty when no element gives one.
        shaders.assign(e.size(), nullptr);
        for (size_t i = 0; i < e.size(); ++i)
            shaders[i] = e[i].given(Attributes::Shader) ? e[i].shader : nullptr;
    }
}

}  // namespace tmf
