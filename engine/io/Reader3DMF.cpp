#include "Reader3DMF.h"

#include "BinaryObjectSource.h"
#include "Bytes.h"
#include "DocumentParser.h"
#include "ObjectCodes.h"
#include "SceneWalker.h"
#include "TextObjectSource.h"
#include "Warnings.h"

#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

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

ReadResult failure(ReadFailure kind, std::string error, const Warnings& warnings)
{
    ReadResult r;
    r.failure = kind;
    r.error = std::move(error);
    r.warnings = warnings.list();
    return r;
}

// A file's bytes, mapped into memory.
class MappedFile {
public:
    explicit MappedFile(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        opened_ = true;
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            size_ = size_t(st.st_size);
            void* p = size_ == 0 ? nullptr : ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
            readable_ = p != MAP_FAILED;  // an empty file is readable, and holds nothing
            if (readable_)
                data_ = static_cast<const uint8_t*>(p);
        }
        ::close(fd);
    }
    ~MappedFile()
    {
        if (data_)
            ::munmap(const_cast<uint8_t*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool opened() const { return opened_; }
    bool readable() const { return readable_; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    bool opened_ = false;
    bool readable_ = false;
};

}  // namespace

// Large arrays of binary files are not copied out of the data: it must stay
// until the model is made.
ReadResult readMemory(const uint8_t* data, size_t size)
{
    Warnings warnings;
    const Encoding encoding = encodingOf(data, size);
    if (encoding == Encoding::None)
        return failure(ReadFailure::NotA3DMF, "not a 3DMF file", warnings);
    try {
        auto model = std::make_shared<model::Model>();
        {
            Document doc;
            if (!parse(data, size, encoding, doc, warnings))
                return failure(ReadFailure::NotA3DMF, "not a 3DMF file", warnings);
            // Shared objects may be drawn many times over; the budgets keep a
            // small file from asking for unbounded time and memory.
            const size_t vertices = (size_t(1) << 22) + 16 * size;
            const size_t visits = 200'000 + 64 * doc.nodes.size();
            SceneWalker(*model, warnings, vertices, visits).walk(doc.topLevel);
        }
        model->computeBounds();
        if (model->meshes.empty() || !model->bounds)
            return failure(ReadFailure::NothingToDraw, "the file holds nothing to draw", warnings);
        ReadResult r;
        r.model = std::move(model);
        r.warnings = warnings.list();
        return r;
    } catch (const std::bad_alloc&) {
        return failure(ReadFailure::TooLarge, "the file is too large to read", warnings);
    }
}

ReadResult readFile(const std::string& path)
{
    MappedFile file(path);
    if (!file.opened())
        return failure(ReadFailure::CannotOpen, "cannot open the file", Warnings{});
    if (!file.readable())
        return failure(ReadFailure::CannotRead, "cannot read the file", Warnings{});
    return readMemory(file.data(), file.size());
}

}  // namespace tmf
