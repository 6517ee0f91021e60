/*
 * Reads the paging parameters of a list request and keeps the query for later text filters; the
 * first refusal ends the reading.
 */
#include "private_server/api/rules/list_query.hpp"

#include "private_server/api/rules/query_values.hpp"
#include "private_server/api/rules/text_rules.hpp"

namespace vellumo::api {

// An absent key and a blank value both give an empty text, so callers cannot tell them apart.
std::string ListQuery::trimmed(std::string_view key) const {
  auto value = params ? params->first(key) : std::nullopt;
  return value ? std::string(trim_white_space(*value)) : std::string();
}

std::variant<ListQuery, Refusal> read_list_query(const QueryParams& query,
                                                 std::initializer_list<std::string_view> keys) {
  if (auto refused = refuse_repeated_keys(query, {"page", "pageSize"})) return *refused;
  if (auto refused = refuse_repeated_keys(query, keys)) return *refused;
  ListQuery list;
  // Borrowed, not copied: `query` must outlive the returned ListQuery, because trimmed reads
  // through this pointer.
  list.params = &query;
  auto page = read_u32_param(query, "page");
  if (auto* refusal = std::get_if<Refusal>(&page)) return *refusal;
  list.page = std::get<std::optional<std::uint32_t>>(page);
  auto page_size = read_u32_param(query, "pageSize");
  if (auto* refusal = std::get_if<Refusal>(&page_size)) return *refusal;
  list.page_size = std::get<std::optional<std::uint32_t>>(page_size);
  return list;
}

}  // namespace vellumo::api
