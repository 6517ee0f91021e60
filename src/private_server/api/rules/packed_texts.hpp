#pragma once

// A record's few texts in one buffer: a list summary holds 10 to 20 short
// texts for each of up to hundreds of thousands of records, and one buffer
// plus one table of ends costs two allocations instead of one per text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumo::api {

class PackedTexts {
 public:
  void add(std::string_view text) {
    data_.append(text);
    ends_.push_back(static_cast<std::uint32_t>(data_.size()));
  }

  std::size_t size() const { return ends_.size(); }

  std::string_view operator[](std::size_t i) const {
    const std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(data_).substr(begin, ends_[i] - begin);
  }

  void shrink_to_fit() {
    data_.shrink_to_fit();
    ends_.shrink_to_fit();
  }

 private:
  std::string data_;
  std::vector<std::uint32_t> ends_;
};

}  // namespace vellumo::api
