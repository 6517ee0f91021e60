/*
 * Single-purpose steps that each prepare a statement, bind its values, step it and hand the first
 * failure straight back. None of them opens a transaction, so steps that must succeed together
 * need the caller to wrap them, as in_transaction does. JSON exceptions are caught here and become
 * error values.
 */
#include "private_server/database/store_steps.hpp"

namespace vellumo::db {

Result<std::string> serialize_json(const nlohmann::json& value) {
  try {
    return value.dump();
  } catch (const nlohmann::json::exception& e) {
    return fail(Errc::store, e.what());
  }
}

Result<nlohmann::json> parse_json(const std::string& text) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    return fail(Errc::store, e.what());
  }
}

Status upsert_resource(Connection& c, std::string_view type, std::string_view id,
                       std::optional<std::string_view> parent_id, const nlohmann::json& record,
                       std::int64_t saved_at) {
  auto payload = serialize_json(record);
  if (!payload) return fail(payload.error());
  // Counts bytes of the compact text, not characters: 1,048,576 pass and one more is refused.
  // Checked before the statement is prepared, so a refusal leaves the stored row as it was.
  if (payload->size() > MAX_RECORD_JSON_BYTES) return fail(Errc::too_large, RECORD_TOO_LARGE);
  // ?5 fills both times of a new row. On a conflict created_at is not in the SET list and so
  // survives: a row saved at 100 and again at 200 keeps created_at 100, gets updated_at 200 and,
  // if new at the first save, goes from revision 1 to 2.
  auto stmt = c.prepare_cached(
      "INSERT INTO private_resources (resource_type, id, parent_id, payload_json, created_at, updated_at) "
      "VALUES (?1, ?2, ?3, ?4, ?5, ?5) "
      "ON CONFLICT(resource_type, id) DO UPDATE SET "
      "parent_id = excluded.parent_id, payload_json = excluded.payload_json, updated_at = excluded.updated_at, "
      "deleted_at = NULL, revision = private_resources.revision + 1, sync_state = 'pending'");
  if (!stmt) return fail(stmt.error());
  if (auto b = stmt->bind_text(1, type); !b) return b;
  if (auto b = stmt->bind_text(2, id); !b) return b;
  // No parent is written as NULL, which also clears a parent stored earlier.
  if (auto b = parent_id ? stmt->bind_text(3, *parent_id) : stmt->bind_null(3); !b) return b;
  if (auto b = stmt->bind_text(4, *payload); !b) return b;
  if (auto b = stmt->bind_int64(5, saved_at); !b) return b;
  auto stepped = stmt->step();
  if (!stepped) return fail(stepped.error());
  return {};
}

Status delete_resource_row(Connection& c, std::string_view type, std::string_view id) {
  auto stmt = c.prepare_cached("DELETE FROM private_resources WHERE resource_type = ?1 AND id = ?2");
  if (!stmt) return fail(stmt.error());
  if (auto b = stmt->bind_text(1, type); !b) return b;
  if (auto b = stmt->bind_text(2, id); !b) return b;
  // A delete that matches nothing still steps without an error, so only a failed step is looked
  // at.
  auto stepped = stmt->step();
  if (!stepped) return fail(stepped.error());
  return {};
}

Status upsert_host_account(Connection& c, const std::string& account_json, std::int64_t saved_at) {
  // The account is copied into every workstation record at pairing and
  // answered by every start-up probe: a huge one would make each of those
  // refuse or crawl.
  if (account_json.size() > MAX_RECORD_JSON_BYTES) return fail(Errc::too_large, RECORD_TOO_LARGE);
  // The id is always 1, so a second save conflicts with the first and replaces it.
  auto stmt = c.prepare_cached(
      "INSERT INTO host_account (id, account_json, updated_at) VALUES (1, ?1, ?2) "
      "ON CONFLICT(id) DO UPDATE SET account_json = excluded.account_json, updated_at = excluded.updated_at");
  if (!stmt) return fail(stmt.error());
  if (auto b = stmt->bind_text(1, account_json); !b) return b;
  if (auto b = stmt->bind_int64(2, saved_at); !b) return b;
  auto stepped = stmt->step();
  if (!stepped) return fail(stepped.error());
  return {};
}

Result<std::vector<std::string>> read_payload_rows(Statement& stmt) {
  std::vector<std::string> texts;
  for (;;) {
    // A step has three outcomes: a failure, no further row, or a row to read. A failure partway
    // drops the texts gathered so far, so a caller never takes a partial list for a whole one.
    auto row = stmt.step();
    if (!row) return fail(row.error());
    if (!*row) return texts;
    auto text = stmt.column_text(0);
    if (!text) return fail(text.error());
    texts.push_back(std::move(*text));
  }
}

Result<std::vector<std::string>> read_id_rows(Statement& stmt) { return read_payload_rows(stmt); }

}  // namespace vellumo::db
