#pragma once

// The answer side of the two paged lists (cheque jobs, general cheques),
// whose pages the store cuts (database/page_window.hpp), and the orderings
// the lists share.

#include <cstdint>
#include <optional>
#include <vector>

#include "private_server/api/rules/route_types.hpp"
#include "private_server/database/page_window.hpp"

namespace vellumo::api {

// {"hasNextPage":…,"hasPreviousPage":…,"page":…,"pageSize":…,"total":…,"totalPages":…}
Json to_json(const db::Pagination& pagination);

struct Page {
  std::vector<Json> records;
  db::Pagination pagination;
};

// The page db::page_window cuts from records already in memory.
Page paginate(std::vector<Json> records, std::optional<std::uint32_t> page, std::optional<std::uint32_t> page_size);

// Stable orderings on a record's text field compared as unsigned bytes (no
// case folding, no collation); a missing or non-text field is the empty text.
// Newest first by "createdAt": records without a text createdAt come last,
// equal texts keep the store's order.
void sort_by_created_at(std::vector<Json>& records);
// Ascending by "name": "Zeta" before "alpha".
void sort_by_name(std::vector<Json>& records);

}  // namespace vellumo::api
