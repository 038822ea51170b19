#pragma once

#include "Bytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tmf {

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
    // Copies the `n` floats from `first` into `out`.
    void copy(size_t first, size_t n, float* out) const
    {
        for (size_t k = 0; k < n; ++k)
            out[k] = (*this)[first + k];
    }
};

}  // namespace tmf
