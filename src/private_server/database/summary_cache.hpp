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
// Each catch-up makes a new version of the summaries (their order, options
// and the state they stand at) from the last one and publishes it; a list
// whose wanted state that version covers filters it and reads its page
// without any lock, beside the other lists and beside the next catch-up.
// Lists that need a newer state take turns to make it, each catch-up only
// the rows changed since the last (summary_order.hpp: a version shares
// every part of the order its changes did not touch).
//
// A list asks through one call, list_summaries<Summary>(store, keep, page):
// the type is the summary's, the filter a predicate on summaries, or
// EveryRecord for a list without filters, whose page is then a slice of the
// kept order (checking 100,000 summaries against no filter was a fifth of
// a warm page).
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
// makes catch-ups of one type take turns; it is always taken before the
// store's lock or a reader, never inside them.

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
#include "private_server/database/thread_parts.hpp"

namespace vellumo::db {

using Json = nlohmann::json;

// The filter of a list that keeps every record.
struct EveryRecord {};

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

struct SummaryPage {
  std::vector<std::string> texts;  // the page's stored records, unparsed
  Pagination pagination;
  Json options;  // what the summary's `options` answered, or null
};

template <class Summary>
class SummaryCache {
 public:
  using Entry = SummaryEntry<Summary>;
  using Order = SummaryOrder<Summary>;

  SummaryCache() : follower_(Summary::TYPE) {}

  // Filters every live record with `keep(const Summary&)` (or keeps them
  // all: EveryRecord), newest createdAt first (equal texts: the later
  // update, then the later insert), and answers one page of them with the
  // options over all records in the same state.
  template <class Keep>
  Result<SummaryPage> list(PrivateDatabase& database, Keep&& keep, PageRequest page) {
    // The state published when this request came: a save answered before
    // it must be in the answer, one answered meanwhile need not.
    auto wanted = database.newest_state();
    if (!wanted) return fail(wanted.error());
    if (auto shared = shared_page(database, *wanted, keep, page)) return std::move(*shared);
    {
      std::lock_guard<std::mutex> turn(mutex_);
      // Another list may have caught up while this one waited for its turn.
      if (!covers(*wanted)) {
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

  // What a list reads: made by one catch-up, never changed after.
  struct Version {
    SharedSnapshot at;  // the published state it stands at; null: the store's connection's
    Order order;
    Json options;
  };

  std::shared_ptr<const Version> version() const {
    std::lock_guard hold(version_mutex_);
    return version_;
  }

  void publish(std::shared_ptr<const Version> next) {
    std::lock_guard hold(version_mutex_);
    version_ = std::move(next);
  }

  // The published version stands at `wanted` or later.
  bool covers(const std::shared_ptr<const PublishedState>& wanted) const {
    auto current = version();
    return wanted && current && current->at && Snapshot::compare(*current->at, *wanted->snapshot) >= 0;
  }

  // The page when the published version stands at a state no older than
  // `wanted`: filtered there without a lock and its texts read in that
  // state on a reader. None: the caller catches up first.
  template <class Keep>
  std::optional<Result<SummaryPage>> shared_page(PrivateDatabase& database,
                                                 const std::shared_ptr<const PublishedState>& wanted, Keep& keep,
                                                 PageRequest page) {
    if (!wanted) return std::nullopt;
    auto current = version();
    if (!current || !current->at || Snapshot::compare(*current->at, *wanted->snapshot) < 0) return std::nullopt;
    auto chosen = select(*current, keep, page);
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

  // Catches the summaries up to a committed state and publishes their
  // version there; with `keep`, answers that state's page too (read in the
  // same round), otherwise an empty one. Under mutex_.
  template <class Keep>
  Result<SummaryPage> advance(PrivateDatabase& database, const Keep* keep, PageRequest page) {
    for (int attempt = 1;;) {
      // A full read's batches and many changed rows are summarised outside
      // the store's lock, between its holds. The last attempt does all of
      // it inside one hold, the full read's batches summarised as its rows
      // are stepped, so that a stream of saves cannot starve a list.
      const bool last = attempt == ATTEMPTS;
      std::optional<RowUpdates> outside;
      bool restarted = false;
      // One committed state: the one the store's connection published (a
      // reader, never waiting for saves), or the store's own (read_at null).
      auto round = database.with_published_reader([&](Connection& c, const PublishedState* read_at)
                                                      -> Result<std::optional<SummaryPage>> {
        // Three passes at most: the end of a full read, the changes made
        // while it went on, and a full read begun again by another
        // connection's commit.
        for (int pass = 0; pass < 3; ++pass) {
          std::vector<Entry> stepped;
          RowBatches into_stepped;
          if (last) {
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
            restarted = restarted || scanning_;
            scanned_ = {};
            scanning_ = true;
          }
          if (updates->scan) {
            scanned_.insert(scanned_.end(), std::make_move_iterator(stepped.begin()),
                            std::make_move_iterator(stepped.end()));
            if (!updates->rows.empty() || updates->more) {
              outside = std::move(*updates);
              return std::optional<SummaryPage>();
            }
            finish_scan();
            continue;
          }
          if (!last && updates->rows.size() > SUMMARISED_UNDER_LOCK) {
            outside = std::move(*updates);
            return std::optional<SummaryPage>();
          }
          if (auto applied = apply(std::move(*updates)); !applied) return fail(applied.error());
          auto made = std::make_shared<const Version>(
              Version{read_at ? read_at->snapshot : nullptr, order_, options_.json()});
          publish(made);
          if (!keep) return std::optional<SummaryPage>(SummaryPage{});
          return read_page(c, *made, select(*made, *keep, page));
        }
        return std::optional<SummaryPage>();
      });
      if (!round) {
        drop();
        return fail(round.error());
      }
      if (*round) return std::move(**round);
      if (outside && outside->scan) {
        auto summarised = summarise(outside->rows);
        if (!summarised) {
          drop();
          return fail(summarised.error());
        }
        scanned_.insert(scanned_.end(), std::make_move_iterator(summarised->begin()),
                        std::make_move_iterator(summarised->end()));
        if (!outside->more) finish_scan();
        // A batch is progress, not a failed attempt; a read begun again is.
        if (restarted) ++attempt;
        continue;
      }
      if (outside) {
        if (auto applied = apply(std::move(*outside)); !applied) {
          drop();
          return fail(applied.error());
        }
      } else {
        // A page row no longer held the record its summary named, or the
        // passes did not settle.
        drop();
        if (last) return fail("The list changed while it was read.");
      }
      ++attempt;
    }
  }

  // Forgets every summary and version: the next list reads everything.
  void drop() {
    publish(nullptr);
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

  // The rows of a version's page and its numbers.
  struct Chosen {
    std::vector<RowRef> rows;
    Pagination pagination;
  };

  template <class Keep>
  static Chosen select(const Version& v, const Keep& keep, PageRequest page) {
    Chosen chosen;
    PageWindow window;
    if constexpr (std::is_same_v<std::remove_cvref_t<Keep>, EveryRecord>) {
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

  // The chosen rows' texts, read in the version's state; none when a row
  // no longer holds the record its summary named.
  static Result<std::optional<SummaryPage>> read_page(Connection& c, const Version& v, const Chosen& chosen) {
    auto texts = read_live_payloads(c, Summary::TYPE, chosen.rows);
    if (!texts) return fail(texts.error());
    if (!*texts) return std::optional<SummaryPage>();
    return std::optional<SummaryPage>(SummaryPage{std::move(**texts), chosen.pagination, v.options});
  }

  // Catch-ups take turns (mutex_) and alone touch what follows up to
  // version_.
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
  mutable std::mutex version_mutex_;
  std::shared_ptr<const Version> version_;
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
