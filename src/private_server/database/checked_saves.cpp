/*
 * Runs each check and the write that depends on it inside one with_connection callback, so no
 * other user of the handle gets in between. The callback reads through a cached statement, lets
 * the caller's function or the query's answer decide, and only then calls upsert_resource or
 * delete_resource_row. A failed step returns its error at once, while a refusal is an ordinary
 * answer. The template count uses the same pattern but only reads.
 */
#include "private_server/database/checked_saves.hpp"

#include <utility>
#include <vector>

#include "private_server/database/resource_store.hpp"
#include "private_server/database/store_steps.hpp"

namespace vellumo::db {

namespace {

// Called before the connection is taken, so an unknown type costs no wait for the lock and the
// error can name it.
Status check_type(std::string_view type) {
  if (is_resource_type(type)) return {};
  return fail("Unknown private resource type: " + std::string(type));
}

}  // namespace

Result<bool> save_resource_unless_clash(PrivateDatabase& db, std::string_view type, std::string_view id,
                                        std::optional<std::string_view> parent_id, const nlohmann::json& record,
                                        const std::function<bool(const nlohmann::json& stored)>& clashes) {
  if (auto ok = check_type(type); !ok) return fail(ok.error());
  return db.with_connection([&](Connection& c) -> Result<bool> {
    auto stmt = c.prepare_cached("SELECT payload_json FROM private_resources WHERE resource_type = ?1 AND deleted_at IS NULL");
    if (!stmt) return fail(stmt.error());
    if (auto b = stmt->bind_text(1, type); !b) return fail(b.error());
    auto texts = read_payload_rows(*stmt);
    if (!texts) return fail(texts.error());
    // The stored records are parsed under the lock: the decision must see
    // exactly the rows the save follows. A text that does not parse fails
    // the save as it fails every list of its type.
    for (const std::string& text : *texts) {
      auto stored = parse_json(text);
      if (!stored) return fail(stored.error());
      // The query does not leave out the record already stored under `id`, so `clashes` must
      // compare ids itself if a record may be saved over its own earlier version. The first clash
      // ends the loop, and later rows are then not parsed.
      if (clashes(*stored)) return false;
    }
    if (auto saved = upsert_resource(c, type, id, parent_id, record, db.now_millis()); !saved) {
      return fail(saved.error());
    }
    return true;
  });
}

Result<EditOutcome> edit_resource(PrivateDatabase& db, std::string_view type, std::string_view id,
                                  std::optional<std::string_view> parent_id,
                                  const std::function<std::optional<nlohmann::json>(nlohmann::json stored)>& edit) {
  if (auto ok = check_type(type); !ok) return fail(ok.error());
  return db.with_connection([&](Connection& c) -> Result<EditOutcome> {
    auto stmt = c.prepare_cached(
        "SELECT payload_json FROM private_resources WHERE resource_type = ?1 AND id = ?2 AND deleted_at IS NULL");
    if (!stmt) return fail(stmt.error());
    if (auto b = stmt->bind_text(1, type); !b) return fail(b.error());
    if (auto b = stmt->bind_text(2, id); !b) return fail(b.error());
    auto row = stmt->step();
    if (!row) return fail(row.error());
    // The query filters on deleted_at, so a tombstoned row also ends here and `edit` is not
    // called.
    if (!*row) return EditOutcome::missing;
    auto text = stmt->column_text(0);
    if (!text) return fail(text.error());
    auto stored = parse_json(*text);
    if (!stored) return fail(stored.error());
    std::optional<nlohmann::json> edited = edit(std::move(*stored));
    if (!edited) return EditOutcome::declined;
    // parent_id is the caller's: the stored row's parent is neither read nor compared here.
    if (auto saved = upsert_resource(c, type, id, parent_id, *edited, db.now_millis()); !saved) {
      return fail(saved.error());
    }
    return EditOutcome::saved;
  });
}

Result<bool> delete_bank_without_templates(PrivateDatabase& db, std::string_view bank_id) {
  return db.with_connection([&](Connection& c) -> Result<bool> {
    auto stmt = c.prepare_cached(
        "SELECT EXISTS (SELECT 1 FROM private_resources WHERE resource_type = 'template' AND parent_id = ?1)");
    if (!stmt) return fail(stmt.error());
    if (auto b = stmt->bind_text(1, bank_id); !b) return fail(b.error());
    auto row = stmt->step();
    if (!row) return fail(row.error());
    // SELECT EXISTS yields one row whatever the table holds. Its absence is an error, because
    // reading it as "no templates" would let the delete go ahead.
    if (!*row) return fail("The template check answered no row.");
    auto has_templates = stmt->column_int64(0);
    if (!has_templates) return fail(has_templates.error());
    // EXISTS gives 1 for one template or for many. Tombstoned templates count too, so a bank that
    // count_templates_by_bank leaves out can still be kept here.
    if (*has_templates != 0) return false;
    if (auto removed = delete_resource_row(c, "bank", bank_id); !removed) return fail(removed.error());
    return true;
  });
}

Result<std::map<std::string, TemplateCounts>> count_templates_by_bank(PrivateDatabase& db) {
  return db.with_connection([&](Connection& c) -> Result<std::map<std::string, TemplateCounts>> {
    // json_valid first (CASE evaluates in order), so one damaged payload is
    // counted as a template without failing the count.
    auto stmt = c.prepare_cached(
        "SELECT parent_id, COUNT(*), "
        "SUM(CASE WHEN json_valid(payload_json) THEN "
        "(json_type(payload_json, '$.source') = 'text' AND json_extract(payload_json, '$.source') = 'user') "
        "ELSE 0 END) "
        "FROM private_resources WHERE resource_type = 'template' AND parent_id IS NOT NULL AND deleted_at IS NULL "
        "GROUP BY parent_id");
    if (!stmt) return fail(stmt.error());
    std::map<std::string, TemplateCounts> counts;
    while (true) {
      auto row = stmt->step();
      if (!row) return fail(row.error());
      if (!*row) break;
      auto parent = stmt->column_text(0);
      if (!parent) return fail(parent.error());
      auto all = stmt->column_int64(1);
      if (!all) return fail(all.error());
      std::int64_t user = 0;
      // A payload without `source` makes its term NULL, which SUM skips: sources "user", "other"
      // and absent give 1 + 0 = 1. When every payload of a bank is valid JSON without `source`,
      // the sum itself is NULL, and the user count stays 0.
      if (!stmt->column_is_null(2)) {
        auto value = stmt->column_int64(2);
        if (!value) return fail(value.error());
        user = *value;
      }
      // GROUP BY yields each parent once, so no entry is overwritten. A bank without live
      // templates has no entry at all, which callers must take as zero.
      counts[std::move(*parent)] = TemplateCounts{*all, user};
    }
    return counts;
  });
}

}  // namespace vellumo::db
