// The lists' order as an immutable value: every edit must give the order a
// full sort would, and leave the order it was made from as it was, since
// lists still read that one while the edit is made.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "private_server/database/summary_order.hpp"

namespace vellumo::db {
namespace {

struct Dated {
  std::string created;
  std::string_view created_at() const { return created; }
};

using Order = SummaryOrder<Dated>;
using Entry = SummaryEntry<Dated>;
using EntryPtr = std::shared_ptr<const Entry>;

std::vector<std::int64_t> rowids_of(const Order& order) {
  std::vector<std::int64_t> out;
  order.for_each([&](const Entry& e) { out.push_back(e.rowid); });
  return out;
}

std::vector<std::int64_t> sorted_rowids(std::vector<EntryPtr> live) {
  std::sort(live.begin(), live.end(), [](const EntryPtr& a, const EntryPtr& b) { return listed_before(*a, *b); });
  std::vector<std::int64_t> out;
  for (const auto& e : live) out.push_back(e->rowid);
  return out;
}

TEST(SummaryOrder, edits_give_the_sorted_order_and_leave_the_order_they_were_made_from_unchanged) {
  std::mt19937 random(20261217);  // fixed: a failure replays
  const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
  std::int64_t next_rowid = 1;
  // Few createdAt texts and update times, so that ties are decided by the
  // update time and then the rowid; one text above 0x7f.
  const std::vector<std::string> days = {"2026-01-01", "2026-01-02", "2026-01-03", "\xc3\xa9t\xc3\xa9", ""};
  const auto make = [&] {
    return std::make_shared<const Entry>(Entry{next_rowid++, static_cast<std::int64_t>(pick(3)),
                                               "id" + std::to_string(next_rowid), Dated{days[pick(days.size())]}});
  };

  std::vector<EntryPtr> live;
  for (int i = 0; i < 700; ++i) live.push_back(make());
  {
    std::vector<EntryPtr> sorted = live;
    std::sort(sorted.begin(), sorted.end(),
              [](const EntryPtr& a, const EntryPtr& b) { return listed_before(*a, *b); });
    Order order = Order::of_sorted(sorted);
    ASSERT_EQ(rowids_of(order), sorted_rowids(live));

    for (int round = 0; round < 300; ++round) {
      // Rounds of every size: one change, a burst into one place (a chunk
      // split), most of the list gone, and everything gone.
      const std::size_t kind = pick(10);
      std::size_t removals = kind == 0 ? live.size() : kind == 1 ? live.size() * 3 / 4 : pick(4);
      std::size_t additions = kind == 2 ? 3 * Order::CHUNK : pick(5);
      removals = std::min(removals, live.size());
      std::vector<const Entry*> gone;
      std::vector<EntryPtr> kept_alive;
      std::shuffle(live.begin(), live.end(), random);
      for (std::size_t i = 0; i < removals; ++i) {
        gone.push_back(live.back().get());
        kept_alive.push_back(live.back());
        live.pop_back();
      }
      std::vector<EntryPtr> fresh;
      for (std::size_t i = 0; i < additions; ++i) fresh.push_back(make());
      live.insert(live.end(), fresh.begin(), fresh.end());

      const std::vector<std::int64_t> before = rowids_of(order);
      Order next = order.edited(gone, fresh);
      ASSERT_EQ(rowids_of(order), before) << "round " << round << ": the older order changed";
      const std::vector<std::int64_t> expected = sorted_rowids(live);
      ASSERT_EQ(rowids_of(next), expected) << "round " << round;
      ASSERT_EQ(next.size(), expected.size());
      for (std::size_t k = 0; k < expected.size(); k += 1 + pick(40)) {
        ASSERT_EQ(next[k].rowid, expected[k]) << "round " << round << ", entry " << k;
      }
      order = std::move(next);
    }
  }
}

TEST(SummaryOrder, an_empty_order_takes_its_first_entries_and_an_entry_not_in_it_is_not_removed) {
  Order empty;
  EXPECT_EQ(empty.size(), 0u);
  auto a = std::make_shared<const Entry>(Entry{1, 5, "a", Dated{"2026-01-01"}});
  auto b = std::make_shared<const Entry>(Entry{2, 5, "b", Dated{"2026-01-02"}});
  Order one = empty.edited({}, {a});
  Order two = one.edited({}, {b});
  EXPECT_EQ(rowids_of(two), (std::vector<std::int64_t>{2, 1}));
  // An equal entry that is another object is no entry of the order.
  Entry copy = *a;
  EXPECT_EQ(rowids_of(two.edited({&copy}, {})), (std::vector<std::int64_t>{2, 1}));
  EXPECT_EQ(rowids_of(two.edited({a.get(), b.get()}, {})), std::vector<std::int64_t>{});
  EXPECT_EQ(rowids_of(one), std::vector<std::int64_t>{1});
}

}  // namespace
}  // namespace vellumo::db
