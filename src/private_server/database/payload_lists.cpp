#include "private_server/database/payload_lists.hpp"

#include <algorithm>
#include <cstdint>
#include <optional>

#include "private_server/database/resource_store.hpp"
#include "private_server/database/store_steps.hpp"

namespace vellumo::db {

namespace {

struct Row {
  std::int64_t updated_at;
  std::int64_t rowid;
  std::string text;
};

// list_resources' own statement: SQLite sorts whole rows, payloads included,
// and spills them to temporary files once they outgrow the sorter's memory
// (measured: most of a 10,000-job list went to the sorter's writes).
Result<std::vector<std::string>> read_sorted_by_sqlite(Connection& c, std::string_view type) {
  auto stmt = c.prepare(
      "SELECT payload_json FROM private_resources "
      "WHERE resource_type = ?1 AND deleted_at IS NULL "
      "ORDER BY updated_at DESC, rowid DESC");
  if (!stmt) return fail(stmt.error());
  if (auto b = stmt->bind_text(1, type); !b) return fail(b.error());
  return read_payload_rows(*stmt);
}

// The rows unsorted with their two sort keys; none when a row holds
// anything but an integer time or a text payload, which the statement above
// then answers (or refuses) exactly as list_resources does.
Result<std::optional<std::vector<Row>>> read_unsorted(Connection& c, std::string_view type) {
  auto stmt = c.prepare(
      "SELECT rowid, updated_at, payload_json FROM private_resources "
      "WHERE resource_type = ?1 AND deleted_at IS NULL");
  if (!stmt) return fail(stmt.error());
  if (auto b = stmt->bind_text(1, type); !b) return fail(b.error());
  std::vector<Row> rows;
  for (;;) {
    auto row = stmt->step();
    if (!row) return fail(row.error());
    if (!*row) return std::optional<std::vector<Row>>(std::move(rows));
    auto rowid = stmt->column_int64(0);
    auto updated_at = stmt->column_int64(1);
    auto text = stmt->column_text(2);
    if (!rowid || !updated_at || !text) return std::optional<std::vector<Row>>();
    rows.push_back(Row{*updated_at, *rowid, std::move(*text)});
  }
}

}  // namespace

Result<std::vector<std::string>> list_resource_texts(PrivateDatabase& db, std::string_view type) {
  if (!is_resource_type(type)) return fail("Unknown private resource type: " + std::string(type));
  std::vector<Row> rows;
  auto sorted = db.with_connection([&](Connection& c) -> Result<std::optional<std::vector<std::string>>> {
    auto unsorted = read_unsorted(c, type);
    if (!unsorted) return fail(unsorted.error());
    if (*unsorted) {
      rows = std::move(**unsorted);
      return std::optional<std::vector<std::string>>();
    }
    auto texts = read_sorted_by_sqlite(c, type);
    if (!texts) return fail(texts.error());
    return std::optional<std::vector<std::string>>(std::move(*texts));
  });
  if (!sorted) return fail(sorted.error());
  if (*sorted) return std::move(**sorted);

  // The order of list_resources: newest update first, the later insert
  // first within one millisecond. Rowids are unique, so no two rows tie.
  std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
    return a.updated_at != b.updated_at ? a.updated_at > b.updated_at : a.rowid > b.rowid;
  });
  std::vector<std::string> texts;
  texts.reserve(rows.size());
  for (Row& row : rows) texts.push_back(std::move(row.text));
  return texts;
}

}  // namespace vellumo::db
