#pragma once

// Reading the query of the two paged lists (cheque jobs, general cheques).
// The whole query is read before the device guard runs: a known key given
// twice or a page number that is not an unsigned 32-bit decimal is refused
// with 400 plain text, so an unpaired device learns nothing else.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "private_server/api/rules/route_types.hpp"

namespace vellumo::api {

struct ListQuery {
  std::optional<std::uint32_t> page;
  std::optional<std::uint32_t> page_size;
  const QueryParams* params = nullptr;

  // The key's value trimmed of white space, or "" when the query lacks it.
  std::string trimmed(std::string_view key) const;
};

// `keys` are the route's own text keys besides page and pageSize; every one
// of them, and page and pageSize, may appear at most once.
std::variant<ListQuery, Refusal> read_list_query(const QueryParams& query, std::initializer_list<std::string_view> keys);

}  // namespace vellumo::api
