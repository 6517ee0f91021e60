/*
 * Works out page numbers and record ranges, cuts one page out of a list held in memory, and orders
 * records by a text field. Filtering and sorting must come before paginate, since it counts and
 * slices the list exactly as given. The page window is computed from the count alone, without
 * needing the records.
 */
#include "private_server/api/paging.hpp"

#include <algorithm>
#include <limits>
#include <string_view>

#include "private_server/api/text_rules.hpp"

namespace vellumo::api {

namespace {

constexpr std::uint32_t DEFAULT_PAGE_SIZE = 10;
constexpr std::uint32_t MAX_PAGE_SIZE = 50;

// string_view compares through char_traits<char>, which orders bytes as unsigned.
template <class Before>
void stable_sort_by(std::vector<Json>& records, std::string_view field, Before before) {
  // The comparison must be strict, as std::stable_sort requires; equal texts then keep their
  // earlier order.
  std::stable_sort(records.begin(), records.end(), [&](const Json& a, const Json& b) {
    return before(text_view(a, field), text_view(b, field));
  });
}

}  // namespace

Json to_json(const Pagination& p) {
  Json body = Json::object();
  body.emplace("page", p.page);
  body.emplace("pageSize", p.page_size);
  body.emplace("total", p.total);
  body.emplace("totalPages", p.total_pages);
  body.emplace("hasPreviousPage", p.has_previous_page);
  body.emplace("hasNextPage", p.has_next_page);
  return body;
}

PageWindow page_window(std::uint64_t total, std::optional<std::uint32_t> page,
                       std::optional<std::uint32_t> page_size) {
  Pagination p;
  p.page = (!page || *page == 0) ? 1 : *page;
  p.page_size = !page_size ? DEFAULT_PAGE_SIZE : std::clamp<std::uint32_t>(*page_size, 1, MAX_PAGE_SIZE);

  p.total = static_cast<std::uint32_t>(std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
  // Rounds up: 21 records at 10 a page give (21 + 9) / 10 = 3. An empty list gives 0, which the
  // clamp raises to 1.
  const std::uint64_t pages_needed = (total + p.page_size - 1) / p.page_size;
  p.total_pages = static_cast<std::uint32_t>(
      std::clamp<std::uint64_t>(pages_needed, 1, std::numeric_limits<std::uint32_t>::max()));
  p.has_previous_page = p.page > 1;
  p.has_next_page = p.page < p.total_pages;

  // Page 3 at 10 a page starts at 20, so with 21 records the window is [20, 21). Page 4 starts at
  // 30 and keeps the empty window [0, 0).
  const std::uint64_t offset = (static_cast<std::uint64_t>(p.page) - 1) * p.page_size;
  PageWindow window{p, 0, 0};
  if (offset < total) {
    window.begin = offset;
    window.end = std::min<std::uint64_t>(total, offset + p.page_size);
  }
  return window;
}

Page paginate(std::vector<Json> records, std::optional<std::uint32_t> page, std::optional<std::uint32_t> page_size) {
  const PageWindow window = page_window(records.size(), page, page_size);
  Page result{{}, window.pagination};
  // The list was passed by value, so the page's records can be moved out of it rather than copied.
  result.records.assign(std::make_move_iterator(records.begin() + static_cast<std::ptrdiff_t>(window.begin)),
                        std::make_move_iterator(records.begin() + static_cast<std::ptrdiff_t>(window.end)));
  return result;
}

void sort_by_created_at(std::vector<Json>& records) {
  stable_sort_by(records, "createdAt", [](std::string_view a, std::string_view b) { return a > b; });
}

void sort_by_name(std::vector<Json>& records) {
  stable_sort_by(records, "name", [](std::string_view a, std::string_view b) { return a < b; });
}

}  // namespace vellumo::api
