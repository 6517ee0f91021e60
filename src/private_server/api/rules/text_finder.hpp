#pragma once

// One query looked for in the texts of every summary of a list: a search of
// 50,000 general cheques looks in a million short texts. Its skip table is
// made once per request (Boyer-Moore-Horspool), where std::string_view::find
// paid a call, a memchr of the query's first byte and a compare at each of
// its many occurrences: that was a quarter of a busy office's CPU.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "private_server/api/rules/bigram_mask.hpp"

namespace vellumo::api {

class TextFinder {
 public:
  explicit TextFinder(std::string needle)
      : needle_(std::move(needle)), searcher_(needle_.begin(), needle_.end()) {
    pairs_.add(needle_);
  }

  TextFinder(const TextFinder&) = delete;
  TextFinder& operator=(const TextFinder&) = delete;

  std::size_t size() const { return needle_.size(); }

  // False when texts whose pairs are `texts` cannot hold the needle; true
  // when they may (then search them).
  bool may_be_in(const BigramMask& texts) const { return texts.holds(pairs_); }

  // The first place of the needle in `text` at or after `from`, or npos
  // (as text.find(needle, from) answers it).
  std::size_t find(std::string_view text, std::size_t from = 0) const {
    if (from > text.size()) return std::string_view::npos;
    const auto [at, end] = searcher_(text.begin() + static_cast<std::ptrdiff_t>(from), text.end());
    if (at == text.end() && !needle_.empty()) return std::string_view::npos;
    return static_cast<std::size_t>(at - text.begin());
  }

 private:
  std::string needle_;  // the searcher holds iterators into it: never copied or moved
  std::boyer_moore_horspool_searcher<std::string::const_iterator> searcher_;
  BigramMask pairs_;
};

}  // namespace vellumo::api
