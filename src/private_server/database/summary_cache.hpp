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
// Its parts, each in a file of its own:
// - the entries: the summaries in list order and what is kept beside them
//   (summary_entries.hpp, which says what a Summary type provides);
// - the catch-up, which brings them to a committed state in named rounds
//   (summary_catch_up.hpp);
// - the versions it publishes, which lists read without a lock
//   (summary_version.hpp);
// - a page out of a version (summary_page.hpp).
// A list whose wanted state the published version covers filters it and
// reads its page without any lock. Lists that need a newer state take turns
// to make it, each catch-up only the rows changed since the last.
//
// A list asks through one call, list_summaries<Summary>(store, keep, page):
// the type is the summary's, the filter a predicate on summaries, or
// EveryRecord for a list without filters, whose page is then a slice of the
// kept order.
//
// These are templates over the summary type (the cheque jobs', the general
// cheques'), so their bodies stand in the headers: the entries hold each
// summary by value, and a list's filter is called inline on every summary of
// a version (100,000 of them in a large office's list). Bodies in a .cpp
// would put each summary behind a pointer and each filter call behind a
// function pointer.
//
// One cache per store handle (PrivateDatabase::attachment). Its own mutex
// (the turn) makes catch-ups of one type take turns and guards everything a
// catch-up changes; it is always taken before the store's lock or a
// reader, never inside them.

#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "private_server/database/page_window.hpp"
#include "private_server/database/private_database.hpp"
#include "private_server/database/summary_catch_up.hpp"
#include "private_server/database/summary_page.hpp"
#include "private_server/database/summary_version.hpp"

namespace vellumo::db {

using Json = nlohmann::json;

template <class Summary>
class SummaryCache {
 public:
  using Versions = SummaryVersions<Summary>;

  SummaryCache() : catch_up_(versions_) {}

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
        auto caught = catch_up_.advance(database, static_cast<const std::remove_reference_t<Keep>*>(nullptr), page);
        if (!caught) return fail(caught.error());
      }
    }
    if (auto shared = shared_page(database, *wanted, keep, page)) return std::move(*shared);
    // The version's state left the log before its page was read (or it was
    // read on the store's connection): catch up and read in one round.
    std::lock_guard<std::mutex> turn(mutex_);
    auto texts = catch_up_.advance(database, &keep, page);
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

  // The last version published; lists read it beside the next catch-up.
  // Declared before catch_up_, which publishes into it.
  Versions versions_;
  // The turn: catch-ups take turns, and alone touch catch_up_.
  std::mutex mutex_;
  SummaryCatchUp<Summary> catch_up_;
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
