/*
 * Collects warnings by message: index_ maps each message to its slot in messages_ and counts_, and
 * list renders them in the order they were first seen.
 */
#include "Warnings.h"

namespace tmf {

void Warnings::add(const std::string& message)
{
    const auto it = index_.find(message);
    if (it != index_.end()) {
        ++counts_[it->second];
        return;
    }
    // Repeats of held messages are still counted after the cap; only new messages are dropped.
    if (messages_.size() == kMaxDistinct) {
        ++dropped_;
        return;
    }
    index_.emplace(message, messages_.size());
    messages_.push_back(message);
    counts_.push_back(1);
}

std::vector<std::string> Warnings::list() const
{
    std::vector<std::string> out;
    out.reserve(messages_.size() + 1);
    for (size_t i = 0; i < messages_.size(); ++i)
        out.push_back(counts_[i] == 1 ? messages_[i] : messages_[i] + " (" + std::to_string(counts_[i]) + " times)");
    if (dropped_ > 0)
        out.push_back(std::to_string(dropped_) + " more warnings");
    return out;
}

}  // namespace tmf
