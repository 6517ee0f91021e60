#pragma once

// The paged lists' memory of the store: every live record of one type as a
// summary (the few texts its filters and ordering read), kept in the list's
// order across requests and brought up to date from the store's change feed
// before each use. A list then filters summaries and reads and parses only
// the records of its page; it no longer reads every stored text per request,
// which made a list of 100,000 cheque jobs take seconds.
//
// The answer is the one a full read would give: the summaries are caught up
// to one committed state, filtered and the page's texts read in that same
// state (PrivateDatabase::with_published_reader), and a page row that no
// longer holds its record drops the cache.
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
//   void settle(const std::vector<SummaryEntry<Summary>>& all);   after a round of changes, all in list order
//   Json json() const;                           what the list answers beside its page
//                                                (lists read it side by side: it changes nothing)
// Without it, the list answers null beside its page.
//
// One cache per store handle (PrivateDatabase::attachment). Its own mutex
// makes list requests of one type take turns; it is always taken before the
// store's lock or a reader, never inside them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "private_server/database/page_window.hpp"
#include "private_server/database/private_database.hpp"
#include "private_server/database/row_follower.hpp"
#include "private_server/database/store_steps.hpp"

namespace vellumo::db {

using Json = nlohmann::json;

// One live record of the type, as the list keeps it.
template <class Summary>
struct SummaryEntry {
  std::int64_t rowid = 0;
  std::int64_t updated_at = 0;
  std::string id;
  Summary summary;
};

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
  std::vector<Json> records;  // the page's records, parsed from the store
  Pagination pagination;
  Json options;  // what the summary's `options` answered, or null
};

template <class Summary>
class SummaryCache {
 public:
  using Entry = SummaryEntry<Summary>;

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
    std::lock_guard<std::mutex> turn(mutex_);
    // Another list may have caught up while this one waited for its turn.
    if (auto shared = shared_page(database, *wanted, keep, page)) return std::move(*shared);
    std::unique_lock<std::shared_mutex> changing(state_mutex_);
    for (int attempt = 1;;) {
      at_.reset();
      // A full read's batches and many changed rows are summarised outside
      // the store's lock, between its holds. The last attempt does all of
      // it inside one hold, the full read's batches summarised as its rows
      // are stepped, so that a stream of saves cannot starve a list.
      const bool last = attempt == ATTEMPTS;
      std::optional<RowUpdates> outside;
      bool restarted = false;
      // One committed state: the one the store's connection published (a
      // reader, never waiting for saves), or the store's own (upto none).
      auto round = database.with_published_reader([&](Connection& c, const PublishedState* read_at)
                                                      -> Result<std::optional<PageTexts>> {
        std::optional<ChangeFeed::Position> upto;
        if (read_at) upto = read_at->position;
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
          auto updates = follower_.catch_up(c, database.change_feed(), into_stepped, upto);
          if (!updates) return fail(updates.error());
          if (updates->full) {
            restarted = restarted || scanning_;
            scanned_.clear();
            scanning_ = true;
          }
          if (updates->scan) {
            scanned_.insert(scanned_.end(), std::make_move_iterator(stepped.begin()),
                            std::make_move_iterator(stepped.end()));
            if (!updates->rows.empty() || updates->more) {
              outside = std::move(*updates);
              return std::optional<PageTexts>();
            }
            finish_scan();
            continue;
          }
          if (!last && updates->rows.size() > SUMMARISED_UNDER_LOCK) {
            outside = std::move(*updates);
            return std::optional<PageTexts>();
          }
          if (auto applied = apply(std::move(*updates)); !applied) return fail(applied.error());
          // Where the summaries now stand: readers that need no newer state
          // read their pages there, side by side (shared_page).
          at_ = read_at ? read_at->snapshot : nullptr;
          return page_of(c, keep, page);
        }
        return std::optional<PageTexts>();
      });
      if (!round) {
        drop();
        return fail(round.error());
      }
      if (*round) return parse_page(std::move(**round));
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

  struct PageTexts {
    std::vector<std::string> texts;
    Pagination pagination;
    Json options;
  };

  static bool before(const Entry& a, const Entry& b) {
    const std::string_view ca = a.summary.created_at(), cb = b.summary.created_at();
    if (ca != cb) return ca > cb;  // bytes as unsigned (char_traits<char>)
    if (a.updated_at != b.updated_at) return a.updated_at > b.updated_at;
    return a.rowid > b.rowid;
  }

  // The page when the summaries already stand at a published state no
  // older than `wanted`: read there, under a shared hold, beside the other
  // lists of the type. None: the caller catches up first.
  template <class Keep>
  std::optional<Result<SummaryPage>> shared_page(PrivateDatabase& database,
                                                 const std::shared_ptr<const PublishedState>& wanted, Keep& keep,
                                                 PageRequest page) {
    if (!wanted) return std::nullopt;
    std::shared_lock<std::shared_mutex> reading(state_mutex_);
    if (!at_ || scanning_ || Snapshot::compare(*at_, *wanted->snapshot) < 0) return std::nullopt;
    auto texts = database.with_reader([&](Connection& c) -> Result<std::optional<PageTexts>> {
      if (auto begun = c.begin_read_at(*at_); !begun) {
        if (begun.error().category == Errc::conflict) return std::optional<PageTexts>();
        return fail(begun.error());
      }
      return page_of(c, keep, page);
    });
    if (!texts) return Result<SummaryPage>(fail(texts.error()));
    if (!*texts) return std::nullopt;
    reading.unlock();
    return parse_page(std::move(**texts));
  }

  void drop() {
    at_.reset();
    entries_.clear();
    options_.clear();
    scanned_.clear();
    scanning_ = false;
    follower_.reset();
  }

  // A full read's summaries replace every entry.
  void finish_scan() {
    entries_.clear();
    options_.clear();
    apply(std::move(scanned_), {});
    scanned_.clear();
    scanning_ = false;
  }

  // Summaries of many rows are made on several threads: each is independent
  // of the others, and a first read of 100,000 cheque jobs took seconds on
  // one. Of several rows that fail, the one first in the read is reported.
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
    std::vector<std::thread> helpers;
    for (std::size_t part = 1; part < threads; ++part) helpers.emplace_back(run, part);
    run(0);
    for (auto& helper : helpers) helper.join();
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
    if (!entries_.empty() && (!fresh.empty() || !gone.empty())) {
      std::unordered_set<std::int64_t> rowids(gone.begin(), gone.end());
      std::unordered_set<std::string_view> ids;
      for (const Entry& e : fresh) {
        rowids.insert(e.rowid);
        ids.insert(e.id);
      }
      std::erase_if(entries_, [&](const Entry& e) {
        const bool goes = rowids.count(e.rowid) > 0 || ids.count(e.id) > 0;
        if (goes) options_.remove(e);
        return goes;
      });
    }
    for (const Entry& e : fresh) options_.add(e);
    std::sort(fresh.begin(), fresh.end(), before);
    const auto middle = static_cast<std::ptrdiff_t>(entries_.size());
    entries_.insert(entries_.end(), std::make_move_iterator(fresh.begin()),
                    std::make_move_iterator(fresh.end()));
    std::inplace_merge(entries_.begin(), entries_.begin() + middle, entries_.end(), before);
    options_.settle(static_cast<const std::vector<Entry>&>(entries_));
  }

  template <class Keep>
  Result<std::optional<PageTexts>> page_of(Connection& c, Keep& keep, PageRequest page) {
    std::vector<RowRef> rows;
    PageWindow window;
    if constexpr (std::is_same_v<std::remove_cvref_t<Keep>, EveryRecord>) {
      window = page_window(entries_.size(), page);
      for (std::uint64_t k = window.begin; k < window.end; ++k) rows.push_back({entries_[k].rowid, entries_[k].id});
    } else {
      std::vector<std::uint32_t> kept;
      for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (keep(entries_[i].summary)) kept.push_back(static_cast<std::uint32_t>(i));
      }
      window = page_window(kept.size(), page);
      for (std::uint64_t k = window.begin; k < window.end; ++k) {
        rows.push_back({entries_[kept[k]].rowid, entries_[kept[k]].id});
      }
    }
    auto texts = read_live_payloads(c, Summary::TYPE, rows);
    if (!texts) return fail(texts.error());
    if (!*texts) return std::optional<PageTexts>();
    return std::optional<PageTexts>(PageTexts{std::move(**texts), window.pagination, options_.json()});
  }

  static Result<SummaryPage> parse_page(PageTexts texts) {
    SummaryPage listed{{}, texts.pagination, std::move(texts.options)};
    listed.records.reserve(texts.texts.size());
    for (const std::string& text : texts.texts) {
      auto parsed = parse_json(text);
      if (!parsed) return fail(parsed.error());
      listed.records.push_back(std::move(*parsed));
    }
    return listed;
  }

  // Lists that catch up take turns (mutex_), and change the summaries under
  // state_mutex_; lists that need no newer state share it (shared_page).
  std::mutex mutex_;
  std::shared_mutex state_mutex_;
  // The published state the summaries stand at; null when unknown (a full
  // read under way, read on the store's connection).
  SharedSnapshot at_;
  RowFollower follower_;
  std::vector<Entry> entries_;
  typename OptionsOf<Summary>::type options_;
  // The summaries of a full read so far, while it goes on.
  std::vector<Entry> scanned_;
  bool scanning_ = false;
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
