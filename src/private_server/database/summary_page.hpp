#pragma once

// A list's page out of a summaries' version: the rows the filter keeps, in
// the version's order, cut to the requested page, and their stored texts
// read in the version's own state.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "private_server/database/page_window.hpp"
#include "private_server/database/row_follower.hpp"
#include "private_server/database/summary_version.hpp"

namespace vellumo::db {

// The filter of a list that keeps every record.
struct EveryRecord {};

struct SummaryPage {
  std::vector<std::string> texts;  // the page's stored records, unparsed
  Pagination pagination;
  nlohmann::json options;  // what the summary's `options` answered, or null
};

// The rows of a version's page and its numbers.
struct ChosenRows {
  std::vector<RowRef> rows;
  Pagination pagination;
};

template <class Summary, class Keep>
ChosenRows select_page(const SummaryVersion<Summary>& v, const Keep& keep, PageRequest page) {
  using Entry = SummaryEntry<Summary>;
  ChosenRows chosen;
  PageWindow window;
  if constexpr (std::is_same_v<std::remove_cvref_t<Keep>, EveryRecord>) {
    // A slice of the kept order: checking 100,000 summaries against no
    // filter was a fifth of a warm page.
    window = page_window(v.order.size(), page);
    for (std::uint64_t k = window.begin; k < window.end; ++k) {
      const Entry& e = v.order[static_cast<std::size_t>(k)];
      chosen.rows.push_back({e.rowid, e.id});
    }
  } else {
    // Only the kept entries that the page can hold are noted (the window
    // of a list long enough), the rest only counted.
    const PageWindow widest = page_window(std::numeric_limits<std::uint64_t>::max() / 2, page);
    std::uint64_t kept = 0;
    std::vector<const Entry*> held;
    v.order.for_each([&](const Entry& e) {
      if (!keep(e.summary)) return;
      if (kept >= widest.begin && kept < widest.end) held.push_back(&e);
      ++kept;
    });
    window = page_window(kept, page);
    for (std::uint64_t k = window.begin; k < window.end; ++k) {
      const Entry& e = *held[static_cast<std::size_t>(k - widest.begin)];
      chosen.rows.push_back({e.rowid, e.id});
    }
  }
  chosen.pagination = window.pagination;
  return chosen;
}

// The chosen rows' texts, read on `c` in the version's state; none when a
// row no longer holds the record its summary named.
template <class Summary>
Result<std::optional<SummaryPage>> read_page(Connection& c, const SummaryVersion<Summary>& v, const ChosenRows& chosen) {
  auto texts = read_live_payloads(c, Summary::TYPE, chosen.rows);
  if (!texts) return fail(texts.error());
  if (!*texts) return std::optional<SummaryPage>();
  return std::optional<SummaryPage>(SummaryPage{std::move(**texts), chosen.pagination, v.options});
}

}  // namespace vellumo::db
