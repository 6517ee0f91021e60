#pragma once

// The steps the store operations are made of. Each works on a connection the
// caller already holds through PrivateDatabase::with_connection and answers
// failures as values (SQLite messages and JSON writer messages unchanged),
// so a body built from them never unwinds through the lock.
//
// A store operation of another file in this directory that must read, check
// and save under one hold of the lock composes these inside one
// with_connection body; parse what it read with parse_json after the lock is
// released where it can.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/result.hpp"
#include "private_server/database/sqlite.hpp"

namespace vellumo::db {

// Compact JSON text (keys in ascending byte order at every level, as
// nlohmann's default object keeps them). A value that cannot be written
// (invalid UTF-8: type_error.316) answers the writer's message.
Result<std::string> serialize_json(const nlohmann::json& value);

// A stored text read back; a text that does not parse answers the reader's
// message.
Result<nlohmann::json> parse_json(const std::string& text);

// The largest stored record, as compact JSON. Every list read carries each
// record whole, so one huge record slows every reader of its type; the
// largest real records (a cheque job or voucher of 500 cheques) stay well
// below this, far under the 10 MiB a request body may have.
inline constexpr std::size_t MAX_RECORD_JSON_BYTES = 1024 * 1024;
inline constexpr const char* RECORD_TOO_LARGE = "The record is too large to store: its JSON may be at most 1 MiB.";

// Inserts (type, id) with revision 1 and sync state 'pending', or updates
// the stored row: new parent (NULL included), payload and updated_at,
// tombstone cleared, revision + 1, sync state 'pending'; created_at kept.
// A record over MAX_RECORD_JSON_BYTES is refused (too_large) and stores
// nothing. `type` must already be checked.
Status upsert_resource(Connection& c, std::string_view type, std::string_view id,
                       std::optional<std::string_view> parent_id, const nlohmann::json& record,
                       std::int64_t saved_at);

// Removes the row if there is one; a missing row is no failure.
Status delete_resource_row(Connection& c, std::string_view type, std::string_view id);

// Writes the single host_account row (id 1); an account over
// MAX_RECORD_JSON_BYTES is refused (too_large) like any record.
Status upsert_host_account(Connection& c, const std::string& account_json, std::int64_t saved_at);

// The first column of every result row as text; a row that is not text
// fails the whole read.
Result<std::vector<std::string>> read_payload_rows(Statement& stmt);
Result<std::vector<std::string>> read_id_rows(Statement& stmt);

// Runs `body` between "BEGIN DEFERRED" and "COMMIT". The first failure
// (BEGIN, the body or COMMIT) is answered, after a ROLLBACK when the
// connection is still inside the transaction.
template <class F>
Status in_transaction(Connection& c, F&& body) {
  if (auto begun = c.run_cached("BEGIN DEFERRED"); !begun) {
    c.rollback_if_open();
    return begun;
  }
  Status done = body();
  if (done) done = c.run_cached("COMMIT");
  if (!done) c.rollback_if_open();
  return done;
}

}  // namespace vellumo::db
