#pragma once

// A summary cache's entries: every live record of one type as a summary, in
// list order, with lookups by rowid and by id, the options kept beside them
// and a full read's summaries while it goes on. The catch-up
// (summary_catch_up.hpp) changes them, under its cache's turn; each change
// ends in a new order, from which version_at makes a version that lists
// read without a lock (summary_version.hpp).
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

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "private_server/database/row_follower.hpp"
#include "private_server/database/summary_order.hpp"
#include "private_server/database/summary_version.hpp"
#include "private_server/database/thread_parts.hpp"

namespace vellumo::db {

// The options of a summary without any.
struct NoOptions {
  template <class Entry>
  void add(const Entry&) {}
  template <class Entry>
  void remove(const Entry&) {}
  void clear() {}
  template <class Entries>
  void settle(const Entries&) {}
  nlohmann::json json() const { return nlohmann::json(); }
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
class SummaryEntries {
 public:
  using Entry = SummaryEntry<Summary>;
  using Order = SummaryOrder<Summary>;
  using Version = SummaryVersion<Summary>;

  // A full read's batches (RowFollower::BATCH_ROWS) are summarised on
  // several threads.
  static constexpr std::size_t PARALLEL_FROM = 1024;

  // A version of the entries as they stand, at the published state `at`
  // (null: the store's connection's).
  std::shared_ptr<const Version> version_at(SharedSnapshot at) const {
    return std::make_shared<const Version>(Version{std::move(at), order_, options_.json()});
  }

  // A full read begins: its summaries gather apart until finish_scan.
  // True when one was already going on (it is begun again).
  bool begin_scan() {
    const bool again = scanning_;
    scanned_ = {};
    scanning_ = true;
    return again;
  }

  // Summaries of a full read's rows, made as they were stepped.
  void add_scanned(std::vector<Entry> batch) {
    scanned_.insert(scanned_.end(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
  }

  // A full read's batch handed out of the store's hold: summarised here,
  // and the full read finished when it was the last.
  Status take_scan_batch(RowUpdates& batch) {
    auto summarised = summarise(batch.rows);
    if (!summarised) return fail(summarised.error());
    add_scanned(std::move(*summarised));
    if (!batch.more) finish_scan();
    return {};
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

  // Changed rows of a follower that was following (never a full read).
  Status apply(RowUpdates updates) {
    auto summarised = summarise(updates.rows);
    if (!summarised) return fail(summarised.error());
    apply(std::move(*summarised), updates.gone);
    return {};
  }

  // Forgets every entry and a full read in progress.
  void drop() {
    ids_.clear();
    rows_.clear();
    order_ = Order();
    options_.clear();
    scanned_ = {};
    scanning_ = false;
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

 private:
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
};

}  // namespace vellumo::db
