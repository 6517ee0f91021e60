// The log beside the file: the handle's readers and its pin (a connection
// kept reading the newest state between holds) never keep the log from
// starting over, from showing each save at once, from being folded in and
// removed when the handle closes, or, once the host is idle, from being
// emptied by another program's checkpoint.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "database_fixture.hpp"
#include "private_server/database/resource_store.hpp"

namespace vellumo::db {
namespace {

using testing::TempDir;
using Json = nlohmann::json;

std::filesystem::path log_of(const std::filesystem::path& dir) {
  return dir / (std::string(PRIVATE_DATABASE_FILE) + "-wal");
}

Json payee(int round) {
  return Json{{"name", "Payee " + std::to_string(round)}, {"address", std::string(600, 'a' + round % 26)}};
}

TEST(WriteAheadLog, saves_between_reads_let_the_log_start_over_and_each_read_sees_the_save_before_it) {
  TempDir tmp;
  auto opened = open_private_database(tmp.path());
  ASSERT_TRUE(opened) << opened.error();
  PrivateDatabase& db = **opened;
  // Saves without a sync each: the log's growth is the point here, not the disk.
  ASSERT_TRUE(db.with_connection([](Connection& c) { return c.exec("PRAGMA synchronous = OFF"); }));
  const std::int64_t page_size = testing::query_int(tmp.path(), "PRAGMA page_size");
  // Each save writes a few pages; a checkpoint comes every 1000 pages of log,
  // after which the next save starts the log over from its first page.
  constexpr int SAVES = 1500;
  for (int round = 0; round < SAVES; ++round) {
    const std::string id = "payee-" + std::to_string(round % 40);
    auto saved = save_resource(db, "payee", id, std::nullopt, payee(round));
    ASSERT_TRUE(saved) << saved.error();
    auto read = get_resource(db, "payee", id);
    ASSERT_TRUE(read) << read.error();
    ASSERT_TRUE(*read) << round;
    ASSERT_EQ((**read)["name"], "Payee " + std::to_string(round)) << round;
  }
  // Frames of a page and their 24-byte headers. Kept from starting over, the
  // log would hold every save's pages (several thousand).
  const auto frame = static_cast<std::uintmax_t>(page_size + 24);
  EXPECT_LT(std::filesystem::file_size(log_of(tmp.path())), 1500 * frame);
}

TEST(WriteAheadLog, closing_the_handle_folds_the_log_into_the_file_and_removes_it) {
  TempDir tmp;
  {
    auto opened = open_private_database(tmp.path());
    ASSERT_TRUE(opened) << opened.error();
    auto saved = save_resource(**opened, "payee", "p-1", std::nullopt, payee(1));
    ASSERT_TRUE(saved) << saved.error();
    ASSERT_TRUE(get_resource(**opened, "payee", "p-1"));
    EXPECT_TRUE(std::filesystem::exists(log_of(tmp.path())));
  }
  EXPECT_FALSE(std::filesystem::exists(log_of(tmp.path())));
  EXPECT_EQ(testing::query_int(tmp.path(), "SELECT count(*) FROM private_resources WHERE id = 'p-1'"), 1);
}

// Another program's PRAGMA wal_checkpoint(TRUNCATE) on the file, as a backup
// tool runs it: true when no reader held it back (SQLite's "busy" is 0).
bool outside_truncate_checkpoint(const std::filesystem::path& dir) {
  sqlite3* handle = nullptr;
  bool done = false;
  if (sqlite3_open_v2((dir / PRIVATE_DATABASE_FILE).c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      done = sqlite3_column_int(stmt, 0) == 0;
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(handle);
  return done;
}

// The payee's name in the state a published read sees.
std::string published_name(PrivateDatabase& db, const std::string& id) {
  auto read = db.with_published_reader([&](Connection& c, const PublishedState*) -> Result<std::string> {
    auto stmt = c.prepare("SELECT json_extract(payload_json, '$.name') FROM private_resources WHERE id = ?1");
    if (!stmt) return fail(stmt.error());
    if (auto bound = stmt->bind_text(1, id); !bound) return fail(bound.error());
    auto row = stmt->step();
    if (!row) return fail(row.error());
    if (!*row) return std::string("none");
    return stmt->column_text(0);
  });
  EXPECT_TRUE(read) << read.error();
  return read ? *read : std::string();
}

TEST(WriteAheadLog, an_idle_host_lets_another_programs_truncate_checkpoint_through_and_reads_on_after_it) {
  TempDir tmp;
  auto opened = open_private_database(tmp.path());
  ASSERT_TRUE(opened) << opened.error();
  PrivateDatabase& db = **opened;
  ASSERT_TRUE(save_resource(db, "payee", "p-1", std::nullopt, payee(1)));
  // A read after the save: the pin takes the newest state and holds it.
  ASSERT_TRUE(get_resource(db, "payee", "p-1"));
  ASSERT_EQ(published_name(db, "p-1"), "Payee 1");
  // The host is idle from here. A pin held for good answers busy forever; the
  // bound is far beyond the second it waits.
  bool emptied = false;
  for (int poll = 0; poll < 600 && !emptied; ++poll) {
    emptied = outside_truncate_checkpoint(tmp.path());
    if (!emptied) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ASSERT_TRUE(emptied) << "the host's connections kept another program's checkpoint waiting";
  EXPECT_EQ(std::filesystem::file_size(log_of(tmp.path())), 0u);

  // The log started over under the host: its next save, and another
  // program's, are seen by the reads that follow.
  ASSERT_TRUE(save_resource(db, "payee", "p-1", std::nullopt, payee(2)));
  EXPECT_EQ(published_name(db, "p-1"), "Payee 2");
  auto read = get_resource(db, "payee", "p-1");
  ASSERT_TRUE(read && *read);
  EXPECT_EQ((**read)["name"], "Payee 2");
  testing::exec_raw(tmp.path(),
                    "UPDATE private_resources SET payload_json = json_set(payload_json, '$.name', 'Outside') WHERE id = 'p-1'");
  EXPECT_EQ(published_name(db, "p-1"), "Outside");
}

}  // namespace
}  // namespace vellumo::db
