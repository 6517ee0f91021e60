#include "private_server/database/row_follower.hpp"

#include <algorithm>
#include <utility>

namespace vellumo::db {

namespace {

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

// Every live row of the type, through `batches` when given, else into `into`.
Status read_all(Connection& c, std::string_view type, const RowBatches& batches, std::vector<LiveRow>& into) {
  auto stmt = c.prepare_cached(
      "SELECT rowid, updated_at, id, payload_json FROM private_resources "
      "WHERE resource_type = ?1 AND deleted_at IS NULL");
  if (!stmt) return fail(stmt.error());
  if (auto b = stmt->bind_text(1, type); !b) return fail(b.error());
  std::vector<LiveRow> batch;
  std::size_t bytes = 0;
  const auto hand_on = [&]() -> Status {
    if (auto taken = batches(batch); !taken) return taken;
    batch.clear();
    bytes = 0;
    return {};
  };
  for (;;) {
    auto step = stmt->step();
    if (!step) return fail(step.error());
    if (!*step) break;
    auto row = read_row(*stmt);
    if (!row) return fail(row.error());
    if (!batches) {
      into.push_back(std::move(*row));
      continue;
    }
    bytes += row->payload.size();
    batch.push_back(std::move(*row));
    if (batch.size() >= RowFollower::BATCH_ROWS || bytes >= RowFollower::BATCH_BYTES) {
      if (auto taken = hand_on(); !taken) return taken;
    }
  }
  if (batches && !batch.empty()) return hand_on();
  return {};
}

Status read_changed(Connection& c, std::string_view type, std::vector<std::int64_t> rowids,
                    RowUpdates& into) {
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
    if (!*step) {
      into.gone.push_back(rowid);
    } else {
      auto row = read_row(*stmt);
      if (!row) return fail(row.error());
      into.rows.push_back(std::move(*row));
    }
    if (auto r = stmt->reset(); !r) return fail(r.error());
  }
  return {};
}

}  // namespace

Result<RowUpdates> RowFollower::catch_up(Connection& c, const ChangeFeed& feed, const RowBatches& batches) {
  const auto from = at_;
  at_.reset();
  auto version = c.data_version();
  if (!version) return fail(version.error());

  RowUpdates updates;
  std::optional<std::vector<std::int64_t>> changed;
  if (from && *version == data_version_) changed = feed.since(*from);
  if (changed) {
    if (auto read = read_changed(c, type_, std::move(*changed), updates); !read) return fail(read.error());
  } else {
    if (auto read = read_all(c, type_, batches, updates.rows); !read) return fail(read.error());
    updates.full = true;
  }
  at_ = feed.position();
  data_version_ = *version;
  return updates;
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
