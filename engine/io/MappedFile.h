#pragma once

#include <cstddef>
#include <cstdint>

namespace tmf {

// The bytes of an open regular file, mapped into memory. Should another
// program shorten the file while they are read, the pages it no longer has
// read as zeros, where the system would stop the program with a bus error,
// and wasShortened() says so afterwards.
class MappedFile {
public:
    // Maps the first `size` bytes of `fd`; nothing is mapped when that fails.
    MappedFile(int fd, size_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool mapped() const { return data_ != nullptr; }
    const uint8_t* data() const { return data_; }
    size_t size() const { return size_; }
    bool wasShortened() const;
    // Gives the pages back; they are read from the file again if touched.
    void release() const;

private:
    const uint8_t* data_ = nullptr;
    size_t size_ = 0;
    int slot_ = -1;  // where the bus-error handler finds the mapping
};

}  // namespace tmf
