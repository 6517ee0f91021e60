/*
 * Reads and writes JSON records by type and id, plus the single host account row, through the
 * database's reader and store connections. Reads copy the stored texts out under a lease and parse
 * them after it ends, so slow parsing holds up no other user of the connection. Writes run on the
 * store's connection, and those that touch several rows share one transaction. The account also
 * has a copy in memory, which is set only inside a hold of the store's connection, after the row
 * was read or written successfully.
 */
#include "private_server/database/resource_store.hpp"

#include <algorithm>
#include <utility>

#include "private_server/database/store_steps.hpp"

namespace vellumo::db {

namespace {

// Runs before any connection is taken, so an unknown type fails without waiting for a lock or
// reaching SQL.
Status check_type(std::string_view type) {
  if (is_resource_type(type)) return {};
  return fail("Unknown private resource type: " + std::string(type));
}

// Parses read texts after the lock is released; the first that does not
// parse fails the whole read (no partial list).
Result<std::vector<Json>> parse_all(const std::vector<std::string>& texts) {
  std::vector<Json> values;
  values.reserve(texts.size());
  for (const std::string& text : texts) {
    auto value = parse_json(text);
    if (!value) return fail(value.error());
    values.push_back(std::move(*value));
  }
  return values;
}

// An absent text gives an empty optional, while a stored text of null gives an optional that holds
// a JSON null, so callers can tell a missing row from a null value.
Result<std::optional<Json>> parse_optional(const std::optional<std::string>& text) {
  if (!text) return std::optional<Json>();
  auto value = parse_json(*text);
  if (!value) return fail(value.error());
  return std::optional<Json>(std::move(*value));
}

// Reads at most one text row of a prepared statement.
Result<std::optional<std::string>> read_one_text(Statement& stmt) {
  // Three outcomes stay apart: a failed step is an error, no row is an empty optional, and a row
  // gives its text.
  auto row = stmt.step();
  if (!row) return fail(row.error());
  if (!*row) return std::optional<std::string>();
  auto text = stmt.column_text(0);
  if (!text) return fail(text.error());
  return std::optional<std::string>(std::move(*text));
}

Result<std::optional<std::string>> read_account_text(Connection& c) {
  auto stmt = c.prepare_cached("SELECT account_json FROM host_account WHERE id = 1");
  if (!stmt) return fail(stmt.error());
  return read_one_text(*stmt);
}

// The account's stored text and the value read back from it, made before
// the lock is taken: the copy in memory is exactly what a read of the row
// would answer.
Result<std::pair<std::string, std::optional<Json>>> stored_account(const Json& account) {
  // Serializing or parsing can fail, and doing both here means such a failure leaves the row and
  // the copy as they were.
  auto text = serialize_json(account);
  if (!text) return fail(text.error());
  auto value = parse_json(*text);
  if (!value) return fail(value.error());
  return std::pair<std::string, std::optional<Json>>(std::move(*text), std::move(*value));
}

}  // namespace

const std::vector<std::string_view>& resource_types() {
  // Built once, at the first call. The views point at string literals, so they stay valid for the
  // whole run.
  static const std::vector<std::string_view> types = {
      "bank",       "template",       "template-override", "payee",          "cheque-job",    "payment-voucher",
      "chequebook", "general-cheque", "workstation",       "asset-metadata", "catalog-asset",
  };
  return types;
}

bool is_resource_type(std::string_view type) {
  const auto& types = resource_types();
  return std::find(types.begin(), types.end(), type) != types.end();
}

// A row with deleted_at set reads like one that was never stored: both give an empty optional, not
// an error.
Result<std::optional<Json>> get_resource(PrivateDatabase& db, std::string_view type, std::string_view id) {
  if (auto ok = check_type(type); !ok) return fail(ok.error());
  auto text = db.with_reader([&](Connection& c) -> Result<std::optional<std::string>> {
    auto stmt = c.prepare_cached(
        "SELECT payload_json FROM private_resources WHERE resource_type = ?1 AND id = ?2 AND deleted_at IS NULL");
    if (!stmt) return fail(stmt.error());
    if (auto b = stmt->bind_text(1, type); !b) return fail(b.error());
    if (auto b = stmt->bind_text(2, id); !b) return fail(b.error());
    return read_one_text(*stmt);
  });
  if (!text) return fail(text.error());
  return parse_optional(*text);
}

Result<std::vector<Json>> list_resources(PrivateDatabase& db, std::string_view type,
                                         std::optional<std::string_view> parent_id) {
  if (auto ok = check_type(type); !ok) return fail(ok.error());
  auto texts = db.with_reader([&](Connection& c) -> Result<std::vector<std::string>> {
    // rowid breaks ties within one millisecond, so the order is the same on
    // every read (the later insert first).
    auto stmt = parent_id ? c.prepare_cached(
                                "SELECT payload_json FROM private_resources "
                                "WHERE resource_type = ?1 AND parent_id = ?2 AND deleted_at IS NULL "
                                "ORDER BY updated_at DESC, rowid DESC")
                          : c.prepare_cached(
                                "SELECT payload_json FROM private_resources "
                                "WHERE resource_type = ?1 AND deleted_at IS NULL "
                                "ORDER BY updated_at DESC, rowid DESC");
    if (!stmt) return fail(stmt.error());
    if (auto b = stmt->bind_text(1, type); !b) return fail(b.error());
    // Only the statement chosen for a given parent has a ?2; binding index 2 on the other would
    // fail as out of range.
    if (parent_id) {
      if (auto b = stmt->bind_text(2, *parent_id); !b) return fail(b.error());
    }
    return read_payload_rows(*stmt);
  });
  if (!texts) return fail(texts.error());
  return parse_all(*texts);
}

Status save_resource(PrivateDatabase& db, std::string_view type, std::string_view id,
                     std::optional<std::string_view> parent_id, const Json& record) {
  if (auto ok = check_type(type); !ok) return ok;
  return db.with_connection([&](Connection& c) -> Status {
    // The clock is read inside the hold, so time spent waiting for the connection does not make
    // updated_at older than the save.
    return upsert_resource(c, type, id, parent_id, record, db.now_millis());
  });
}

Status delete_resource(PrivateDatabase& db, std::string_view type, std::string_view id) {
  if (auto ok = check_type(type); !ok) return ok;
  return db.with_connection([&](Connection& c) -> Status { return delete_resource_row(c, type, id); });
}

// Deletes the bank, its templates and their overrides in one transaction, so a failure at any step
// does not leave half of them gone.
Status delete_bank_cascade(PrivateDatabase& db, std::string_view bank_id) {
  return db.with_connection([&](Connection& c) -> Status {
    return in_transaction(c, [&]() -> Status {
      // Tombstoned templates too: their overrides must not outlive the bank.
      auto stmt = c.prepare_cached("SELECT id FROM private_resources WHERE resource_type = 'template' AND parent_id = ?1");
      if (!stmt) return fail(stmt.error());
      if (auto b = stmt->bind_text(1, bank_id); !b) return b;
      // All ids are collected before the first delete, so the loop does not change the table while
      // the query is still walking it.
      auto ids = read_id_rows(*stmt);
      if (!ids) return fail(ids.error());
      for (const std::string& id : *ids) {
        if (auto d = delete_resource_row(c, "template", id); !d) return d;
        // An override is stored under its template's own id, so the same id deletes both rows.
        if (auto d = delete_resource_row(c, "template-override", id); !d) return d;
      }
      return delete_resource_row(c, "bank", bank_id);
    });
  });
}

Status delete_template_cascade(PrivateDatabase& db, std::string_view template_id) {
  return db.with_connection([&](Connection& c) -> Status {
    return in_transaction(c, [&]() -> Status {
      if (auto d = delete_resource_row(c, "template", template_id); !d) return d;
      return delete_resource_row(c, "template-override", template_id);
    });
  });
}

// Goes to the stored row on every call and neither uses nor fills the copy in memory.
Result<std::optional<Json>> read_host_account(PrivateDatabase& db) {
  auto text = db.with_reader(read_account_text);
  if (!text) return fail(text.error());
  return parse_optional(*text);
}

Result<HostAccount> current_host_account(PrivateDatabase& db) {
  // Once the copy is filled, this answers without taking the store's connection.
  if (HostAccount kept = db.host_account_copy().get()) return kept;
  return db.with_connection([&](Connection& c) -> Result<HostAccount> {
    // Under the hold, so that a write cannot slip between this read and
    // the copy it leaves (the account is small to parse).
    if (HostAccount kept = db.host_account_copy().get()) return kept;
    auto text = read_account_text(c);
    if (!text) return fail(text.error());
    auto account = parse_optional(*text);
    if (!account) return fail(account.error());
    // A missing row is set too, as an empty optional.
    db.host_account_copy().set(std::move(*account));
    return db.host_account_copy().get();
  });
}

Status write_host_account(PrivateDatabase& db, const Json& account) {
  auto text = stored_account(account);
  if (!text) return fail(text.error());
  return db.with_connection([&](Connection& c) -> Status {
    if (auto w = upsert_host_account(c, text->first, db.now_millis()); !w) return w;
    // Reached only when the write succeeded, and still under the hold, so two writers cannot leave
    // the row from one and the copy from the other.
    db.host_account_copy().set(std::move(text->second));
    return {};
  });
}

Status store_catalog_import(PrivateDatabase& db, const Json& account, const std::vector<CatalogRow>& rows) {
  auto text = stored_account(account);
  if (!text) return fail(text.error());
  for (const CatalogRow& row : rows) {
    // Every row's type is checked before the transaction opens: an unknown type in the last of
    // five rows fails the import before anything is written.
    if (auto ok = check_type(row.resource_type); !ok) return ok;
  }
  return db.with_connection([&](Connection& c) -> Status {
    auto stored = in_transaction(c, [&]() -> Status {
      // One save time for the whole hand-over.
      const std::int64_t saved_at = db.now_millis();
      if (auto w = upsert_host_account(c, text->first, saved_at); !w) return w;
      for (const CatalogRow& row : rows) {
        std::optional<std::string_view> parent;
        if (row.parent_id) parent = *row.parent_id;
        // Returning the failure from the body fails the whole transaction, so the account and the
        // earlier rows are not kept without the rest.
        if (auto w = upsert_resource(c, row.resource_type, row.id, parent, row.record, saved_at); !w) return w;
      }
      return {};
    });
    // Set only after in_transaction has reported success, because a commit can still fail once
    // every row was written; the copy would then show an account the file does not hold.
    if (stored) db.host_account_copy().set(std::move(text->second));
    return stored;
  });
}

// Answers the schema version when healthy. The probe first runs a query that needs no table, then
// reads the version.
Result<std::int64_t> check_database_health(PrivateDatabase& db) {
  // A fault the routes met (a full disk, a read-only or damaged file) is
  // the answer until a write succeeds again: the file may still read.
  if (auto fault = db.fault()) return fail(*fault);
  return db.with_health_reader([&](Connection& c) -> Result<std::int64_t> {
    auto stmt = c.prepare_cached("SELECT 1");
    if (!stmt) return fail(stmt.error());
    auto row = stmt->step();
    if (!row) return fail(row.error());
    if (!*row) return fail("SELECT 1 answered no row");
    // The value itself is not compared; only a failure to read it counts.
    if (auto one = stmt->column_int64(0); !one) return fail(one.error());
    return schema_version(c);
  });
}

}  // namespace vellumo::db
