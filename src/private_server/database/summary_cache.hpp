#pragma once

// The paged lists' memory of the store: every live record of one type as a
// summary (the few texts its filters and ordering read), kept in the list's
// order across requests and brought up to date from the store's change feed
// before each use. A list then filters summaries and reads only the stored
// texts of its page, which the route answers as they stand (list_answer.hpp);
// it no longer reads every stored text per request, which made a list of
// 100,000 cheque jobs take seconds.
//
// The answer is the one a full read would give: the summaries are caught up
// to one committed state, filtered and the page's texts read in that same
// state (PrivateDatabase::with_published_reader), and a page row that no
// longer holds its record drops the cache.
//
// Each catch-up makes a new version of the summaries (summary_version.hpp);
// a list whose wanted state that version covers filters it and reads its
// page (summary_page.hpp) without any lock. Lists that need a newer state
// take turns to make it, each catch-up only the rows changed since the last.
//
// A list asks through one call, list_summaries<Summary>(store, keep, page):
// the type is the summary's, the filter a predicate on summaries, or
// EveryRecord for a list without filters, whose page is then a slice of the
// kept order.
//
// `Summary` provides:
//   static constexpr const char* TYPE;                       the resource type
//   static Result<Summary> of(const std::string& payload);   fails with the store's parse message
//   std::string_view created_at() const;                     the record's createdAt text, or ""
// and may provide a class Summary::Options, kept beside the entries as they
// change (the cheque jobs' bank options), with
//   void add(const SummaryEntry<Summary>&);      a record came
//   void remove(const SummaryEntry<Summary>&);   a record went (one that came before)
//   void clear();                                every record went
//   void settle(const SummaryOrder<Summary>& all);   after a round of changes, all in list order
//   Json json() const;                           what the list answers beside its page
//                                                (taken into each version as it is made)
// Without it, the list answers null beside its page.
//
// One cache per store handle (PrivateDatabase::attachment). Its own mutex
// (the turn) makes catch-ups of one type take turns and guards everything a
// catch-up changes; it is always taken before the store's lock or a
// reader, never inside them.
//
// How a catch-up goes (advance): rounds, each reading one committed state.
// A round follows the rows (row_follower.hpp) and ends in one of four ways:
// - published: the summaries stand at the state read, their version is
//   published (and the page read in that state);
// - scan_batch: a full read's batch, summarised outside the store's hold;
//   progress, so it costs no try unless the full read was begun again;
// - many_changes: more changed rows than are summarised under the hold,
//   summarised and applied outside it; the next round reads what came since;
// - unsettled: a page row no longer held the record its summary named, or
//   the passes did not settle: the summaries are dropped.
// The last of ATTEMPTS tries does everything inside one hold, so that a
// stream of saves cannot starve a list.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "private_server/database/page_window.hpp"
#include "private_server/database/private_database.hpp"
#include "private_server/database/row_follower.hpp"
#include "private_server/database/store_steps.hpp"
#include "private_server/database/summary_order.hpp"
#include "private_server/database/summary_page.hpp"
#include "private_server/database/summary_version.hpp"
#include "private_server/database/thread_parts.hpp"

namespace vellumo::db {

using Json = nlohmann::json;

// The options of a summary without any.
struct NoOptions {
  template <class Entry>
  void add(const Entry&) {}
  template <class Entry>
  void remove(const Entry&) {}
  void clear() {}
  template <class Entries>
  void settle(const Entries&) {}
  Json json() const { return Json(); }
};

template <class Summary>
struct OptionsOf {
  using type = NoOptions;
};
template <class Summary>
  requires requires { typename Summary::Options; }
struct OptionsOf<Summary> {
  using type = typename Summary::Options;
};

template <class Summary>
class SummaryCache {
 public:
  using Entry = SummaryEntry<Summary>;
  using Order = SummaryOrder<Summary>;
  using Versions = SummaryVersions<Summary>;
  using Version = SummaryVersion<Summary>;

  SummaryCache() : follower_(Summary::TYPE) {}

  // Filters every live record with `keep(const Summary&)` (or keeps them
  // all: EveryRecord), newest createdAt first (equal texts: the later
  // update, then the later insert), and answers one page of them with the
  // options over all records in the same state.
  template <class Keep>
  Result<SummaryPage> list(PrivateDatabase& database, Keep&& keep, PageRequest page) {
    // The state published when this request came, brought up to any commit
    // a read could already see: a save answered before it must be in the
    // answer (a save is published before its answer is sent,
    // published_state.hpp), one answered meanwhile need not.
    auto wanted = database.newest_state();
    if (!wanted) return fail(wanted.error());
    if (auto shared = shared_page(database, *wanted, keep, page)) return std::move(*shared);
    {
      std::lock_guard<std::mutex> turn(mutex_);
      // Another list may have caught up while this one waited for its turn.
      if (!Versions::covers(versions_.current(), *wanted)) {
        auto caught = advance(database, static_cast<const std::remove_reference_t<Keep>*>(nullptr), page);
        if (!caught) return fail(caught.error());
      }
    }
    if (auto shared = shared_page(database, *wanted, keep, page)) return std::move(*shared);
    // The version's state left the log before its page was read (or it was
    // read on the store's connection): catch up and read in one round.
    std::lock_guard<std::mutex> turn(mutex_);
    auto texts = advance(database, &keep, page);
    if (!texts) return fail(texts.error());
    return std::move(*texts);
  }

  // Brings the summaries up to date and answers nothing: a host that has
  // just started does this once in the background, so that its first list
  // does not read every record.
  Status prepare(PrivateDatabase& database) {
    auto listed = list(database, [](const Summary&) { return false; }, PageRequest{});
    if (!listed) return fail(listed.error());
    return {};
  }

 private:
  static constexpr int ATTEMPTS = 4;
  static constexpr std::size_t SUMMARISED_UNDER_LOCK = 256;
  // A full read's batches (RowFollower::BATCH_ROWS) are summarised on
  // several threads.
  static constexpr std::size_t PARALLEL_FROM = 1024;

  using EntryPtr = std::shared_ptr<const Entry>;

  // Hashes and compares entries by id, and finds one by an id text.
  struct ById {
    using is_transparent = void;
    static std::string_view id(std::string_view text) { return text; }
    static std::string_view id(const Entry* e) { return e->id; }
    template <class K>
    std::size_t operator()(const K& key) const {
      return std::hash<std::string_view>()(id(key));
    }
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return id(a) == id(b);
    }
  };

  // The page when the published version stands at a state no older than
  // `wanted`: filtered there without a lock and its texts read in that
  // state on a reader. None: the caller catches up first.
  template <class Keep>
  std::optional<Result<SummaryPage>> shared_page(PrivateDatabase& database,
                                                 const std::shared_ptr<const PublishedState>& wanted, Keep& keep,
                                                 PageRequest page) {
    auto current = versions_.current();
    if (!Versions::covers(current, wanted)) return std::nullopt;
    auto chosen = select_page(*current, keep, page);
    auto texts = database.with_reader([&](Connection& c) -> Result<std::optional<SummaryPage>> {
      if (auto begun = c.begin_read_at(*current->at); !begun) {
        if (begun.error().category == Errc::conflict) return std::optional<SummaryPage>();
        return fail(begun.error());
      }
      return read_page(c, *current, chosen);
    });
    if (!texts) return Result<SummaryPage>(fail(texts.error()));
    if (!*texts) return std::nullopt;
    return Result<SummaryPage>(std::move(**texts));
  }

  // How a round of a catch-up ended (see the top of this file).
  enum class RoundEnd { published, scan_batch, many_changes, unsettled };
  struct Round {
    RoundEnd end = RoundEnd::unsettled;
    SummaryPage page;          // published, when a page was asked for
    RowUpdates left;           // scan_batch, many_changes: to summarise outside the hold
    bool rescanned = false;    // a full read in progress was begun again
  };

  // Catches the summaries up to a committed state and publishes their
  // version there; with `keep`, answers that state's page too (read in the
  // same round), otherwise an empty one. Under mutex_.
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
          if (auto taken = take_scan_batch(round->left); !taken) {
            drop();
            return fail(taken.error());
          }
          if (round->rescanned) ++tries;
          break;
        case RoundEnd::many_changes:
          if (auto applied = apply(std::move(round->left)); !applied) {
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
            auto summarised = summarise(batch);
            if (!summarised) return fail(summarised.error());
            stepped.insert(stepped.end(), std::make_move_iterator(summarised->begin()),
                           std::make_move_iterator(summarised->end()));
            return {};
          };
        }
        auto updates = follower_.catch_up(c, database.change_feed(), into_stepped, read_at);
        if (!updates) return fail(updates.error());
        if (updates->full) {
          round.rescanned = round.rescanned || scanning_;
          scanned_ = {};
          scanning_ = true;
        }
        if (updates->scan) {
          scanned_.insert(scanned_.end(), std::make_move_iterator(stepped.begin()),
                          std::make_move_iterator(stepped.end()));
          if (!updates->rows.empty() || updates->more) {
            round.end = RoundEnd::scan_batch;
            round.left = std::move(*updates);
            return {};
          }
          finish_scan();
          continue;
        }
        if (!all_inside && updates->rows.size() > SUMMARISED_UNDER_LOCK) {
          round.end = RoundEnd::many_changes;
          round.left = std::move(*updates);
          return {};
        }
        if (auto applied = apply(std::move(*updates)); !applied) return fail(applied.error());
        auto made = std::make_shared<const Version>(Version{read_at ? read_at->snapshot : nullptr, order_, options_.json()});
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

  // A full read's batch handed out of the hold: summarised here, and the
  // full read finished when it was the last.
  Status take_scan_batch(RowUpdates& batch) {
    auto summarised = summarise(batch.rows);
    if (!summarised) return fail(summarised.error());
    scanned_.insert(scanned_.end(), std::make_move_iterator(summarised->begin()),
                    std::make_move_iterator(summarised->end()));
    if (!batch.more) finish_scan();
    return {};
  }

  // Forgets every summary and version: the next list reads everything.
  void drop() {
    versions_.publish(nullptr);
    ids_.clear();
    rows_.clear();
    order_ = Order();
    options_.clear();
    scanned_ = {};
    scanning_ = false;
    follower_.reset();
  }

  // A full read's summaries replace every entry.
  void finish_scan() {
    ids_.clear();
    rows_.clear();
    options_.clear();
    std::sort(scanned_.begin(), scanned_.end(), listed_before<Summary>);
    std::vector<EntryPtr> sorted;
    sorted.reserve(scanned_.size());
    for (Entry& e : scanned_) {
      sorted.push_back(keep_entry(std::move(e)));
      options_.add(*sorted.back());
    }
    // Its room goes too: kept, it held as much again as the entries
    // (measured: 27 MB over 100,000 + 100,000 records).
    scanned_ = {};
    scanning_ = false;
    order_ = Order::of_sorted(std::move(sorted));
    options_.settle(order_);
  }

  // Summaries of many rows are made on several threads: each is independent
  // of the others, and a first read of 100,000 cheque jobs took seconds on
  // one. Threads the system refuses leave their parts to the ones it gave
  // (thread_parts.hpp). Of several rows that fail, the one first in the read
  // is reported.
  static Result<std::vector<Entry>> summarise(std::vector<LiveRow>& rows) {
    std::vector<Entry> fresh(rows.size());
    const std::size_t threads =
        rows.size() < PARALLEL_FROM ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    std::vector<std::optional<std::pair<std::size_t, Error>>> failures(threads);
    const auto run = [&](std::size_t part) {
      const std::size_t begin = rows.size() * part / threads, end = rows.size() * (part + 1) / threads;
      std::size_t i = begin;
      try {
        for (; i < end; ++i) {
          auto summary = Summary::of(rows[i].payload);
          if (!summary) {
            failures[part].emplace(i, summary.error());
            return;
          }
          fresh[i] = Entry{rows[i].rowid, rows[i].updated_at, std::move(rows[i].id), std::move(*summary)};
        }
      } catch (const std::exception& e) {  // out of memory: no thread may end the process
        failures[part].emplace(i, fail(e.what()));
      }
    };
    run_parts(threads, run);
    for (const auto& failure : failures) {
      if (failure) return fail(failure->second);
    }
    return fresh;
  }

  // Changed rows of a follower that was following (never a full read).
  Status apply(RowUpdates updates) {
    auto summarised = summarise(updates.rows);
    if (!summarised) return fail(summarised.error());
    apply(std::move(*summarised), updates.gone);
    return {};
  }

  // A changed row replaces its old entry; an id now on another rowid means
  // the old row went with it.
  void apply(std::vector<Entry> fresh, const std::vector<std::int64_t>& gone) {
    std::vector<std::int64_t> leaving(gone.begin(), gone.end());
    for (const Entry& e : fresh) {
      leaving.push_back(e.rowid);
      if (auto held = ids_.find(std::string_view(e.id)); held != ids_.end()) leaving.push_back((*held)->rowid);
    }
    // The order holds them until it is replaced below.
    std::vector<const Entry*> removed;
    for (std::int64_t rowid : leaving) {
      auto at = rows_.find(rowid);
      if (at == rows_.end()) continue;
      const Entry* old = at->second;
      options_.remove(*old);
      if (auto named = ids_.find(old); named != ids_.end()) ids_.erase(named);
      removed.push_back(old);
      rows_.erase(at);
    }
    std::vector<EntryPtr> added;
    added.reserve(fresh.size());
    for (Entry& e : fresh) {
      added.push_back(keep_entry(std::move(e)));
      options_.add(*added.back());
    }
    order_ = order_.edited(removed, std::move(added));
    options_.settle(order_);
  }

  // Notes a new entry under its rowid and id; the order it goes into owns it.
  EntryPtr keep_entry(Entry&& e) {
    auto kept = std::make_shared<const Entry>(std::move(e));
    rows_[kept->rowid] = kept.get();
    if (auto named = ids_.find(std::string_view(kept->id)); named != ids_.end()) ids_.erase(named);
    ids_.insert(kept.get());
    return kept;
  }

  // Catch-ups take turns (mutex_) and alone touch what follows up to
  // versions_.
  std::mutex mutex_;
  RowFollower follower_;
  Order order_;
  // The current order's entries by rowid and by id. They point into order_,
  // which owns them: an owning pointer here made each of these notes 16
  // bytes larger, and a map from id to rowid a key of its own.
  std::unordered_map<std::int64_t, const Entry*> rows_;
  std::unordered_set<const Entry*, ById, ById> ids_;
  typename OptionsOf<Summary>::type options_;
  // The summaries of a full read so far, while it goes on.
  std::vector<Entry> scanned_;
  bool scanning_ = false;
  // The last version made; lists read it beside the next catch-up.
  Versions versions_;
};

// One page of the live records of Summary::TYPE that `keep(const Summary&)`
// admits (every one for EveryRecord), newest first (see SummaryCache::list).
template <class Summary, class Keep>
Result<SummaryPage> list_summaries(PrivateDatabase& database, Keep&& keep, PageRequest page) {
  return database.attachment<SummaryCache<Summary>>()->list(database, keep, page);
}

// Reads every live record of the type into its summaries and answers
// nothing: a host that has just started does this once in the background,
// so that its first list does not read every record.
template <class Summary>
Status prepare_summaries(PrivateDatabase& database) {
  return database.attachment<SummaryCache<Summary>>()->prepare(database);
}

}  // namespace vellumo::db
