#pragma once

#include "FieldReader.h"
#include "Objects.h"

namespace tmf {

// Largest element count (points, triangles, indices...) of one object.
inline constexpr uint64_t kMaxElements = uint64_t(1) << 26;

// Decodes the fields of one object of `type`; the field list of each type is
// written here once for both encodings. `triMesh` is the TriMesh that an
// AttributeArray belongs to (the nearest enclosing container root), if any.
// Returns null for types without fields; check `r.ok()` for damage.
std::unique_ptr<Payload> decodeFields(uint32_t type, FieldReader& r, const TriMeshData* triMesh);

// Whether decodeFields knows the type's fields.
bool hasFields(uint32_t type);

}  // namespace tmf
