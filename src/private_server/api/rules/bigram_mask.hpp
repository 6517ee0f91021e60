#pragma once

// Which pairs of adjacent bytes a record's searched texts hold, hashed into
// 256 bits and kept in its list summary. A text that contains a query holds
// every pair of the query, so a summary whose mask lacks one of them cannot
// match and its texts are not read: a search of 50,000 general cheques read
// about 10 MB of texts per request (some 240 ns a summary, most of it spent
// on the branches of the byte search), where nearly every summary fails.
// Measured on the benchmarks' records: a general cheque's searched texts set
// about 65 of the 256 bits, and of the cheques without "invoice 9" (the jobs
// without "trading 7") 88 % (86 %) are passed over on their mask alone.

#include <array>
#include <cstdint>
#include <string_view>

namespace vellumo::api {

class BigramMask {
 public:
  // The pairs within `text` (none across two texts added one after another).
  void add(std::string_view text) {
    for (std::size_t i = 1; i < text.size(); ++i) {
      const unsigned pair = static_cast<unsigned char>(text[i - 1]) << 8 | static_cast<unsigned char>(text[i]);
      const unsigned bit = (pair * 2654435761u) >> 24;  // Knuth's multiplicative hash, top 8 bits
      bits_[bit / 64] |= std::uint64_t{1} << (bit % 64);
    }
  }

  // Whether every pair of `other` is here too (always, for a mask of no pairs).
  bool holds(const BigramMask& other) const {
    for (std::size_t i = 0; i < bits_.size(); ++i) {
      if ((other.bits_[i] & ~bits_[i]) != 0) return false;
    }
    return true;
  }

 private:
  std::array<std::uint64_t, 4> bits_{};
};

}  // namespace vellumo::api
