#include "Reader3DMF.h"

#include "BinaryObjectSource.h"
#include "Bytes.h"
#include "DocumentParser.h"
#include "ObjectCodes.h"
#include "SceneWalker.h"
#include "TextObjectSource.h"
#include "Warnings.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace tmf {

namespace {

constexpr size_t kBinaryHeaderSize = 24;

enum class Encoding { None, Text, BigEndian, LittleEndian };

// Where the text starts: after a byte-order mark and blank lines.
size_t textStart(const uint8_t* data, size_t size)
{
    size_t i = size >= 3 && data[0] == 0xEF && data[1] == 0xBB && data[2] == 0xBF ? 3 : 0;
    while (i < size && (data[i] == ' ' || data[i] == '\t' || data[i] == '\r' || data[i] == '\n'))
        ++i;
    return i;
}

Encoding encodingOf(const uint8_t* data, size_t size)
{
    if (size >= 4 && std::memcmp(data, "3DMF", 4) == 0)
        return Encoding::BigEndian;
    if (size >= 4 && std::memcmp(data, "FMD3", 4) == 0)
        return Encoding::LittleEndian;
    const size_t start = textStart(data, size);
    const std::string_view magic = "3DMetafile";
    if (size - start >= magic.size() &&
        equalsIgnoringCase(std::string_view(reinterpret_cast<const char*>(data + start), magic.size()), magic))
        return Encoding::Text;
    return Encoding::None;
}

// Reads the objects of the file into `doc`; false when the data is not 3DMF.
bool parse(const uint8_t* data, size_t size, Encoding encoding, Document& doc, Warnings& warnings)
{
    if (encoding == Encoding::Text) {
        const char* text = reinterpret_cast<const char*>(data);
        TextObjectSource source(text + textStart(data, size), text + size, warnings);
        DocumentParser parser(source, doc, warnings);
        if (!parser.readTextHeader())
            return false;
        parser.readAll(0);
        return true;
    }
    const bool little = encoding == Encoding::LittleEndian;
    if (size < kBinaryHeaderSize || bytes::load32(data + 4, little) != 16 || bytes::load32(data + 12, little) > 3)
        return false;
    const uint16_t major = bytes::load16(data + 8, little);
    if (major != 1)
        warnings.add("the file is of version " + std::to_string(major) + ", not 1");
    BinaryObjectSource source(data, size, little, kBinaryHeaderSize, warnings);
    DocumentParser parser(source, doc, warnings);
    parser.readAll(bytes::load64(data + 16, little));
    return true;
}

ReadResult failure(std::string error, const Warnings& warnings)
{
    ReadResult r;
    r.error = std::move(error);
    r.warnings = warnings.list();
    return r;
}

// Reads a file held in memory. `owner`, when given, holds the data and is
// released as soon as the objects are decoded.
ReadResult read(const uint8_t* data, size_t size, std::unique_ptr<uint8_t[]> owner)
{
    Warnings warnings;
    const Encoding encoding = encodingOf(data, size);
    if (encoding == Encoding::None)
        return failure("not a 3DMF file", warnings);
    try {
        auto model = std::make_shared<model::Model>();
        {
            Document doc;
            if (!parse(data, size, encoding, doc, warnings))
                return failure("not a 3DMF file", warnings);
            owner.reset();
            // Shared geometry may be drawn many times; the budget keeps a
            // small file from asking for unbounded memory.
            const size_t budget = (size_t(1) << 22) + 16 * size;
            SceneWalker(*model, warnings, budget).walk(doc.topLevel);
        }
        model->computeBounds();
        if (model->meshes.empty() || !model->bounds)
            return failure("the file holds nothing to draw", warnings);
        ReadResult r;
        r.model = std::move(model);
        r.warnings = warnings.list();
        return r;
    } catch (const std::bad_alloc&) {
        return failure("the file is too large to read", warnings);
    }
}

}  // namespace

ReadResult readMemory(const uint8_t* data, size_t size)
{
    return read(data, size, nullptr);
}

ReadResult readFile(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return failure("cannot open the file", Warnings{});
    std::unique_ptr<uint8_t[]> data;
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    bool ok = size >= 0 && std::fseek(f, 0, SEEK_SET) == 0;
    if (ok) {
        data.reset(new (std::nothrow) uint8_t[size_t(size) + 1]);
        ok = data && std::fread(data.get(), 1, size_t(size), f) == size_t(size);
    }
    std::fclose(f);
    if (!ok)
        return failure("cannot read the file", Warnings{});
    const uint8_t* bytes = data.get();
    return read(bytes, size_t(size), std::move(data));
}

}  // namespace tmf
