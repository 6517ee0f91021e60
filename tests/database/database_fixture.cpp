/*
 * Reaches the private database file around the store, so that tests can prepare it and see what
 * was really written. Writes go through open_raw and exec_raw on a Connection; reads go through
 * query_column, which opens the file read-only, and through query_int on top of it. The helpers
 * keep no connection between calls.
 */
#include "database_fixture.hpp"

#include <sqlite3.h>

#include <atomic>
#include <memory>

namespace vellumo::db::testing {

std::unique_ptr<Connection> open_raw(const std::filesystem::path& data_dir) {
  std::filesystem::create_directories(data_dir);
  auto c = Connection::open(data_dir / PRIVATE_DATABASE_FILE);
  if (!c) {
    ADD_FAILURE() << c.error();
    return nullptr;
  }
  return std::move(*c);
}

void exec_raw(const std::filesystem::path& data_dir, const std::string& sql) {
  auto c = open_raw(data_dir);
  ASSERT_TRUE(c);
  auto done = c->exec(sql);
  ASSERT_TRUE(done) << done.error();
}

std::vector<std::string> query_column(const std::filesystem::path& data_dir, const std::string& sql) {
  // The raw C API, so that the test sees exactly what is stored whatever the
  // column's type.
  sqlite3* handle = nullptr;
  std::vector<std::string> out;
  if (sqlite3_open_v2((data_dir / PRIVATE_DATABASE_FILE).c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(handle);
    // A failed open usually still yields a handle. It holds the error text and has to be closed
    // like any other.
    sqlite3_close(handle);
    return out;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(handle, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sqlite3_errmsg(handle) << " in " << sql;
  } else {
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      if (sqlite3_column_type(stmt, 0) == SQLITE_NULL) {
        out.emplace_back("NULL");
      } else {
        // The text is fetched before its length: this call may convert an integer to text, and
        // sqlite3_column_bytes then gives the size of the converted form.
        const auto* text = sqlite3_column_text(stmt, 0);
        out.emplace_back(reinterpret_cast<const char*>(text), static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
      }
    }
  }
  sqlite3_finalize(stmt);
  sqlite3_close(handle);
  return out;
}

// Answers -1 after recording a failure when there is not exactly one row. A NULL arrives as the
// text "NULL", on which stoll throws, so a query that can yield NULL needs a COALESCE.
std::int64_t query_int(const std::filesystem::path& data_dir, const std::string& sql) {
  auto rows = query_column(data_dir, sql);
  if (rows.size() != 1) {
    ADD_FAILURE() << sql << " answered " << rows.size() << " rows";
    return -1;
  }
  return std::stoll(rows[0]);
}

// Copies of the clock share one atomic counter, so they do not repeat a value even across threads.
// fetch_add returns the old value: a start of 100 gives 100, then 101.
MillisClock stepping_clock(std::int64_t start) {
  auto next = std::make_shared<std::atomic<std::int64_t>>(start);
  return [next] { return next->fetch_add(1); };
}

}  // namespace vellumo::db::testing
