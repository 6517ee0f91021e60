#pragma once

// The two paged lists (cheque jobs, general cheques) page in memory: the
// whole live list is filtered, ordered newest first and one page cut out.

#include <cstdint>
#include <optional>
#include <vector>

#include "private_server/api/route_types.hpp"

namespace vellumo::api {

struct Pagination {
  std::uint32_t page = 1;        // effective page, at least 1, never limited to total_pages
  std::uint32_t page_size = 10;  // effective page size, 1 to 50
  std::uint32_t total = 0;       // records that passed the filters, over all pages
  std::uint32_t total_pages = 1; // at least 1
  bool has_previous_page = false;
  bool has_next_page = false;
};

// {"hasNextPage":…,"hasPreviousPage":…,"page":…,"pageSize":…,"total":…,"totalPages":…}
Json to_json(const Pagination& pagination);

struct Page {
  std::vector<Json> records;
  Pagination pagination;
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
PageWindow page_window(std::uint64_t total, std::optional<std::uint32_t> page,
                       std::optional<std::uint32_t> page_size);
Page paginate(std::vector<Json> records, std::optional<std::uint32_t> page, std::optional<std::uint32_t> page_size);

// Stable orderings on a record's text field compared as unsigned bytes (no
// case folding, no collation); a missing or non-text field is the empty text.
// Newest first by "createdAt": records without a text createdAt come last,
// equal texts keep the store's order.
void sort_by_created_at(std::vector<Json>& records);
// Ascending by "name": "Zeta" before "alpha".
void sort_by_name(std::vector<Json>& records);

}  // namespace vellumo::api
