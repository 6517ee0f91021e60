#pragma once

// A summary cache's catch-up: brings its entries (summary_entries.hpp) to
// one committed state of the store and publishes their version there, with
// the page of a list read in that same state when one is asked for. Each
// catch-up reads only the rows changed since the last (row_follower.hpp),
// or every row when it has none to follow from.
//
// How it goes (advance): rounds, each reading one committed state. A round
// follows the rows and ends in one of four ways:
// - published: the entries stand at the state read, their version is
//   published (and the page read in that state);
// - scan_batch: a full read's batch, summarised outside the store's hold;
//   progress, so it costs no try unless the full read was begun again;
// - many_changes: more changed rows than are summarised under the hold,
//   summarised and applied outside it; the next round reads what came since;
// - unsettled: a page row no longer held the record its summary named, or
//   the passes did not settle: the entries are dropped.
// The last of ATTEMPTS tries does everything inside one hold, so that a
// stream of saves cannot starve a list.
//
// Locks: none of its own. Its cache's turn is held around every call; a
// round asks for the store's hold or a reader inside it
// (PrivateDatabase::with_published_reader), never the other way round.

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "common/result.hpp"
#include "private_server/database/page_window.hpp"
#include "private_server/database/private_database.hpp"
#include "private_server/database/row_follower.hpp"
#include "private_server/database/summary_entries.hpp"
#include "private_server/database/summary_page.hpp"
#include "private_server/database/summary_version.hpp"

namespace vellumo::db {

template <class Summary>
class SummaryCatchUp {
 public:
  using Entry = SummaryEntry<Summary>;

  // Publishes into `versions`, which outlives it.
  explicit SummaryCatchUp(SummaryVersions<Summary>& versions) : follower_(Summary::TYPE), versions_(versions) {}

  // Catches the entries up to a committed state and publishes their
  // version there; with `keep`, answers that state's page too (read in the
  // same round), otherwise an empty one.
  template <class Keep>
  Result<SummaryPage> advance(PrivateDatabase& database, const Keep* keep, PageRequest page) {
    for (int tries = 0;;) {
      const bool last_try = tries == ATTEMPTS - 1;
      auto round = catch_up_round(database, keep, page, last_try);
      if (!round) {
        drop();
        return fail(round.error());
      }
      switch (round->end) {
        case RoundEnd::published:
          return std::move(round->page);
        case RoundEnd::scan_batch:
          if (auto taken = entries_.take_scan_batch(round->left); !taken) {
            drop();
            return fail(taken.error());
          }
          if (round->rescanned) ++tries;
          break;
        case RoundEnd::many_changes:
          if (auto applied = entries_.apply(std::move(round->left)); !applied) {
            drop();
            return fail(applied.error());
          }
          ++tries;
          break;
        case RoundEnd::unsettled:
          drop();
          if (last_try) return fail("The list changed while it was read.");
          ++tries;
          break;
      }
    }
  }

 private:
  static constexpr int ATTEMPTS = 4;
  static constexpr std::size_t SUMMARISED_UNDER_LOCK = 256;

  // How a round ended (see the top of this file).
  enum class RoundEnd { published, scan_batch, many_changes, unsettled };
  struct Round {
    RoundEnd end = RoundEnd::unsettled;
    SummaryPage page;          // published, when a page was asked for
    RowUpdates left;           // scan_batch, many_changes: to summarise outside the hold
    bool rescanned = false;    // a full read in progress was begun again
  };

  // One round on one committed state: the one the store's connection
  // published (a reader, never waiting for saves), or the store's own
  // (read_at null). `all_inside`: the full read's batches are summarised as
  // its rows are stepped, and any number of changed rows under the hold.
  template <class Keep>
  Result<Round> catch_up_round(PrivateDatabase& database, const Keep* keep, PageRequest page, bool all_inside) {
    Round round;
    auto read = database.with_published_reader([&](Connection& c, const PublishedState* read_at) -> Status {
      // Three passes at most: the end of a full read, the changes made
      // while it went on, and a full read begun again by another
      // connection's commit.
      for (int pass = 0; pass < 3; ++pass) {
        std::vector<Entry> stepped;
        RowBatches into_stepped;
        if (all_inside) {
          into_stepped = [&](std::vector<LiveRow>& batch) -> Status {
            auto summarised = SummaryEntries<Summary>::summarise(batch);
            if (!summarised) return fail(summarised.error());
            stepped.insert(stepped.end(), std::make_move_iterator(summarised->begin()),
                           std::make_move_iterator(summarised->end()));
            return {};
          };
        }
        auto updates = follower_.catch_up(c, database.change_feed(), into_stepped, read_at);
        if (!updates) return fail(updates.error());
        if (updates->full) round.rescanned = entries_.begin_scan() || round.rescanned;
        if (updates->scan) {
          entries_.add_scanned(std::move(stepped));
          if (!updates->rows.empty() || updates->more) {
            round.end = RoundEnd::scan_batch;
            round.left = std::move(*updates);
            return {};
          }
          entries_.finish_scan();
          continue;
        }
        if (!all_inside && updates->rows.size() > SUMMARISED_UNDER_LOCK) {
          round.end = RoundEnd::many_changes;
          round.left = std::move(*updates);
          return {};
        }
        if (auto applied = entries_.apply(std::move(*updates)); !applied) return fail(applied.error());
        auto made = entries_.version_at(read_at ? read_at->snapshot : nullptr);
        versions_.publish(made);
        if (!keep) {
          round.end = RoundEnd::published;
          return {};
        }
        auto texts = read_page(c, *made, select_page(*made, *keep, page));
        if (!texts) return fail(texts.error());
        if (*texts) {
          round.end = RoundEnd::published;
          round.page = std::move(**texts);
        }
        return {};
      }
      return {};
    });
    if (!read) return fail(read.error());
    return round;
  }

  // Forgets every summary and version: the next list reads everything.
  void drop() {
    versions_.publish(nullptr);
    entries_.drop();
    follower_.reset();
  }

  RowFollower follower_;
  SummaryEntries<Summary> entries_;
  SummaryVersions<Summary>& versions_;
};

}  // namespace vellumo::db
