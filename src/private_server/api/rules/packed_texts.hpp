#pragma once

// A record's few texts in one buffer: a list summary holds 10 to 20 short
// texts for each of up to hundreds of thousands of records. The texts come
// first, then where each one ends (a 32-bit offset per text), so a summary
// costs one allocation: a table of ends of its own cost another, and 24
// bytes more in every summary.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "private_server/api/rules/text_finder.hpp"

namespace vellumo::api {

class PackedTexts {
 public:
  void add(std::string_view text) {
    const std::size_t chars = chars_size();
    data_.insert(chars, text);
    const auto end = static_cast<std::uint32_t>(chars + text.size());
    data_.append(reinterpret_cast<const char*>(&end), sizeof end);
    ++count_;
  }

  std::size_t size() const { return count_; }

  std::string_view operator[](std::size_t i) const {
    const std::uint32_t begin = i == 0 ? 0 : end_of(i - 1);
    return std::string_view(data_).substr(begin, end_of(i) - begin);
  }

  // Whether one of the texts [first, last) contains the finder's needle
  // (as text.find(needle) != npos for each in turn). The texts lie end to
  // end, so one search runs over all of them; a match across two of them
  // does not count, and the search goes on after its first byte.
  bool any_contains(std::size_t first, std::size_t last, const TextFinder& finder) const {
    if (first >= last) return false;
    if (finder.size() == 0) return true;
    const std::size_t begin = first == 0 ? 0 : end_of(first - 1);
    const std::string_view all = std::string_view(data_).substr(begin, end_of(last - 1) - begin);
    std::size_t text = first;  // the text where the match begins
    for (std::size_t at = finder.find(all); at != std::string_view::npos; at = finder.find(all, at + 1)) {
      while (end_of(text) - begin <= at) ++text;
      if (at + finder.size() <= end_of(text) - begin) return true;
    }
    return false;
  }

  void shrink_to_fit() { data_.shrink_to_fit(); }

 private:
  std::size_t chars_size() const { return data_.size() - count_ * sizeof(std::uint32_t); }

  std::uint32_t end_of(std::size_t i) const {
    std::uint32_t end;
    std::memcpy(&end, data_.data() + chars_size() + i * sizeof end, sizeof end);
    return end;
  }

  std::string data_;
  std::uint32_t count_ = 0;
};

}  // namespace vellumo::api
