/*
 * Turns a list's length and a requested page into page numbers and a half-open index range, by
 * arithmetic alone; the caller cuts the records out itself.
 */
#include "private_server/database/page_window.hpp"

#include <algorithm>
#include <limits>

namespace vellumo::db {

namespace {

constexpr std::uint32_t DEFAULT_PAGE_SIZE = 10;
constexpr std::uint32_t MAX_PAGE_SIZE = 50;

}  // namespace

PageWindow page_window(std::uint64_t total, PageRequest request) {
  const auto& [page, page_size] = request;
  Pagination p;
  p.page = (!page || *page == 0) ? 1 : *page;
  p.page_size = !page_size ? DEFAULT_PAGE_SIZE : std::clamp<std::uint32_t>(*page_size, 1, MAX_PAGE_SIZE);

  // Only the reported total is capped to 32 bits; the page count and the window use the full
  // 64-bit one.
  p.total = static_cast<std::uint32_t>(std::min<std::uint64_t>(total, std::numeric_limits<std::uint32_t>::max()));
  // Rounds up: 21 records at 10 a page give 30 / 10 = 3; an empty list gives 0, raised to 1 below.
  const std::uint64_t pages_needed = (total + p.page_size - 1) / p.page_size;
  p.total_pages = static_cast<std::uint32_t>(
      std::clamp<std::uint64_t>(pages_needed, 1, std::numeric_limits<std::uint32_t>::max()));
  p.has_previous_page = p.page > 1;
  p.has_next_page = p.page < p.total_pages;

  const std::uint64_t offset = (static_cast<std::uint64_t>(p.page) - 1) * p.page_size;
  PageWindow window{p, 0, 0};
  // Page 3 of those 21 gives [20, 21); page 4 has offset 30 and keeps 0, 0.
  if (offset < total) {
    window.begin = offset;
    window.end = std::min<std::uint64_t>(total, offset + p.page_size);
  }
  return window;
}

}  // namespace vellumo::db
