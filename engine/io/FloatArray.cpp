#include "FloatArray.h"

#include <immintrin.h>

namespace tmf {

namespace {

// Four triples of floats in a file's bytes, x y z x y z ..., into their x, y
// and z.
template <bool little>
void splitFour(const uint8_t* p, float* x, float* y, float* z)
{
    __m128i words[3];
    for (int i = 0; i < 3; ++i) {
        words[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        if (!little)
            words[i] = bytes::swap32(words[i]);
    }
    const __m128 a = _mm_castsi128_ps(words[0]), b = _mm_castsi128_ps(words[1]), c = _mm_castsi128_ps(words[2]);
    // a = x0 y0 z0 x1, b = y1 z1 x2 y2, c = z2 x3 y3 z3
    const __m128 xy23 = _mm_shuffle_ps(b, c, _MM_SHUFFLE(2, 1, 3, 2));  // x2 y2 x3 y3
    const __m128 yz01 = _mm_shuffle_ps(a, b, _MM_SHUFFLE(1, 0, 2, 1));  // y0 z0 y1 z1
    const __m128 z23 = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 0, 3, 0));   // z2 z3 z2 z3
    _mm_store_ps(x, _mm_shuffle_ps(a, xy23, _MM_SHUFFLE(2, 0, 3, 0)));
    _mm_store_ps(y, _mm_shuffle_ps(yz01, xy23, _MM_SHUFFLE(3, 1, 2, 0)));
    _mm_store_ps(z, _mm_shuffle_ps(yz01, z23, _MM_SHUFFLE(1, 0, 3, 1)));
}

template <bool little>
void splitRaw(const uint8_t* raw, size_t first, size_t n, float* x, float* y, float* z)
{
    const uint8_t* p = raw + 12 * first;
    size_t k = 0;
    for (; k + 4 <= n; k += 4, p += 48)
        splitFour<little>(p, x + k, y + k, z + k);
    for (; k < n; ++k, p += 12) {
        x[k] = bytes::loadFloat(p, little);
        y[k] = bytes::loadFloat(p + 4, little);
        z[k] = bytes::loadFloat(p + 8, little);
    }
}

}  // namespace

void FloatArray::triples(size_t first, size_t n, float* x, float* y, float* z) const
{
    if (raw && littleEndian) {
        splitRaw<true>(raw, first, n, x, y, z);
    } else if (raw) {
        splitRaw<false>(raw, first, n, x, y, z);
    } else {
        const float* v = values.data() + 3 * first;
        for (size_t k = 0; k < n; ++k)
            x[k] = v[3 * k], y[k] = v[3 * k + 1], z[k] = v[3 * k + 2];
    }
}

}  // namespace tmf
