#pragma once

#include "model/Model.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Reads 3DMF files (text and binary, either byte order) into render-ready
// geometry.
namespace tmf {

// Why a read gave no geometry.
enum class ReadFailure {
    None,           // it gave geometry
    CannotOpen,     // the file could not be opened
    CannotRead,     // it opened but its bytes could not be read (a folder...)
    NotA3DMF,       // the data is not 3DMF
    NothingToDraw,  // 3DMF, but nothing in it could be drawn
    TooLarge,       // reading it needed more memory than there is
};

struct ReadResult {
    // The geometry read; none when the data is not 3DMF or yields nothing to draw.
    std::shared_ptr<model::Model> model;
    // Why there is no model: its kind, and in words (empty when there is one).
    ReadFailure failure = ReadFailure::None;
    std::string error;
    // What was skipped or repaired on the way (damaged or unknown objects...).
    std::vector<std::string> warnings;
};

ReadResult readFile(const std::string& path);
ReadResult readMemory(const uint8_t* data, size_t size);

// Whether the file at `path` begins as a 3DMF file does, text or binary,
// whatever its name; reads no more than its first bytes.
bool beginsAs3DMF(const std::string& path);

}  // namespace tmf
