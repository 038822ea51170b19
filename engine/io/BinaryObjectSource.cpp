/*
 * Walks a binary file as objects, each an 8-byte header (type code and body size) followed by its
 * body. next checks a header and points the shared field reader at the body. enter and leave push
 * and pop the end of a container's body, so that nested objects are read within it. A damaged
 * header jumps to the end of the innermost body.
 */
#include "BinaryObjectSource.h"

#include "Bytes.h"
#include "Warnings.h"

namespace tmf {

namespace {
// True only when all four bytes of the code are printable ASCII.
bool printableCode(uint32_t code)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c = (code >> shift) & 0xFF;
        if (c < 0x20 || c > 0x7E)
            return false;
    }
    return true;
}
}  // namespace

BinaryObjectSource::BinaryObjectSource(const uint8_t* data, size_t size, bool littleEndian, size_t firstObject,
                                       Warnings& warnings)
    : data_(data), size_(size), little_(littleEndian), warnings_(warnings), reader_(data, littleEndian),
      ends_{size}, pos_(firstObject)
{
}

void BinaryObjectSource::damaged(size_t at)
{
    if (ends_.size() == 1)
        warnings_.add("the data ends in damaged bytes at offset " + std::to_string(at) +
                      "; what came before is kept");
    else
        warnings_.add("a damaged object at offset " + std::to_string(at) + "; the rest of its container is skipped");
    // At top level this is the file's end, so reading stops altogether.
    pos_ = ends_.back();
}

bool BinaryObjectSource::next(ObjectHeader& header)
{
    const size_t end = ends_.back();
    if (pos_ >= end)
        return false;
    if (end - pos_ < 8) {
        damaged(pos_);
        return false;
    }
    const uint32_t type = bytes::load32(data_ + pos_, little_);
    const uint32_t size = bytes::load32(data_ + pos_ + 4, little_);
    const bool custom = int32_t(type) < 0;
    // Negative codes are custom types and skip the printable test. The size is compared with the
    // room after the header so it cannot overflow: at pos 100 with end 120, a size of 16 exceeds
    // the 12 bytes left and counts as damaged.
    if (size > end - pos_ - 8 || type == 0 || (!custom && !printableCode(type))) {
        damaged(pos_);
        return false;
    }
    header.type = custom ? 0 : type;
    header.customType = custom ? int32_t(type) : 0;
    header.offset = pos_;
    const size_t objectEnd = pos_ + 8 + size;
    reader_.reset(pos_ + 8, objectEnd);
    pos_ = objectEnd;
    return true;
}

void BinaryObjectSource::finish(std::string_view typeName)
{
    const size_t left = reader_.end() - reader_.position();
    // Up to 3 unread bytes pass silently.
    if (reader_.ok() && left > 3)
        warnings_.add("ignored " + std::to_string(left) + " bytes after the fields of a " + std::string(typeName));
}

void BinaryObjectSource::enter()
{
    ends_.push_back(pos_);  // pos_ is the end of the object just read
    // Children start after the fields the reader consumed, not at the start of the body.
    pos_ = reader_.position();
}

void BinaryObjectSource::leave()
{
    pos_ = ends_.back();
    ends_.pop_back();
}

bool BinaryObjectSource::seekTopLevel(uint64_t offset)
{
    if (ends_.size() != 1 || offset < 24 || offset >= size_)
        return false;
    pos_ = size_t(offset);
    return true;
}

}  // namespace tmf
