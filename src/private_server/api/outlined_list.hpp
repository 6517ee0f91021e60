#pragma once

// The read step of the two paged lists: every stored record of a type as its
// outline (record_outline.hpp), each tagged with its place in the store's
// order, and the parse of the few that make the answered page. The answer
// is the same as filtering, ordering and paging the fully parsed records:
// the outlines hold every text those steps read, and the page's records are
// parsed from the same stored texts.

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "private_server/api/api_result.hpp"
#include "private_server/api/record_outline.hpp"
#include "private_server/database/private_database.hpp"

namespace vellumo::api {

struct OutlinedList {
  std::vector<std::string> texts;  // the stored texts, in the store's order
  std::vector<Json> outlines;      // one per text, in the same order
};

// 500 with the store's text when the read fails or a stored text does not
// parse (the same answer the fully parsed list gives).
ApiResult<OutlinedList> read_outlined(db::PrivateDatabase& database, std::string_view type,
                                      const OutlineShape& shape);

// The full records of the given outlines (a page), in their order.
ApiResult<std::vector<Json>> parse_outlined(const OutlinedList& list, const std::vector<Json>& outlines);

}  // namespace vellumo::api
