/*
 * Turns a position in the change feed into rows read from private_resources. catch_up picks one of
 * two paths: when the feed can still name the rowids changed since at_, read_changed rereads just
 * those; otherwise read_batch walks the type in id order and scan_ keeps the place. Between calls
 * at most one of at_ and scan_ is set, and with neither the next call begins a full read. The
 * functions at the end reread the payloads of rows a follower reported earlier.
 */
#include "private_server/database/row_follower.hpp"

#include <algorithm>
#include <utility>

namespace vellumo::db {

namespace {

// The column order here is shared with the three SELECTs that start with rowid; a change to one
// must be made in all. A value of another stored type is an error, not a conversion.
Result<LiveRow> read_row(const Statement& stmt) {
  auto rowid = stmt.column_int64(0);
  if (!rowid) return fail(rowid.error());
  auto updated_at = stmt.column_int64(1);
  if (!updated_at) return fail(updated_at.error());
  auto id = stmt.column_text(2);
  if (!id) return fail(id.error());
  auto payload = stmt.column_text(3);
  if (!payload) return fail(payload.error());
  return LiveRow{*rowid, *updated_at, std::move(*id), std::move(*payload)};
}

// The next live rows of the type after `after` in id order, up to a batch;
// `more` when the batch was cut short by its bounds.
Status read_batch(Connection& c, std::string_view type, const std::optional<std::string>& after,
                  std::vector<LiveRow>& batch, bool& more) {
  // Continuing from the last id rather than from an offset keeps the place when earlier rows come
  // or go between calls. The limit is ?3 in both texts, so one bind serves either.
  auto stmt = after ? c.prepare_cached(
                          "SELECT rowid, updated_at, id, payload_json FROM private_resources "
                          "WHERE resource_type = ?1 AND id > ?2 AND deleted_at IS NULL ORDER BY id LIMIT ?3")
                    : c.prepare_cached(
                          "SELECT rowid, updated_at, id, payload_json FROM private_resources "
                          "WHERE resource_type = ?1 AND deleted_at IS NULL ORDER BY id LIMIT ?3");
  if (!stmt) return fail(stmt.error());
  if (auto b = stmt->bind_text(1, type); !b) return b;
  if (after) {
    if (auto b = stmt->bind_text(2, *after); !b) return b;
  }
  if (auto b = stmt->bind_int64(3, static_cast<std::int64_t>(RowFollower::BATCH_ROWS)); !b) return b;
  std::size_t bytes = 0;
  more = false;
  for (;;) {
    auto step = stmt->step();
    if (!step) return fail(step.error());
    if (!*step) break;
    auto row = read_row(*stmt);
    if (!row) return fail(row.error());
    bytes += row->payload.size();
    batch.push_back(std::move(*row));
    // Checked after the row is added, so even an oversized row moves the read forward. With
    // payloads of 10 MiB the second brings the sum to 20 MiB, past 16, and the batch ends with two
    // rows. A type with exactly 4096 small rows answers `more` and then an empty last batch.
    if (batch.size() >= RowFollower::BATCH_ROWS || bytes >= RowFollower::BATCH_BYTES) {
      more = true;
      break;
    }
  }
  return {};
}

Status read_changed(Connection& c, std::string_view type, std::vector<std::int64_t> rowids,
                    RowUpdates& into) {
  // A row changed several times is read once: 7, 3, 7 becomes 3, 7.
  std::sort(rowids.begin(), rowids.end());
  rowids.erase(std::unique(rowids.begin(), rowids.end()), rowids.end());
  auto stmt = c.prepare_cached(
      "SELECT rowid, updated_at, id, payload_json FROM private_resources "
      "WHERE rowid = ?1 AND resource_type = ?2 AND deleted_at IS NULL");
  if (!stmt) return fail(stmt.error());
  if (auto b = stmt->bind_text(2, type); !b) return fail(b.error());
  for (std::int64_t rowid : rowids) {
    if (auto b = stmt->bind_int64(1, rowid); !b) return fail(b.error());
    auto step = stmt->step();
    if (!step) return fail(step.error());
    // Also the outcome for a live row of another type, as the query filters by type.
    if (!*step) {
      into.gone.push_back(rowid);
    } else {
      auto row = read_row(*stmt);
      if (!row) return fail(row.error());
      into.rows.push_back(std::move(*row));
    }
    // The next rowid cannot be bound until the statement is reset; the type bound before the loop
    // stays.
    if (auto r = stmt->reset(); !r) return fail(r.error());
  }
  return {};
}

}  // namespace

Result<RowUpdates> RowFollower::catch_up(Connection& c, const ChangeFeed& feed, const RowBatches& batches,
                                         const PublishedState* upto) {
  // Without `upto` the follower reads on the store's connection and checks
  // for other connections' commits itself; with it, the publisher did
  // (a new epoch) and names the data_version it saw.
  std::int64_t version = 0;
  if (upto) {
    version = upto->data_version;
  } else {
    auto read = c.data_version();
    if (!read) {
      reset();
      return fail(read.error());
    }
    version = *read;
  }
  const ChangeFeed::Position now = upto ? upto->position : feed.position();
  std::optional<ChangeFeed::Position> last;
  if (upto) last = upto->position;
  RowUpdates updates;
  if (!scan_) {
    std::optional<std::vector<std::int64_t>> changed;
    // Without `upto`, a moved data_version rules out the feed and forces a full read. With it the
    // versions are not compared, and `last` bounds the answer at the published position.
    if (at_ && (upto || version == data_version_)) changed = feed.since(*at_, last);
    // Dropped before the reread: if that fails, the changes it missed are covered by a full read
    // at the next call.
    at_.reset();
    if (changed) {
      if (auto read = read_changed(c, type_, std::move(*changed), updates); !read) return fail(read.error());
      at_ = now;
      data_version_ = version;
      return updates;
    }
    scan_ = Scan{now, version, std::nullopt};
    // A read under way is checked again at each call. Changes the feed records do not restart it,
    // since they are picked up from its start position afterwards.
    updates.full = true;
  } else if (upto ? upto->position.epoch != scan_->start.epoch : version != scan_->data_version) {
    // Another connection committed: what was read so far may be stale.
    scan_ = Scan{now, version, std::nullopt};
    updates.full = true;
  }
  updates.scan = true;
  for (;;) {
    std::vector<LiveRow> batch;
    bool more = false;
    if (auto read = read_batch(c, type_, scan_->after, batch, more); !read) {
      reset();
      return fail(read.error());
    }
    // Noted before the batch is handed on, because the callback may empty it.
    if (!batch.empty()) scan_->after = batch.back().id;
    if (!more) {
      // Done: follow from where the read began, so that the next call
      // rereads what changed while it went on.
      at_ = scan_->start;
      data_version_ = scan_->data_version;
      scan_.reset();
    }
    // One batch per call without a callback. With no live rows it is empty, yet `full` is still
    // set, so the caller clears its old state.
    if (!batches) {
      updates.rows = std::move(batch);
      updates.more = more;
      return updates;
    }
    if (!batch.empty()) {
      if (auto taken = batches(batch); !taken) {
        // Needed after the last batch too: at_ is already set by then, and would let the next call
        // skip rows the callback refused.
        reset();
        return fail(taken.error());
      }
    }
    if (!more) return updates;
  }
}

Result<std::optional<std::vector<std::string>>> read_live_payloads(Connection& c, std::string_view type,
                                                                   const std::vector<RowRef>& rows) {
  using Payloads = std::optional<std::vector<std::string>>;
  auto stmt = c.prepare_cached(
      "SELECT payload_json FROM private_resources "
      "WHERE rowid = ?1 AND resource_type = ?2 AND id = ?3 AND deleted_at IS NULL");
  if (!stmt) return fail(stmt.error());
  if (auto b = stmt->bind_text(2, type); !b) return fail(b.error());
  std::vector<std::string> payloads;
  payloads.reserve(rows.size());
  for (const RowRef& row : rows) {
    if (auto b = stmt->bind_int64(1, row.rowid); !b) return fail(b.error());
    if (auto b = stmt->bind_text(3, row.id); !b) return fail(b.error());
    auto step = stmt->step();
    if (!step) return fail(step.error());
    // One missing row gives up the whole answer, so payload i belongs to rows[i]. An empty `rows`
    // answers an empty list, not none.
    if (!*step) return Payloads();
    auto payload = stmt->column_text(0);
    if (!payload) return fail(payload.error());
    payloads.push_back(std::move(*payload));
    if (auto r = stmt->reset(); !r) return fail(r.error());
  }
  return Payloads(std::move(payloads));
}

Result<std::optional<std::string>> read_live_payload(Connection& c, std::int64_t rowid, std::string_view type,
                                                     std::string_view id) {
  auto payloads = read_live_payloads(c, type, {RowRef{rowid, id}});
  if (!payloads) return fail(payloads.error());
  if (!*payloads) return std::optional<std::string>();
  return std::optional<std::string>(std::move((**payloads)[0]));
}

}  // namespace vellumo::db
