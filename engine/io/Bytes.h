#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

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

}  // namespace tmf::bytes
