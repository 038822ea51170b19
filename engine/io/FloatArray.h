#pragma once

#include "Bytes.h"
#include "model/Model.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tmf {

struct Float3 {
    float x = 0, y = 0, z = 0;
};

// An array of floats from a file: decoded into `values`, or, for the large
// arrays of binary files, left in the file's bytes (in its byte order) and
// decoded where it is used, so that it is neither copied nor held twice.
// Bytes left in the file are not checked: they may not be finite.
struct FloatArray {
    std::vector<float> values;
    const uint8_t* raw = nullptr;
    size_t rawCount = 0;
    bool littleEndian = false;

    size_t size() const { return raw ? rawCount : values.size(); }
    bool empty() const { return size() == 0; }
    float operator[](size_t i) const { return raw ? bytes::loadFloat(raw + 4 * i, littleEndian) : values[i]; }
    // The three floats of element `i` of an array of triples.
    Float3 triple(size_t i) const
    {
        if (raw) {
            const uint8_t* p = raw + 12 * i;
            return {bytes::loadFloat(p, littleEndian), bytes::loadFloat(p + 4, littleEndian),
                    bytes::loadFloat(p + 8, littleEndian)};
        }
        const float* v = values.data() + 3 * i;
        return {v[0], v[1], v[2]};
    }
    // Elements [first, first + n) of an array of triples, into three arrays
    // of their x, y and z, each aligned to 16 bytes.
    void triples(size_t first, size_t n, float* x, float* y, float* z) const;
};

// Bytes of raw data from a file: decoded into `values` (text), or left in the
// file's bytes (binary), so that they are neither copied nor held twice.
struct ByteArray {
    model::Pixels values;
    const uint8_t* raw = nullptr;
    size_t rawSize = 0;

    const uint8_t* data() const { return raw ? raw : values.data(); }
    size_t size() const { return raw ? rawSize : values.size(); }
};

}  // namespace tmf
