/*
 * Orders lists of JSON records and cuts one page out of them, with the page arithmetic left to
 * db::page_window. A caller sorts first and paginates afterwards, since paginate takes the records
 * in the order they have.
 */
#include "private_server/api/rules/paging.hpp"

#include <algorithm>
#include <string_view>

#include "private_server/api/rules/text_rules.hpp"

namespace vellumo::api {

namespace {

// string_view compares through char_traits<char>, which orders bytes as unsigned.
template <class Before>
void stable_sort_by(std::vector<Json>& records, std::string_view field, Before before) {
  // Stability keeps records with equal texts in their incoming order, so `before` must be strict
  // and answer false for equal texts.
  std::stable_sort(records.begin(), records.end(), [&](const Json& a, const Json& b) {
    return before(text_view(a, field), text_view(b, field));
  });
}

}  // namespace

Json to_json(const db::Pagination& p) {
  Json body = Json::object();
  body.emplace("page", p.page);
  body.emplace("pageSize", p.page_size);
  body.emplace("total", p.total);
  body.emplace("totalPages", p.total_pages);
  body.emplace("hasPreviousPage", p.has_previous_page);
  body.emplace("hasNextPage", p.has_next_page);
  return body;
}

Page paginate(std::vector<Json> records, std::optional<std::uint32_t> page, std::optional<std::uint32_t> page_size) {
  // The window needs the full record count, so it is worked out before any record is moved.
  const db::PageWindow window = db::page_window(records.size(), {page, page_size});
  Page result{{}, window.pagination};
  // Only the records in [begin, end) are moved into the result; the others go away with the
  // by-value parameter.
  result.records.assign(std::make_move_iterator(records.begin() + static_cast<std::ptrdiff_t>(window.begin)),
                        std::make_move_iterator(records.begin() + static_cast<std::ptrdiff_t>(window.end)));
  return result;
}

void sort_by_created_at(std::vector<Json>& records) {
  // Descending order puts the empty text, and so a missing date, at the end.
  stable_sort_by(records, "createdAt", [](std::string_view a, std::string_view b) { return a > b; });
}

void sort_by_name(std::vector<Json>& records) {
  stable_sort_by(records, "name", [](std::string_view a, std::string_view b) { return a < b; });
}

}  // namespace vellumo::api
