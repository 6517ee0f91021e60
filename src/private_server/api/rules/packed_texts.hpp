#pragma once

// A record's few texts in one buffer: a list summary holds 10 to 20 short
// texts for each of up to hundreds of thousands of records, and one buffer
// plus one table of ends costs two allocations instead of one per text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "private_server/api/rules/text_finder.hpp"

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

  // Whether one of the texts [first, last) contains the finder's needle
  // (as text.find(needle) != npos for each in turn). The texts lie end to
  // end, so one search runs over all of them; a match across two of them
  // does not count, and the search goes on after its first byte.
  bool any_contains(std::size_t first, std::size_t last, const TextFinder& finder) const {
    if (first >= last) return false;
    if (finder.size() == 0) return true;
    const std::size_t begin = first == 0 ? 0 : ends_[first - 1];
    const std::string_view all = std::string_view(data_).substr(begin, ends_[last - 1] - begin);
    std::size_t text = first;  // the text where the match begins
    for (std::size_t at = finder.find(all); at != std::string_view::npos; at = finder.find(all, at + 1)) {
      while (ends_[text] - begin <= at) ++text;
      if (at + finder.size() <= ends_[text] - begin) return true;
    }
    return false;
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
