#pragma once

// The two paged lists (cheque jobs, general cheques) page in memory: the
// whole live list is filtered, ordered newest first and one page cut out.

#include <cstdint>
#include <optional>

namespace vellumo::db {

struct Pagination {
  std::uint32_t page = 1;        // effective page, at least 1, never limited to total_pages
  std::uint32_t page_size = 10;  // effective page size, 1 to 50
  std::uint32_t total = 0;       // records that passed the filters, over all pages
  std::uint32_t total_pages = 1; // at least 1
  bool has_previous_page = false;
  bool has_next_page = false;
};

// The page a request asks for; absent numbers take the defaults below.
struct PageRequest {
  std::optional<std::uint32_t> page;
  std::optional<std::uint32_t> page_size;
};

// The page of a list of `total` records: its numbers and the records
// [begin, end) it holds (begin == end past the last page).
struct PageWindow {
  Pagination pagination;
  std::uint64_t begin = 0;
  std::uint64_t end = 0;
};

// Page absent or 0 → 1; page size absent → 10, 0 → 1, above 50 → 50. The
// offset is computed in 64 bits, so the largest page number lands past the
// end instead of wrapping to an early page.
PageWindow page_window(std::uint64_t total, PageRequest request);

}  // namespace vellumo::db
