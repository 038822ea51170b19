#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>

// Unaligned loads of the format's numbers in either byte order.
namespace tmf::bytes {

static_assert(std::endian::native == std::endian::little, "the loads below assume a little-endian host");

inline uint16_t load16(const uint8_t* p, bool little)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return little ? v : __builtin_bswap16(v);
}

inline uint32_t load32(const uint8_t* p, bool little)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return little ? v : __builtin_bswap32(v);
}

inline uint64_t load64(const uint8_t* p, bool little)
{
    uint64_t v;
    std::memcpy(&v, p, 8);
    return little ? v : __builtin_bswap64(v);
}

inline float loadFloat(const uint8_t* p, bool little) { return std::bit_cast<float>(load32(p, little)); }

// Swaps the bytes of each 16-bit lane.
inline __m128i swap16(__m128i v) { return _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)); }

// Reverses the bytes of each 32-bit lane (SSE2 has no byte shuffle).
inline __m128i swap32(__m128i v)
{
    return _mm_shufflehi_epi16(_mm_shufflelo_epi16(swap16(v), _MM_SHUFFLE(2, 3, 0, 1)), _MM_SHUFFLE(2, 3, 0, 1));
}

}  // namespace tmf::bytes
