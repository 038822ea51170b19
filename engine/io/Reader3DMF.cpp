#include "Reader3DMF.h"

#include "BinaryObjectSource.h"
#include "Bytes.h"
#include "DocumentParser.h"
#include "MappedFile.h"
#include "ObjectCodes.h"
#include "SceneWalker.h"
#include "TextObjectSource.h"
#include "Warnings.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <fcntl.h>
#include <new>
#include <optional>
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

// The first bytes of a file, enough to tell 3DMF from anything else.
constexpr size_t kFirstBytes = 64 * 1024;

// Whether the data, the first bytes of a file that may go on, can be 3DMF.
bool mayBe3DMF(const uint8_t* data, size_t size, bool more)
{
    constexpr size_t kTextMagic = 10;  // "3DMetafile"
    return encodingOf(data, size) != Encoding::None || (more && textStart(data, size) + kTextMagic > size);
}

// Reads from `fd` into data[from, to) until that is full or the file ends.
// How far the data now goes; none on a read error.
std::optional<size_t> readInto(int fd, uint8_t* data, size_t from, size_t to)
{
    while (from < to) {
        const ssize_t got = ::read(fd, data + from, to - from);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        from += size_t(got);
    }
    return from;
}

// An open file, closed when this goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Large arrays of binary files are not copied out of the data: it must stay
// until the model is made. A text file's objects hold all they need once
// parsed: `textParsed` is then called, and may let the data go.
ReadResult read(const uint8_t* data, size_t size, const std::function<void()>& textParsed)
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
            if (encoding == Encoding::Text && textParsed)
                textParsed();
            // Shared objects may be drawn many times over; the budgets keep a
            // small file from asking for unbounded time and memory.
            const size_t vertices = (size_t(1) << 22) + 16 * size;
            const size_t visits = 200'000 + 64 * doc.nodes.size();
            SceneWalker(*model, warnings, vertices, visits).walk(doc.topLevel);
        }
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

// Opened for reading without blocking: a FIFO or a device is never waited on.
int openForReading(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }

// The size of the open file; none when it is not a regular file.
std::optional<size_t> regularSize(int fd)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return std::nullopt;
    return size_t(st.st_size);
}

}  // namespace

ReadResult readMemory(const uint8_t* data, size_t size) { return read(data, size, {}); }

bool beginsAs3DMF(const std::string& path)
{
    const FileDescriptor fd(openForReading(path));
    const std::optional<size_t> size = fd.get() < 0 ? std::nullopt : regularSize(fd.get());
    if (!size)
        return false;
    // Enough for the binary header, or the text one after a few blank lines.
    std::vector<uint8_t> first(std::min(*size, size_t(256)));
    const std::optional<size_t> got = readInto(fd.get(), first.data(), 0, first.size());
    if (!got)
        return false;
    // A binary header gives its own size, which text that merely starts with
    // "3DMF" does not.
    const Encoding encoding = encodingOf(first.data(), *got);
    if (encoding == Encoding::Text)
        return true;
    return encoding != Encoding::None && *got >= kBinaryHeaderSize &&
           bytes::load32(first.data() + 4, encoding == Encoding::LittleEndian) == 16;
}

ReadResult readFile(const std::string& path)
{
    const FileDescriptor fd(openForReading(path));
    if (fd.get() < 0)
        return failure(ReadFailure::CannotOpen, "cannot open the file", Warnings{});
    const std::optional<size_t> regular = regularSize(fd.get());
    if (!regular)
        return failure(ReadFailure::CannotRead, "cannot read the file", Warnings{});
    // The first bytes say whether the file may be 3DMF: one that is not costs
    // no more than them, however large.
    const size_t size = *regular;
    std::vector<uint8_t> first(std::min(size, kFirstBytes));
    const std::optional<size_t> got = readInto(fd.get(), first.data(), 0, first.size());
    if (!got)
        return failure(ReadFailure::CannotRead, "cannot read the file", Warnings{});
    if (!mayBe3DMF(first.data(), *got, *got < size))
        return failure(ReadFailure::NotA3DMF, "not a 3DMF file", Warnings{});
    const MappedFile file(fd.get(), size);
    if (!file.mapped())
        return failure(ReadFailure::CannotRead, "cannot read the file", Warnings{});
    ReadResult result = read(file.data(), file.size(), [&file] { file.release(); });
    // Another program shortened the file meanwhile: what was read is not the file.
    if (file.wasShortened())
        return failure(ReadFailure::CannotRead, "cannot read the file", Warnings{});
    return result;
}

}  // namespace tmf
