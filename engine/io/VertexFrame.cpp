#include "VertexFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <immintrin.h>
#include <limits>

namespace tmf {

namespace {

// Vertices are written a block at a time: their positions and normals are
// gathered into arrays of their x, y and z, worked on four vertices to an SSE
// register (every x86-64 processor has SSE2), and written out.
constexpr size_t kBlock = 64;
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// For each four bits, four bytes of 0 or 1.
constexpr uint32_t kSpread[16] = {0x00000000, 0x00000001, 0x00000100, 0x00000101, 0x00010000, 0x00010001,
                                  0x00010100, 0x00010101, 0x01000000, 0x01000001, 0x01000100, 0x01000101,
                                  0x01010000, 0x01010001, 0x01010100, 0x01010101};

// Whether each lane's float is finite, as a mask of all ones.
__m128 finite(__m128 v)
{
    const __m128i exponent = _mm_set1_epi32(0x7F800000);
    const __m128i bits = _mm_and_si128(_mm_castps_si128(v), exponent);
    return _mm_castsi128_ps(_mm_xor_si128(_mm_cmpeq_epi32(bits, exponent), _mm_set1_epi32(-1)));
}

// Where the mask is set, `yes`; elsewhere `no`.
__m128 select(__m128 mask, __m128 yes, __m128 no) { return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no)); }

// The box of finite positions, a box per lane.
class LaneBox {
public:
    // Takes in the finite ones of four positions; returns the mask of those.
    __m128 include(__m128 x, __m128 y, __m128 z)
    {
        const __m128 ok = _mm_and_ps(finite(x), _mm_and_ps(finite(y), finite(z)));
        const __m128 at[3] = {x, y, z};
        for (int c = 0; c < 3; ++c) {
            lo_[c] = _mm_min_ps(select(ok, at[c], _mm_set1_ps(kInfinity)), lo_[c]);
            hi_[c] = _mm_max_ps(select(ok, at[c], _mm_set1_ps(-kInfinity)), hi_[c]);
        }
        return ok;
    }
    void addTo(model::Box& box) const
    {
        alignas(16) float lo[3][4], hi[3][4];
        for (int c = 0; c < 3; ++c)
            _mm_store_ps(lo[c], lo_[c]), _mm_store_ps(hi[c], hi_[c]);
        for (int j = 0; j < 4; ++j)
            if (lo[0][j] <= hi[0][j]) {
                const float corners[2][3] = {{lo[0][j], lo[1][j], lo[2][j]}, {hi[0][j], hi[1][j], hi[2][j]}};
                box.include(corners[0]);
                box.include(corners[1]);
            }
    }

private:
    __m128 lo_[3] = {_mm_set1_ps(kInfinity), _mm_set1_ps(kInfinity), _mm_set1_ps(kInfinity)};
    __m128 hi_[3] = {_mm_set1_ps(-kInfinity), _mm_set1_ps(-kInfinity), _mm_set1_ps(-kInfinity)};
};

// Writes `n` (at most four) vertices from their lanes of position and normal.
void writeVertices(model::Vertex* out, size_t n, __m128 x, __m128 y, __m128 z, __m128 nx, __m128 ny, __m128 nz)
{
    // Rows of x y z nx per vertex, and the pairs ny nz.
    _MM_TRANSPOSE4_PS(x, y, z, nx);
    const __m128 pairs01 = _mm_unpacklo_ps(ny, nz), pairs23 = _mm_unpackhi_ps(ny, nz);
    alignas(16) float floats[24];
    float* to = n == 4 ? out->position : floats;
    _mm_storeu_ps(to, x);
    _mm_storeu_ps(to + 4, _mm_movelh_ps(pairs01, y));
    _mm_storeu_ps(to + 8, _mm_shuffle_ps(y, pairs01, _MM_SHUFFLE(3, 2, 3, 2)));
    _mm_storeu_ps(to + 12, z);
    _mm_storeu_ps(to + 16, _mm_movelh_ps(pairs23, nx));
    _mm_storeu_ps(to + 20, _mm_shuffle_ps(nx, pairs23, _MM_SHUFFLE(3, 2, 3, 2)));
    if (n < 4)
        std::memcpy(out, floats, n * sizeof(model::Vertex));
}

// The unit normals of four vertices, a vertex to a lane, in place, after the
// transform of normals when there is one (rows: n' = n * normal); a lane
// without direction gets (0, 0, 1). Returns the mask of the lanes with
// direction.
__m128 directions(const float (*normal)[3], __m128& x, __m128& y, __m128& z)
{
    // The same operations in the same order as `VertexFrame::direction`:
    // sqrtps and divps round as sqrtss and divss do, so the bits are the same.
    if (normal) {
        const auto row = [&](int c) {
            return _mm_add_ps(
                _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(normal[0][c])), _mm_mul_ps(y, _mm_set1_ps(normal[1][c]))),
                _mm_mul_ps(z, _mm_set1_ps(normal[2][c])));
        };
        const __m128 tx = row(0), ty = row(1), tz = row(2);
        x = tx, y = ty, z = tz;
    }
    const __m128 square = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, x), _mm_mul_ps(y, y)), _mm_mul_ps(z, z));
    const __m128 unit = _mm_and_ps(_mm_cmpgt_ps(square, _mm_set1_ps(1e-30f)),
                                   _mm_cmplt_ps(square, _mm_set1_ps(1e30f)));  // false for NaN
    const __m128 scale = _mm_div_ps(_mm_set1_ps(1.0f), _mm_sqrt_ps(square));
    x = select(unit, _mm_mul_ps(x, scale), _mm_setzero_ps());
    y = select(unit, _mm_mul_ps(y, scale), _mm_setzero_ps());
    z = select(unit, _mm_mul_ps(z, scale), _mm_set1_ps(1.0f));
    return unit;
}

}  // namespace

// x, y and z of a block of vertices; lanes past the block's end hold what
// no vertex has: a position that is not finite, a normal of no length.
struct VertexFrame::Lanes {
    alignas(16) float x[kBlock], y[kBlock], z[kBlock];
};

VertexFrame::VertexFrame(const Matrix4& matrix) : m_(matrix), identity_(matrix.isIdentity())
{
    for (int i = 0; i < 3; ++i) {
        const Vector3D axis{i == 0 ? 1.0 : 0.0, i == 1 ? 1.0 : 0.0, i == 2 ? 1.0 : 0.0};
        const Vector3D row = m_.transformNormal(axis);
        normal_[i][0] = float(row.X), normal_[i][1] = float(row.Y), normal_[i][2] = float(row.Z);
    }
}

bool VertexFrame::direction(const Float3& n, float* out) const
{
    float x = n.x, y = n.y, z = n.z;
    if (!identity_) {
        const float tx = x * normal_[0][0] + y * normal_[1][0] + z * normal_[2][0];
        const float ty = x * normal_[0][1] + y * normal_[1][1] + z * normal_[2][1];
        const float tz = x * normal_[0][2] + y * normal_[1][2] + z * normal_[2][2];
        x = tx, y = ty, z = tz;
    }
    const float square = x * x + y * y + z * z;
    if (!(square > 1e-30f) || !(square < 1e30f))  // also false for NaN
        return false;
    const float scale = 1.0f / std::sqrt(square);
    out[0] = x * scale;
    out[1] = y * scale;
    out[2] = z * scale;
    return true;
}

void VertexFrame::positionBlock(const FloatArray& positions, size_t first, size_t n, Lanes& p) const
{
    positions.triples(first, n, p.x, p.y, p.z);
    if (!identity_)
        for (size_t k = 0; k < n; ++k) {
            const Vector3D q = m_.transformPoint({p.x[k], p.y[k], p.z[k]});
            p.x[k] = float(q.X), p.y[k] = float(q.Y), p.z[k] = float(q.Z);
        }
    std::fill(p.x + n, p.x + kBlock, std::numeric_limits<float>::quiet_NaN());
    std::fill(p.y + n, p.y + kBlock, 0.0f);
    std::fill(p.z + n, p.z + kBlock, 0.0f);
}

void VertexFrame::normalBlock(const ValueAccess& normals, size_t first, size_t n, Lanes& d) const
{
    if (normals.hasAll(first, n)) {
        normals.triples(first, n, d.x, d.y, d.z);
    } else {
        for (size_t k = 0; k < n; ++k) {
            const Float3 v = normals.has(first + k) ? normals.triple(first + k) : Float3{};
            d.x[k] = v.x, d.y[k] = v.y, d.z[k] = v.z;
        }
    }
    std::fill(d.x + n, d.x + kBlock, 0.0f);
    std::fill(d.y + n, d.y + kBlock, 0.0f);
    std::fill(d.z + n, d.z + kBlock, 0.0f);
}

uint8_t VertexFrame::write(const FloatArray& positions, const ValueAccess& normals, size_t first, size_t count,
                           model::Vertex* out, uint8_t* flags, model::Box& box) const
{
    LaneBox lanes;
    Lanes p, d;
    uint32_t all = 0;
    for (size_t done = 0; done < count; done += kBlock) {
        const size_t n = std::min(kBlock, count - done);
        positionBlock(positions, first + done, n, p);
        normalBlock(normals, first + done, n, d);
        for (size_t k = 0; k < n; k += 4) {
            const __m128 x = _mm_load_ps(p.x + k), y = _mm_load_ps(p.y + k), z = _mm_load_ps(p.z + k);
            const __m128 finite = lanes.include(x, y, z);
            __m128 nx = _mm_load_ps(d.x + k), ny = _mm_load_ps(d.y + k), nz = _mm_load_ps(d.z + k);
            const __m128 unit = directions(identity_ ? nullptr : normal_, nx, ny, nz);
            const size_t here = std::min<size_t>(4, n - k);
            writeVertices(out + done + k, here, x, y, z, nx, ny, nz);
            const uint32_t four = (kSpread[_mm_movemask_ps(finite) ^ 15] * BadPosition |
                                   kSpread[_mm_movemask_ps(unit) ^ 15] * NoNormal) &
                                  (kSpread[(1 << here) - 1] * 0xFF);
            std::memcpy(flags + done + k, &four, here == 4 ? 4 : here);
            all |= four;
        }
    }
    lanes.addTo(box);
    return uint8_t(all | all >> 8 | all >> 16 | all >> 24);
}

}  // namespace tmf
