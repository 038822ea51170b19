#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace tmf {

// The warnings of one read: each distinct message once, with how often it
// came, and no more than a fixed number of distinct messages.
class Warnings {
public:
    void add(const std::string& message);
    std::vector<std::string> list() const;

private:
    static constexpr size_t kMaxDistinct = 64;
    std::vector<std::string> messages_;
    std::vector<size_t> counts_;
    std::unordered_map<std::string, size_t> index_;
    size_t dropped_ = 0;
};

}  // namespace tmf
